// X bitmaps (XBM) and X pixmaps (XPM, in the current form and the older one of define lines):
// C source text read line by line.
#include "base/display-colors.h"
#include "images/byte-reader.h"
#include "images/image-codecs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Apart from kDefineOther, each code is the position of its suffix in the kSuffixes table of
// ParseDefine plus one, so the two lists must change together.
enum DefineCode : uint32_t {
    kDefineOther = 0,
    kDefineWidth = 1,
    kDefineHeight = 2,
    kDefineXHot = 3,
    kDefineYHot = 4,
    kDefineFormat = 5,
    kDefineColors = 6,
    kDefineCharsPerPixel = 7,
};

// The search may match at position 0 only, so the rest of the text is not scanned.
bool BeginsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A whole decimal integer, blanks around it allowed.
bool WholeInteger(const std::string& text, int64_t& r_value) {
    size_t at = text.find_first_not_of(" \t\r");
    size_t end = text.find_last_not_of(" \t\r");
    if (at == std::string::npos)
        return false;
    std::string digits = text.substr(at, end - at + 1);
    size_t first = digits[0] == '-' || digits[0] == '+' ? 1 : 0;
    // At most nine digits after an optional sign, so std::stoll cannot throw and the value also
    // fits 32 signed bits. A sign alone, or a blank between digits, is refused.
    if (digits.size() == first || digits.size() > first + 9 ||
        digits.find_first_not_of("0123456789", first) != std::string::npos)
        return false;
    r_value = std::stoll(digits);
    return true;
}

// "#define NAME VALUE": the base name (NAME without its suffix), the suffix's code and the value.
bool ParseDefine(const std::string& line, std::string& r_base, DefineCode& r_code, int64_t& r_value) {
    // For example "#define cat_width 16" gives the base "cat", kDefineWidth and 16. A name with
    // none of the suffixes is its own base and gets kDefineOther. A define without a value, or
    // with one that is no integer, fails.
    if (!BeginsWith(line, "#define "))
        return false;
    size_t at = line.find_first_not_of(' ', 8);
    if (at == std::string::npos)
        return false;
    size_t end = line.find(' ', at);
    if (end == std::string::npos)
        return false;
    std::string name = line.substr(at, end - at);
    if (!WholeInteger(line.substr(end), r_value))
        return false;
    static const char* const kSuffixes[] = {"_width", "_height", "_x_hot", "_y_hot", "_format", "_ncolors",
                                            "_chars_per_pixel"};
    r_code = kDefineOther;
    r_base = name;
    for (uint32_t i = 0; i < 7; i++) {
        size_t length = strlen(kSuffixes[i]);
        if (name.size() >= length && name.compare(name.size() - length, length, kSuffixes[i]) == 0) {
            // The suffix at index 0 has code 1, as code 0 means no known suffix.
            r_code = DefineCode(i + 1);
            r_base = name.substr(0, name.size() - length);
            break;
        }
    }
    return true;
}

// The define lines of a header: the first fixes the base name, other names are passed over.
class Defines {
  public:
    // False when the line begins with '#' but is no define of an integer.
    bool take(const std::string& line, DefineCode& r_code, int64_t& r_value) {
        std::string base;
        if (!ParseDefine(line, base, r_code, r_value))
            return false;
        // The first define sets the base even if it has no known suffix. Later defines of another
        // base still succeed, but as kDefineOther, so that the loaders ignore their values.
        if (!named_) {
            base_ = base;
            named_ = true;
        } else if (base != base_)
            r_code = kDefineOther;
        return true;
    }
    bool named() const { return named_; }
    const std::string& base() const { return base_; }

  private:
    std::string base_;
    bool named_ = false;
};

// The range is checked on the 64-bit value before it is narrowed, so negative and oversized
// numbers never reach r_size.
bool SizeFromDefine(int64_t value, uint32_t& r_size) {
    if (value <= 0 || value > int64_t(kKwImageMaxPixels))
        return false;
    r_size = uint32_t(value);
    return true;
}

// Whether the text left can describe a picture that needs at least this many characters, allowing
// for what the line reader has read ahead.
bool HoldsText(KwFileHandle* stream, uint64_t characters) {
    // For 76800 characters the stream must still hold 68608; for 8192 or fewer nothing is demanded
    // here, and a text that is too short fails later while its lines are read.
    return KwImageStreamHolds(stream, characters > 8192 ? characters - 8192 : 0);
}

// loadHeader reads the defines and the line that opens the array; loadFrames goes on from there
// with the same reader_, which may already hold text beyond that line. The header must therefore
// be loaded first, and nothing else may read the stream in between.
class KwXBMImageLoader : public KwImageLoader {
  public:
    explicit KwXBMImageLoader(KwFileHandle* stream) : KwImageLoader(stream), reader_(stream) {}
    KwImageLoaderFormat getFormat() const override { return kKwImageFormatXBM; }

  protected:
    bool loadHeader(Header& r_header) override {
        Defines defines;
        std::string line;
        for (;;) {
            if (!reader_.line(line, kLineSize))
                return false;
            // The first line that is no define ends the loop and stays in line, to be tested below
            // as the opening of the array.
            if (line.empty() || line[0] != '#')
                break;
            DefineCode code;
            int64_t value;
            if (!defines.take(line, code, value))
                return false;
            switch (code) {
            case kDefineWidth:
                if (!SizeFromDefine(value, r_header.width))
                    return false;
                // The hot spot defaults to the centre. A hot spot define that comes after the size
                // define replaces this default.
                r_header.hot_x = r_header.width / 2;
                break;
            case kDefineHeight:
                if (!SizeFromDefine(value, r_header.height))
                    return false;
                r_header.hot_y = r_header.height / 2;
                break;
            case kDefineXHot: r_header.hot_x = uint32_t(value); break;
            case kDefineYHot: r_header.hot_y = uint32_t(value); break;
            default: break;
            }
        }
        // With the base "cat" the line must contain "cat_bits[] = {". The text before it is not
        // looked at, so "static char" and "static unsigned char" both pass.
        if (!defines.named() || r_header.width == 0 || r_header.height == 0 ||
            line.find(defines.base() + "_bits[] = {") == std::string::npos ||
            !KwImageSizeIsAcceptable(r_header.width, r_header.height))
            return false;
        return KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(defines.base().data()),
                                             uindex_t(defines.base().size()), r_header.name);
    }

    bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count) override {
        // Every byte value takes two characters at least (the line reader holds some ahead).
        if (!HoldsText(getStream(), (width() + 7) / 8 * uint64_t(height()) * 2))
            return false;
        return KwImageLoadOneFrame(
            width(), height(), [this](KwImageBitmap* bitmap) { return readBits(bitmap); }, r_frames, r_count);
    }

  private:
    static constexpr uint32_t kLineSize = 128;

    // The next hexadecimal byte value and the one character after it, reading lines as needed.
    bool nextValue(uint32_t& r_value) {
        // On "0x1f, 0x03" the first call returns 31 and leaves at_ behind the comma, the second
        // skips the blank and returns 3. Where no hexadecimal digit is found, as at a closing
        // brace, the rest of the line is dropped and the next one is read.
        for (;;) {
            size_t at = line_.find_first_not_of(" \t\r", at_);
            if (at != std::string::npos) {
                if (line_.compare(at, 2, "0x") == 0 || line_.compare(at, 2, "0X") == 0)
                    at += 2;
                size_t end = at;
                uint32_t value = 0;
                // Eight digits fill the 32-bit value, so it cannot overflow. Setting bit 0x20
                // turns an upper-case letter into lower case, so F and f both give 15.
                while (end < line_.size() && isxdigit(uint8_t(line_[end])) && end - at < 8)
                    value = value * 16 + uint32_t(isdigit(uint8_t(line_[end])) ? line_[end] - '0'
                                                                               : (line_[end] | 0x20) - 'a' + 10),
                    end++;
                if (end > at) {
                    // This may lie one past the end of the line; the next search then finds
                    // nothing and a new line is read.
                    at_ = end + 1;
                    r_value = value;
                    return true;
                }
            }
            if (!reader_.line(line_, kLineSize))
                return false;
            at_ = 0;
        }
    }

    bool readBits(KwImageBitmap* bitmap) {
        // An empty line_ makes the first nextValue call read the line after the one that
        // loadHeader accepted.
        line_.clear();
        at_ = 0;
        for (uint32_t y = 0; y < bitmap->height; y++) {
            uint32_t* row = KwImageBitmapRow(bitmap, y);
            for (uint32_t byte = 0; byte < (bitmap->width + 7) / 8; byte++) {
                uint32_t value;
                if (!nextValue(value))
                    return false;
                // The lowest bit is the leftmost pixel: 0x05 makes pixels 0 and 2 of the eight
                // white and the others black. In a row 10 pixels wide the second value supplies
                // just its two lowest bits; the rest is padding.
                for (uint32_t bit = 0; bit < 8 && byte * 8 + bit < bitmap->width; bit++)
                    row[byte * 8 + bit] = (value >> bit) & 1 ? 0xFFFFFFFF : 0xFF000000;
            }
        }
        return true;
    }

    KwImageByteReader reader_;
    std::string line_;
    size_t at_ = 0;
};

// The text between the first and the last double quote of a line.
std::string Quoted(const std::string& line) {
    size_t first = line.find('"'), last = line.rfind('"');
    // A line with no quote or a single one gives an empty string. Quotes between the outer two
    // stay in the text, and Words later treats them as separators.
    return first == std::string::npos || last == first ? std::string() : line.substr(first + 1, last - first - 1);
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
    // Quotes and commas separate words just as blanks do, so an older colour line that leaves the
    // text a" , "#FF0000 still yields #FF0000 as a single word after the key. When the last word
    // ends the text, at becomes npos and the next search ends the loop.
    while ((at = text.find_first_not_of("\t \",", at)) != std::string::npos) {
        size_t end = text.find_first_of("\t \",", at);
        words.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    return words;
}

// The rank of a colour keyword ("c" best), or -1 for a word that is none.
int KeywordRank(const std::string& word) {
    // The index is the rank, so the order of this table decides which of several colours on a line
    // is used.
    static const char* const kKeywords[] = {"s", "m", "g4", "g", "c"};
    for (int i = 0; i < 5; i++)
        if (word == kKeywords[i])
            return i;
    return -1;
}

bool ParseColourValue(const std::string& value, uint32_t& r_pixel) {
    // Just # with six hexadecimal digits is taken as a number, which std::stoul can then convert
    // without throwing. Values of any other form go on to the lookup by name.
    if (value.size() == 7 && value[0] == '#' && value.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
        r_pixel = 0xFF000000 | uint32_t(std::stoul(value.substr(1), nullptr, 16));
        return true;
    }
    KwStringRef name;
    KwColor colour;
    bool named = KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(value.data()), uindex_t(value.size()), name) &&
                 KwDisplayColors::lookupNamedColor(name, colour);
    // The string is released whether or not the lookup found a colour.
    if (name != nullptr)
        KwValueRelease(name);
    if (named) {
        // Colour channels have 16 bits and the pixel keeps the high 8 of each; the alpha is
        // opaque.
        r_pixel = 0xFF000000 | uint32_t(colour.red >> 8) << 16 | uint32_t(colour.green >> 8) << 8 | uint32_t(colour.blue >> 8);
        return true;
    }
    // A leading part of "none", compared case-sensitively: transparent.
    if (!value.empty() && value.size() <= 4 && std::string("none").compare(0, value.size(), value) == 0) {
        // The other two forms set the alpha to 0xFF, so a pixel of 0 means transparent and nothing
        // else. readPixels relies on this.
        r_pixel = 0;
        return true;
    }
    return false;
}

// The words from index i up to the next keyword (or the end), joined.
std::string ValueFrom(const std::vector<std::string>& words, size_t& x_i) {
    std::string value;
    // Joining lets a colour name have several words: from "light", "blue", "m", "white" it returns
    // "light blue" and leaves x_i at "m". If x_i already stands at a keyword or at the end, the
    // value is empty.
    for (; x_i < words.size() && KeywordRank(words[x_i]) < 0; x_i++)
        value += (value.empty() ? "" : " ") + words[x_i];
    return value;
}

// Both header forms fill chars_per_pixel_ and the colour table, and readPixels then looks up each
// group of characters in it. As the header readers stop just before the pixel lines, loadFrames
// works only after loadHeader, on the same reader_.
class KwXPMImageLoader : public KwImageLoader {
  public:
    explicit KwXPMImageLoader(KwFileHandle* stream) : KwImageLoader(stream), reader_(stream) {}
    KwImageLoaderFormat getFormat() const override { return kKwImageFormatXPM; }

  protected:
    bool loadHeader(Header& r_header) override {
        std::string line;
        if (!reader_.line(line, kLineSize))
            return false;
        bool current = BeginsWith(line, "/* XPM") && line.find(" */", 6) != std::string::npos;
        uint32_t w = 0, h = 0, colours = 0;
        if (!(current ? readCurrentHeader(w, h, colours) : readOlderHeader(line, w, h, colours)))
            return false;
        if (!KwImageSizeIsAcceptable(w, h))
            return false;
        r_header.width = w;
        r_header.height = h;
        return true;
    }

    bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count) override {
        // A picture of 100 by 100 pixels with two characters each needs 20000 characters, not
        // counting quotes and line ends.
        if (!HoldsText(getStream(), uint64_t(width()) * chars_per_pixel_ * height()))
            return false;
        return KwImageLoadOneFrame(
            width(), height(), [this](KwImageBitmap* bitmap) { return readPixels(bitmap); }, r_frames, r_count);
    }

  private:
    static constexpr uint32_t kLineSize = 2048;

    // Keys of more than four characters would not fit the 32-bit key.
    bool setCharsPerPixel(int64_t value) {
        if (value < 1 || value > 4)
            return false;
        chars_per_pixel_ = uint32_t(value);
        return true;
    }

    // Packs the characters with the first one highest: "ab" becomes 0x6162. The caller must have
    // checked that the text holds chars_per_pixel_ characters from at on.
    uint32_t key(const std::string& text, size_t at) const {
        uint32_t k = 0;
        for (uint32_t i = 0; i < chars_per_pixel_; i++)
            k = k << 8 | uint8_t(text[at + i]);
        return k;
    }

    void addColour(uint32_t k, uint32_t pixel) { colours_.emplace(k, pixel); }

    bool colourLine(const std::string& line) {
        std::string text = Quoted(line);
        if (text.size() < chars_per_pixel_)
            return false;
        // The key is cut off by its length before the split, as it may itself be a blank or look
        // like a keyword.
        std::vector<std::string> words = Words(text.substr(chars_per_pixel_));
        int best = -1;
        uint32_t pixel = 0;
        for (size_t i = 0; i < words.size();) {
            int rank = KeywordRank(words[i++]);
            // ValueFrom stops at a keyword or at the end, so this can only happen for the first
            // word.
            if (rank < 0)
                break;
            std::string value = ValueFrom(words, i);
            // In "m white c #FF0000" the red replaces the white; in "c #FF0000 m white" the second
            // value is not even parsed. Of two values with the same keyword the later one counts.
            if (rank >= best) {
                if (!ParseColourValue(value, pixel))
                    return false;
                best = rank;
            }
        }
        if (best < 0)
            return false;
        addColour(key(text, 0), pixel);
        return true;
    }

    bool readCurrentHeader(uint32_t& r_width, uint32_t& r_height, uint32_t& r_colours) {
        std::string line;
        if (!reader_.line(line, kLineSize) || !BeginsWith(line, "static char"))
            return false;
        // Passes over comments, including those that span several lines, up to the line with the
        // picture's numbers.
        for (;;) {
            if (!reader_.line(line, kLineSize))
                return false;
            if (!BeginsWith(line, "/*"))
                break;
            while (line.find("*/") == std::string::npos)
                if (!reader_.line(line, kLineSize))
                    return false;
        }
        int w, h, n, cpp;
        // Reads width, height, number of colours and characters per pixel, as in "16 16 2 1" with
        // its opening quote first on the line. Just the four numbers count for the result, so
        // further values after them do no harm. No colours at all is accepted.
        if (sscanf(line.c_str(), "\"%d %d %d %d\",", &w, &h, &n, &cpp) != 4 || w <= 0 || h <= 0 || n < 0 ||
            !setCharsPerPixel(cpp))
            return false;
        for (int i = 0; i < n; i++) {
            // One comment line may stand before each colour; a second in a row is taken as a
            // colour line and refused.
            if (!reader_.line(line, kLineSize) || (BeginsWith(line, "/*") && !reader_.line(line, kLineSize)) ||
                !colourLine(line))
                return false;
        }
        r_width = uint32_t(w);
        r_height = uint32_t(h);
        r_colours = uint32_t(n);
        return true;
    }

    // The line comes in by value because loadHeader has already read it to tell the two forms
    // apart, and it is the first to be examined here.
    bool readOlderHeader(std::string line, uint32_t& r_width, uint32_t& r_height, uint32_t& r_colours) {
        Defines defines;
        int64_t colours = 0;
        for (;; ) {
            if (!line.empty() && line[0] == '#') {
                DefineCode code;
                int64_t value;
                if (!defines.take(line, code, value))
                    return false;
                if ((code == kDefineWidth && !SizeFromDefine(value, r_width)) ||
                    (code == kDefineHeight && !SizeFromDefine(value, r_height)) ||
                    (code == kDefineCharsPerPixel && !setCharsPerPixel(value)))
                    return false;
                if (code == kDefineColors)
                    colours = value;
            } else {
                // The name and both sizes must be known before the first line that is no define;
                // other such lines are passed over until the colour array opens.
                if (!defines.named() || r_width == 0 || r_height == 0)
                    return false;
                if (line.find(defines.base() + "_colors[] = {") != std::string::npos)
                    break;
            }
            if (!reader_.line(line, kLineSize))
                return false;
        }
        // Tested after the loop because the define of the colour count may stand anywhere before
        // the array, or be absent.
        if (colours <= 0)
            return false;
        for (int64_t i = 0; i < colours; i++) {
            if (!reader_.line(line, kLineSize))
                return false;
            std::string text = Quoted(line);
            if (text.size() < chars_per_pixel_)
                return false;
            std::vector<std::string> words = Words(text.substr(chars_per_pixel_));
            size_t at = 0;
            uint32_t pixel;
            // The older form has no keywords: the words after the key are the colour itself.
            if (!ParseColourValue(ValueFrom(words, at), pixel))
                return false;
            addColour(key(text, 0), pixel);
        }
        // Passes over whatever stands between the two arrays, such as the closing brace of the
        // first.
        do {
            if (!reader_.line(line, kLineSize))
                return false;
        } while (line.find(defines.base() + "_pixels[] = {") == std::string::npos);
        r_colours = uint32_t(colours);
        return true;
    }

    bool readPixels(KwImageBitmap* bitmap) {
        std::string line;
        for (uint32_t y = 0; y < bitmap->height; y++) {
            do {
                if (!reader_.line(line, kLineSize))
                    return false;
            } while (BeginsWith(line, "/*"));
            std::string text = Quoted(line);
            // Text beyond the width is ignored, but a row that is too short fails the whole
            // picture. This check also keeps every key call below inside the text.
            if (text.size() < size_t(bitmap->width) * chars_per_pixel_)
                return false;
            uint32_t* row = KwImageBitmapRow(bitmap, y);
            for (uint32_t x = 0; x < bitmap->width; x++) {
                auto found = colours_.find(key(text, size_t(x) * chars_per_pixel_));
                // A key that is not in the table gives opaque black instead of an error.
                row[x] = found != colours_.end() ? found->second : 0xFF000000;
                if (row[x] == 0)
                    bitmap->has_transparency = true;
            }
        }
        return true;
    }

    KwImageByteReader reader_;
    // One character per pixel holds for an older header that does not define the number.
    uint32_t chars_per_pixel_ = 1;
    // The first colour of each key (emplace keeps an earlier entry).
    std::unordered_map<uint32_t, uint32_t> colours_;
};

} // namespace

// Returns null when memory runs out, as does the XPM function below.
KwImageLoader* KwXBMImageLoaderCreate(KwFileHandle* stream) {
    return new (std::nothrow) KwXBMImageLoader(stream);
}

KwImageLoader* KwXPMImageLoaderCreate(KwFileHandle* stream) {
    return new (std::nothrow) KwXPMImageLoader(stream);
}
