// Plain text out of a range of field text (as it stands, with list labels, with wrap points as
// line breaks), plain text into paragraphs, and the builder that importers make paragraphs with.
#include "text/text-walk.h"

#include "text/block.h"
#include "text/field.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <algorithm>
#include <new>

namespace {

constexpr unichar_t kTab = 9, kLineFeed = 10;

// The values index kFlags in ExportPlain, so the two must keep the same order.
enum class PlainForm { kText, kPlain, kFormatted };

// What PlainCallback keeps between events: list_depth is set when a paragraph begins and read at
// the line breaks inside it.
struct PlainExport {
    KwStringRef text;
    PlainForm form;
    uint32_t list_depth = 0; // of the paragraph being written, 0 outside lists
};

bool AppendTabs(KwStringRef x_text, uint32_t count) {
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; i++)
        ok = KwStringAppendChar(x_text, kTab);
    return ok;
}

// Turns the walk's events into text. A failed append returns false, which ends the walk and makes
// the export fail.
bool PlainCallback(void* context, KwTextWalkEventKind kind, const KwTextWalkEvent& event) {
    auto& out = *static_cast<PlainExport*>(context);
    switch (kind) {
    case kKwWalkParagraphBegin: {
        out.list_depth = 0;
        uint32_t style = KwParaLayoutListStyle(event.paragraphStyle.layout);
        // Here list_depth stays 0, so line breaks in this paragraph get no tabs.
        if (out.form == PlainForm::kText || style == 0)
            return true;
        out.list_depth = KwParaLayoutListDepth(event.paragraphStyle.layout);
        return KwAppendPlainListLabel(out.text, style, out.list_depth, event.listNumber);
    }
    case kKwWalkParagraphEnd:
        // The line feed stands between paragraphs, not after the last one written. A range that
        // takes in the separator still gets it, because the walk then goes on to the following
        // paragraph, if there is one, with none of its text in range.
        return event.isLast || KwStringAppendChar(out.text, kLineFeed);
    case kKwWalkLineBreak:
        // Lines up the text after a break with the text after the label. At depth 2 the label is
        // one tab, the mark and another tab, so the continuation line gets two tabs.
        return KwStringAppendChar(out.text, kLineFeed) &&
               AppendTabs(out.text, std::min<uint32_t>(out.list_depth, 16));
    case kKwWalkNativeRun:
    case kKwWalkUnicodeRun:
        return KwStringAppendSubstring(out.text, event.text, uindex_t(event.start),
                                       uindex_t(event.length));
    }
    return true;
}

bool ExportPlain(KwField* field, KwParagraph* first, int32_t start, int32_t end, PlainForm form,
                 KwStringRef& r_text) {
    // One row for each PlainForm. Paragraph styles are asked for along with list numbers, because
    // the callback reads the list style and depth out of the paragraph record.
    static constexpr uint32_t kFlags[] = {
        kKwWalkParagraphs | kKwWalkRuns,
        kKwWalkParagraphs | kKwWalkRuns | kKwWalkListNumbers | kKwWalkParagraphStyles,
        kKwWalkParagraphs | kKwWalkLineBreaks | kKwWalkRuns | kKwWalkListNumbers |
            kKwWalkParagraphStyles,
    };
    PlainExport out{nullptr, form};
    if (!KwStringCreateMutable(0, out.text))
        return false;
    bool ok = KwTextWalk(field, kFlags[int(form)], first, start, end, PlainCallback, &out);
    if (ok && KwStringCopyAndRelease(out.text, r_text))
        return true;
    if (!ok)
        KwValueRelease(out.text);
    return false;
}

} // namespace

// The depth counts from 1, and the caller must not pass 0, since one is taken off. Depth 1 adds no
// tab, depth 3 adds two, and depths beyond 16 are treated as 16.
bool KwAppendPlainListLabel(KwStringRef x_text, uint32_t style, uint32_t depth, int32_t number) {
    if (!AppendTabs(x_text, std::min<uint32_t>(depth, 16) - 1))
        return false;
    // Styles 1 to 3 get a bullet and 4 to 8 a formatted number, with a negative number written as
    // 0. Another style gets no mark, but the tabs are still written.
    if (style >= 1 && style <= 3) {
        if (!KwStringAppendChar(x_text, KwListBulletChar(uint8_t(style), false)))
            return false;
    } else if (style >= 4 && style <= 8) {
        KwStringRef label = nullptr;
        if (!KwListLabelFormat(uint8_t(style), uint32_t(std::max(number, 0)), label))
            return false;
        bool ok = KwStringAppend(x_text, label);
        KwValueRelease(label);
        if (!ok)
            return false;
    }
    return KwStringAppendChar(x_text, kTab);
}

bool KwExportPlainTextOfParagraphs(KwField* field, KwParagraph* first, int32_t start,
                                   int32_t end, KwStringRef& r_text) {
    return ExportPlain(field, first, start, end, PlainForm::kPlain, r_text);
}

// Fails without touching r_text when the card has no paragraphs to resolve; the two exports below
// do the same.
bool KwField::exportText(uint32_t card_id, int32_t start, int32_t end, KwStringRef& r_text) {
    KwParagraph* first = resolveParagraphs(card_id);
    return first != nullptr && ExportPlain(this, first, start, end, PlainForm::kText, r_text);
}

bool KwField::exportPlainText(uint32_t card_id, int32_t start, int32_t end, KwStringRef& r_text) {
    KwParagraph* first = resolveParagraphs(card_id);
    return first != nullptr && KwExportPlainTextOfParagraphs(this, first, start, end, r_text);
}

// The breaks come from the lines the paragraph holds at the time. A paragraph without lines is
// written unbroken.
bool KwField::exportFormattedText(uint32_t card_id, int32_t start, int32_t end,
                                  KwStringRef& r_text) {
    KwParagraph* first = resolveParagraphs(card_id);
    return first != nullptr &&
           ExportPlain(this, first, start, end, PlainForm::kFormatted, r_text);
}

// The paragraph gets its owner and a block before the style is applied, and joins the list once
// all of that has worked. On failure it is deleted and x_list stays as it was.
bool KwAppendNewParagraph(KwField* owner, KwParagraph*& x_list,
                          const KwParagraphStyleRecord* style) {
    auto* paragraph = new (std::nothrow) KwParagraph;
    if (paragraph == nullptr)
        return false;
    paragraph->setOwner(owner);
    if (!paragraph->ensureBlock() ||
        (style != nullptr && !KwParagraphSetAttributesRecord(*paragraph, *style))) {
        delete paragraph;
        return false;
    }
    if (x_list == nullptr) {
        x_list = paragraph;
        return true;
    }
    // The list is a ring, so the paragraph before the first is the last one, and inserting after
    // it appends.
    x_list->previousParagraph()->insertAfter(paragraph);
    return true;
}

// For unicode the byte count is halved, so 6 bytes make 3 units. No bytes or no list counts as
// success and changes nothing.
bool KwParagraphBuilderAddNative(KwParagraph* list, const KwCharacterStyleRecord& style,
                                 const void* bytes, uint32_t byte_count, bool unicode) {
    if (byte_count == 0 || list == nullptr)
        return true;
    KwStringRef text = nullptr;
    bool made = unicode ? KwStringCreateWithChars(static_cast<const unichar_t*>(bytes),
                                                  byte_count / 2, text)
                        : KwStringCreateWithNativeChars(static_cast<const char_t*>(bytes),
                                                        byte_count, text);
    if (!made)
        return false;
    KwParagraph* last = list->previousParagraph();
    bool ok = last->appendText(text);
    KwValueRelease(text);
    // The style is set on the paragraph's last block. The appended text has to be what that block
    // holds, since earlier text in it would be restyled too.
    return ok && KwBlockSetAttributesRecord(*last->getBlocks()->previousBlock(), style);
}

namespace {

// 0x00BBGGRR into the 0x00RRGGBB of the style records.
uint32_t SwapColor(int32_t color) {
    // For example 0x00112233 becomes 0x00332211: the outer bytes change places and the middle one
    // stays.
    uint32_t c = uint32_t(color);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

bool AddRun(KwParagraph* last, const KwImportRun& run) {
    // An empty run succeeds without touching the paragraph, so its style is not applied to
    // anything.
    if (run.count == 0 || last->getLength() >= 0x7fffffff)
        return true;
    KwStringRef text = nullptr;
    if (!KwStringCreateWithChars(run.chars, run.count, text))
        return false;
    bool ok = last->appendText(text);
    KwValueRelease(text);
    if (!ok)
        return false;
    KwBlock& block = *last->getBlocks()->previousBlock();
    // Each value goes in with its flag, because KwBlockSetAttributesRecord acts on flagged values
    // alone. An unset colour is -1, as 0 is black; for the other values 0, null or empty means
    // unset.
    KwCharacterStyleRecord record;
    if (run.foreColor != -1) {
        record.flags |= kKwCharFlagTextColor;
        record.textColor = SwapColor(run.foreColor);
    }
    if (run.backColor != -1) {
        record.flags |= kKwCharFlagBackgroundColor;
        record.backgroundColor = SwapColor(run.backColor);
    }
    if (run.shift != 0) {
        record.flags1 |= kKwCharFlag1TextShift;
        record.textShift = run.shift;
    }
    if (run.link != nullptr) {
        record.flags |= kKwCharFlagLinkText;
        record.linkText = KwNameGetString(run.link);
    }
    if (run.metadata != nullptr) {
        record.flags |= kKwCharFlagMetadata;
        record.metadata = run.metadata;
    }
    if (run.size != 0) {
        record.flags |= kKwCharFlagTextSize;
        record.textSize = run.size;
    }
    if (run.style != 0) {
        record.flags |= kKwCharFlagTextStyle;
        record.textStyle = run.style;
    }
    KwNameRef font = nullptr;
    if (!KwStringIsEmpty(run.fontName)) {
        if (!KwNameCreate(run.fontName, font))
            return false;
        record.flags |= kKwCharFlagTextFont;
        record.textFont = font;
    }
    // The record lends its strings here; only the font name was made for it.
    ok = KwBlockSetAttributesRecord(block, record);
    // The record points at this name, so it can be let go only after the block has been set.
    if (font != nullptr)
        KwValueRelease(font);
    return ok;
}

} // namespace

// A call does one job: a run is appended to the last paragraph, or a paragraph style closes that
// paragraph and starts a new one. When both are given the run is used and the style ignored. With
// neither, the call just makes sure that a paragraph exists.
bool KwParagraphBuilder::add(const KwImportParagraphStyle* paragraph, const KwImportRun* run) {
    if (list == nullptr && !KwAppendNewParagraph(owner, list, nullptr))
        return false;
    if (run != nullptr)
        return AddRun(list->previousParagraph(), *run);
    if (paragraph == nullptr)
        return true;
    // No more runs reach this paragraph once another follows it, so this is the point to merge its
    // blocks.
    list->previousParagraph()->mergeBlocks();
    KwParagraphStyleRecord record;
    const KwImportParagraphStyle& p = *paragraph;
    // The alignment must go into layout before the list style does. KwParaLayoutMake below packs
    // it together with the list values, and assigning it afterwards would wipe them.
    if (p.alignment != 0) {
        record.flags0 |= kKwParaFlag0TextAlign;
        record.layout = uint32_t(p.alignment) & 3;
    }
    if (p.borderWidth != 0) {
        record.flags1 |= kKwParaFlag1BorderWidth;
        // Values outside a byte are pinned instead of wrapping: 300 becomes 255 and -3 becomes 0,
        // still with the flag set.
        record.borderWidth = uint8_t(std::clamp(p.borderWidth, 0, 255));
    }
    if (p.padding != 0) {
        record.flags1 |= kKwParaFlag1Padding;
        record.padding = uint8_t(std::clamp(p.padding, 0, 255));
    }
    // Each row ties an input to its flag and its field in the record, so one loop applies the same
    // rule to all five. A value of 40000 is stored as 32767, the limit of the field.
    struct {
        int32_t value;
        uint8_t flag;
        int16_t KwParagraphStyleRecord::*member;
    } const indents[] = {
        {p.firstIndent, kKwParaFlag0FirstIndent, &KwParagraphStyleRecord::firstIndent},
        {p.leftIndent, kKwParaFlag0LeftIndent, &KwParagraphStyleRecord::leftIndent},
        {p.rightIndent, kKwParaFlag0RightIndent, &KwParagraphStyleRecord::rightIndent},
        {p.spaceAbove, kKwParaFlag0SpaceAbove, &KwParagraphStyleRecord::spaceAbove},
        {p.spaceBelow, kKwParaFlag0SpaceBelow, &KwParagraphStyleRecord::spaceBelow},
    };
    for (const auto& each : indents)
        if (each.value != 0) {
            record.flags0 |= each.flag;
            record.*each.member = int16_t(std::clamp(each.value, -32768, 32767));
        }
    if (p.backgroundColor != -1) {
        record.flags1 |= kKwParaFlag1BackgroundColor;
        record.backgroundColor = SwapColor(p.backgroundColor);
    }
    if (p.borderColor != -1) {
        record.flags1 |= kKwParaFlag1BorderColor;
        record.borderColor = SwapColor(p.borderColor);
    }
    if (!KwStringIsEmpty(p.metadata)) {
        record.flags2 |= kKwParaFlag2Metadata;
        record.metadata = p.metadata; // lent
    }
    if (p.listStyle != 0) {
        record.flags0 |= kKwParaFlag0ListStyle;
        // The depth counts from 1 in the record; KwParagraphSetAttributesRecord takes one off when
        // it sets the paragraph.
        record.layout = KwParaLayoutMake(record.layout, uint32_t(p.listStyle),
                                         uint32_t(std::clamp(p.listDepth, 1, 16)));
    }
    // Every value stored above raised a flag, so with no flag there is nothing to apply and the
    // paragraph is made without a style.
    bool any = record.flags0 != 0 || record.flags1 != 0 || record.flags2 != 0;
    return KwAppendNewParagraph(owner, list, any ? &record : nullptr);
}

// Splits at line feeds alone, so their number plus one is the number of paragraphs: "a", line
// feed, "b", line feed gives "a", "b" and an empty one. Null or empty text gives a single empty
// paragraph. The caller takes over the ring; null means failure.
KwParagraph* KwParagraphsFromText(KwField* owner, KwStringRef text) {
    KwParagraphBuilder builder{owner, nullptr};
    if (!KwAppendNewParagraph(owner, builder.list, nullptr))
        return nullptr;
    // The runs point into this buffer, so it has to outlive the loop.
    std::u16string units = KwTextUnitsOf(text);
    const unichar_t* chars = units.data();
    uindex_t length = uindex_t(units.size());
    bool ok = true;
    // start equals length after a final line feed. That last piece adds no text, but its paragraph
    // was already made on the round before.
    for (uindex_t start = 0; ok && start <= length;) {
        uindex_t end = start;
        while (end < length && chars[end] != kLineFeed)
            end++;
        KwImportRun run;
        run.chars = chars + start;
        run.count = end - start;
        ok = builder.add(nullptr, &run);
        if (end == length)
            break;
        builder.list->previousParagraph()->mergeBlocks();
        ok = ok && KwAppendNewParagraph(owner, builder.list, nullptr);
        start = end + 1;
    }
    if (!ok) {
        // Frees the paragraphs built so far, since the caller gets no part of a failed split.
        KwDeleteRing(builder.list);
        return nullptr;
    }
    builder.list->previousParagraph()->mergeBlocks();
    return builder.list;
}
