// Gradient ramps: the interpolation steps of the stops and the ramp text, written and read.
#include "render/gradient-fill.h"

#include "foundation-c-locale.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// What the offset text is rounded by, both ways: a stop at 32768 prints as 0.50001.
constexpr double kOffsetRounding = 0.0000049999998737;

// Reads ramp text: each number ends at the first character that cannot go on with it, and that
// character (a comma, a line end or anything else) is consumed with it.
class RampReader {
  public:
    explicit RampReader(const std::string& text) : at_(text.c_str()), end_(at_ + text.size()) {}

    bool atEnd() const { return at_ >= end_; }
    // The character that ended the last number; 0 when the text ended.
    char ender() const { return ender_; }

    // A real number, or an integer; 0 and false when none starts here.
    bool read(bool integer, double& r_value) {
        char* stop;
        r_value = integer ? double(strtol(at_, &stop, 10)) : KwCLocaleParseReal(at_, &stop);
        bool read = stop != at_ && !std::isnan(r_value);
        if (!read)
            r_value = 0;
        at_ = stop;
        ender_ = atEnd() ? '\0' : *at_++;
        return read;
    }

    // To the next digit or sign, where the next stop begins.
    void skipToNumber() {
        while (!atEnd() && !isdigit(uint8_t(*at_)) && *at_ != '-' && *at_ != '+')
            at_++;
    }

  private:
    const char* at_;
    const char* end_; // the text's terminating 0, which stops every conversion
    char ender_ = '\0';
};

// A channel read as an integer, 0-255.
uint32_t ReadChannel(RampReader& reader, bool& x_valid) {
    double value;
    x_valid &= reader.read(true, value);
    return uint32_t(std::clamp(value, 0.0, 255.0));
}

} // namespace

void KwGradientRampComputeSteps(KwGradientStop* stops, uint32_t count) {
    for (uint32_t i = 0; i + 1 < count; i++)
        if (stops[i + 1].offset > stops[i].offset)
            stops[i].step = 0xFF000000u / (stops[i + 1].offset - stops[i].offset);
}

bool KwGradientRampFormat(const KwGradientStop* stops, uint32_t count, KwStringRef& r_text) {
    std::string text;
    for (uint32_t i = 0; i < count; i++) {
        const KwGradientStop& stop = stops[i];
        double offset = stop.offset * (1.0 / 65535) + kOffsetRounding;
        int red = int((stop.color >> 16) & 0xFF), green = int((stop.color >> 8) & 0xFF),
            blue = int(stop.color & 0xFF), alpha = int(stop.color >> 24);
        char line[64];
        if (alpha == 255)
            KwCLocaleFormat(line, sizeof line, "%.5f,%d,%d,%d", offset, red, green, blue);
        else
            KwCLocaleFormat(line, sizeof line, "%.5f,%d,%d,%d,%d", offset, red, green, blue, alpha);
        if (i != 0)
            text += '\n';
        text += line;
    }
    return KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                         uindex_t(text.size()), r_text);
}

bool KwGradientRampParse(KwStringRef text, KwGradientStop*& r_stops, uint32_t& r_count) {
    r_stops = nullptr;
    r_count = 0;
    char_t* chars = nullptr;
    uindex_t length = 0;
    if (!KwStringConvertToNative(text, chars, length))
        return false;
    std::string native(reinterpret_cast<const char*>(chars), length);
    KwMemoryDeallocate(chars);
    KwGradientStop* stops = new (std::nothrow) KwGradientStop[kKwGradientRampMaxStops]();
    if (stops == nullptr)
        return false;
    RampReader reader(native);
    bool valid = true, unsorted = false;
    uint32_t count = 0;
    while (!reader.atEnd() && count < kKwGradientRampMaxStops) {
        double offset;
        valid &= reader.read(false, offset);
        offset = std::clamp(offset, 0.0, 1.0);
        uint32_t red = ReadChannel(reader, valid), green = ReadChannel(reader, valid),
                 blue = ReadChannel(reader, valid);
        uint32_t alpha = 255;
        if (reader.ender() != '\0' && reader.ender() != '\n')
            alpha = ReadChannel(reader, valid);
        reader.skipToNumber();
        KwGradientStop& stop = stops[count];
        stop.offset = uint32_t(std::lround((offset + kOffsetRounding) * 65535));
        stop.color = stop.second_color = alpha << 24 | red << 16 | green << 8 | blue;
        if (count > 0 && stop.offset < stops[count - 1].offset)
            unsorted = true;
        count++;
    }
    if (unsorted)
        std::stable_sort(
            stops, stops + count,
            [](const KwGradientStop& a, const KwGradientStop& b) { return a.offset < b.offset; });
    KwGradientRampComputeSteps(stops, count);
    if (count == 0) {
        delete[] stops;
        stops = nullptr;
    }
    r_stops = stops;
    r_count = count;
    return valid;
}
