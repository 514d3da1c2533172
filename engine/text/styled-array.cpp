// Styled arrays: field text as an array of paragraphs, each with its style, metadata and runs of
// uniformly styled text; export of a range and import into new paragraphs.
#include "text/field.h"

#include "base/display-colors.h"
#include "base/text-style.h"
#include "exec/exec-context.h"
#include "text/block.h"
#include "text/field-range.h"
#include "text/paragraph.h"
#include "text/tab-lists.h"
#include "text/text-walk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// --- building arrays ---

bool StoreValue(KwArrayRef array, const char* key, KwValueRef value) {
    // The key is made into a name for the one store and released whether or not the store
    // succeeded. The value stays the caller's: StoreAndRelease below gives it up afterwards.
    KwNameRef name = nullptr;
    bool stored = KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(key),
                                              uindex_t(std::strlen(key)), name) &&
                  KwArrayStoreValue(array, false, name, value);
    if (name != nullptr)
        KwValueRelease(name);
    return stored;
}
// Stores the value and gives up the caller's reference.
bool StoreAndRelease(KwArrayRef array, const char* key, KwValueRef value) {
    // A null value counts as a failed store, so a creation that yielded nothing is reported and
    // not written as an entry.
    if (value == nullptr)
        return false;
    bool stored = StoreValue(array, key, value);
    // Released on failure too, so callers must not touch the value after this call, whatever it
    // returns.
    KwValueRelease(value);
    return stored;
}
// The text goes in as native characters with its length given, so it need not end in a null
// character.
bool StoreText(KwArrayRef array, const char* key, const std::string& text) {
    KwStringRef string = nullptr;
    return KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                         uindex_t(text.size()), string) &&
           StoreAndRelease(array, key, string);
}
bool StoreNumber(KwArrayRef array, const char* key, int32_t number) {
    KwNumberRef value = nullptr;
    return KwNumberCreateWithInteger(number, value) && StoreAndRelease(array, key, value);
}
bool StoreBool(KwArrayRef array, const char* key, bool on) {
    return StoreValue(array, key, on ? kKwTrue : kKwFalse);
}
// "%u,%u,%u" of the red, green and blue bytes of 0x..RRGGBB.
std::string PackedColorText(uint32_t packed) {
    // 0xFFFF8000 gives "255,128,0": the shifts pick out one byte each and the top byte is ignored.
    return std::to_string((packed >> 16) & 0xFF) + "," + std::to_string((packed >> 8) & 0xFF) +
           "," + std::to_string(packed & 0xFF);
}

// The position of a name is the alignment number in the paragraph's layout. Export indexes this
// table with it and import searches the table to get it back, so a reordering would change the
// meaning in both directions.
const char* const kAlignNames[] = {"left", "center", "right", "justify"};
// Indexed by the list style number, 0 to 9, on export and searched on import, where index 0 is not
// accepted as a style. Adding a name means changing the limit of 9 in ParagraphStyle and the count
// of 10 in SetParagraphStyle as well.
const char* const kListStyleNames[] = {"",           "disc",        "circle",
                                       "square",     "decimal",     "lower latin",
                                       "upper latin", "lower roman", "upper roman",
                                       "skip"};

// --- export, through the text walker ---

bool ParagraphStyle(const KwParagraphStyleRecord& record, bool effective, KwArrayRef& r_style) {
    // Turns one record into a style array that the caller has to release. A plain export writes
    // the attributes whose flag is set; an effective one also writes most of the others, with the
    // values the walker put in the record.
    if (!KwArrayCreateMutable(r_style))
        return false;
    // The test for attributes that an effective export shows even when unset. List style, list
    // index and background colour test their flag directly instead, so they are absent unless the
    // record sets them.
    auto shown = [&](uint8_t flags, uint8_t bit) { return effective || (flags & bit) != 0; };
    // Results are gathered with &=, so a failed store does not keep the later keys from being
    // tried, but the whole still returns false.
    bool ok = true;
    if (shown(record.flags0, kKwParaFlag0TextAlign))
        ok &= StoreText(r_style, "textAlign", kAlignNames[KwParaLayoutAlign(record.layout)]);
    // The list indent and the first indent exclude each other: with this flag set firstIndent is
    // left out, even from an effective export, and the indent is written beside the list style.
    bool list_indent = (record.flags1 & kKwParaFlag1ListIndent) != 0;
    if ((record.flags0 & kKwParaFlag0ListStyle) != 0) {
        // Keeps the index inside the ten names: a style number of 12 would be written as the last
        // one, "skip".
        uint32_t style = std::min<uint32_t>(KwParaLayoutListStyle(record.layout), 9);
        ok &= StoreText(r_style, "listStyle", kListStyleNames[style]);
        ok &= StoreNumber(r_style, "listDepth", int32_t(KwParaLayoutListDepth(record.layout)));
        if (list_indent)
            ok &= StoreNumber(r_style, "listIndent", record.listIndent);
    }
    if (!list_indent && shown(record.flags0, kKwParaFlag0FirstIndent))
        ok &= StoreNumber(r_style, "firstIndent", record.firstIndent);
    if (shown(record.flags0, kKwParaFlag0LeftIndent))
        ok &= StoreNumber(r_style, "leftIndent", record.leftIndent);
    if ((record.flags2 & kKwParaFlag2ListIndex) != 0)
        ok &= StoreNumber(r_style, "listIndex", record.listIndex);
    if (shown(record.flags0, kKwParaFlag0RightIndent))
        ok &= StoreNumber(r_style, "rightIndent", record.rightIndent);
    if (shown(record.flags0, kKwParaFlag0SpaceAbove))
        ok &= StoreNumber(r_style, "spaceAbove", record.spaceAbove);
    if (shown(record.flags0, kKwParaFlag0SpaceBelow))
        ok &= StoreNumber(r_style, "spaceBelow", record.spaceBelow);
    if (shown(record.flags0, kKwParaFlag0TabStops)) {
        KwStringRef text = nullptr;
        // A record without a stops array is formatted with a count of 0, whatever its tabCount
        // says. This happens in an effective export, where the key is written for unset stops too.
        ok &= KwTabListFormat(record.tabStops, record.tabStops != nullptr ? record.tabCount : 0,
                              false, text) &&
              StoreAndRelease(r_style, "tabStops", text);
    }
    if ((record.flags1 & kKwParaFlag1BackgroundColor) != 0)
        ok &= StoreText(r_style, "backgroundColor", PackedColorText(record.backgroundColor));
    if (shown(record.flags1, kKwParaFlag1BorderWidth))
        ok &= StoreNumber(r_style, "borderWidth", record.borderWidth);
    // For the switches the flag says that the attribute is set and the switch bit gives its value,
    // so an attribute explicitly turned off is exported as false and not left out.
    if (shown(record.flags1, kKwParaFlag1HGrid))
        ok &= StoreBool(r_style, "hGrid", (record.switches & kKwParaSwitchHGrid) != 0);
    if (shown(record.flags1, kKwParaFlag1VGrid))
        ok &= StoreBool(r_style, "vGrid", (record.switches & kKwParaSwitchVGrid) != 0);
    if (shown(record.flags1, kKwParaFlag1BorderColor))
        ok &= StoreText(r_style, "borderColor", PackedColorText(record.borderColor));
    if (shown(record.flags1, kKwParaFlag1DontWrap))
        ok &= StoreBool(r_style, "dontWrap", (record.switches & kKwParaSwitchDontWrap) != 0);
    if (shown(record.flags1, kKwParaFlag1Padding))
        ok &= StoreNumber(r_style, "padding", record.padding);
    return ok;
}

// The counterpart of ParagraphStyle for a run. Background colour, link text, image source and text
// shift have no effective form here: without their flag the key is absent.
bool CharacterStyle(const KwCharacterStyleRecord& record, bool effective, KwArrayRef& r_style) {
    if (!KwArrayCreateMutable(r_style))
        return false;
    auto shown = [&](uint8_t bit) { return effective || (record.flags & bit) != 0; };
    bool ok = true;
    if (shown(kKwCharFlagTextColor))
        ok &= StoreText(r_style, "textColor", PackedColorText(record.textColor));
    if ((record.flags & kKwCharFlagBackgroundColor) != 0)
        ok &= StoreText(r_style, "backgroundColor", PackedColorText(record.backgroundColor));
    if ((record.flags & kKwCharFlagLinkText) != 0 && record.linkText != nullptr)
        ok &= StoreValue(r_style, "linkText", record.linkText);
    if ((record.flags & kKwCharFlagImageSource) != 0 && record.imageSource != nullptr)
        ok &= StoreValue(r_style, "imageSource", record.imageSource);
    // An effective export gets here without the font flag, so the font itself has to be tested
    // before its string is taken.
    if (shown(kKwCharFlagTextFont) && record.textFont != nullptr)
        ok &= StoreValue(r_style, "textFont", KwNameGetString(record.textFont));
    // The style word is written as text by the same attribute kind that SetRunStyle parses it
    // with, so the two must stay in step.
    if (shown(kKwCharFlagTextStyle)) {
        KwStringRef text = nullptr;
        ok &= KwTextAttributeFormat(kKwTextAttributeTextStyle, record.textStyle, text) &&
              StoreAndRelease(r_style, "textStyle", text);
    }
    if (shown(kKwCharFlagTextSize))
        ok &= StoreNumber(r_style, "textSize", record.textSize);
    if ((record.flags1 & kKwCharFlag1TextShift) != 0)
        ok &= StoreNumber(r_style, "textShift", record.textShift);
    return ok;
}

// Builds the text array from the walk's events: a paragraph array at each paragraph's begin, its
// runs as they come, a vertical tab after a run that ends a line.
struct ArrayExport {
    // Has to remain the first member: exportStyledArray fills it by position with
    // ArrayExport{effective}.
    bool effective;
    // The result, holding finished paragraphs under 1, 2, 3 and so on. It is set before the walk
    // starts and taken out after it.
    KwArrayRef text = nullptr;
    KwArrayRef paragraph = nullptr;
    KwArrayRef runs = nullptr;
    KwArrayRef run = nullptr; // the pending one
    // Text of the pending run, kept mutable and outside the run's array because a line break event
    // may still add a vertical tab to it.
    KwStringRef run_text = nullptr;
    // Numbers of the current paragraph and of the current run within it. Both are raised before
    // use, so keys start at 1, as IsSequence expects on import.
    int32_t paragraph_count = 0, run_count = 0;

    // Releases whatever a walk that broke off left behind. It relies on each method setting a
    // member to null once it has given up its reference.
    ~ArrayExport() {
        for (KwValueRef value : {KwValueRef(text), KwValueRef(paragraph), KwValueRef(runs),
                                 KwValueRef(run), KwValueRef(run_text)})
            if (value != nullptr)
                KwValueRelease(value);
    }

    bool storePendingRun() {
        // Nothing is pending at the first run of a paragraph or at the end of an empty one, and
        // that is no error.
        if (run == nullptr)
            return true;
        KwStringRef frozen = nullptr;
        // The mutable text is turned into an immutable string and stored in the run, and then the
        // run goes into the runs array under its number. The copy takes over run_text, which is
        // why the member is cleared without a release.
        bool ok = KwStringCopyAndRelease(run_text, frozen) &&
                  StoreAndRelease(run, "text", frozen) &&
                  KwArrayStoreValueAtIndex(runs, run_count, run);
        run_text = nullptr;
        // The runs array holds its own reference by now, so the exporter's is dropped.
        KwValueRelease(run);
        run = nullptr;
        return ok;
    }

    bool beginParagraph(const KwTextWalkEvent& event) {
        // The third run of the second paragraph ends up under [2]["runs"][3]; the run number
        // starts over with each paragraph.
        paragraph_count++;
        run_count = 0;
        if (!KwArrayCreateMutable(paragraph) || !KwArrayCreateMutable(runs))
            return false;
        bool ok = true;
        // A paragraph without a style of its own gets no "style" key in a plain export, which
        // tells it apart from one with an empty style.
        if (event.hasParagraphStyle || effective) {
            KwArrayRef style = nullptr;
            ok &= ParagraphStyle(event.paragraphStyle, effective, style) &&
                  StoreAndRelease(paragraph, "style", style);
        }
        // Metadata and the hidden state are stored beside the style and not inside it, and they
        // depend on the record alone, not on whether the export is effective.
        const KwParagraphStyleRecord& record = event.paragraphStyle;
        if ((record.flags2 & kKwParaFlag2Metadata) != 0 && record.metadata != nullptr)
            ok &= StoreValue(paragraph, "metadata", record.metadata);
        if ((record.switches & kKwParaSwitchHidden) != 0)
            ok &= StoreBool(paragraph, "hidden", true);
        return ok;
    }

    bool addRun(const KwTextWalkEvent& event) {
        // A run is stored when the next one arrives or the paragraph ends, since until then a line
        // break may still extend its text.
        if (!storePendingRun())
            return false;
        run_count++;
        // Copies just the event's part of the text, as a mutable string that later events can
        // append to.
        if (!KwArrayCreateMutable(run) ||
            !KwStringMutableCopySubstring(event.text, uindex_t(event.start),
                                          uindex_t(event.length), run_text))
            return false;
        const KwCharacterStyleRecord& record = event.characterStyle;
        bool ok = true;
        if ((record.flags & kKwCharFlagMetadata) != 0 && record.metadata != nullptr)
            ok &= StoreValue(run, "metadata", record.metadata);
        // Same rule as for paragraphs: the "style" key appears when the run has a style or the
        // export is effective.
        if (event.hasCharacterStyle || effective) {
            KwArrayRef style = nullptr;
            ok &= CharacterStyle(record, effective, style) && StoreAndRelease(run, "style", style);
        }
        return ok;
    }

    bool endParagraph() {
        // No further run will flush the last one, so it is stored here before the runs go into the
        // paragraph. The "runs" key is written even when there are none: importParagraphs
        // recognises a paragraph by it and accepts an empty array.
        bool ok = storePendingRun() && StoreValue(paragraph, "runs", runs) &&
                  KwArrayStoreValueAtIndex(text, paragraph_count, paragraph);
        // The paragraph and, through it, the result hold their own references now. Clearing the
        // members keeps the destructor from releasing them again.
        KwValueRelease(runs);
        KwValueRelease(paragraph);
        runs = paragraph = nullptr;
        return ok;
    }

    // The context is the ArrayExport passed to walkParagraphs. False tells the walker that
    // something could not be stored.
    static bool callback(void* context, KwTextWalkEventKind kind, const KwTextWalkEvent& event) {
        auto& out = *static_cast<ArrayExport*>(context);
        switch (kind) {
        case kKwWalkParagraphBegin:
            return out.beginParagraph(event);
        case kKwWalkParagraphEnd:
            return out.endParagraph();
        case kKwWalkLineBreak:
            // A line break before the paragraph's first run has no text to extend and is accepted
            // without effect.
            return out.run_text == nullptr || KwStringAppendChar(out.run_text, kKwCharVerticalTab);
        // Native and Unicode runs are handled alike, because the substring copy works on the
        // string and not on its encoding.
        case kKwWalkNativeRun:
        case kKwWalkUnicodeRun:
            return out.addRun(event);
        }
        return true;
    }
};

// --- import ---

// What the importer reads with: a context of its own for conversions, so that a value that does
// not convert is passed over without failing the caller, and whether a read could not hand a
// value out for lack of memory, which stops the import: an absent key or element is passed over,
// a failed one would drop it silently.
struct ImportReads {
    KwExecContext ctxt;
    bool failed = false;
};

// False means absent or failed; reads.failed tells which. The value still belongs to the array, so
// callers do not release it.
bool FetchKey(ImportReads& reads, KwArrayRef array, const char* key, KwValueRef& r_value) {
    KwArrayFetchResult found = KwArrayFetchValueWithNativeChars(
        array, false, reinterpret_cast<const char_t*>(key), uindex_t(std::strlen(key)), r_value);
    reads.failed = reads.failed || found.failed();
    return bool(found);
}
// The element at the index, null when absent.
KwValueRef FetchElement(ImportReads& reads, KwArrayRef array, uindex_t index) {
    // Null stands for a failed read as well, so loops over elements also test reads.failed.
    KwValueRef element = nullptr;
    KwArrayFetchResult found = KwArrayFetchValueAtIndex(array, index_t(index), element);
    reads.failed = reads.failed || found.failed();
    return found ? element : nullptr;
}
// An empty array is not an empty value here, which is why importParagraphs tests for one
// separately.
bool IsEmptyValue(KwValueRef value) {
    if (value == nullptr || value == kKwNull)
        return true;
    KwValueTypeCode type = KwValueGetTypeCode(value);
    return (type == kKwValueTypeCodeString && KwStringIsEmpty(static_cast<KwStringRef>(value))) ||
           (type == kKwValueTypeCodeName && KwNameIsEmpty(static_cast<KwNameRef>(value)));
}
bool IsArray(KwValueRef value) {
    return value != nullptr && KwValueGetTypeCode(value) == kKwValueTypeCodeArray;
}
// Keys exactly 1 to N, N at least 1.
bool IsSequence(ImportReads& reads, KwValueRef value) {
    if (!IsArray(value))
        return false;
    auto* array = static_cast<KwArrayRef>(value);
    // With N entries in total, finding each of 1 to N leaves no room for any other key. Keys 1, 2
    // and 4 give a count of 3, and the missing 3 makes the answer false.
    uindex_t count = KwArrayGetCount(array);
    if (count == 0)
        return false;
    for (uindex_t i = 1; i <= count; i++)
        if (FetchElement(reads, array, i) == nullptr)
            return false;
    return true;
}

// The key's value as text, false when missing or empty (or not convertible).
bool FetchText(ImportReads& reads, KwArrayRef array, const char* key, KwStringRef& r_text) {
    // On success the caller owns r_text and must release it; on false it is left as it was. Arrays
    // are refused before the conversion.
    KwValueRef value = nullptr;
    if (!FetchKey(reads, array, key, value) || IsEmptyValue(value) || IsArray(value))
        return false;
    if (reads.ctxt.convertToString(value, r_text))
        return true;
    // The context is used for the following keys too, so the error of this conversion must not
    // stay in it.
    reads.ctxt.setStatus(kKwExecStatusNormal);
    // The kinds of value that have a text fail to give it only when memory runs out.
    reads.failed = reads.failed || KwValueGetTypeCode(value) <= kKwValueTypeCodeList;
    return false;
}
bool FetchInt(ImportReads& reads, KwArrayRef array, const char* key, int32_t& r_number) {
    KwValueRef value = nullptr;
    if (!FetchKey(reads, array, key, value) || IsEmptyValue(value) || IsArray(value))
        return false;
    double real = 0;
    if (!reads.ctxt.convertToReal(value, real)) {
        reads.ctxt.setStatus(kKwExecStatusNormal);
        return false;
    }
    // The range is limited before the cast, since converting a larger double to an integer is
    // undefined. 1e10 becomes 2147483647, and 12.9 becomes 12 because the cast cuts off the
    // fraction.
    r_number = int32_t(std::clamp(real, -2147483648.0, 2147483647.0));
    return true;
}
// r_on has a meaning only when true is returned: a key holding false gives true with r_on false,
// while a missing key gives false.
bool FetchBool(ImportReads& reads, KwArrayRef array, const char* key, bool& r_on) {
    KwValueRef value = nullptr;
    if (!FetchKey(reads, array, key, value) || IsEmptyValue(value))
        return false;
    if (reads.ctxt.convertToBool(value, r_on))
        return true;
    reads.ctxt.setStatus(kKwExecStatusNormal);
    return false;
}
bool FetchColor(ImportReads& reads, KwArrayRef array, const char* key, KwColor& r_color) {
    KwStringRef text = nullptr;
    if (!FetchText(reads, array, key, text))
        return false;
    KwStringRef name = nullptr;
    // The parser can also hand back a colour name. It is not needed here but has to be released.
    bool parsed = KwDisplayColors::parseColor(text, r_color, name);
    KwValueRelease(text);
    if (name != nullptr)
        KwValueRelease(name);
    return parsed;
}
// Compares without regard to case, so "Center" finds "center"; -1 when no name matches.
int32_t IndexOfName(KwStringRef text, const char* const* names, int32_t count) {
    for (int32_t i = 0; i < count; i++)
        if (KwStringIsEqualToCString(text, names[i], kKwStringOptionCaseless))
            return i;
    return -1;
}
uint32_t Packed(const KwColor& color) {
    // Colour channels have 16 bits and the packed form keeps the upper 8 of each. Red 65535, green
    // 32768 and blue 0 give 0xFFFF8000, which PackedColorText writes as "255,128,0".
    return 0xFF000000u | uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 |
           uint32_t(color.blue >> 8);
}
// Limits instead of wrapping: 40000 becomes 32767. The spacing attributes pass a minimum of 0, so
// -5 becomes 0 for them.
int16_t Clamp16(int32_t value, int32_t minimum = -32768, int32_t maximum = 32767) {
    return int16_t(std::clamp(value, minimum, maximum));
}

// The paragraph attributes a style array gives; keys that do not convert are passed over.
void SetParagraphStyle(ImportReads& reads, KwParagraph& paragraph, KwArrayRef style) {
    KwStringRef text = nullptr;
    int32_t number = 0;
    bool on = false;
    KwColor color = {};
    if (FetchText(reads, style, "textAlign", text)) {
        // An unknown name gives -1 and leaves the paragraph's alignment alone.
        int32_t align = IndexOfName(text, kAlignNames, 4);
        if (align >= 0)
            paragraph.setTextAlign(uint8_t(align));
        KwValueRelease(text);
    }
    if (FetchText(reads, style, "listStyle", text)) {
        int32_t list = IndexOfName(text, kListStyleNames, 10);
        if (list > 0)
            paragraph.setListStyle(uint8_t(list));
        KwValueRelease(text);
    }
    // Depths 1 to 16 are set as 0 to 15. Others are passed over and not limited, unlike the
    // indents below.
    if (FetchInt(reads, style, "listDepth", number) && number >= 1 && number <= 16)
        paragraph.setListDepth(uint8_t(number - 1));
    if (FetchInt(reads, style, "listIndent", number))
        paragraph.setListIndent(Clamp16(number));
    if (FetchInt(reads, style, "firstIndent", number))
        paragraph.setFirstIndent(Clamp16(number));
    if (FetchInt(reads, style, "leftIndent", number))
        paragraph.setLeftIndent(Clamp16(number));
    if (FetchInt(reads, style, "rightIndent", number))
        paragraph.setRightIndent(Clamp16(number));
    if (FetchInt(reads, style, "spaceAbove", number))
        paragraph.setSpaceAbove(Clamp16(number, 0));
    if (FetchInt(reads, style, "spaceBelow", number))
        paragraph.setSpaceBelow(Clamp16(number, 0));
    if (FetchText(reads, style, "tabStops", text)) {
        std::vector<uint16_t> stops;
        // Stops are set when the whole text parses and gives at least one; otherwise the paragraph
        // keeps what it has.
        if (KwTabListParse(nullptr, text, false, 0, stops) && !stops.empty())
            paragraph.setTabStops(stops.data(), uint16_t(stops.size()));
        KwValueRelease(text);
    }
    if (FetchColor(reads, style, "backgroundColor", color))
        paragraph.setBackgroundColor(Packed(color));
    // Width and padding are set as single bytes: 300 becomes 255 and a negative number 0.
    if (FetchInt(reads, style, "borderWidth", number))
        paragraph.setBorderWidth(uint8_t(std::clamp(number, 0, 255)));
    if (FetchColor(reads, style, "borderColor", color))
        paragraph.setBorderColor(Packed(color));
    if (FetchBool(reads, style, "hGrid", on))
        paragraph.setHGrid(on);
    if (FetchBool(reads, style, "vGrid", on))
        paragraph.setVGrid(on);
    if (FetchBool(reads, style, "dontWrap", on))
        paragraph.setDontWrap(on);
    if (FetchInt(reads, style, "padding", number))
        paragraph.setPadding(uint8_t(std::clamp(number, 0, 255)));
    // List indexes start at 1, so 0 or less becomes 1 and anything above 65535 becomes 65535.
    if (FetchInt(reads, style, "listIndex", number))
        paragraph.setListIndex(uint16_t(std::clamp(number, 1, 65535)));
}

// The block attributes of a run's style array, set on [start, end) of the paragraph.
void SetRunStyle(ImportReads& reads, KwParagraph& paragraph, int32_t start, int32_t end,
                 KwArrayRef style, KwStringRef metadata) {
    // Each attribute is a pass of its own over the blocks of the range, so a key that is missing
    // or does not convert leaves the others unaffected.
    auto apply = [&](const std::function<void(KwBlock&)>& setter) {
        KwParagraphSetBlocksInRange(paragraph, start, end, setter);
    };
    // Set before the style is looked at, because a run can carry metadata without having a style.
    if (metadata != nullptr)
        apply([&](KwBlock& block) { block.setMetadata(metadata); });
    if (style == nullptr)
        return;
    KwColor color = {};
    KwStringRef text = nullptr;
    int32_t number = 0;
    if (FetchColor(reads, style, "textColor", color)) {
        // Blocks take the full 16-bit channels, whereas paragraph colours are reduced by Packed.
        KwBlockColor block_color = {color.red, color.green, color.blue};
        apply([&](KwBlock& block) { block.setTextColor(&block_color); });
    }
    if (FetchColor(reads, style, "backgroundColor", color)) {
        KwBlockColor block_color = {color.red, color.green, color.blue};
        apply([&](KwBlock& block) { block.setBackgroundColor(&block_color); });
    }
    if (FetchInt(reads, style, "textShift", number))
        apply([&](KwBlock& block) { block.setTextShift(Clamp16(number)); });
    if (FetchText(reads, style, "textFont", text)) {
        // A font name may carry its script after a comma: the name alone counts.
        uindex_t comma = 0;
        KwStringRef name_text = nullptr;
        KwNameRef name = nullptr;
        // For "Geneva,Hebrew" the comma is at 6 and the first six characters make the name. A text
        // that starts with a comma has length 0 and sets no font.
        uindex_t length = KwStringFirstIndexOfChar(text, ',', 0, kKwStringOptionExact, comma)
                              ? comma
                              : KwStringGetLength(text);
        if (length != 0 && KwStringCopySubstring(text, 0, length, name_text) &&
            KwNameCreate(name_text, name))
            apply([&](KwBlock& block) { block.setTextFont(name); });
        if (name != nullptr)
            KwValueRelease(name);
        if (name_text != nullptr)
            KwValueRelease(name_text);
        KwValueRelease(text);
    }
    // Sizes of 0 or less are passed over, and larger ones than 16 bits hold are limited to 65535.
    if (FetchInt(reads, style, "textSize", number) && number > 0)
        apply([&](KwBlock& block) { block.setTextSize(uint16_t(std::min(number, 65535))); });
    if (FetchText(reads, style, "textStyle", text)) {
        uint16_t word = 0;
        if (KwTextAttributeParse(kKwTextAttributeTextStyle, text, word))
            apply([&](KwBlock& block) { block.setTextStyle(word); });
        KwValueRelease(text);
    }
    if (FetchText(reads, style, "linkText", text)) {
        apply([&](KwBlock& block) { block.setLinkText(text); });
        KwValueRelease(text);
    }
    if (FetchText(reads, style, "imageSource", text)) {
        apply([&](KwBlock& block) { block.setImageSource(text); });
        KwValueRelease(text);
    }
}

class Importer {
  public:
    // The context is copied into reads_, so resetting the status after a failed conversion does
    // not touch the caller's.
    Importer(const KwExecContext& ctxt, KwField* owner) : reads_{ctxt}, owner_(owner) {}
    ~Importer() {
        // Frees the paragraphs that were not taken, as after a failed import. The loop counts on
        // the deletion of the head moving list_ on to the next node, and on take() having cleared
        // it.
        while (list_ != nullptr)
            delete static_cast<KwParagraph*>(list_);
    }

    // Elements come in three forms: a nested sequence is imported in place, an array with "runs"
    // is a paragraph, and another array is a lone run. Lone runs in a row share a paragraph: run
    // a, run b, a paragraph of c, then run d give the three paragraphs "ab", "c" and "d".
    void importParagraphs(KwArrayRef sequence) {
        for (uindex_t i = 1, n = KwArrayGetCount(sequence); i <= n && !reads_.failed; i++) {
            KwValueRef element = FetchElement(reads_, sequence, i);
            if (!IsArray(element))
                continue;
            auto* array = static_cast<KwArrayRef>(element);
            if (IsSequence(reads_, array)) {
                importParagraphs(array);
                continue;
            }
            KwValueRef runs = nullptr;
            if (!FetchKey(reads_, array, "runs", runs)) {
                // The first lone run after a full paragraph, or at the start, opens a plain
                // paragraph; those directly after it find the flag off and join it.
                if (start_paragraph_) {
                    newParagraph(nullptr, nullptr);
                    start_paragraph_ = false;
                }
                importRun(array);
                continue;
            }
            // Missing text, an empty array and a sequence are all acceptable runs; the first two
            // give an empty paragraph. With other runs, such as a word or an array with named
            // keys, the element is skipped entirely.
            bool usable = IsEmptyValue(runs) || IsSequence(reads_, runs) ||
                          (IsArray(runs) && KwArrayIsEmpty(static_cast<KwArrayRef>(runs)));
            if (!usable)
                continue;
            KwValueRef style = nullptr;
            FetchKey(reads_, array, "style", style);
            KwStringRef metadata = nullptr;
            FetchText(reads_, array, "metadata", metadata);
            // A paragraph style has to be an array already, while importRun also tries to convert
            // a run's style to one.
            newParagraph(IsArray(style) ? static_cast<KwArrayRef>(style) : nullptr, metadata);
            if (metadata != nullptr)
                KwValueRelease(metadata);
            if (IsSequence(reads_, runs))
                for (uindex_t r = 1, m = KwArrayGetCount(static_cast<KwArrayRef>(runs));
                     r <= m && !reads_.failed; r++) {
                    // Elements that are not arrays are passed over without ending the paragraph.
                    KwValueRef run = FetchElement(reads_, static_cast<KwArrayRef>(runs), r);
                    if (IsArray(run))
                        importRun(static_cast<KwArrayRef>(run));
                }
            // This paragraph is complete, so a lone run that follows must not be added to it.
            start_paragraph_ = true;
        }
    }

    bool isSequence(KwValueRef value) { return IsSequence(reads_, value); }
    // Whether a read could not hand a value out: what was made then is not the array's text.
    bool failed() const { return reads_.failed; }

    // The paragraphs made, taken over by the caller; null when there are none.
    KwParagraph* take() {
        // Clearing list_ passes ownership on: without it the destructor would delete the
        // paragraphs just handed out.
        auto* first = static_cast<KwParagraph*>(list_);
        list_ = nullptr;
        return first;
    }

  private:
    KwParagraph* last() const {
        // The list is circular, so the node before the head is the last one and no walk is needed.
        return list_ != nullptr ? static_cast<KwParagraph*>(list_->previous()) : nullptr;
    }

    KwParagraph* newParagraph(KwArrayRef style, KwStringRef metadata) {
        // Running out of memory gives null instead of an exception and is recorded in failed,
        // which stops the import.
        auto* paragraph = new (std::nothrow) KwParagraph;
        if (paragraph == nullptr) {
            reads_.failed = true;
            return nullptr;
        }
        paragraph->setOwner(owner_);
        paragraph->ensureBlock();
        if (style != nullptr)
            SetParagraphStyle(reads_, *paragraph, style);
        if (metadata != nullptr)
            paragraph->setMetadata(metadata);
        // Linking it at the end makes it the paragraph last() returns, and so the one that the
        // following runs go into. The list owns it; the returned pointer is just for use.
        paragraph->appendTo(list_);
        return paragraph;
    }

    void importRun(KwArrayRef run) {
        // A sequence in the place of a run is flattened: its arrays are imported in order, to any
        // depth, into the same paragraph unless their text has line feeds.
        if (IsSequence(reads_, run)) {
            for (uindex_t i = 1, n = KwArrayGetCount(run); i <= n && !reads_.failed; i++) {
                KwValueRef element = FetchElement(reads_, run, i);
                if (IsArray(element))
                    importRun(static_cast<KwArrayRef>(element));
            }
            return;
        }
        KwValueRef style_value = nullptr;
        KwArrayRef style = nullptr;
        // A style that does not convert is dropped, but the run's text is still imported. The
        // converted array is a reference of this method's own, released at the end with the texts.
        if (FetchKey(reads_, run, "style", style_value) && !IsEmptyValue(style_value) &&
            !reads_.ctxt.convertToArray(style_value, style)) {
            reads_.ctxt.setStatus(kKwExecStatusNormal);
            style = nullptr;
        }
        KwStringRef metadata = nullptr;
        FetchText(reads_, run, "metadata", metadata);
        KwStringRef text = nullptr;
        // "unicodeText" is a fallback, read when "text" is missing, empty or not convertible. With
        // neither, the run adds nothing.
        if (!FetchText(reads_, run, "text", text))
            FetchText(reads_, run, "unicodeText", text);
        if (text != nullptr)
            addText(text, style, metadata);
        for (KwValueRef value : {KwValueRef(text), KwValueRef(metadata), KwValueRef(style)})
            if (value != nullptr)
                KwValueRelease(value);
    }

    // The text's lines go into the last paragraph, each line feed starting a new one with its
    // attributes (without the list index).
    void addText(KwStringRef text, KwArrayRef style, KwStringRef metadata) {
        KwParagraph* current = last();
        uindex_t length = KwStringGetLength(text);
        // "ab\n\ncd" gives the pieces 0 to 2, 3 to 3 and 4 to 6, hence three paragraphs with an
        // empty one in the middle. A line feed at the very end leaves an empty paragraph behind
        // it. The loop also ends when a new paragraph could not be made.
        for (uindex_t start = 0; current != nullptr;) {
            uindex_t end = start;
            while (end < length && KwStringGetCharAtIndex(text, end) != '\n')
                end++;
            addRun(*current, text, start, end, style, metadata);
            if (end >= length)
                return;
            // Has to be read before newParagraph, after which last() would be the new paragraph
            // itself.
            KwParagraph* before = last();
            current = newParagraph(nullptr, nullptr);
            if (current != nullptr && before != nullptr) {
                current->copyAttributes(*before);
                current->clearAttributes(kKwParagraphAttrListIndex);
                current->freeAttributesIfEmpty();
            }
            start = end + 1;
        }
    }

    void addRun(KwParagraph& paragraph, KwStringRef text, uindex_t start, uindex_t end,
                KwArrayRef style, KwStringRef metadata) {
        // Nothing to append, and no characters to put a style on.
        if (end <= start)
            return;
        KwStringRef piece = nullptr;
        if (!KwStringCopySubstring(text, start, end - start, piece)) {
            reads_.failed = true;
            return;
        }
        // The length before appending is where the new text starts: with 5 units present and 3
        // added, the style covers 5 to 8 and earlier runs keep theirs.
        int32_t from = paragraph.getLength();
        if (paragraph.appendText(piece))
            SetRunStyle(reads_, paragraph, from, paragraph.getLength(), style, metadata);
        else
            reads_.failed = true;
        KwValueRelease(piece);
    }

    ImportReads reads_;
    KwField* owner_;
    // Head of the paragraphs made so far, owned by the importer until take().
    KwListNode* list_ = nullptr;
    // Whether the next lone run must open a paragraph. It is true at the start, so importRun finds
    // a last paragraph to add to.
    bool start_paragraph_ = true;
};

} // namespace

bool KwField::exportStyledArrayOfCard(uint32_t card_id, int32_t start, int32_t end,
                                      bool formatted, bool effective, KwArrayRef& r_array) {
    KwParagraph* first = resolveParagraphs(card_id);
    return first != nullptr && exportStyledArray(first, start, end, formatted, effective, r_array);
}

bool KwField::exportStyledArray(KwParagraph* first, int32_t start, int32_t end, bool formatted,
                                bool effective, KwArrayRef& r_array) {
    // Styles are requested in each case; effective changes which values the records carry, and
    // formatted adds the line break events that become vertical tabs.
    uint32_t flags = kKwWalkParagraphs | kKwWalkRuns | kKwWalkParagraphStyles |
                     kKwWalkCharacterStyles | (effective ? uint32_t(kKwWalkEffective) : 0u) |
                     (formatted ? uint32_t(kKwWalkLineBreaks) : 0u);
    ArrayExport out{effective};
    if (!KwArrayCreateMutable(out.text) ||
        !walkParagraphs(flags, first, start, end, ArrayExport::callback, &out))
        return false;
    // Taken out of the exporter first, since KwArrayCopyAndRelease uses up the reference and the
    // destructor would otherwise release it again.
    KwArrayRef text = out.text;
    out.text = nullptr;
    return KwArrayCopyAndRelease(text, r_array);
}

// A value that is not a sequence is no failure: the result is true with null paragraphs. False
// means that a read or an allocation failed, and then the importer's destructor frees what was
// made. On success the paragraphs are the caller's.
bool KwField::importStyledArray(KwExecContext& ctxt, KwValueRef value,
                                KwParagraph*& r_paragraphs) {
    r_paragraphs = nullptr;
    Importer importer(ctxt, this);
    if (importer.isSequence(value))
        importer.importParagraphs(static_cast<KwArrayRef>(value));
    if (importer.failed())
        return false;
    r_paragraphs = importer.take();
    return true;
}

bool KwField::setStyledText(KwExecContext& ctxt, uint32_t card_id, int32_t start, int32_t end,
                            KwValueRef value) {
    // The import is finished before the field is changed, so a failure leaves its text as it was.
    KwParagraph* paragraphs = nullptr;
    if (!importStyledArray(ctxt, value, paragraphs))
        return false;
    // An array that gives no paragraphs stands for empty text, so the range is still replaced, by
    // what the empty string makes.
    if (paragraphs == nullptr)
        paragraphs = KwParagraphsFromText(this, kKwEmptyString);
    if (paragraphs == nullptr)
        return false;
    // The former state is put back afterwards instead of false, so a call made during another
    // import does not end that one's state early.
    bool importing = isImportingText();
    setImportingText(true);
    setParagraphsInRange(paragraphs, card_id, start, end, false);
    setImportingText(importing);
    return true;
}
