// Styled arrays: field text as an array of paragraphs, each with its style, metadata and runs of
// uniformly styled text; export of a range and import into new paragraphs.
#include "text/field.h"

#include "base/display-colors.h"
#include "base/text-style.h"
#include "exec/exec-context.h"
#include "text/block.h"
#include "text/field-range.h"
#include "text/field-selection.h"
#include "text/line.h"
#include "text/paragraph.h"
#include "text/tab-lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// --- building arrays ---

bool StoreValue(KwArrayRef array, const char* key, KwValueRef value) {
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
    if (value == nullptr)
        return false;
    bool stored = StoreValue(array, key, value);
    KwValueRelease(value);
    return stored;
}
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
std::string ColorText(uint32_t red, uint32_t green, uint32_t blue) {
    return std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue);
}
std::string PackedColorText(uint32_t packed) {
    return ColorText((packed >> 16) & 0xFF, (packed >> 8) & 0xFF, packed & 0xFF);
}

const char* const kAlignNames[] = {"left", "center", "right", "justify"};
const char* const kListStyleNames[] = {"",           "disc",        "circle",
                                       "square",     "decimal",     "lower latin",
                                       "upper latin", "lower roman", "upper roman",
                                       "skip"};

// --- export ---

bool ParagraphStyle(const KwParagraph& paragraph, bool effective, KwArrayRef& r_style) {
    if (!KwArrayCreateMutable(r_style))
        return false;
    auto set = [&](uint32_t flag) { return paragraph.hasAttribute(flag); };
    auto shown = [&](uint32_t flag) { return effective || set(flag); };
    bool ok = true;
    if (shown(kKwParagraphAttrTextAlign))
        ok &= StoreText(r_style, "textAlign", kAlignNames[paragraph.getTextAlign() & 3]);
    if (set(kKwParagraphAttrListStyle)) {
        ok &= StoreText(r_style, "listStyle", kListStyleNames[std::min<uint8_t>(paragraph.getListStyle(), 9)]);
        ok &= StoreNumber(r_style, "listDepth", paragraph.getListDepth() + 1);
        if (set(kKwParagraphAttrListIndent))
            ok &= StoreNumber(r_style, "listIndent", paragraph.getListIndent());
    }
    if (!set(kKwParagraphAttrListIndent) && shown(kKwParagraphAttrFirstIndent))
        ok &= StoreNumber(r_style, "firstIndent", paragraph.getFirstIndent());
    if (shown(kKwParagraphAttrLeftIndent))
        ok &= StoreNumber(r_style, "leftIndent", paragraph.getLeftIndent());
    if (set(kKwParagraphAttrListIndex))
        ok &= StoreNumber(r_style, "listIndex", paragraph.getListIndex());
    if (shown(kKwParagraphAttrRightIndent))
        ok &= StoreNumber(r_style, "rightIndent", paragraph.getRightIndent());
    if (shown(kKwParagraphAttrSpaceAbove))
        ok &= StoreNumber(r_style, "spaceAbove", paragraph.getSpaceAbove());
    if (shown(kKwParagraphAttrSpaceBelow))
        ok &= StoreNumber(r_style, "spaceBelow", paragraph.getSpaceBelow());
    if (shown(kKwParagraphAttrTabStops)) {
        uint16_t count = 0;
        bool columns = false;
        const uint16_t* stops = paragraph.getTabStops(count, columns);
        KwStringRef text = nullptr;
        ok &= KwTabListFormat(stops, stops != nullptr ? count : 0, false, text) &&
              StoreAndRelease(r_style, "tabStops", text);
    }
    uint32_t color = 0;
    if (set(kKwParagraphAttrBackgroundColor) && paragraph.getBackgroundColor(color))
        ok &= StoreText(r_style, "backgroundColor", PackedColorText(color));
    if (shown(kKwParagraphAttrBorderWidth))
        ok &= StoreNumber(r_style, "borderWidth", paragraph.getBorderWidth());
    if (shown(kKwParagraphAttrHGrid))
        ok &= StoreBool(r_style, "hGrid", paragraph.getHGrid());
    if (shown(kKwParagraphAttrVGrid))
        ok &= StoreBool(r_style, "vGrid", paragraph.getVGrid());
    if (shown(kKwParagraphAttrBorderColor) && paragraph.getBorderColor(color))
        ok &= StoreText(r_style, "borderColor", PackedColorText(color));
    if (shown(kKwParagraphAttrDontWrap))
        ok &= StoreBool(r_style, "dontWrap", paragraph.getDontWrap());
    if (shown(kKwParagraphAttrPadding))
        ok &= StoreNumber(r_style, "padding", paragraph.getPadding());
    return ok;
}

bool CharacterStyle(KwField& field, const KwBlock& block, bool effective, KwArrayRef& r_style) {
    if (!KwArrayCreateMutable(r_style))
        return false;
    bool ok = true;
    if (const KwBlockColor* color = block.getTextColor())
        ok &= StoreText(r_style, "textColor", ColorText(color->red >> 8, color->green >> 8,
                                                        color->blue >> 8));
    else if (effective) {
        KwColor fore = {};
        KwStringRef name = nullptr;
        field.getEffectiveSlotColor(0, fore, name);
        ok &= StoreText(r_style, "textColor", ColorText(fore.red >> 8, fore.green >> 8,
                                                        fore.blue >> 8));
    }
    if (const KwBlockColor* color = block.getBackgroundColor())
        ok &= StoreText(r_style, "backgroundColor", ColorText(color->red >> 8,
                                                              color->green >> 8,
                                                              color->blue >> 8));
    if (KwStringRef link = block.getLinkText())
        ok &= StoreValue(r_style, "linkText", link);
    if (KwStringRef source = block.getImageSource())
        ok &= StoreValue(r_style, "imageSource", source);
    KwNameRef field_font = nullptr;
    uint16_t field_size = 0, field_style = 0;
    field.getEffectiveFont(field_font, field_size, field_style);
    KwNameRef font = nullptr;
    if (block.getTextFont(font) || (effective && (font = field_font) != nullptr))
        ok &= StoreValue(r_style, "textFont", KwNameGetString(font));
    uint16_t style = 0;
    if (block.getTextStyle(style) || effective) {
        if (!block.getFlag(kKwBlockFlagTextStyle))
            style = field.getEffectiveTextStyle();
        KwStringRef text = nullptr;
        ok &= KwTextAttributeFormat(kKwTextAttributeTextStyle, style, text) &&
              StoreAndRelease(r_style, "textStyle", text);
    }
    uint16_t size = 0;
    if (block.getTextSize(size) || (effective && (size = field_size) != 0))
        ok &= StoreNumber(r_style, "textSize", size);
    if (block.getFlag(kKwBlockFlagTextShift))
        ok &= StoreNumber(r_style, "textShift", block.getTextShift());
    return ok;
}

// One paragraph's part [from, to): the runs of equal neighbouring blocks, broken at the line ends
// when formatted (each line but the last ending in a vertical tab).
class ParagraphExport {
  public:
    ParagraphExport(KwField& field, bool formatted, bool effective)
        : field_(field), formatted_(formatted), effective_(effective) {}

    bool run(KwParagraph& paragraph, int32_t from, int32_t to, KwArrayRef& r_array) {
        if (!KwArrayCreateMutable(r_array))
            return false;
        bool ok = true;
        if (paragraph.hasAttributes() || effective_) {
            KwArrayRef style = nullptr;
            ok &= ParagraphStyle(paragraph, effective_, style) &&
                  StoreAndRelease(r_array, "style", style);
        }
        if (paragraph.hasAttribute(kKwParagraphAttrMetadata))
            ok &= StoreValue(r_array, "metadata", paragraph.getMetadata());
        if (paragraph.isHidden())
            ok &= StoreBool(r_array, "hidden", true);
        KwArrayRef runs = nullptr;
        ok &= KwArrayCreateMutable(runs) && addRuns(paragraph, from, to, runs) &&
              StoreAndRelease(r_array, "runs", runs);
        return ok;
    }

  private:
    // The ends of the paragraph's lines but the last, when formatted.
    std::vector<int32_t> lineEnds(KwParagraph& paragraph) const {
        std::vector<int32_t> ends;
        KwLine* first = formatted_ ? paragraph.getLines() : nullptr;
        for (KwLine* line = first; line != nullptr && line->nextLine() != first;
             line = line->nextLine()) {
            int32_t start = 0, length = 0;
            line->getRange(start, length);
            ends.push_back(start + length);
        }
        return ends;
    }

    bool addRuns(KwParagraph& paragraph, int32_t from, int32_t to, KwArrayRef runs) {
        to = std::min(to, paragraph.getLength());
        std::vector<int32_t> breaks = lineEnds(paragraph);
        KwBlock* first = paragraph.getBlocks();
        KwBlock* block = first;
        int32_t count = 0;
        bool ok = true;
        int32_t at = from;
        while (ok && at < to && block != nullptr) {
            while (block->getEnd() <= at && block->nextBlock() != first)
                block = block->nextBlock();
            // The run: this block and the equal ones after it, up to a line end.
            KwBlock* last = block;
            while (last->nextBlock() != first && last->nextBlock()->sameAs(*block, true))
                last = last->nextBlock();
            int32_t end = std::min(last->getEnd(), to);
            bool line_break = false;
            for (int32_t line_end : breaks)
                if (line_end > at && line_end < end) {
                    end = line_end;
                    line_break = true;
                    break;
                } else if (line_end == end && end < to) {
                    line_break = true;
                }
            if (end <= at)
                break;
            KwArrayRef run = nullptr;
            ok = makeRun(paragraph, *block, at, end, line_break, run) &&
                 KwArrayStoreValueAtIndex(runs, ++count, run);
            if (run != nullptr)
                KwValueRelease(run);
            at = end;
        }
        return ok;
    }

    bool makeRun(KwParagraph& paragraph, const KwBlock& block, int32_t start, int32_t end,
                 bool line_break, KwArrayRef& r_run) {
        KwStringRef text = nullptr;
        if (!KwArrayCreateMutable(r_run) ||
            !KwStringMutableCopySubstring(paragraph.getText(), uindex_t(start),
                                          uindex_t(end - start), text))
            return false;
        unichar_t vertical_tab = kKwCharVerticalTab;
        KwStringRef frozen = nullptr;
        bool ok = (!line_break || KwStringAppendChars(text, &vertical_tab, 1)) &&
                  KwStringCopyAndRelease(text, frozen) && StoreAndRelease(r_run, "text", frozen);
        if (block.getFlag(kKwBlockFlagMetadata))
            ok &= StoreValue(r_run, "metadata", block.getMetadata());
        if ((block.getFlags() & kKwBlockAttributeFlags) != 0 || effective_) {
            KwArrayRef style = nullptr;
            ok &= CharacterStyle(field_, block, effective_, style) &&
                  StoreAndRelease(r_run, "style", style);
        }
        return ok;
    }

    KwField& field_;
    bool formatted_;
    bool effective_;
};

// --- import ---

bool FetchKey(KwArrayRef array, const char* key, KwValueRef& r_value) {
    KwNameRef name = nullptr;
    bool found = KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(key),
                                             uindex_t(std::strlen(key)), name) &&
                 KwArrayFetchValue(array, false, name, r_value);
    if (name != nullptr)
        KwValueRelease(name);
    return found;
}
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
bool IsSequence(KwValueRef value) {
    if (!IsArray(value))
        return false;
    auto* array = static_cast<KwArrayRef>(value);
    uindex_t count = KwArrayGetCount(array);
    if (count == 0)
        return false;
    for (uindex_t i = 1; i <= count; i++) {
        KwValueRef element = nullptr;
        if (!KwArrayFetchValueAtIndex(array, index_t(i), element))
            return false;
    }
    return true;
}

// The key's value as text, false when missing or empty (or not convertible).
bool FetchText(KwExecContext& ctxt, KwArrayRef array, const char* key, KwStringRef& r_text) {
    KwValueRef value = nullptr;
    if (!FetchKey(array, key, value) || IsEmptyValue(value) || IsArray(value))
        return false;
    if (ctxt.convertToString(value, r_text))
        return true;
    ctxt.setStatus(kKwExecStatusNormal);
    return false;
}
bool FetchInt(KwExecContext& ctxt, KwArrayRef array, const char* key, int32_t& r_number) {
    KwValueRef value = nullptr;
    if (!FetchKey(array, key, value) || IsEmptyValue(value) || IsArray(value))
        return false;
    double real = 0;
    if (!ctxt.convertToReal(value, real)) {
        ctxt.setStatus(kKwExecStatusNormal);
        return false;
    }
    r_number = int32_t(std::clamp(real, -2147483648.0, 2147483647.0));
    return true;
}
bool FetchBool(KwExecContext& ctxt, KwArrayRef array, const char* key, bool& r_on) {
    KwValueRef value = nullptr;
    if (!FetchKey(array, key, value) || IsEmptyValue(value))
        return false;
    if (ctxt.convertToBool(value, r_on))
        return true;
    ctxt.setStatus(kKwExecStatusNormal);
    return false;
}
bool FetchColor(KwExecContext& ctxt, KwArrayRef array, const char* key, KwColor& r_color) {
    KwStringRef text = nullptr;
    if (!FetchText(ctxt, array, key, text))
        return false;
    KwStringRef name = nullptr;
    bool parsed = KwDisplayColors::parseColor(text, r_color, name);
    KwValueRelease(text);
    if (name != nullptr)
        KwValueRelease(name);
    return parsed;
}
int32_t IndexOfName(KwStringRef text, const char* const* names, int32_t count) {
    for (int32_t i = 0; i < count; i++)
        if (KwStringIsEqualToCString(text, names[i], kKwStringOptionCaseless))
            return i;
    return -1;
}
uint32_t Packed(const KwColor& color) {
    return 0xFF000000u | uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 |
           uint32_t(color.blue >> 8);
}
int16_t Clamp16(int32_t value, int32_t minimum = -32768, int32_t maximum = 32767) {
    return int16_t(std::clamp(value, minimum, maximum));
}

// The paragraph attributes a style array gives; keys that do not convert are passed over.
void SetParagraphStyle(KwExecContext& ctxt, KwParagraph& paragraph, KwArrayRef style) {
    KwStringRef text = nullptr;
    int32_t number = 0;
    bool on = false;
    KwColor color = {};
    if (FetchText(ctxt, style, "textAlign", text)) {
        int32_t align = IndexOfName(text, kAlignNames, 4);
        if (align >= 0)
            paragraph.setTextAlign(uint8_t(align));
        KwValueRelease(text);
    }
    if (FetchText(ctxt, style, "listStyle", text)) {
        int32_t list = IndexOfName(text, kListStyleNames, 10);
        if (list > 0)
            paragraph.setListStyle(uint8_t(list));
        KwValueRelease(text);
    }
    if (FetchInt(ctxt, style, "listDepth", number) && number >= 1 && number <= 16)
        paragraph.setListDepth(uint8_t(number - 1));
    if (FetchInt(ctxt, style, "listIndent", number))
        paragraph.setListIndent(Clamp16(number));
    if (FetchInt(ctxt, style, "firstIndent", number))
        paragraph.setFirstIndent(Clamp16(number));
    if (FetchInt(ctxt, style, "leftIndent", number))
        paragraph.setLeftIndent(Clamp16(number));
    if (FetchInt(ctxt, style, "rightIndent", number))
        paragraph.setRightIndent(Clamp16(number));
    if (FetchInt(ctxt, style, "spaceAbove", number))
        paragraph.setSpaceAbove(Clamp16(number, 0));
    if (FetchInt(ctxt, style, "spaceBelow", number))
        paragraph.setSpaceBelow(Clamp16(number, 0));
    if (FetchText(ctxt, style, "tabStops", text)) {
        std::vector<uint16_t> stops;
        if (KwTabListParse(nullptr, text, false, 0, stops) && !stops.empty())
            paragraph.setTabStops(stops.data(), uint16_t(stops.size()));
        KwValueRelease(text);
    }
    if (FetchColor(ctxt, style, "backgroundColor", color))
        paragraph.setBackgroundColor(Packed(color));
    if (FetchInt(ctxt, style, "borderWidth", number))
        paragraph.setBorderWidth(uint8_t(std::clamp(number, 0, 255)));
    if (FetchColor(ctxt, style, "borderColor", color))
        paragraph.setBorderColor(Packed(color));
    if (FetchBool(ctxt, style, "hGrid", on))
        paragraph.setHGrid(on);
    if (FetchBool(ctxt, style, "vGrid", on))
        paragraph.setVGrid(on);
    if (FetchBool(ctxt, style, "dontWrap", on))
        paragraph.setDontWrap(on);
    if (FetchInt(ctxt, style, "padding", number))
        paragraph.setPadding(uint8_t(std::clamp(number, 0, 255)));
    if (FetchInt(ctxt, style, "listIndex", number))
        paragraph.setListIndex(uint16_t(std::clamp(number, 1, 65535)));
}

// The block attributes of a run's style array, set on [start, end) of the paragraph.
void SetRunStyle(KwExecContext& ctxt, KwParagraph& paragraph, int32_t start, int32_t end,
                 KwArrayRef style, KwStringRef metadata) {
    auto apply = [&](const std::function<void(KwBlock&)>& setter) {
        KwParagraphSetBlocksInRange(paragraph, start, end, setter);
    };
    if (metadata != nullptr)
        apply([&](KwBlock& block) { block.setMetadata(metadata); });
    if (style == nullptr)
        return;
    KwColor color = {};
    KwStringRef text = nullptr;
    int32_t number = 0;
    if (FetchColor(ctxt, style, "textColor", color)) {
        KwBlockColor block_color = {color.red, color.green, color.blue};
        apply([&](KwBlock& block) { block.setTextColor(&block_color); });
    }
    if (FetchColor(ctxt, style, "backgroundColor", color)) {
        KwBlockColor block_color = {color.red, color.green, color.blue};
        apply([&](KwBlock& block) { block.setBackgroundColor(&block_color); });
    }
    if (FetchInt(ctxt, style, "textShift", number))
        apply([&](KwBlock& block) { block.setTextShift(Clamp16(number)); });
    if (FetchText(ctxt, style, "textFont", text)) {
        // A font name may carry its script after a comma: the name alone counts.
        uindex_t comma = 0;
        KwStringRef name_text = nullptr;
        KwNameRef name = nullptr;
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
    if (FetchInt(ctxt, style, "textSize", number) && number > 0)
        apply([&](KwBlock& block) { block.setTextSize(uint16_t(std::min(number, 65535))); });
    if (FetchText(ctxt, style, "textStyle", text)) {
        uint16_t word = 0;
        if (KwTextAttributeParse(kKwTextAttributeTextStyle, text, word))
            apply([&](KwBlock& block) { block.setTextStyle(word); });
        KwValueRelease(text);
    }
    if (FetchText(ctxt, style, "linkText", text)) {
        apply([&](KwBlock& block) { block.setLinkText(text); });
        KwValueRelease(text);
    }
    if (FetchText(ctxt, style, "imageSource", text)) {
        apply([&](KwBlock& block) { block.setImageSource(text); });
        KwValueRelease(text);
    }
}

class Importer {
  public:
    // Conversions run on a context of the importer's own, so that a value that does not convert
    // is passed over without failing the caller.
    Importer(const KwExecContext& ctxt, KwField* owner) : ctxt_(ctxt), owner_(owner) {}
    ~Importer() {
        while (list_ != nullptr)
            delete static_cast<KwParagraph*>(list_);
    }

    void importParagraphs(KwArrayRef sequence) {
        for (uindex_t i = 1, n = KwArrayGetCount(sequence); i <= n; i++) {
            KwValueRef element = nullptr;
            if (!KwArrayFetchValueAtIndex(sequence, index_t(i), element) || !IsArray(element))
                continue;
            auto* array = static_cast<KwArrayRef>(element);
            if (IsSequence(array)) {
                importParagraphs(array);
                continue;
            }
            KwValueRef runs = nullptr;
            if (!FetchKey(array, "runs", runs)) {
                if (start_paragraph_) {
                    newParagraph(nullptr, nullptr);
                    start_paragraph_ = false;
                }
                importRun(array);
                continue;
            }
            bool usable = IsEmptyValue(runs) || IsSequence(runs) ||
                          (IsArray(runs) && KwArrayIsEmpty(static_cast<KwArrayRef>(runs)));
            if (!usable)
                continue;
            KwValueRef style = nullptr;
            FetchKey(array, "style", style);
            KwStringRef metadata = nullptr;
            FetchText(ctxt_, array, "metadata", metadata);
            newParagraph(IsArray(style) ? static_cast<KwArrayRef>(style) : nullptr, metadata);
            if (metadata != nullptr)
                KwValueRelease(metadata);
            if (IsSequence(runs))
                for (uindex_t r = 1, m = KwArrayGetCount(static_cast<KwArrayRef>(runs)); r <= m;
                     r++) {
                    KwValueRef run = nullptr;
                    if (KwArrayFetchValueAtIndex(static_cast<KwArrayRef>(runs), index_t(r), run) &&
                        IsArray(run))
                        importRun(static_cast<KwArrayRef>(run));
                }
            start_paragraph_ = true;
        }
    }

    // The paragraphs made, taken over by the caller; null when there are none.
    KwParagraph* take() {
        auto* first = static_cast<KwParagraph*>(list_);
        list_ = nullptr;
        return first;
    }

  private:
    KwParagraph* last() const {
        return list_ != nullptr ? static_cast<KwParagraph*>(list_->previous()) : nullptr;
    }

    KwParagraph* newParagraph(KwArrayRef style, KwStringRef metadata) {
        auto* paragraph = new (std::nothrow) KwParagraph;
        if (paragraph == nullptr)
            return nullptr;
        paragraph->setOwner(owner_);
        paragraph->ensureBlock();
        if (style != nullptr)
            SetParagraphStyle(ctxt_, *paragraph, style);
        if (metadata != nullptr)
            paragraph->setMetadata(metadata);
        paragraph->appendTo(list_);
        return paragraph;
    }

    void importRun(KwArrayRef run) {
        if (IsSequence(run)) {
            for (uindex_t i = 1, n = KwArrayGetCount(run); i <= n; i++) {
                KwValueRef element = nullptr;
                if (KwArrayFetchValueAtIndex(run, index_t(i), element) && IsArray(element))
                    importRun(static_cast<KwArrayRef>(element));
            }
            return;
        }
        KwValueRef style_value = nullptr;
        KwArrayRef style = nullptr;
        if (FetchKey(run, "style", style_value) && !IsEmptyValue(style_value) &&
            !ctxt_.convertToArray(style_value, style)) {
            ctxt_.setStatus(kKwExecStatusNormal);
            style = nullptr;
        }
        KwStringRef metadata = nullptr;
        FetchText(ctxt_, run, "metadata", metadata);
        KwStringRef text = nullptr;
        if (!FetchText(ctxt_, run, "text", text))
            FetchText(ctxt_, run, "unicodeText", text);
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
        for (uindex_t start = 0; current != nullptr;) {
            uindex_t end = start;
            while (end < length && KwStringGetCharAtIndex(text, end) != '\n')
                end++;
            addRun(*current, text, start, end, style, metadata);
            if (end >= length)
                return;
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
        if (end <= start)
            return;
        KwStringRef piece = nullptr;
        if (!KwStringCopySubstring(text, start, end - start, piece))
            return;
        int32_t from = paragraph.getLength();
        if (paragraph.appendText(piece))
            SetRunStyle(ctxt_, paragraph, from, paragraph.getLength(), style, metadata);
        KwValueRelease(piece);
    }

    KwExecContext ctxt_;
    KwField* owner_;
    KwListNode* list_ = nullptr;
    bool start_paragraph_ = true;
};

} // namespace

bool KwField::exportStyledArrayOfCard(uint32_t card_id, int32_t start, int32_t end,
                                      bool formatted, bool effective, KwArrayRef& r_array) {
    KwArrayRef array = nullptr;
    if (!KwArrayCreateMutable(array))
        return false;
    ParagraphExport exporter(*this, formatted, effective);
    bool ok = true;
    int32_t count = 0;
    KwFieldRangeVisitParagraphs(*this, card_id, start, end,
                                [&](KwParagraph& paragraph, int32_t from, int32_t to) {
                                    KwArrayRef element = nullptr;
                                    ok = exporter.run(paragraph, from, to, element) &&
                                         KwArrayStoreValueAtIndex(array, ++count, element);
                                    if (element != nullptr)
                                        KwValueRelease(element);
                                    return ok;
                                });
    if (!ok) {
        KwValueRelease(array);
        return false;
    }
    return KwArrayCopyAndRelease(array, r_array);
}

KwParagraph* KwField::importStyledArray(KwExecContext& ctxt, KwValueRef value) {
    if (!IsSequence(value))
        return nullptr;
    Importer importer(ctxt, this);
    importer.importParagraphs(static_cast<KwArrayRef>(value));
    return importer.take();
}

bool KwField::setStyledText(KwExecContext& ctxt, uint32_t card_id, int32_t start, int32_t end,
                            KwValueRef value) {
    KwParagraph* paragraphs = importStyledArray(ctxt, value);
    if (paragraphs == nullptr) {
        paragraphs = new (std::nothrow) KwParagraph;
        if (paragraphs == nullptr)
            return false;
        paragraphs->setOwner(this);
        paragraphs->ensureBlock();
    }
    setState(true, kKwFieldStateImporting);
    setParagraphsInRange(paragraphs, card_id, start, end, false);
    setState(false, kKwFieldStateImporting);
    return true;
}
