// RTF into a paragraph list: a tokenizer, a stack of group states, the destinations (text, font
// and colour tables, list tables, old-style numbering, list text, field instructions) and a
// dispatcher that changes the current group's formatting. Text is gathered in the code page in
// effect and handed on in runs of one formatting with the attributes of their paragraph.
// Malformed input ends the reading; what was handed on until then stays.
#include "text/rtf-reader-state.h"
#include "text/rtf-text.h"
#include "text/text-walk.h"

#include "system/system-interface.h"
#include "text/field.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The deepest nesting read; deeper groups are read as part of the one that holds them.
constexpr uint32_t kMaxGroupDepth = 1000;
// kCodePageUnicode is a marker for text that is already UTF-16. It can't collide with a page from
// the input, since \ansicpg accepts numbers above 1 only.
constexpr int32_t kCodePageNative = 1252, kCodePageMacRoman = 10000, kCodePageUnicode = 1;

enum Token : int32_t {
    kTokenNone = 0,
    kTokenBin = 4,
    kTokenSkipGroup = 7,
    kTokenLine = 8,
    kTokenTab = 9,
    kTokenU = 10,
    kTokenPar = 11,
    kTokenPard = 12,
    kTokenUc = 13,
    kTokenDeff = 14,
    kTokenFontTable = 15,
    kTokenF = 16,
    kTokenFCharset = 17,
    kTokenFs = 18,
    kTokenCpg = 19,
    kTokenFName = 20,
    kTokenColorTable = 21,
    kTokenRed = 22,
    kTokenBlue = 23,
    kTokenGreen = 24,
    kTokenB = 25,
    kTokenSub = 26,
    kTokenI = 27,
    kTokenPlain = 28,
    kTokenStrike = 29,
    kTokenUl = 30,
    kTokenUlNone = 31,
    kTokenSuper = 32,
    kTokenNoSuperSub = 33,
    kTokenCf = 34,
    kTokenCb = 35,
    kTokenAnsi = 36,
    kTokenMac = 37,
    kTokenPc = 38,
    kTokenPca = 39,
    kTokenAnsiCpg = 40,
    kTokenCell = 41,
    kTokenRow = 42,
    kTokenBullet = 43,
    kTokenLQuote = 44,
    kTokenRQuote = 45,
    kTokenLDblQuote = 46,
    kTokenRDblQuote = 47,
    kTokenPn = 48,
    kTokenPnLvl = 50,
    kTokenPnLvlBlt = 51,
    kTokenPnLvlBody = 52,
    kTokenPnDec = 53,
    kTokenPnLcLtr = 54,
    kTokenPnLcRm = 55,
    kTokenPnUcLtr = 56,
    kTokenPnUcRm = 57,
    kTokenPnTxtB = 58,
    kTokenPnTxtA = 59,
    kTokenListTable = 60,
    kTokenList = 61,
    kTokenListId = 62,
    kTokenListLevel = 63,
    kTokenListText = 64,
    kTokenLevelNfc = 65,
    kTokenLevelText = 66,
    kTokenOverrideTable = 67,
    kTokenOverride = 68,
    kTokenLs = 69,
    kTokenIlvl = 70,
    kTokenCbPat = 71,
    kTokenBrdrW = 72,
    kTokenBrdrCf = 73,
    kTokenBrdSp = 74,
    kTokenFi = 75,
    kTokenLi = 76,
    kTokenRi = 77,
    kTokenSb = 78,
    kTokenSa = 79,
    kTokenQl = 80,
    kTokenQc = 81,
    kTokenQr = 82,
    kTokenTx = 83,
    kTokenField = 84,
    kTokenFldInst = 85,
};

struct WordRow {
    const char* word;
    Token token;
};

// Words that mean the same here share a token, such as \dn with \sub or \highlight with \cb. A
// word missing from the table becomes kTokenNone, which the dispatcher ignores.
const WordRow kKwRtfControlWordTable[] = {
    {"*", kTokenSkipGroup},      {"header", kTokenSkipGroup},   {"stylesheet", kTokenSkipGroup},
    {"info", kTokenSkipGroup},   {"object", kTokenSkipGroup},   {"pict", kTokenSkipGroup},
    {"pntext", kTokenSkipGroup}, {"\n", kTokenLine},            {"line", kTokenLine},
    {"par", kTokenPar},          {"bin", kTokenBin},            {"tab", kTokenTab},
    {"u", kTokenU},              {"pard", kTokenPard},          {"uc", kTokenUc},
    {"deff", kTokenDeff},        {"fonttbl", kTokenFontTable},  {"f", kTokenF},
    {"fcharset", kTokenFCharset}, {"cpg", kTokenCpg},           {"fname", kTokenFName},
    {"fs", kTokenFs},            {"colortbl", kTokenColorTable}, {"red", kTokenRed},
    {"green", kTokenGreen},      {"blue", kTokenBlue},          {"b", kTokenB},
    {"dn", kTokenSub},           {"sub", kTokenSub},            {"i", kTokenI},
    {"plain", kTokenPlain},      {"strike", kTokenStrike},      {"ul", kTokenUl},
    {"ulnone", kTokenUlNone},    {"up", kTokenSuper},           {"super", kTokenSuper},
    {"nosupersub", kTokenNoSuperSub}, {"cf", kTokenCf},         {"cb", kTokenCb},
    {"chcbpat", kTokenCb},       {"highlight", kTokenCb},       {"ansi", kTokenAnsi},
    {"mac", kTokenMac},          {"pc", kTokenPc},              {"pca", kTokenPca},
    {"ansicpg", kTokenAnsiCpg},  {"cell", kTokenCell},          {"row", kTokenRow},
    {"bullet", kTokenBullet},    {"lquote", kTokenLQuote},      {"rquote", kTokenRQuote},
    {"ldblquote", kTokenLDblQuote}, {"rdblquote", kTokenRDblQuote}, {"pn", kTokenPn},
    {"pnlvl", kTokenPnLvl},      {"pnlvlblt", kTokenPnLvlBlt},  {"pnlvlbody", kTokenPnLvlBody},
    {"pndec", kTokenPnDec},      {"pnlcltr", kTokenPnLcLtr},    {"pnlcrm", kTokenPnLcRm},
    {"pnucltr", kTokenPnUcLtr},  {"pnucrm", kTokenPnUcRm},      {"pntxtb", kTokenPnTxtB},
    {"pntxta", kTokenPnTxtA},    {"listtable", kTokenListTable}, {"list", kTokenList},
    {"listid", kTokenListId},    {"listlevel", kTokenListLevel}, {"listtext", kTokenListText},
    {"levelnfc", kTokenLevelNfc}, {"leveltext", kTokenLevelText},
    {"listoverridetable", kTokenOverrideTable}, {"listoverride", kTokenOverride},
    {"ls", kTokenLs},            {"ilvl", kTokenIlvl},          {"cbpat", kTokenCbPat},
    {"brdrw", kTokenBrdrW},      {"brdrcf", kTokenBrdrCf},      {"brdsp", kTokenBrdSp},
    {"fi", kTokenFi},            {"li", kTokenLi},              {"ri", kTokenRi},
    {"sb", kTokenSb},            {"sa", kTokenSa},              {"ql", kTokenQl},
    {"qc", kTokenQc},            {"qr", kTokenQr},              {"tx", kTokenTx},
    {"field", kTokenField},      {"fldinst", kTokenFldInst},
};

// The comparison is exact, so a word in capitals is unknown.
Token LookupWord(std::string_view word) {
    for (const WordRow& row : kKwRtfControlWordTable)
        if (word == row.word)
            return row.token;
    return kTokenNone;
}

// The code page of a font's charset; 0 for the reader's default.
int32_t CodePageOfCharset(int32_t charset) {
    static const int32_t kMap[][2] = {
        {0, kCodePageNative}, {2, kCodePageNative}, // symbol fonts show their bytes as they are
        {77, kCodePageMacRoman}, {128, 932}, {129, 949}, {130, 1361}, {134, 936}, {136, 950},
        {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
        {204, 1251}, {222, 874}, {238, 1250}, {254, 437},
    };
    for (const auto& row : kMap)
        if (row[0] == charset)
            return row[1];
    return 0;
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647.
int32_t Saturate(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

struct RtfToken {
    enum Kind { kEnd, kChar, kOpen, kClose, kWord, kError } kind = kEnd;
    uint8_t byte = 0;
    bool escaped = false; // a character written as a hexadecimal escape
    Token word = kTokenNone;
    bool has_parameter = false;
    int32_t parameter = 0;
};

// Characters pass through three stages: bytes gather in pending_bytes_, convertPending appends
// them to text_, and flushText hands text_ to the builder as one run. Formatting words change the
// innermost group state and set style_changed_, which the next character acts on.
class RtfReader {
  public:
    RtfReader(const uint8_t* bytes, size_t length, KwParagraphBuilder& builder)
        : p_(bytes), end_(bytes + length), builder_(builder) {}
    ~RtfReader() {
        KwCharacterStyleRecordClear(last_style_);
        if (last_link_ != nullptr)
            KwValueRelease(last_link_);
        if (last_metadata_ != nullptr)
            KwValueRelease(last_metadata_);
    }
    bool run();

  private:
    RtfToken readToken();
    KwRtfGroupState* state() { return groups_.head; }
    // Content before the first brace has no state and counts as text.
    int32_t destination() { return state() != nullptr ? state()->destination : 1; }
    void closeGroup();
    void dispatch(const RtfToken& token);
    void otherDestination(const RtfToken& token);
    void addChar(uint32_t unit, int32_t code_page);
    void addTextChar(uint32_t unit, bool unicode);
    void styleCheck();
    void paragraphBreak();
    bool convertPending();
    void flushText(bool forced);
    void emitParagraph();
    void parseFieldInstruction();
    int32_t colorAt(int32_t index, int32_t current) const;
    // The font's code page goes first; 0 falls back to the page the document declared.
    int32_t currentCodePage() {
        int32_t page = state() != nullptr ? state()->encoding : 0;
        return page != 0 ? page : default_code_page_;
    }

    const uint8_t* p_;
    const uint8_t* end_;
    KwParagraphBuilder& builder_;
    bool error_ = false;
    // How many raw bytes of a \bin are left; while it isn't zero, readToken gives out bytes
    // without looking for braces or backslashes.
    uint32_t binary_left_ = 0;
    uint32_t skip_count_ = 0;
    uint32_t unpushed_groups_ = 0; // opened past the depth limit
    // The number of states on the stack. Groups past the limit are counted in unpushed_groups_
    // instead and must be closed first.
    uint32_t depth_ = 0;
    int32_t default_code_page_ = kCodePageNative;
    KwRtfGroupStack groups_;
    KwRtfFontTable fonts_;
    KwRtfColorTable colors_;
    KwRtfListTable lists_;
    KwRtfListOverrideTable overrides_;
    // Set once a list table has begun: \pn groups are then ignored and list styles come from the
    // tables.
    bool list_table_read_ = false;
    // The font entry being read, the colour being read, old-style numbering.
    bool font_open_ = false;
    int32_t font_number_ = 0, font_charset_ = 0;
    std::string font_name_;
    // A \* was seen inside the font table; the next token decides whether its group is skipped.
    bool star_in_font_table_ = false;
    // A channel of -1 was not given; three of them make an automatic colour.
    int32_t red_ = -1, green_ = -1, blue_ = -1;
    int32_t numbering_style_ = 0, numbering_level_ = 0;
    // The level of the current \list being read, counted from 1; 0 before its first \listlevel.
    uint32_t list_level_count_ = 0;
    bool list_text_empty_ = false;
    // The tab of a finished cell, held back until more text or another cell follows, so the last
    // cell of a row leaves none.
    bool cell_tab_pending_ = false;
    std::string field_instruction_;
    // Pending text: native bytes in their code page, then UTF-16.
    std::string pending_bytes_;
    int32_t pending_code_page_ = kCodePageNative;
    std::u16string text_;
    // The current paragraph's attributes haven't been handed to the builder yet. They are sent
    // just before its first run, or at its end if it has no text.
    bool paragraph_pending_ = true;
    // Starts true so that the first character loads a style.
    bool style_changed_ = true;
    // This and the members below describe the text waiting in text_, which may differ from the
    // current group's formatting.
    KwCharacterStyleRecord last_style_;
    KwNameRef last_link_ = nullptr;
    KwStringRef last_metadata_ = nullptr;
    int32_t last_fore_ = -1, last_back_ = -1;
};

RtfToken RtfReader::readToken() {
    RtfToken token;
    // Line ends between tokens only wrap the source and carry no text, but inside binary data they
    // are bytes like any other.
    if (binary_left_ == 0)
        while (p_ < end_ && (*p_ == '\r' || *p_ == '\n'))
            p_++;
    if (p_ >= end_)
        return token;
    if (binary_left_ != 0) {
        binary_left_--;
        token.kind = RtfToken::kChar;
        token.byte = *p_++;
        return token;
    }
    uint8_t c = *p_++;
    if (c == '{' || c == '}') {
        token.kind = c == '{' ? RtfToken::kOpen : RtfToken::kClose;
        return token;
    }
    token.kind = RtfToken::kChar;
    token.byte = c;
    if (c != '\\')
        return token;
    // Assumed an error until the escape proves complete, so the early returns below report a
    // truncated one.
    token.kind = RtfToken::kError;
    if (p_ >= end_)
        return token;
    c = *p_++;
    auto hex = [](uint8_t d) {
        return d >= '0' && d <= '9'   ? d - '0'
               : d >= 'a' && d <= 'f' ? d - 'a' + 10
               : d >= 'A' && d <= 'F' ? d - 'A' + 10
                                      : -1;
    };
    // Needs two hexadecimal digits: \'E9 gives the byte 0xE9. The escaped mark lets the font table
    // tell a written semicolon from one inside a name.
    if (c == '\'') {
        if (end_ - p_ < 2 || hex(p_[0]) < 0 || hex(p_[1]) < 0)
            return token;
        token.kind = RtfToken::kChar;
        token.escaped = true;
        token.byte = uint8_t(hex(p_[0]) * 16 + hex(p_[1]));
        p_ += 2;
        return token;
    }
    if (c == '\\' || c == '{' || c == '}') {
        token.kind = RtfToken::kChar;
        token.byte = c;
        return token;
    }
    token.kind = RtfToken::kWord;
    // A symbol such as \* is a word of one character with no parameter, and no space after it is
    // swallowed.
    if (!std::isalpha(c)) {
        token.word = LookupWord(std::string_view(reinterpret_cast<const char*>(p_ - 1), 1));
        return token;
    }
    const uint8_t* word = p_ - 1;
    while (p_ < end_ && std::isalpha(*p_))
        p_++;
    if (p_ - word > 31) {
        token.kind = RtfToken::kError;
        return token;
    }
    token.word = LookupWord(std::string_view(reinterpret_cast<const char*>(word), size_t(p_ - word)));
    const uint8_t* parameter = p_;
    if (p_ < end_ && (*p_ == '-' || std::isdigit(*p_))) {
        bool negative = *p_ == '-';
        if (negative)
            p_++;
        int64_t value = 0;
        while (p_ < end_ && std::isdigit(*p_)) {
            // The cap of 2^40 keeps the product within 64 bits however many digits follow, and
            // still lies beyond 32 bits, so Saturate gives the right limit.
            value = std::min<int64_t>(value * 10 + (*p_ - '0'), int64_t(1) << 40);
            p_++;
        }
        if (p_ - parameter > 19) {
            token.kind = RtfToken::kError;
            return token;
        }
        // A minus sign without digits is consumed but counts as no parameter.
        token.has_parameter = p_ - parameter > (negative ? 1 : 0);
        token.parameter = Saturate(negative ? -value : value);
    }
    // One space after a word ends it and belongs to it; a second space would be text.
    if (p_ < end_ && *p_ == ' ')
        p_++;
    return token;
}

// Native bytes of a code page into UTF-16 at the end of the text.
bool RtfReader::convertPending() {
    if (pending_bytes_.empty())
        return true;
    const std::string& bytes = pending_bytes_;
    bool converted = false;
    if (pending_code_page_ != kCodePageNative && Kwsysteminterface != nullptr) {
        uint32_t system_page = pending_code_page_ == kCodePageMacRoman
                                   ? 1024
                                   : 65536 + uint32_t(pending_code_page_);
        // Room for two units per byte plus four: 3 bytes get 10 units. Capacity and produced are
        // in bytes, hence the doubling here and the halving below.
        std::u16string out(bytes.size() * 2 + 4, u'\0');
        uint32_t capacity = uint32_t(out.size() * 2), produced = 0;
        if (Kwsysteminterface->convertToUnicode(system_page, bytes.data(), uint32_t(bytes.size()),
                                                out.data(), capacity, produced) &&
            produced != 0) {
            text_.append(out.data(), produced / 2);
            converted = true;
        }
    }
    if (!converted) // the native set stands in for a code page the system cannot convert
        for (char b : bytes)
            text_ += char16_t(KwUnicodeNativeCharToCodepoint(char_t(b)));
    pending_bytes_.clear();
    return true;
}

// Bytes are gathered rather than converted singly because pages such as 932 use two bytes for some
// characters. A unit that is already UTF-16, or a change of page, converts the waiting bytes first
// so the order of the text holds.
void RtfReader::addChar(uint32_t unit, int32_t code_page) {
    if (code_page == kCodePageUnicode || unit > 0xFF) {
        convertPending();
        text_ += char16_t(unit);
        return;
    }
    if (code_page != pending_code_page_) {
        convertPending();
        pending_code_page_ = code_page;
    }
    pending_bytes_ += char(unit);
}

// Must run before a character is added, so that text already waiting goes out with the style it
// was written in.
void RtfReader::styleCheck() {
    if (style_changed_)
        flushText(false);
}

void RtfReader::addTextChar(uint32_t unit, bool unicode) {
    // The tab between cells comes before the style check and so joins the text of the cell it
    // ends.
    if (cell_tab_pending_) {
        cell_tab_pending_ = false;
        addChar(9, kCodePageUnicode);
    }
    styleCheck();
    addChar(unit, unicode ? kCodePageUnicode : currentCodePage());
}

void RtfReader::emitParagraph() {
    KwRtfGroupState fallback;
    const KwRtfGroupState& s = state() != nullptr ? *state() : fallback;
    KwImportParagraphStyle p;
    p.alignment = s.alignment;
    // Twentieths of a point become whole points, dropping the fraction: 30 gives 1.
    p.borderWidth = s.borderWidth / 20;
    p.padding = s.borderSpacing / 20;
    p.firstIndent = s.firstIndent / 20;
    p.leftIndent = s.leftIndent / 20;
    p.rightIndent = s.rightIndent / 20;
    p.spaceAbove = s.spaceAbove / 20;
    p.spaceBelow = s.spaceBelow / 20;
    p.backgroundColor = s.paragraphBackColor;
    p.borderColor = s.borderColor;
    p.metadata = s.paragraphMetadata;
    // RTF levels count from 0, depth from 1.
    p.listDepth = s.listLevel + 1;
    p.listStyle = s.listStyle;
    // With a list table the style is found in two steps: \ls names an override, which gives the
    // list id, and that list gives the style of the level. If either step fails the paragraph has
    // no list. The skip style, set from an empty \listtext, is kept as it is.
    if (list_table_read_ && s.listStyle != kKwListStyleSkip) {
        int32_t list_id = 0, style = 0;
        p.listStyle = 0;
        if (s.listOverride != 0 && overrides_.findListId(s.listOverride, list_id) &&
            lists_.findLevelStyle(list_id, s.listLevel + 1, style))
            p.listStyle = style;
    }
    builder_.add(&p, nullptr);
}

// Hands the waiting text to the builder if the style has really changed or forced is set, then
// makes the current group's style the one for the text to come. Paragraph attributes are read from
// the group that is innermost at the moment of the call.
void RtfReader::flushText(bool forced) {
    KwRtfGroupState fallback;
    const KwRtfGroupState& s = state() != nullptr ? *state() : fallback;
    bool differs = false;
    int32_t fore = last_fore_, back = last_back_;
    KwCharacterStyleRecord style;
    KwNameRef link = nullptr;
    KwStringRef metadata = nullptr;
    bool changed = style_changed_;
    if (changed) {
        style_changed_ = false;
        fore = s.textColor;
        back = s.backColor;
        if (s.fontName != nullptr) {
            KwNameRef font = nullptr;
            if (KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(s.fontName),
                                            uindex_t(std::strlen(s.fontName)), font))
                style.textFont = font;
        }
        // Half points to the field's size: 24 gives 16. The product is taken in 64 bits, as a
        // large \fs would overflow 32.
        style.textSize = uint16_t(std::clamp<int64_t>(int64_t(s.fontSize) * 96 / 144, 0, 65535));
        // Plain text is 0x55. Italic adds 0x100, and bold replaces the low four bits with 7,
        // giving 0x57.
        uint16_t word = (s.styleFlags & kKwRtfStyleItalic) ? 0x155 : 0x55;
        if (s.styleFlags & kKwRtfStyleBold)
            word = uint16_t((word & ~0xF) | 7);
        if (s.styleFlags & kKwRtfStyleUnderline)
            word |= 0x1000;
        if (s.styleFlags & kKwRtfStyleStrikeout)
            word |= 0x2000;
        if (s.styleFlags & kKwRtfStyleLink)
            word |= 0x4000;
        style.textStyle = word;
        // With both bits set superscript wins, since \super and \sub don't clear each other.
        style.textShift = (s.styleFlags & kKwRtfStyleSuperscript) ? -4
                          : (s.styleFlags & kKwRtfStyleSubscript) ? 4
                                                                  : 0;
        // An empty link or metadata string is treated as null, so that none and empty don't split
        // a run.
        if (s.linkTarget != nullptr && !KwStringIsEmpty(KwNameGetString(s.linkTarget)))
            link = s.linkTarget;
        if (!KwStringIsEmpty(s.metadata))
            metadata = s.metadata;
        // Compares values, so words that cancel out, such as \b followed by \b0 with no text
        // between, don't start a new run.
        differs = fore != last_fore_ || back != last_back_ ||
                  !KwCharacterStyleRecordValuesEqual(style, last_style_) || link != last_link_ ||
                  !(metadata == last_metadata_ ||
                    (metadata != nullptr && last_metadata_ != nullptr &&
                     KwStringIsEqualTo(metadata, last_metadata_, kKwStringOptionExact)));
    }
    // Must come before the test for empty text, as all of it may still be waiting as bytes.
    convertPending();
    if (!text_.empty() && (differs || forced)) {
        if (paragraph_pending_) {
            paragraph_pending_ = false;
            emitParagraph();
        }
        KwImportRun run;
        run.chars = reinterpret_cast<const unichar_t*>(text_.data());
        run.count = uint32_t(text_.size());
        // The run carries the last style, not the new one: its characters were added before the
        // change.
        run.foreColor = last_fore_;
        run.backColor = last_back_;
        run.fontName = last_style_.textFont != nullptr ? KwNameGetString(last_style_.textFont)
                                                       : nullptr;
        run.size = last_style_.textSize;
        run.style = last_style_.textStyle;
        run.shift = last_style_.textShift;
        run.link = last_link_;
        run.metadata = last_metadata_;
        // The run points into text_, so the text may be cleared only after the builder has
        // returned.
        builder_.add(nullptr, &run);
        text_.clear();
    }
    if (changed) {
        KwCharacterStyleRecordClear(last_style_);
        last_style_ = style;
        // last_style_ now holds the font reference. The local record is emptied so that the clear
        // at the end doesn't release it as well.
        style = KwCharacterStyleRecord();
        last_fore_ = fore;
        last_back_ = back;
        // Retained before the old one is released, because both may be the same name. The reader
        // needs a reference of its own, since the group that set the link may close before its
        // text is flushed.
        if (link != nullptr)
            KwValueRetain(link);
        if (last_link_ != nullptr)
            KwValueRelease(last_link_);
        last_link_ = link;
        if (metadata != nullptr)
            KwValueRetain(metadata);
        if (last_metadata_ != nullptr)
            KwValueRelease(last_metadata_);
        last_metadata_ = metadata;
    }
    KwCharacterStyleRecordClear(style);
}

void RtfReader::paragraphBreak() {
    flushText(true);
    // Still pending after the flush means the paragraph had no text; it is handed on as an empty
    // one.
    if (paragraph_pending_)
        emitParagraph();
    paragraph_pending_ = true;
}

int32_t RtfReader::colorAt(int32_t index, int32_t current) const {
    if (index < 0 || uint32_t(index) >= colors_.count)
        return current; // an index past the table changes nothing
    return colors_.at(uint32_t(index));
}

// "HYPERLINK", "OVANCHOR", "OVMETADATA" or "OVLINEMETADATA" and a quoted argument, in which a
// backslash takes the character after it as it stands.
void RtfReader::parseFieldInstruction() {
    const std::string& text = field_instruction_;
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        i++;
    size_t word_start = i;
    // The instruction word runs up to the first space character, so a quote written straight after
    // it would become part of the word.
    while (i < text.size() && text[i] != ' ')
        i++;
    std::string word = text.substr(word_start, i - word_start);
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        i++;
    // An argument without quotes is ignored.
    if (i >= text.size() || text[i] != '"')
        return;
    std::string argument;
    for (i++; i < text.size() && text[i] != '"'; i++) {
        if (text[i] == '\\' && i + 1 < text.size())
            i++;
        argument += text[i];
    }
    // Without its closing quote the instruction has no effect.
    if (i >= text.size() || state() == nullptr)
        return;
    // Instruction words match in any case.
    for (char& c : word)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    KwStringRef value = nullptr;
    if (!KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(argument.data()),
                                       uindex_t(argument.size()), value))
        return;
    KwRtfGroupState& s = *state();
    if (word == "HYPERLINK" || word == "OVANCHOR") {
        KwNameRef name = nullptr;
        if (KwNameCreate(value, name)) {
            // The state owns its link target, so the old reference is released before the new name
            // takes its place.
            KwValueRelease(s.linkTarget);
            s.linkTarget = name;
            if (word == "HYPERLINK")
                s.styleFlags |= kKwRtfStyleLink;
        }
    } else if (word == "OVMETADATA" || word == "OVLINEMETADATA") {
        KwStringRef& slot = word == "OVMETADATA" ? s.metadata : s.paragraphMetadata;
        KwValueRelease(slot);
        slot = value;
        // The slot has taken over the reference; null keeps the release below from giving it up.
        value = nullptr;
    }
    if (value != nullptr)
        KwValueRelease(value);
}

void RtfReader::closeGroup() {
    // Groups opened past the limit lie inside the deepest pushed one, so the closing braces that
    // come first are theirs.
    if (unpushed_groups_ != 0) {
        unpushed_groups_--;
        return;
    }
    // The outermost group stays: a stray closing brace never leaves the reader without a state.
    if (depth_ <= 1)
        return;
    // Attributes set inside the group vanish with it. The text is flushed while the state is still
    // there, so a paragraph whose first run goes out now still gets them.
    if (groups_.paragraphAttributesDiffer())
        flushText(true);
    // Read before pop, which deletes the state.
    int32_t closed = state()->destination;
    int32_t numbering_style = numbering_style_, numbering_level = numbering_level_;
    groups_.pop();
    depth_--;
    KwRtfGroupState& s = *state();
    if (closed == kKwRtfDestinationNumbering) {
        // The \pn group describes the paragraph around it, so its result goes to the enclosing
        // state, with the level turned from 1-based to 0-based.
        s.listStyle = numbering_style;
        s.listLevel = std::max(numbering_level - 1, 0);
    } else if (closed == kKwRtfDestinationListText) {
        if (list_text_empty_)
            s.listStyle = kKwListStyleSkip;
    } else if (closed == kKwRtfDestinationFieldInstruction &&
               s.destination != kKwRtfDestinationFieldInstruction) {
        // Nested groups inherit the destination, so the text is complete only when the outermost
        // instruction group closes. The link or metadata lands in the enclosing \field group, from
        // which the \fldrslt group copies it.
        parseFieldInstruction();
        field_instruction_.clear();
    }
    // The enclosing group's formatting applies again, so the next character must compare styles.
    style_changed_ = true;
}

void RtfReader::otherDestination(const RtfToken& t) {
    KwRtfGroupState& s = *state();
    int32_t n = t.parameter;
    bool word = t.kind == RtfToken::kWord;
    // Any character that isn't the square or the circle counts as a disc.
    auto bullet_style = [](uint32_t unit) {
        return unit == 0x25AA ? kKwListStyleSquare
               : unit == 0x25E6 ? kKwListStyleCircle
                                : kKwListStyleDisc;
    };
    auto unit_of = [&]() -> uint32_t {
        if (word)
            return uint32_t(n) & 0xFFFF;
        return t.byte < 0x80 ? t.byte : KwUnicodeNativeCharToCodepoint(t.byte);
    };
    switch (s.destination) {
    // A group that begins with \* is skipped at first, and the word after it may switch it to a
    // destination known here. This is how {\*\listtable and {\*\fldinst are reached.
    case kKwRtfDestinationSkipped:
        if (!word)
            return;
        if (t.word == kTokenPn && !list_table_read_) {
            s.destination = kKwRtfDestinationNumbering;
            numbering_style_ = numbering_level_ = 0;
        } else if (t.word == kTokenListTable) {
            s.destination = kKwRtfDestinationListTable;
            list_table_read_ = true;
        } else if (t.word == kTokenOverrideTable) {
            s.destination = kKwRtfDestinationOverrideTable;
        } else if (t.word == kTokenFldInst) {
            s.destination = kKwRtfDestinationFieldInstruction;
        }
        return;
    case kKwRtfDestinationFontTable:
        if (word && t.word == kTokenSkipGroup) {
            star_in_font_table_ = true;
            return;
        }
        if (star_in_font_table_) {
            star_in_font_table_ = false;
            // \*\fname belongs to the font entry around it; with any other token the group is
            // skipped up to its brace.
            if (!(word && t.word == kTokenFName)) {
                s.destination = kKwRtfDestinationSkipped;
                return;
            }
        }
        if (word && t.word == kTokenF && t.has_parameter) {
            font_open_ = true;
            font_number_ = n;
            // An entry without \fcharset takes the charset of the entry before it, or 0 if it is
            // the first.
            font_charset_ = fonts_.count != 0 ? fonts_.entries[fonts_.count - 1].charset : 0;
            font_name_.clear();
        } else if (word && t.word == kTokenFCharset && t.has_parameter) {
            font_charset_ = n;
        } else if (!word && font_open_) {
            // Only a written semicolon ends the name; an escaped one belongs to it.
            if (t.byte == ';' && !t.escaped) {
                font_open_ = false;
                void* block = nullptr;
                // The table owns the block once append succeeds; otherwise it is freed here. A
                // font that can't be stored is left out and the reading goes on.
                if (KwMemoryAllocate(font_name_.size() + 1, block)) {
                    std::memcpy(block, font_name_.c_str(), font_name_.size() + 1);
                    if (fonts_.append(font_number_, static_cast<char*>(block), font_charset_) !=
                        kKwRtfStatusOk)
                        KwMemoryDeallocate(block);
                }
            } else {
                font_name_ += char(t.byte);
            }
        }
        return;
    case kKwRtfDestinationColorTable:
        if (word && t.has_parameter && (t.word == kTokenRed || t.word == kTokenGreen ||
                                        t.word == kTokenBlue)) {
            int32_t channel = std::clamp(n, 0, 255);
            (t.word == kTokenRed ? red_ : t.word == kTokenGreen ? green_ : blue_) = channel;
        } else if (!word && t.byte == ';') {
            bool none = red_ < 0 && green_ < 0 && blue_ < 0;
            // Here red is the low byte: \red255\green128; gives 255 + 128 * 256 = 33023. A bare
            // semicolon, such as the one that opens most tables, gives -1.
            colors_.append(none ? -1
                                : std::max(red_, 0) | std::max(green_, 0) << 8 |
                                      std::max(blue_, 0) << 16);
            red_ = green_ = blue_ = -1;
        }
        return;
    case kKwRtfDestinationNumbering:
        if (!word)
            return;
        switch (t.word) {
        case kTokenPnLvl:
            // Levels run from 1 to 9, so 0 or a negative number becomes 1.
            if (t.has_parameter)
                numbering_level_ = std::clamp(n, 1, 9);
            break;
        case kTokenPnLvlBlt:
            numbering_style_ = kKwListStyleDisc;
            numbering_level_ = 1;
            break;
        case kTokenPnLvlBody:
            numbering_style_ = kKwListStyleDecimal;
            numbering_level_ = 1;
            break;
        case kTokenPnDec:
            numbering_style_ = kKwListStyleDecimal;
            break;
        case kTokenPnLcLtr:
            numbering_style_ = kKwListStyleLowerLatin;
            break;
        case kTokenPnLcRm:
            numbering_style_ = kKwListStyleLowerRoman;
            break;
        case kTokenPnUcLtr:
            numbering_style_ = kKwListStyleUpperLatin;
            break;
        case kTokenPnUcRm:
            numbering_style_ = kKwListStyleUpperRoman;
            break;
        case kTokenPnTxtB:
            // The text before the number gets a destination of its own. When that group closes the
            // style stays in numbering_style_, and closing the \pn group applies it.
            s.destination = kKwRtfDestinationNumberingText;
            break;
        case kTokenPnTxtA:
            s.destination = kKwRtfDestinationSkipped;
            break;
        default:
            break;
        }
        return;
    case kKwRtfDestinationNumberingText:
        if (!word || (t.word == kTokenU && t.has_parameter))
            numbering_style_ = bullet_style(unit_of());
        return;
    case kKwRtfDestinationListTable:
        if (!word)
            return;
        if (t.word == kTokenList) {
            lists_.appendList();
            // Each list counts its levels from the start again.
            list_level_count_ = 0;
        } else if (t.word == kTokenListId && t.has_parameter) {
            lists_.setLastListId(n);
        } else if (t.word == kTokenListLevel) {
            list_level_count_++;
        } else if (t.word == kTokenLevelNfc && t.has_parameter && list_level_count_ >= 1 &&
                   list_level_count_ <= 9) {
            int32_t style = n == 0 || n == 22 ? kKwListStyleDecimal
                            : n == 1          ? kKwListStyleUpperRoman
                            : n == 2          ? kKwListStyleLowerRoman
                            : n == 3          ? kKwListStyleUpperLatin
                            : n == 4          ? kKwListStyleLowerLatin
                                              : 0;
            // Formats without a style here, such as 23 for bullets, leave the level unset so that
            // its text can decide.
            if (style != 0)
                lists_.setLastLevelStyle(int32_t(list_level_count_), style);
        } else if (t.word == kTokenLevelText) {
            s.destination = kKwRtfDestinationLevelText;
        }
        return;
    case kKwRtfDestinationLevelText:
        // Levels past the ninth have no slot: their text is not read.
        if (list_level_count_ < 1 || list_level_count_ > 9)
            return;
        if ((!word && t.byte != ';' && t.byte >= 0x20) || (word && t.word == kTokenU && t.has_parameter))
            lists_.setLastLevelStyle(int32_t(list_level_count_), bullet_style(unit_of()));
        return;
    case kKwRtfDestinationOverrideTable:
        if (!word)
            return;
        if (t.word == kTokenOverride)
            overrides_.appendOverride();
        else if (t.word == kTokenListId && t.has_parameter)
            overrides_.setLastListId(n);
        else if (t.word == kTokenLs && t.has_parameter)
            overrides_.setLastOverrideId(n);
        return;
    case kKwRtfDestinationListText:
        // Tabs and spaces leave the label empty; closeGroup then marks the paragraph as one of the
        // skip style.
        if ((!word && t.byte != ' ') || (word && t.word == kTokenU && t.has_parameter &&
                                         (n & 0xFFFF) != ' '))
            list_text_empty_ = false;
        return;
    case kKwRtfDestinationFieldInstruction:
        // Only characters are collected; control words inside an instruction have no effect on it.
        if (!word)
            field_instruction_ += char(t.byte);
        return;
    default:
        return;
    }
}

void RtfReader::dispatch(const RtfToken& t) {
    // Stands in when no group is open; what a word changes in it is lost after this call.
    KwRtfGroupState fallback;
    KwRtfGroupState& s = state() != nullptr ? *state() : fallback;
    if (t.kind == RtfToken::kChar) {
        addTextChar(t.byte, false);
        return;
    }
    int32_t n = t.parameter;
    bool has = t.has_parameter;
    auto style_bit = [&](int32_t bit) {
        // The parameter 0 turns the style off, as in \b0; no parameter or any other number turns
        // it on.
        s.styleFlags = has && n == 0 ? s.styleFlags & ~bit : s.styleFlags | bit;
        style_changed_ = true;
    };
    auto append_now = [&](char16_t unit) {
        // Waiting bytes are converted first, so the character comes after them in the text.
        convertPending();
        text_ += unit;
    };
    switch (t.word) {
    case kTokenSkipGroup:
        s.destination = kKwRtfDestinationSkipped;
        break;
    case kTokenLine:
    case kTokenPar:
        paragraphBreak();
        break;
    case kTokenRow:
        // The last cell of a row has no cell after it, so its tab is dropped.
        cell_tab_pending_ = false;
        paragraphBreak();
        break;
    case kTokenTab:
        addTextChar(9, true);
        break;
    case kTokenBullet:
        append_now(0x2022);
        break;
    case kTokenLQuote:
        append_now(0x2018);
        break;
    case kTokenRQuote:
        append_now(0x2019);
        break;
    case kTokenLDblQuote:
        append_now(0x201C);
        break;
    case kTokenRDblQuote:
        append_now(0x201D);
        break;
    case kTokenU: {
        if (!has)
            break;
        uint32_t unit = uint32_t(n) & 0xFFFF;
        if (unit == 0x2028 || unit == 0x2029) {
            paragraphBreak();
            break;
        }
        addTextChar(unit, true);
        skip_count_ = uint32_t(std::max(s.unicodeSkip, 0));
        break;
    }
    case kTokenCell:
        // A tab still pending here means the cell was empty; it is written so that columns keep
        // their places.
        if (cell_tab_pending_)
            addChar(9, kCodePageUnicode);
        styleCheck();
        cell_tab_pending_ = true;
        break;
    case kTokenPard:
        // Resets the paragraph attributes except the paragraph metadata; character formatting
        // stays.
        s.listStyle = s.listLevel = s.listOverride = 0;
        s.borderWidth = s.borderSpacing = 0;
        s.firstIndent = s.leftIndent = s.rightIndent = s.spaceAbove = s.spaceBelow = 0;
        s.paragraphBackColor = s.borderColor = -1;
        s.alignment = 0;
        break;
    case kTokenB:
        style_bit(kKwRtfStyleBold);
        break;
    case kTokenI:
        style_bit(kKwRtfStyleItalic);
        break;
    case kTokenUl:
        style_bit(kKwRtfStyleUnderline);
        break;
    case kTokenStrike:
        style_bit(kKwRtfStyleStrikeout);
        break;
    case kTokenSub:
        style_bit(kKwRtfStyleSubscript);
        break;
    case kTokenSuper:
        style_bit(kKwRtfStyleSuperscript);
        break;
    case kTokenUlNone:
        s.styleFlags &= ~kKwRtfStyleUnderline;
        style_changed_ = true;
        break;
    case kTokenNoSuperSub:
        s.styleFlags &= ~(kKwRtfStyleSuperscript | kKwRtfStyleSubscript);
        style_changed_ = true;
        break;
    case kTokenPlain:
        // Colours, link target and metadata stay as they are.
        s.fontName = nullptr;
        s.styleFlags = 0;
        s.fontSize = 0;
        style_changed_ = true;
        break;
    case kTokenF: {
        uint32_t index = 0;
        // A number the table lacks leaves both font and encoding unchanged. The name pointer stays
        // good because the names live as long as the table.
        if (has && fonts_.find(n, index)) {
            s.fontName = fonts_.entries[index].name;
            s.encoding = CodePageOfCharset(fonts_.entries[index].charset);
            style_changed_ = true;
        }
        break;
    }
    case kTokenFs:
        if (has) {
            s.fontSize = std::max(n, 0);
            style_changed_ = true;
        }
        break;
    case kTokenCf:
        if (has) {
            s.textColor = colorAt(n, s.textColor);
            style_changed_ = true;
        }
        break;
    case kTokenCb:
        if (has) {
            s.backColor = colorAt(n, s.backColor);
            style_changed_ = true;
        }
        break;
    case kTokenFontTable:
        s.destination = kKwRtfDestinationFontTable;
        break;
    case kTokenColorTable:
        s.destination = kKwRtfDestinationColorTable;
        red_ = green_ = blue_ = -1;
        break;
    // The label's text isn't read as content; just whether it holds anything but spaces and tabs.
    case kTokenListText:
        s.destination = kKwRtfDestinationListText;
        list_text_empty_ = true;
        break;
    case kTokenFldInst:
        s.destination = kKwRtfDestinationFieldInstruction;
        break;
    case kTokenListTable:
        s.destination = kKwRtfDestinationListTable;
        list_table_read_ = true;
        break;
    case kTokenOverrideTable:
        s.destination = kKwRtfDestinationOverrideTable;
        break;
    case kTokenAnsi:
        default_code_page_ = kCodePageNative;
        break;
    case kTokenMac:
        default_code_page_ = kCodePageMacRoman;
        break;
    case kTokenPc:
        default_code_page_ = 437;
        break;
    case kTokenPca:
        default_code_page_ = 850;
        break;
    case kTokenAnsiCpg:
        if (has && n > 1)
            default_code_page_ = n;
        break;
    case kTokenUc:
        if (has)
            s.unicodeSkip = std::max(n, 0);
        break;
    case kTokenLs:
        // An override the table does not hold is no list.
        if (has) {
            int32_t list_id = 0;
            // With an empty table the number is taken as it stands, and emitParagraph looks it up
            // later.
            if (overrides_.count == 0 || overrides_.findListId(n, list_id))
                s.listOverride = n;
        }
        break;
    case kTokenIlvl:
        // Levels outside 0 to 8 are ignored rather than clamped.
        if (has && n >= 0 && n <= 8)
            s.listLevel = n;
        break;
    case kTokenCbPat:
        if (has)
            s.paragraphBackColor = colorAt(n, s.paragraphBackColor);
        break;
    case kTokenBrdrCf:
        if (has)
            s.borderColor = colorAt(n, s.borderColor);
        break;
    case kTokenBrdrW:
        if (has)
            s.borderWidth = n;
        break;
    case kTokenBrdSp:
        if (has)
            s.borderSpacing = n;
        break;
    case kTokenFi:
        if (has)
            s.firstIndent = n;
        break;
    case kTokenLi:
        if (has)
            s.leftIndent = n;
        break;
    case kTokenRi:
        if (has)
            s.rightIndent = n;
        break;
    case kTokenSb:
        if (has)
            s.spaceAbove = n;
        break;
    case kTokenSa:
        if (has)
            s.spaceBelow = n;
        break;
    case kTokenQl:
        s.alignment = 0;
        break;
    case kTokenQc:
        s.alignment = 1;
        break;
    case kTokenQr:
        s.alignment = 2;
        break;
    default:
        break;
    }
}

bool RtfReader::run() {
    for (;;) {
        RtfToken token = readToken();
        if (token.kind == RtfToken::kError) {
            error_ = true;
            break;
        }
        if (skip_count_ != 0) {
            // A control word counts as one token of the fallback, and a \bin together with its
            // data also as one, so the data is stepped over here.
            if (token.kind == RtfToken::kChar || token.kind == RtfToken::kWord) {
                skip_count_--;
                if (token.kind == RtfToken::kWord && token.word == kTokenBin && token.has_parameter &&
                    token.parameter > 0)
                    p_ += std::min<size_t>(size_t(token.parameter), size_t(end_ - p_));
                continue;
            }
            // A brace ends the fallback early, so a group is opened or closed even if the count
            // hasn't run out.
            skip_count_ = 0;
        }
        if (token.kind == RtfToken::kEnd)
            break;
        if (token.kind == RtfToken::kOpen) {
            if (depth_ >= kMaxGroupDepth) {
                // Groups this deep get no state of their own; closeGroup uses the count to pair
                // their closing braces.
                unpushed_groups_++;
                continue;
            }
            if (groups_.push() != kKwRtfStatusOk) {
                error_ = true;
                break;
            }
            depth_++;
            continue;
        }
        if (token.kind == RtfToken::kClose) {
            closeGroup();
            continue;
        }
        if (token.kind == RtfToken::kWord && token.word == kTokenBin) {
            // A count that is negative or runs past the input is refused, not trusted.
            if (token.has_parameter && token.parameter > 0 &&
                size_t(token.parameter) <= size_t(end_ - p_))
                binary_left_ = uint32_t(token.parameter);
            continue;
        }
        // The destination is read anew for each token, since a single word such as \fonttbl can
        // change it.
        if (destination() == kKwRtfDestinationText)
            dispatch(token);
        else
            otherDestination(token);
    }
    // Runs after an error too, so the text read before it is handed on.
    flushText(true);
    return !error_;
}

} // namespace

// Answers false if the reading ended early. The builder then still holds the paragraphs read up to
// that point.
bool KwImportRtfIntoField(const uint8_t* bytes, uint32_t length, KwParagraphBuilder& builder) {
    RtfReader reader(bytes, length, builder);
    return reader.run();
}

KwParagraph* KwImportRtf(KwField* owner, KwStringRef rtf) {
    uint8_t* bytes = nullptr;
    uindex_t count = 0;
    if (!KwStringConvertToBytes(rtf, kKwStringEncodingNative, false, bytes, count))
        return nullptr;
    KwParagraphBuilder builder{owner, nullptr};
    // The list needs a first paragraph to grow from, so it starts with an empty one.
    if (!KwAppendNewParagraph(owner, builder.list, nullptr)) {
        KwMemoryDeleteArray(bytes);
        return nullptr;
    }
    KwImportRtfIntoField(bytes, count, builder);
    KwMemoryDeleteArray(bytes);
    KwParagraph* list = builder.list;
    // Once real paragraphs follow, the starting one is removed; list moves on first, as the
    // deleted paragraph was its head. Input without content returns the empty paragraph, so null
    // means failure.
    if (!list->isLone()) {
        KwParagraph* empty = list;
        list = list->nextParagraph();
        delete empty;
    }
    return list;
}

bool KwField::setRtfText(uint32_t card_id, int32_t start, int32_t end, KwStringRef rtf) {
    setImportingText(true);
    KwParagraph* paragraphs = KwImportRtf(this, rtf);
    // Without paragraphs the field's text is left as it was and the answer is false.
    if (paragraphs != nullptr)
        setParagraphsInRange(paragraphs, card_id, start, end, false);
    setImportingText(false);
    return paragraphs != nullptr;
}
