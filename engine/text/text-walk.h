// The export walker: the events a walk over a range of field text hands its callback, the flat
// paragraph and character records every exporter and importer moves attributes through, list
// numbering, and the builder importers make paragraph lists with.
#pragma once

#include "foundation.h"

#include <cstdint>
#include <string>

class KwBlock;
class KwField;
class KwParagraph;

// The string's UTF-16 code units; empty for null.
std::u16string KwTextUnitsOf(KwStringRef string);
// The code point at the index (a surrogate pair joined), moving the index past it.
codepoint_t KwTextNextCodepoint(const std::u16string& units, size_t& x_index);

// Which values of a paragraph record count.
enum : uint8_t {
    kKwParaFlag0TextAlign = 0x01,
    kKwParaFlag0ListStyle = 0x02, // with the depth
    kKwParaFlag0FirstIndent = 0x04,
    kKwParaFlag0LeftIndent = 0x08,
    kKwParaFlag0RightIndent = 0x10,
    kKwParaFlag0SpaceAbove = 0x20,
    kKwParaFlag0SpaceBelow = 0x40,
    kKwParaFlag0TabStops = 0x80,
    kKwParaFlag1BackgroundColor = 0x01,
    kKwParaFlag1BorderWidth = 0x02,
    kKwParaFlag1ListIndent = 0x04,
    kKwParaFlag1HGrid = 0x08,
    kKwParaFlag1VGrid = 0x10,
    kKwParaFlag1BorderColor = 0x20,
    kKwParaFlag1DontWrap = 0x40,
    kKwParaFlag1Padding = 0x80,
    kKwParaFlag2Metadata = 0x01,
    kKwParaFlag2ListIndex = 0x02,
};
// Bits of the record's switches.
enum : uint8_t {
    kKwParaSwitchVGrid = 0x01,
    kKwParaSwitchHGrid = 0x02,
    kKwParaSwitchDontWrap = 0x04,
    kKwParaSwitchHidden = 0x08,
};
// The record's layout word: alignment in bits 0-1, list style in 2-5, list depth minus one in 6-9.
inline uint32_t KwParaLayoutAlign(uint32_t layout) { return layout & 3; }
inline uint32_t KwParaLayoutListStyle(uint32_t layout) { return (layout >> 2) & 15; }
inline uint32_t KwParaLayoutListDepth(uint32_t layout) { return ((layout >> 6) & 15) + 1; }
inline uint32_t KwParaLayoutMake(uint32_t align, uint32_t style, uint32_t depth) {
    return (align & 3) | (style & 15) << 2 | ((depth - 1) & 15) << 6;
}

// A paragraph's attributes in flat form. The tab stops and the metadata are owned by whoever
// filled the record (`KwParagraphStyleRecordClear` frees what a walk filled).
struct KwParagraphStyleRecord {
    uint8_t flags0 = 0, flags1 = 0, flags2 = 0;
    uint32_t layout = 0;
    uint8_t switches = 0;
    uint8_t borderWidth = 0;
    uint8_t padding = 0;
    int16_t listIndent = 0; // the magnitude of the stored value
    int16_t firstIndent = 0, leftIndent = 0, rightIndent = 0, spaceAbove = 0, spaceBelow = 0;
    uint16_t tabCount = 0;
    uint16_t* tabStops = nullptr;
    uint32_t backgroundColor = 0; // 0x00RRGGBB
    uint32_t borderColor = 0;
    KwStringRef metadata = nullptr;
    uint16_t listIndex = 0;
};

// Which values of a character record count.
enum : uint8_t {
    kKwCharFlagTextColor = 0x01,
    kKwCharFlagBackgroundColor = 0x02,
    kKwCharFlagLinkText = 0x04,
    kKwCharFlagImageSource = 0x08,
    kKwCharFlagMetadata = 0x10,
    kKwCharFlagTextFont = 0x20,
    kKwCharFlagTextStyle = 0x40,
    kKwCharFlagTextSize = 0x80,
    kKwCharFlag1TextShift = 0x01,
};

// A run's character attributes in flat form; the values are references the record owns.
struct KwCharacterStyleRecord {
    uint8_t flags = 0, flags1 = 0;
    uint32_t textColor = 0;       // 0xFFRRGGBB
    uint32_t backgroundColor = 0; // 0xFFRRGGBB
    KwStringRef linkText = nullptr;
    KwStringRef imageSource = nullptr;
    KwStringRef metadata = nullptr;
    KwNameRef textFont = nullptr;
    uint16_t textStyle = 0;
    uint16_t textSize = 0;
    int16_t textShift = 0; // negative raises the text
};

// Releases the values a record holds and resets it to zero.
void KwParagraphStyleRecordClear(KwParagraphStyleRecord& x_record);
void KwCharacterStyleRecordClear(KwCharacterStyleRecord& x_record);
// Deep copies over the target (whose old values are released); false when memory runs out.
bool KwParagraphStyleRecordCopy(const KwParagraphStyleRecord& source,
                                KwParagraphStyleRecord& x_target);
bool KwCharacterStyleRecordCopy(const KwCharacterStyleRecord& source,
                                KwCharacterStyleRecord& x_target);
// Every value of the two records equal (the flag bytes not compared).
bool KwCharacterStyleRecordValuesEqual(const KwCharacterStyleRecord& left,
                                       const KwCharacterStyleRecord& right);

// The flagged attributes of the paragraph copied over the record, and the record's flagged
// values set on the paragraph.
void KwParagraphGetAttributesRecord(const KwParagraph& paragraph, KwParagraphStyleRecord& x_record);
bool KwParagraphSetAttributesRecord(KwParagraph& paragraph, const KwParagraphStyleRecord& record);
// The same for a block's character attributes; answers whether the block holds any.
bool KwBlockGetAttributesRecord(const KwBlock& block, KwCharacterStyleRecord& x_record);
bool KwBlockSetAttributesRecord(KwBlock& block, const KwCharacterStyleRecord& record);

enum KwTextWalkEventKind : uint32_t {
    kKwWalkParagraphBegin = 0,
    kKwWalkParagraphEnd = 1,
    kKwWalkLineBreak = 2,
    kKwWalkNativeRun = 3,
    kKwWalkUnicodeRun = 4,
};

enum KwTextWalkFlags : uint32_t {
    kKwWalkParagraphs = 0x01,
    kKwWalkLineBreaks = 0x02,
    kKwWalkRuns = 0x04,
    kKwWalkListNumbers = 0x08,
    kKwWalkParagraphStyles = 0x10,
    kKwWalkCharacterStyles = 0x20,
    kKwWalkEffective = 0x40,
};

struct KwTextWalkEvent {
    bool hasParagraphStyle = false;
    KwParagraphStyleRecord paragraphStyle;
    bool hasCharacterStyle = false;
    KwCharacterStyleRecord characterStyle;
    KwStringRef text = nullptr; // the paragraph's whole text, lent
    int32_t start = 0, length = 0;
    bool isFirst = true, isLast = false;
    int32_t listNumber = 0;
};

typedef bool (*KwTextWalkCallback)(void* context, KwTextWalkEventKind kind,
                                   const KwTextWalkEvent& event);

// The numbers of numbered list paragraphs, by depth, as a walk meets them in order.
struct KwListNumbering {
    bool dirty = false;
    uint8_t styles[16] = {};
    int32_t counters[16] = {};
    int32_t next(uint32_t style, uint32_t depth, uint32_t list_index);
};

// Walks [start, end) of the paragraph list (offsets over its text, each paragraph break counting
// one; 0x7fffffff for all of it) with the flags; false when the callback stopped the walk. The
// field gives the effective defaults and may be null without kKwWalkEffective.
bool KwTextWalk(KwField* field, uint32_t flags, KwParagraph* first, int32_t start, int32_t end,
                KwTextWalkCallback callback, void* context);

// The list label of plain-text exports: depth - 1 tabs (at most 15), the bullet or the number's
// label (none for "skip") and a tab. Appended to the mutable string.
bool KwAppendPlainListLabel(KwStringRef x_text, uint32_t style, uint32_t depth, int32_t number);

// The range [start, end) of the text of a paragraph list as plain text with list labels.
bool KwExportPlainTextOfParagraphs(KwField* field, KwParagraph* first, int32_t start, int32_t end,
                                   KwStringRef& r_text);

// A new list of one paragraph per line of the text (line feeds between them), owned by field.
KwParagraph* KwParagraphsFromText(KwField* owner, KwStringRef text);

// Appends one empty paragraph with the record's attributes when given; starts an empty list.
bool KwAppendNewParagraph(KwField* owner, KwParagraph*& x_list,
                          const KwParagraphStyleRecord* style);
// Appends the bytes (native characters, or UTF-16 code units when unicode) as a new block of the
// list's last paragraph with the record's flagged attributes; nothing for a count of 0.
bool KwParagraphBuilderAddNative(KwParagraph* list, const KwCharacterStyleRecord& style,
                                 const void* bytes, uint32_t byte_count, bool unicode);

// The paragraph attributes an importer hands over (colours 0x00BBGGRR, -1 none).
struct KwImportParagraphStyle {
    int32_t alignment = 0, borderWidth = 0, padding = 0;
    int32_t firstIndent = 0, leftIndent = 0, rightIndent = 0, spaceAbove = 0, spaceBelow = 0;
    int32_t backgroundColor = -1, borderColor = -1;
    KwStringRef metadata = nullptr; // lent
    int32_t listStyle = 0, listDepth = 1;
};
// A run an importer hands over: UTF-16 text, colours 0x00BBGGRR or -1, the rest lent.
struct KwImportRun {
    const unichar_t* chars = nullptr;
    uint32_t count = 0;
    int32_t foreColor = -1, backColor = -1;
    KwStringRef fontName = nullptr;
    uint16_t size = 0, style = 0;
    int16_t shift = 0;
    KwNameRef link = nullptr;
    KwStringRef metadata = nullptr;
};
// The builder over an owner and its list (never empty once built through it).
struct KwParagraphBuilder {
    KwField* owner = nullptr;
    KwParagraph* list = nullptr;
    // A paragraph style alone starts a new paragraph; a run alone appends to the last one.
    bool add(const KwImportParagraphStyle* paragraph, const KwImportRun* run);
};
