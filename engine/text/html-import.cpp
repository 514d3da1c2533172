// HTML into a paragraph list: the field's own dialect in full, and of ordinary HTML the headings,
// breaks, "pre", the common style tags, character references and a "meta" charset; other tags
// are dropped and their text kept. The scan never fails: whatever does not parse is text or is
// skipped.
#include "text/html-entities.h"
#include "text/html-text.h"
#include "text/text-walk.h"

#include "base/display-colors.h"
#include "base/script-run-globals.h"
#include "text/field.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Reads HTML bytes once from front to back and builds a ring of paragraphs. HtmlImport::run hands
// each piece to lineBreak, to parseTag and handleTag, to decodeEntity or to scanText. Characters
// gather in pending_ under run_style_, and flushRun adds them to the list, starting a paragraph if
// none is open. The top of styles_ is the style for new text, and lists_ holds the open lists.
// KwField::setHtmlText then places the ring in the field. The ids are ordered: handleTag tests
// ranges of them, and popInline takes everything from kTagFirstInline up as inline.
enum TagKind {
    kTagP = 1,
    kTagLi = 2,
    kTagH1 = 3,
    kTagH5 = 7,
    kTagH6 = 8,
    kTagBlockquote = 9,
    kTagDd = 11,
    kTagBr = 12,
    kTagHr = 13,
    kTagOl = 14,
    kTagUl = 15,
    kTagPre = 16,
    kTagFirstInline = 17,
    kTagA = 18,
    kTagImg = 19,
    kTagFont = 20,
    kTagB = 21,
    kTagI = 22,
    kTagU = 23,
    kTagStrike = 24,
    kTagCondensed = 25,
    kTagExpanded = 26,
    kTagBox = 27,
    kTagThreeDBox = 28,
    kTagSub = 29,
    kTagSup = 30,
    kTagSpan = 31,
    kTagMeta = 34,
    kTagEm = 43,
    kTagStrong = 45,
};

struct NameRow {
    const char* name;
    int id;
};

// Ids must agree with TagKind. Rows without an enumerator still matter: "h2" to "h4" and "dt" are
// reached through the ranges in handleTag, and tags such as "tr" do nothing but count as known, so
// a line break after their start tag is dropped.
const NameRow kKwHtmlTagTable[] = {
    {"p", 1},        {"li", 2},         {"h1", 3},       {"h2", 4},        {"h3", 5},
    {"h4", 6},       {"h5", 7},         {"h6", 8},       {"blockquote", 9}, {"dt", 10},
    {"dd", 11},      {"br", 12},        {"hr", 13},      {"ol", 14},       {"ul", 15},
    {"pre", 16},     {"a", 18},         {"img", 19},     {"font", 20},     {"b", 21},
    {"i", 22},       {"u", 23},         {"strike", 24},  {"condensed", 25}, {"expanded", 26},
    {"box", 27},     {"threedbox", 28}, {"sub", 29},     {"sup", 30},      {"span", 31},
    {"title", 32},   {"head", 33},      {"meta", 34},    {"html", 35},     {"body", 36},
    {"address", 37}, {"big", 38},       {"caption", 39}, {"cite", 40},     {"code", 41},
    {"def", 42},     {"em", 43},        {"small", 44},   {"strong", 45},   {"var", 46},
    {"table", 47},   {"td", 48},        {"th", 49},      {"tr", 50},       {"tt", 51},
};

enum AttributeId {
    kAttrShift, kAttrFace, kAttrSize, kAttrColor, kAttrBgColor, kAttrHref, kAttrName,
    kAttrMetadata, kAttrAlign, kAttrFirstIndent, kAttrListIndent, kAttrLeftIndent,
    kAttrRightIndent, kAttrSpaceAbove, kAttrSpaceBelow, kAttrTabStops, kAttrBorderWidth,
    kAttrBorderColor, kAttrPadding, kAttrHGrid, kAttrNoHGrid, kAttrVGrid, kAttrNoVGrid,
    kAttrWrap, kAttrNoWrap, kAttrHidden, kAttrSrc, kAttrChar, kAttrType, kAttrValue, kAttrStart,
    kAttrCharset, kAttrContent,
};

const NameRow kKwHtmlAttributeTable[] = {
    {"shift", kAttrShift},           {"face", kAttrFace},
    {"size", kAttrSize},             {"color", kAttrColor},
    {"bgcolor", kAttrBgColor},       {"href", kAttrHref},
    {"name", kAttrName},             {"metadata", kAttrMetadata},
    {"align", kAttrAlign},           {"firstindent", kAttrFirstIndent},
    {"listindent", kAttrListIndent}, {"leftindent", kAttrLeftIndent},
    {"rightindent", kAttrRightIndent}, {"spaceabove", kAttrSpaceAbove},
    {"spacebelow", kAttrSpaceBelow}, {"tabstops", kAttrTabStops},
    {"borderwidth", kAttrBorderWidth}, {"bordercolor", kAttrBorderColor},
    {"padding", kAttrPadding},       {"hgrid", kAttrHGrid},
    {"nohgrid", kAttrNoHGrid},       {"vgrid", kAttrVGrid},
    {"novgrid", kAttrNoVGrid},       {"wrap", kAttrWrap},
    {"nowrap", kAttrNoWrap},         {"hidden", kAttrHidden},
    {"src", kAttrSrc},               {"char", kAttrChar},
    {"type", kAttrType},             {"charset", kAttrCharset},
    {"content", kAttrContent},       {"value", kAttrValue},
    {"start", kAttrStart},
};

bool EqualIgnoringCase(std::string_view left, std::string_view right) {
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); i++) {
        char a = left[i], b = right[i];
        if (a >= 'A' && a <= 'Z')
            a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = char(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

template <size_t N> int Lookup(const NameRow (&table)[N], std::string_view name) {
    for (const NameRow& row : table)
        if (EqualIgnoringCase(name, row.name))
            return row.id;
    return -1;
}

struct Attribute {
    int id;
    bool has_value;
    std::u16string value;
};

struct Tag {
    int kind = -1;
    bool end = false;
    std::vector<Attribute> attributes;

    // The last value of the attribute, null when absent.
    const Attribute* find(int id) const {
        for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
            if (it->id == id)
                return &*it;
        return nullptr;
    }
};

std::string AsciiOf(const std::u16string& units) {
    std::string ascii;
    for (char16_t c : units)
        ascii += c < 0x80 ? char(c) : '?';
    return ascii;
}

int32_t IntegerOf(const std::u16string& units) {
    std::string ascii = AsciiOf(units);
    // Reading stops at the first character that is not part of the number: "12px" gives 12 and
    // "abc" gives 0, so callers cannot tell 0 from no number. Values too large for 32 bits stop at
    // the limit.
    long long n = std::strtoll(ascii.c_str(), nullptr, 10);
    return int32_t(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
}

void AppendCodepoint(std::u16string& x_units, codepoint_t c) {
    if (c >= 0x10000) {
        // Above U+FFFF the value is split into two surrogates: U+1F600 less 0x10000 is 0xF600,
        // which gives 0xD83D and 0xDE00.
        c -= 0x10000;
        x_units += char16_t(0xD800 + (c >> 10));
        x_units += char16_t(0xDC00 + (c & 0x3FF));
    } else {
        x_units += char16_t(c);
    }
}

KwStringRef StringOf(const std::u16string& units) {
    KwStringRef string = nullptr;
    KwStringCreateWithChars(reinterpret_cast<const unichar_t*>(units.data()),
                            uindex_t(units.size()), string);
    return string;
}

// r_color is written only on success, so a bad value leaves the earlier colour. The channels have
// 16 bits and keep their high bytes: red 0xFFFF, green 0x8000 and blue 0 give 0xFFFF8000, whose
// top byte is always FF.
bool ParseColor(const std::u16string& units, uint32_t& r_color) {
    KwStringRef text = StringOf(units);
    if (text == nullptr)
        return false;
    KwColor color;
    KwStringRef name = nullptr;
    bool parsed = KwDisplayColors::parseColor(text, color, name);
    KwValueRelease(text);
    if (name != nullptr)
        KwValueRelease(name);
    if (parsed)
        r_color = 0xFF000000u | uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 |
                  uint32_t(color.blue >> 8);
    return parsed;
}

// Comma-separated stops from 0 to 65535.
bool ParseTabStops(const std::u16string& units, std::vector<uint16_t>& r_stops) {
    std::string ascii = AsciiOf(units);
    const char* p = ascii.c_str();
    while (*p != 0) {
        char* end = nullptr;
        long n = std::strtol(p, &end, 10);
        // Nothing read, as between two commas, or a stop out of range refuses the whole list;
        // r_stops may then hold the stops before it. "72, 144" and "72," pass, "72 144" does not,
        // and an empty value is a valid empty list.
        if (end == p || n < 0 || n > 65535)
            return false;
        r_stops.push_back(uint16_t(n));
        p = end;
        while (*p == ' ')
            p++;
        if (*p == ',')
            p++;
        else if (*p != 0)
            return false;
    }
    return true;
}

// The tag that opened the style, 0 for the base, and the full style in force inside it rather than
// just its change.
struct StyleEntry {
    int kind;
    KwCharacterStyleRecord style;
};

// kind tells which end tag closes the level; start is used up by the first paragraph in it.
struct ListLevel {
    uint8_t style;
    int kind;
    uint16_t start;
};

class HtmlImport {
  public:
    HtmlImport(KwField* owner, const uint8_t* bytes, size_t length, bool utf8_fixed)
        : owner_(owner), p_(bytes), end_(bytes + length), utf8_(utf8_fixed),
          utf8_fixed_(utf8_fixed) {
        // The base entry with kind 0. Every loop that pops stops at one entry, so top() can be
        // called at any time.
        styles_.push_back({0, {}});
    }
    // Each stacked style record is cleared by whoever drops it: here for what is still stacked,
    // elsewhere on popping. run() has set list_ to null by the time it returns, so the ring it
    // handed out is not deleted with the importer.
    ~HtmlImport() {
        for (StyleEntry& entry : styles_)
            KwCharacterStyleRecordClear(entry.style);
        KwCharacterStyleRecordClear(run_style_);
        KwDeleteRing(list_);
    }
    KwParagraph* run();

  private:
    bool atEnd() const { return p_ >= end_; }
    void scanText();
    void lineBreak();
    bool parseTag(Tag& r_tag);
    bool parseAttribute(Tag& x_tag);
    std::u16string decodeValue(const uint8_t* from, const uint8_t* to) const;
    bool decodeEntity(const uint8_t* from, const uint8_t*& r_after, codepoint_t& r_codepoint) const;
    void handleTag(const Tag& tag);

    void appendCodepoint(codepoint_t c);
    void appendText(const std::u16string& units);
    bool sameStyle(const KwCharacterStyleRecord& left, const KwCharacterStyleRecord& right) const;
    void flushRun();
    void startParagraph(const KwParagraphStyleRecord* record);
    void endParagraph();
    void popInline();
    void popTo(int kind, bool inline_only);
    void pushStyle(const Tag& tag);
    KwCharacterStyleRecord& top() { return styles_.back().style; }

    KwField* owner_;
    KwParagraph* list_ = nullptr;
    const uint8_t* p_;
    const uint8_t* end_;
    // utf8_ may be changed by a "meta" tag unless utf8_fixed_ says the encoding is known.
    bool utf8_, utf8_fixed_;
    bool pre_ = false;
    bool after_start_tag_ = true;
    // True while no paragraph is open; the first text flushed then starts one.
    bool paragraph_pending_ = true;
    std::u16string pending_;
    // pending_ holds either native characters, one to a unit, or UTF-16, never both; this says
    // which. It may change only while pending_ is empty, for flushRun decides by it how to pass
    // the text on.
    bool pending_unicode_ = false;
    KwCharacterStyleRecord run_style_;
    std::vector<StyleEntry> styles_;
    std::vector<ListLevel> lists_;
    // True between a "li" and its end. Text inside a list but outside an item is dropped.
    bool li_pending_ = false;
    uint16_t li_value_ = 0;
    // Paragraphs started since the last "li"; from the second on they continue the item.
    int since_li_ = 0;
};

bool HtmlImport::sameStyle(const KwCharacterStyleRecord& left,
                           const KwCharacterStyleRecord& right) const {
    // An image never joins its neighbour, not even one with the same source, so each image
    // character keeps a run of its own.
    if ((left.flags & kKwCharFlagImageSource) || (right.flags & kKwCharFlagImageSource))
        return false;
    return left.flags == right.flags && left.flags1 == right.flags1 &&
           KwCharacterStyleRecordValuesEqual(left, right);
}

// Also the way to change style: pending text goes out under the old run_style_, and only then is
// the top of the stack copied over it. With nothing pending only the copy happens.
void HtmlImport::flushRun() {
    if (!pending_.empty()) {
        if (paragraph_pending_)
            startParagraph(nullptr);
        if (pending_unicode_) {
            KwParagraphBuilderAddNative(list_, run_style_, pending_.data(),
                                        uint32_t(pending_.size() * 2), true);
        } else {
            std::string bytes(pending_.begin(), pending_.end());
            KwParagraphBuilderAddNative(list_, run_style_, bytes.data(), uint32_t(bytes.size()),
                                        false);
        }
        pending_.clear();
    }
    KwCharacterStyleRecordCopy(top(), run_style_);
}

void HtmlImport::appendCodepoint(codepoint_t c) {
    if (!lists_.empty() && !li_pending_)
        return; // between the list tags
    char_t native = 0;
    // ASCII and 0xA0 to 0xFF are taken as native with the same value; for the rest the conversion
    // is asked. Only what has no native form makes a UTF-16 run, so mixed text is split into runs
    // of each sort.
    bool is_native = c < 0x80 || (c >= 0xA0 && c <= 0xFF);
    if (is_native)
        native = char_t(c);
    else if (KwUnicodeCodepointToNativeChar(c, native))
        is_native = true;
    if (is_native) {
        if (pending_unicode_ || !sameStyle(run_style_, top()))
            flushRun();
        pending_unicode_ = false;
        pending_ += char16_t(native);
        return;
    }
    if ((!pending_unicode_ && !pending_.empty()) || !sameStyle(run_style_, top()))
        flushRun();
    if (pending_.empty())
        pending_unicode_ = true;
    if (!pending_unicode_) {
        flushRun();
        pending_unicode_ = true;
    }
    AppendCodepoint(pending_, c);
}

void HtmlImport::appendText(const std::u16string& units) {
    for (size_t i = 0; i < units.size();)
        appendCodepoint(KwTextNextCodepoint(units, i));
}

// Starts a paragraph at once, with the attributes given, if any, plus those of the innermost open
// list. In a list the depth is the number of open levels. When there is neither record nor list,
// null is passed on instead of an empty record.
void HtmlImport::startParagraph(const KwParagraphStyleRecord* given) {
    KwParagraphStyleRecord record;
    if (given != nullptr)
        KwParagraphStyleRecordCopy(*given, record);
    bool any = given != nullptr;
    if (!lists_.empty()) {
        ListLevel& level = lists_.back();
        // The second and later paragraphs of one item get the skip style, the reader's side of
        // what closeLists and paragraphBegin write.
        uint32_t style = li_pending_ && since_li_ > 0 ? uint32_t(kKwListStyleSkip) : level.style;
        // The item's own value beats the list's start, and the start is then cleared so that it
        // numbers only the first paragraph: with start 5, the first item gets index 5 and the next
        // one none, unless it has a value.
        uint16_t index = li_value_ != 0 ? li_value_ : level.start;
        level.start = 0;
        record.flags0 |= kKwParaFlag0ListStyle;
        record.layout = KwParaLayoutMake(KwParaLayoutAlign(record.layout), style,
                                         uint32_t(lists_.size()));
        if (index != 0 && style != kKwListStyleSkip) {
            record.flags2 |= kKwParaFlag2ListIndex;
            record.listIndex = index;
        }
        any = true;
    }
    since_li_++;
    KwAppendNewParagraph(owner_, list_, any ? &record : nullptr);
    KwParagraphStyleRecordClear(record);
    paragraph_pending_ = false;
}

void HtmlImport::popInline() {
    // Stops at a heading, "pre" or other block entry: from base, h1, b, i it leaves base and h1.
    while (styles_.size() > 1 && styles_.back().kind >= kTagFirstInline) {
        KwCharacterStyleRecordClear(styles_.back().style);
        styles_.pop_back();
    }
}

void HtmlImport::endParagraph() {
    // With no paragraph open and no text waiting there is nothing to end, so an end tag followed
    // by a start tag adds no empty paragraph.
    if (paragraph_pending_ && pending_.empty())
        return;
    flushRun();
    popInline();
    // Set last, because flushRun may itself start the paragraph and clear the flag.
    paragraph_pending_ = true;
}

// Pops down to and including the nearest entry of the kind; inline end tags stop at a block
// style, other end tags pop nothing when no entry of the kind is open.
void HtmlImport::popTo(int kind, bool inline_only) {
    if (!inline_only) {
        // at ends one past the matching entry. For base, h1, b and kind h1 it stops at 2, and
        // popping goes on until one entry is left; a b still open inside the heading goes with it.
        size_t at = styles_.size();
        while (at > 1 && styles_[at - 1].kind != kind)
            at--;
        if (at <= 1)
            return;
        while (styles_.size() >= at) {
            KwCharacterStyleRecordClear(styles_.back().style);
            styles_.pop_back();
        }
        return;
    }
    while (styles_.size() > 1 && styles_.back().kind >= kTagFirstInline) {
        int popped = styles_.back().kind;
        KwCharacterStyleRecordClear(styles_.back().style);
        styles_.pop_back();
        if (popped == kind)
            return;
    }
}

// The new entry is a copy of the top with this tag's change added, so nested styles add up and
// popping brings back the earlier one untouched. Text already pending keeps its style, since
// run_style_ changes only on a flush.
void HtmlImport::pushStyle(const Tag& tag) {
    StyleEntry entry{tag.kind, {}};
    KwCharacterStyleRecordCopy(top(), entry.style);
    KwCharacterStyleRecord& s = entry.style;
    auto style_word = [&]() -> uint16_t& {
        if (!(s.flags & kKwCharFlagTextStyle)) {
            s.flags |= kKwCharFlagTextStyle;
            // 0x55 is weight 5 and width 5, neither bold, condensed nor expanded, the ground on
            // which single bits are set.
            s.textStyle = 0x55;
        }
        return s.textStyle;
    };
    // The old string, which came with the copy, is released only once the new one exists; on
    // failure the inherited value stays.
    auto set_string = [&](KwStringRef& slot, const std::u16string& value, uint8_t flag) {
        KwStringRef string = StringOf(value);
        if (string == nullptr)
            return;
        if (slot != nullptr)
            KwValueRelease(slot);
        slot = string;
        s.flags |= flag;
    };
    switch (tag.kind) {
    case kTagA: {
        const Attribute* target = nullptr;
        // Whichever of the two attributes comes last wins. Only "href", or neither, sets the link
        // style bit; "name" gives link text without it.
        for (const Attribute& each : tag.attributes)
            if (each.id == kAttrHref || each.id == kAttrName)
                target = &each;
        if (target != nullptr)
            set_string(s.linkText, target->value, kKwCharFlagLinkText);
        if (target == nullptr || target->id == kAttrHref)
            style_word() |= 0x4000;
        break;
    }
    case kTagImg:
        if (const Attribute* src = tag.find(kAttrSrc))
            set_string(s.imageSource, src->value, kKwCharFlagImageSource);
        break;
    case kTagFont:
        if (const Attribute* face = tag.find(kAttrFace)) {
            KwStringRef name = StringOf(face->value);
            KwNameRef font = nullptr;
            if (name != nullptr && KwNameCreate(name, font)) {
                if (s.textFont != nullptr)
                    KwValueRelease(s.textFont);
                s.textFont = font;
                s.flags |= kKwCharFlagTextFont;
            }
            if (name != nullptr)
                KwValueRelease(name);
        }
        if (const Attribute* size = tag.find(kAttrSize)) {
            int32_t n = IntegerOf(size->value);
            if (n != 0) {
                char16_t sign = size->value.empty() ? 0 : size->value[0];
                if (sign == u'+' || sign == u'-') {
                    // Relative sizes step through seven sizes; beyond them the end ones hold.
                    static const uint16_t kSizes[8] = {14, 8, 10, 12, 14, 17, 20, 25};
                    // The step is counted from the middle, 4: "+1" gives index 5 and size 17, "-2"
                    // gives 10, "+9" stops at 25. The sum is made in 64 bits because n can already
                    // be at the 32-bit limit.
                    int64_t m = int64_t(n) + 4;
                    s.textSize = m == 0 ? 14 : kSizes[std::clamp<int64_t>(m, 1, 7)];
                } else {
                    s.textSize = uint16_t(std::clamp(n, 0, 65535));
                }
                s.flags |= kKwCharFlagTextSize;
            }
        }
        if (const Attribute* color = tag.find(kAttrColor))
            if (ParseColor(color->value, s.textColor))
                s.flags |= kKwCharFlagTextColor;
        if (const Attribute* color = tag.find(kAttrBgColor))
            if (ParseColor(color->value, s.backgroundColor))
                s.flags |= kKwCharFlagBackgroundColor;
        break;
    case kTagB:
    case kTagStrong:
        style_word() = uint16_t((style_word() & ~0xF) | 7);
        break;
    case kTagI:
    case kTagEm:
        style_word() |= 0x100;
        break;
    case kTagU:
        style_word() |= 0x1000;
        break;
    case kTagStrike:
        style_word() |= 0x2000;
        break;
    case kTagBox:
        style_word() |= 0x400;
        break;
    case kTagThreeDBox:
        style_word() |= 0x800;
        break;
    case kTagCondensed:
        // The old width must be masked out first: setting 0x30 on top of 0x50 would make 0x70,
        // which is expanded.
        style_word() = uint16_t((style_word() & ~0xF0) | 0x30);
        break;
    case kTagExpanded:
        style_word() = uint16_t((style_word() & ~0xF0) | 0x70);
        break;
    case kTagSub:
    case kTagSup: {
        int32_t shift = tag.kind == kTagSub ? 4 : -4;
        if (const Attribute* given = tag.find(kAttrShift))
            shift = IntegerOf(given->value);
        s.textShift = int16_t(std::clamp(shift, -32768, 32767));
        s.flags1 |= kKwCharFlag1TextShift;
        break;
    }
    case kTagSpan:
        if (const Attribute* metadata = tag.find(kAttrMetadata))
            set_string(s.metadata, metadata->value, kKwCharFlagMetadata);
        break;
    default:
        break;
    }
    styles_.push_back(entry);
}

// Attributes are taken in order, so a later valid duplicate replaces an earlier one. The record's
// tab stops point into x_stops, which must therefore outlive it, and the caller clears the record.
KwParagraphStyleRecord ParagraphAttributesOf(const Tag& tag, std::vector<uint16_t>& x_stops) {
    KwParagraphStyleRecord r;
    for (const Attribute& a : tag.attributes) {
        auto number = [&]() { return int16_t(std::clamp(IntegerOf(a.value), -32768, 32767)); };
        switch (a.id) {
        case kAttrBgColor:
            if (ParseColor(a.value, r.backgroundColor))
                r.flags1 |= kKwParaFlag1BackgroundColor;
            break;
        case kAttrMetadata:
            if (!a.value.empty()) {
                if (r.metadata != nullptr)
                    KwValueRelease(r.metadata);
                r.metadata = StringOf(a.value);
                if (r.metadata != nullptr)
                    r.flags2 |= kKwParaFlag2Metadata;
            }
            break;
        case kAttrAlign:
            for (uint32_t i = 0; i < 4; i++)
                if (EqualIgnoringCase(AsciiOf(a.value),
                                      std::array<const char*, 4>{"left", "center", "right",
                                                                 "justify"}[i])) {
                    r.flags0 |= kKwParaFlag0TextAlign;
                    r.layout = (r.layout & ~3u) | i;
                }
            break;
        case kAttrFirstIndent:
            r.firstIndent = number();
            r.flags0 |= kKwParaFlag0FirstIndent;
            break;
        case kAttrListIndent:
            r.listIndent = number();
            r.flags1 |= kKwParaFlag1ListIndent;
            break;
        case kAttrLeftIndent:
            r.leftIndent = number();
            r.flags0 |= kKwParaFlag0LeftIndent;
            break;
        case kAttrRightIndent:
            r.rightIndent = number();
            r.flags0 |= kKwParaFlag0RightIndent;
            break;
        case kAttrSpaceAbove:
            r.spaceAbove = number();
            r.flags0 |= kKwParaFlag0SpaceAbove;
            break;
        case kAttrSpaceBelow:
            r.spaceBelow = number();
            r.flags0 |= kKwParaFlag0SpaceBelow;
            break;
        case kAttrTabStops:
            x_stops.clear();
            // The pointer is taken once the vector is complete, since growing may move its
            // storage. The count has to fit the 16 bits of tabCount.
            if (ParseTabStops(a.value, x_stops) && x_stops.size() <= 65535) {
                r.flags0 |= kKwParaFlag0TabStops;
                r.tabCount = uint16_t(x_stops.size());
                r.tabStops = x_stops.data();
            }
            break;
        case kAttrBorderWidth:
            r.borderWidth = uint8_t(IntegerOf(a.value));
            r.flags1 |= kKwParaFlag1BorderWidth;
            break;
        case kAttrPadding:
            r.padding = uint8_t(IntegerOf(a.value));
            r.flags1 |= kKwParaFlag1Padding;
            break;
        case kAttrBorderColor:
            if (ParseColor(a.value, r.borderColor))
                r.flags1 |= kKwParaFlag1BorderColor;
            break;
        case kAttrHGrid:
        case kAttrNoHGrid:
            // Both words set the flag; only the switch tells them apart, so "nohgrid" is an
            // explicit off.
            r.flags1 |= kKwParaFlag1HGrid;
            r.switches = a.id == kAttrHGrid ? r.switches | kKwParaSwitchHGrid
                                            : r.switches & ~kKwParaSwitchHGrid;
            break;
        case kAttrVGrid:
        case kAttrNoVGrid:
            r.flags1 |= kKwParaFlag1VGrid;
            r.switches = a.id == kAttrVGrid ? r.switches | kKwParaSwitchVGrid
                                            : r.switches & ~kKwParaSwitchVGrid;
            break;
        case kAttrWrap:
        case kAttrNoWrap:
            r.flags1 |= kKwParaFlag1DontWrap;
            r.switches = a.id == kAttrNoWrap ? r.switches | kKwParaSwitchDontWrap
                                             : r.switches & ~kKwParaSwitchDontWrap;
            break;
        case kAttrHidden:
            r.switches |= kKwParaSwitchHidden;
            break;
        default:
            break;
        }
    }
    // ParseColor sets the top byte, which paragraph colours do not carry. Character colours keep
    // it, and the writer masks it.
    r.backgroundColor &= 0xFFFFFF;
    r.borderColor &= 0xFFFFFF;
    return r;
}

void HtmlImport::handleTag(const Tag& tag) {
    int kind = tag.kind;
    if (kind == kTagP) {
        endParagraph();
        if (!tag.end && (lists_.empty() || li_pending_)) {
            std::vector<uint16_t> stops;
            KwParagraphStyleRecord record = ParagraphAttributesOf(tag, stops);
            startParagraph(&record);
            KwParagraphStyleRecordClear(record);
        }
        return;
    }
    if (kind == kTagLi) {
        endParagraph();
        li_pending_ = !tag.end;
        if (!tag.end) {
            const Attribute* value = tag.find(kAttrValue);
            li_value_ = value != nullptr ? uint16_t(std::clamp(IntegerOf(value->value), 0, 65535))
                                         : 0;
            since_li_ = 0;
        }
        return;
    }
    if (kind >= kTagH1 && kind <= kTagDd) {
        endParagraph();
        if (tag.end) {
            popTo(kind, false);
            return;
        }
        startParagraph(nullptr);
        StyleEntry entry{kind, {}};
        KwCharacterStyleRecordCopy(top(), entry.style);
        if (kind <= kTagH6) {
            static const uint16_t kHeadingSizes[6] = {34, 24, 18, 14, 12, 10};
            entry.style.flags |= kKwCharFlagTextStyle | kKwCharFlagTextSize;
            // Weight 7 makes each heading bold; h5 adds 0x100, italic. The sizes count from h1, so
            // h3 gets 18.
            entry.style.textStyle = kind == kTagH5 ? 0x157 : 0x57;
            entry.style.textSize = kHeadingSizes[kind - kTagH1];
        }
        styles_.push_back(entry);
        return;
    }
    if (kind == kTagBr || kind == kTagHr) {
        if (tag.end)
            return;
        flushRun();
        // Read after the flush, which may have started the paragraph the text belongs to. The new
        // paragraph copies its attributes; in a list it becomes a skip paragraph without an index,
        // continuing the item instead of starting another. The style stack is left alone, so bold
        // text stays bold after the break.
        KwParagraph* before = list_ != nullptr ? list_->previousParagraph() : nullptr;
        startParagraph(nullptr);
        if (before != nullptr) {
            KwParagraph* made = list_->previousParagraph();
            made->copyAttributes(*before);
            if (before->isListParagraph())
                made->setListStyle(kKwListStyleSkip);
            made->setListIndex(0);
        }
        return;
    }
    if (kind == kTagOl || kind == kTagUl) {
        li_pending_ = false;
        if (tag.end) {
            auto deepest = std::find_if(lists_.rbegin(), lists_.rend(),
                                        [&](const ListLevel& level) { return level.kind == kind; });
            // base() of the next reverse position points at the level itself, so it and everything
            // deeper go: ending "ol" in ul, ol, ul leaves the first ul. An end tag with no such
            // list removes none.
            if (deepest != lists_.rend())
                lists_.erase(std::next(deepest).base(), lists_.end());
            return;
        }
        endParagraph();
        // The writer keeps styles for 16 levels as well; a deeper list is not pushed, and its
        // items join the level already open.
        if (lists_.size() >= 16)
            return;
        ListLevel level{uint8_t(kind == kTagOl ? 4 : 1), kind, 0};
        if (const Attribute* type = tag.find(kAttrType)) {
            std::string name = AsciiOf(type->value);
            // Case decides first, since "a" and "A" or "i" and "I" are different styles. The loose
            // match lets "DISC" through; for "I" exact is 8 and loose 7, and exact wins.
            int exact = -1, loose = -1;
            for (uint32_t style = 1; style < 10; style++) {
                if (exact < 0 && name == KwHtmlListTypeName(style))
                    exact = int(style);
                if (loose < 0 && EqualIgnoringCase(name, KwHtmlListTypeName(style)))
                    loose = int(style);
            }
            if (exact > 0 || loose > 0)
                level.style = uint8_t(exact > 0 ? exact : loose);
        }
        if (const Attribute* start = tag.find(kAttrStart))
            level.start = uint16_t(std::clamp(IntegerOf(start->value), 0, 65535));
        lists_.push_back(level);
        return;
    }
    if (kind == kTagPre) {
        pre_ = !tag.end;
        if (tag.end) {
            popInline();
            if (styles_.size() > 1 && styles_.back().kind == kTagPre) {
                KwCharacterStyleRecordClear(styles_.back().style);
                styles_.pop_back();
            }
            return;
        }
        StyleEntry entry{kind, {}};
        KwCharacterStyleRecordCopy(top(), entry.style);
        styles_.push_back(entry);
        return;
    }
    if (kind == kTagImg) {
        if (tag.end)
            return;
        // The style lasts for the shown characters only. The last of them stays pending under
        // run_style_, so popping the entry does not take the image from it.
        pushStyle(tag);
        const Attribute* shown = tag.find(kAttrChar);
        appendText(shown != nullptr ? shown->value : u" ");
        KwCharacterStyleRecordClear(styles_.back().style);
        styles_.pop_back();
        return;
    }
    if (kind == kTagA || (kind >= kTagFont && kind <= kTagSpan) || kind == kTagEm ||
        kind == kTagStrong) {
        if (tag.end)
            popTo(kind, true);
        else
            pushStyle(tag);
        return;
    }
    if (kind == kTagMeta && !tag.end && !utf8_fixed_) {
        bool utf8 = false;
        // Either attribute may name the encoding, as in a content of "text/html; charset=UTF-8".
        // It holds for the bytes after the tag, since earlier ones are decoded already.
        for (const Attribute& a : tag.attributes)
            if (a.id == kAttrCharset || a.id == kAttrContent) {
                std::string value = AsciiOf(a.value);
                for (char& c : value)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
                utf8 = utf8 || value.find("utf-8") != std::string::npos;
            }
        utf8_ = utf8;
    }
}

// "&" and a name of at most 17 characters up to ";": a decimal or hexadecimal ("#x") number of a
// valid code point, or a named reference.
bool HtmlImport::decodeEntity(const uint8_t* from, const uint8_t*& r_after,
                              codepoint_t& r_codepoint) const {
    const uint8_t* name = from + 1;
    const uint8_t* semicolon = name;
    while (semicolon < end_ && *semicolon != ';' && semicolon - name <= 17)
        semicolon++;
    size_t length = size_t(semicolon - name);
    if (semicolon >= end_ || *semicolon != ';' || length == 0 || length > 17)
        return false;
    // Set before the reference is known to be valid, so callers may use it only on true.
    r_after = semicolon + 1;
    if (name[0] == '#') {
        bool hex = length > 1 && name[1] == 'x';
        const uint8_t* digit = name + (hex ? 2 : 1);
        if (digit == semicolon)
            return false;
        uint64_t value = 0;
        for (; digit < semicolon; digit++) {
            int d = *digit >= '0' && *digit <= '9'                  ? *digit - '0'
                    : hex && *digit >= 'a' && *digit <= 'f'       ? *digit - 'a' + 10
                    : hex && *digit >= 'A' && *digit <= 'F'       ? *digit - 'A' + 10
                                                                  : -1;
            if (d < 0)
                return false;
            value = value * (hex ? 16 : 10) + uint64_t(d);
            if (value > 0x10FFFF)
                return false; // past Unicode, however many digits follow
        }
        if (value >= 0xD800 && value < 0xE000)
            return false;
        // These numbers are read as native characters and not as the control codes Unicode has
        // there.
        r_codepoint = value >= 128 && value <= 159
                          ? KwUnicodeNativeCharToCodepoint(char_t(value))
                          : codepoint_t(value);
        return true;
    }
    return KwHtmlEntityLookup(reinterpret_cast<const char*>(name), length, r_codepoint);
}

// An attribute value: references decoded, other bytes as characters (UTF-8 in UTF-8 mode,
// native otherwise).
std::u16string HtmlImport::decodeValue(const uint8_t* from, const uint8_t* to) const {
    std::u16string units;
    while (from < to) {
        codepoint_t c;
        const uint8_t* after;
        // decodeEntity looks as far as the end of the input, so the reference must also be checked
        // to end within the value.
        if (*from == '&' && decodeEntity(from, after, c) && after <= to) {
            AppendCodepoint(units, c);
            from = after;
            continue;
        }
        if (*from < 0x80 || !utf8_) {
            AppendCodepoint(units, *from < 0x80 ? *from : KwUnicodeNativeCharToCodepoint(*from));
            from++;
            continue;
        }
        // High bytes are decoded a stretch at a time, so no multibyte character is cut. A stretch
        // that cannot be converted is left out.
        const uint8_t* stretch = from;
        while (from < to && *from >= 0x80)
            from++;
        KwStringRef decoded = nullptr;
        if (KwStringCreateWithBytes(stretch, uindex_t(from - stretch), kKwStringEncodingUTF8,
                                    false, decoded)) {
            for (uindex_t i = 0; i < KwStringGetLength(decoded); i++)
                units += char16_t(KwStringGetCharAtIndex(decoded, i));
            KwValueRelease(decoded);
        }
    }
    return units;
}

bool HtmlImport::parseAttribute(Tag& x_tag) {
    while (!atEnd() && *p_ == ' ')
        p_++;
    // Unless the input is over, the position stays on ">" or on "/>", and parseTag relies on
    // finding one of the two. A slash elsewhere is no end.
    if (atEnd() || *p_ == '>' || (*p_ == '/' && p_ + 1 < end_ && p_[1] == '>'))
        return false;
    const uint8_t* name = p_;
    while (!atEnd() && *p_ != '=' && *p_ != '>' && *p_ != ' ')
        p_++;
    if (p_ == name) // a lone "/" or similar: step over it
        p_++;
    Attribute attribute{Lookup(kKwHtmlAttributeTable,
                               std::string_view(reinterpret_cast<const char*>(name),
                                                size_t(p_ - name))),
                        false,
                        {}};
    if (!atEnd() && *p_ == '=') {
        p_++;
        attribute.has_value = true;
        const uint8_t* from;
        const uint8_t* to;
        if (!atEnd() && (*p_ == '"' || *p_ == '\'')) {
            // Either quote may be used, and spaces and ">" then belong to the value. Without a
            // closing quote the value runs to the end of the input, and parseTag gives the tag up.
            uint8_t quote = *p_++;
            from = p_;
            while (!atEnd() && *p_ != quote)
                p_++;
            to = p_;
            if (!atEnd())
                p_++;
        } else {
            from = p_;
            while (!atEnd() && *p_ != ' ' && *p_ != '>')
                p_++;
            to = p_;
        }
        attribute.value = decodeValue(from, to);
    }
    if (attribute.id >= 0)
        x_tag.attributes.push_back(std::move(attribute));
    return true;
}

// After "<": the name and attributes up to ">". False for a tag that runs into the end of the
// input; the position then stays at the end.
bool HtmlImport::parseTag(Tag& r_tag) {
    if (!atEnd() && *p_ == '/') {
        r_tag.end = true;
        p_++;
    }
    const uint8_t* name = p_;
    while (!atEnd() && *p_ != ' ' && *p_ != '>')
        p_++;
    r_tag.kind =
        Lookup(kKwHtmlTagTable,
               std::string_view(reinterpret_cast<const char*>(name), size_t(p_ - name)));
    while (parseAttribute(r_tag)) {
    }
    if (atEnd())
        return false;
    p_ += *p_ == '/' ? 2 : 1;
    return true;
}

void HtmlImport::scanText() {
    while (!atEnd()) {
        uint8_t c = *p_;
        if (c == '\r' || c == '\n')
            return;
        // These tests must mirror those in run, which sends everything else here. If this returned
        // on a byte that run does not handle, the scan would never move on.
        if ((c == '<' || c == '&') && p_ + 1 < end_ && p_[1] != ' ')
            return;
        if (c < 0x80 || !utf8_) {
            appendCodepoint(c < 0x80 ? c : KwUnicodeNativeCharToCodepoint(c));
            p_++;
            continue;
        }
        const uint8_t* stretch = p_;
        while (!atEnd() && *p_ >= 0x80)
            p_++;
        appendText(decodeValue(stretch, p_));
    }
}

void HtmlImport::lineBreak() {
    auto take_one = [&]() {
        if (*p_ == '\r' && p_ + 1 < end_ && p_[1] == '\n')
            p_ += 2;
        else
            p_++;
    };
    take_one();
    if (!pre_)
        while (!atEnd() && (*p_ == '\r' || *p_ == '\n'))
            p_++;
    // A break right after a start tag, before an end tag or at the end of the input counts as
    // layout of the source and gives nothing.
    bool quiet = after_start_tag_ || atEnd() || (p_ + 1 < end_ && p_[0] == '<' && p_[1] == '/');
    after_start_tag_ = false;
    if (quiet)
        return;
    // Outside "pre" a break, or several together, is one space, so that the words on both sides
    // stay apart; with no text waiting there is no space.
    if (!pre_) {
        if (!pending_.empty())
            appendCodepoint(' ');
        return;
    }
    // In "pre" each break starts a paragraph, so "a", two breaks and "b" make three, the middle
    // one empty. All styles but the base are dropped with the line.
    if (!paragraph_pending_ || !pending_.empty()) {
        flushRun();
        while (styles_.size() > 1) {
            KwCharacterStyleRecordClear(styles_.back().style);
            styles_.pop_back();
        }
    }
    startParagraph(nullptr);
}

KwParagraph* HtmlImport::run() {
    KwCharacterStyleRecordCopy(top(), run_style_);
    while (!atEnd()) {
        uint8_t c = *p_;
        if (c == '\r' || c == '\n') {
            lineBreak();
        } else if (c == '<' && p_ + 1 < end_ && p_[1] != ' ') {
            p_++;
            Tag tag;
            if (parseTag(tag) && tag.kind >= 0) {
                handleTag(tag);
                after_start_tag_ = !tag.end;
            }
        } else if (c == '&' && p_ + 1 < end_ && p_[1] != ' ') {
            codepoint_t codepoint;
            const uint8_t* after;
            if (decodeEntity(p_, after, codepoint)) {
                appendCodepoint(codepoint);
                p_ = after;
            } else {
                // A reference that does not decode gives the ampersand as text, and the scan goes
                // on with the next byte.
                appendCodepoint('&');
                p_++;
            }
            after_start_tag_ = false;
        } else {
            scanText();
            after_start_tag_ = false;
        }
    }
    flushRun();
    popInline();
    // Input without text or paragraphs still yields one empty paragraph. list_ is set to null
    // afterwards, for the ring now belongs to the caller.
    if (list_ == nullptr)
        KwAppendNewParagraph(owner_, list_, nullptr);
    KwParagraph* built = list_;
    list_ = nullptr;
    return built;
}

} // namespace

KwParagraph* KwField::importHtml(KwValueRef html) {
    std::string bytes;
    bool utf8 = false;
    KwStringRef string = nullptr;
    if (KwValueGetTypeCode(html) == kKwValueTypeCodeName)
        string = KwNameGetString(static_cast<KwNameRef>(html));
    else if (KwValueGetTypeCode(html) == kKwValueTypeCodeString)
        string = static_cast<KwStringRef>(html);
    if (KwValueGetTypeCode(html) == kKwValueTypeCodeData) {
        KwDataRef data = static_cast<KwDataRef>(html);
        const uint8_t* from = KwDataGetBytePtr(data);
        if (from != nullptr)
            bytes.assign(reinterpret_cast<const char*>(from), KwDataGetLength(data));
    } else if (string != nullptr) {
        uint8_t* chars = nullptr;
        uindex_t count = 0;
        // Only a string that cannot be held natively goes through UTF-8, and the encoding is then
        // fixed, so a "meta" in the text cannot make its bytes be read as native. Data starts as
        // native and may be switched by "meta".
        utf8 = !KwStringIsNative(string) && !KwStringCanBeNative(string);
        KwStringEncoding encoding = utf8 ? kKwStringEncodingUTF8 : kKwStringEncodingNative;
        if (KwStringConvertToBytes(string, encoding, false, chars, count)) {
            bytes.assign(reinterpret_cast<const char*>(chars), count);
            KwMemoryDeleteArray(chars);
        }
    }
    // The importer keeps pointers into bytes, which must stay unchanged while it runs. A value of
    // another type, or a failed conversion, leaves bytes empty and so gives one empty paragraph.
    HtmlImport import(this, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), utf8);
    return import.run();
}

bool KwField::setHtmlText(uint32_t card_id, int32_t start, int32_t end, KwValueRef html) {
    // A second call while the flag is up does nothing to the text: it sets the result message and
    // returns true.
    if (isImportingText()) {
        KwResultSetText("can't set HTMLtext while images are loading");
        return true;
    }
    setImportingText(true);
    KwParagraph* paragraphs = importHtml(html);
    if (paragraphs != nullptr)
        setParagraphsInRange(paragraphs, card_id, start, end, false);
    // Lowered whether or not there were paragraphs to place, or every later call would be refused.
    setImportingText(false);
    return paragraphs != nullptr;
}
