// The export walker over a range of field text, the flat style records, and list numbering.
#include "text/text-walk.h"

#include "objects/object.h"
#include "text/block.h"
#include "text/field-colors.h"
#include "text/field-selection.h"
#include "text/field.h"
#include "text/line.h"
#include "text/paragraph.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The slot owns a reference to what it holds. Retaining the new value before releasing the old one
// matters when both are the same: the other order could drop the last reference and leave the slot
// with a dead value.
void Replace(KwValueRef& x_slot, KwValueRef value) {
    if (value != nullptr)
        KwValueRetain(value);
    if (x_slot != nullptr)
        KwValueRelease(x_slot);
    x_slot = value;
}
// A typed slot cannot bind to KwValueRef&, so it goes through a local and is written back with its
// own type.
template <typename Ref> void ReplaceRef(Ref& x_slot, Ref value) {
    KwValueRef slot = x_slot;
    Replace(slot, value);
    x_slot = static_cast<Ref>(slot);
}

// Keeps the high byte of each 16-bit channel and sets the top byte to 0xFF: red 0x8080, green 0
// and blue 0xFFFF become 0xFF8000FF.
uint32_t PackedFromBlockColor(const KwBlockColor& color) {
    return 0xFF000000u | uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 |
           uint32_t(color.blue >> 8);
}
// Multiplying by 257 repeats the byte in both halves, 0x80 to 0x8080 and 0xFF to 0xFFFF, so
// packing the result gives the same bytes again. The top byte is ignored, so colours with or
// without 0xFF there give the same result.
KwBlockColor BlockColorFromPacked(uint32_t packed) {
    return {uint16_t(((packed >> 16) & 0xFF) * 257), uint16_t(((packed >> 8) & 0xFF) * 257),
            uint16_t((packed & 0xFF) * 257)};
}
// Leaves the top byte 0; prepareDefaults adds 0xFF where it needs a text colour.
uint32_t PackedFromColor(const KwColor& color) {
    return uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 |
           uint32_t(color.blue >> 8);
}

// A null string counts as equal to an empty one; otherwise the comparison is exact, case included.
bool SameString(KwStringRef left, KwStringRef right) {
    if (left == right)
        return true;
    return KwStringIsEqualTo(left != nullptr ? left : kKwEmptyString,
                             right != nullptr ? right : kKwEmptyString, kKwStringOptionExact);
}

} // namespace

std::u16string KwTextUnitsOf(KwStringRef string) {
    if (string == nullptr)
        return {};
    std::u16string units(KwStringGetLength(string), u' ');
    KwStringGetChars(string, 0, uindex_t(units.size()), units.data());
    return units;
}

// Moves x_index past one unit, or two for a surrogate pair; it must be inside the string on entry.
// 0xD83D with 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner
// comes back as it is.
codepoint_t KwTextNextCodepoint(const std::u16string& units, size_t& x_index) {
    codepoint_t c = units[x_index++];
    if (c >= 0xD800 && c < 0xDC00 && x_index < units.size() && units[x_index] >= 0xDC00 &&
        units[x_index] < 0xE000)
        c = 0x10000 + ((c - 0xD800) << 10) + (units[x_index++] - 0xDC00);
    return c;
}

// Releases the metadata, so the record must hold its own reference to it. A record that was merely
// lent its strings, like the one KwParagraphBuilder::add fills, must not be cleared this way. The
// tab stops are lent in any case, so their pointer is just dropped.
void KwParagraphStyleRecordClear(KwParagraphStyleRecord& x_record) {
    if (x_record.metadata != nullptr)
        KwValueRelease(x_record.metadata);
    x_record = KwParagraphStyleRecord();
}

// The record owns these four references. Resetting it afterwards leaves no stale pointers, so it
// can be filled or cleared again.
void KwCharacterStyleRecordClear(KwCharacterStyleRecord& x_record) {
    for (KwValueRef value : {static_cast<KwValueRef>(x_record.linkText),
                             static_cast<KwValueRef>(x_record.imageSource),
                             static_cast<KwValueRef>(x_record.metadata),
                             static_cast<KwValueRef>(x_record.textFont)})
        if (value != nullptr)
            KwValueRelease(value);
    x_record = KwCharacterStyleRecord();
}

// The plain assignment would overwrite the target's metadata without releasing it and share the
// source's without retaining it. So the old pointer is put back first, and ReplaceRef then swaps
// the reference properly. The tab stops stay shared with the source.
bool KwParagraphStyleRecordCopy(const KwParagraphStyleRecord& source,
                                KwParagraphStyleRecord& x_target) {
    KwStringRef metadata = x_target.metadata;
    x_target = source;
    x_target.metadata = metadata;
    ReplaceRef(x_target.metadata, source.metadata);
    return true;
}

// Works as the paragraph copy does, for four references: the target's old pointers are put back
// after the assignment, so that each ReplaceRef releases the old value and retains the new one.
bool KwCharacterStyleRecordCopy(const KwCharacterStyleRecord& source,
                                KwCharacterStyleRecord& x_target) {
    KwCharacterStyleRecord old = x_target;
    x_target = source;
    x_target.linkText = old.linkText;
    x_target.imageSource = old.imageSource;
    x_target.metadata = old.metadata;
    x_target.textFont = old.textFont;
    ReplaceRef(x_target.linkText, source.linkText);
    ReplaceRef(x_target.imageSource, source.imageSource);
    ReplaceRef(x_target.metadata, source.metadata);
    ReplaceRef(x_target.textFont, source.textFont);
    return true;
}

// Compares values and leaves the flags out. A block that sets a size equal to the default
// therefore matches one that sets none, provided both records started from the same defaults.
bool KwCharacterStyleRecordValuesEqual(const KwCharacterStyleRecord& left,
                                       const KwCharacterStyleRecord& right) {
    return left.textColor == right.textColor && left.backgroundColor == right.backgroundColor &&
           SameString(left.linkText, right.linkText) &&
           SameString(left.imageSource, right.imageSource) &&
           SameString(left.metadata, right.metadata) &&
           SameString(left.textFont != nullptr ? KwNameGetString(left.textFont) : nullptr,
                      right.textFont != nullptr ? KwNameGetString(right.textFont) : nullptr) &&
           left.textStyle == right.textStyle && left.textSize == right.textSize &&
           left.textShift == right.textShift;
}

// Lays the paragraph's own attributes over what x_record already holds, so values the paragraph
// does not set, such as the field's defaults, stay. The record must own its metadata, because that
// reference is replaced here.
void KwParagraphGetAttributesRecord(const KwParagraph& paragraph,
                                    KwParagraphStyleRecord& x_record) {
    const KwParagraphAttributes* a = paragraph.getAttributes();
    if (a == nullptr)
        return;
    auto is = [&](uint32_t flag) { return a->has(flag); };
    uint32_t align = (a->word & kKwParagraphTextAlignMask) >> kKwParagraphTextAlignShift;
    if (is(kKwParagraphAttrTextAlign)) {
        x_record.flags0 |= kKwParaFlag0TextAlign;
        // Alignment takes the low two bits of layout, and the mask keeps the list values above
        // them.
        x_record.layout = (x_record.layout & ~3u) | align;
    }
    // Comes after the alignment, which is read back out of layout and packed in again. The
    // paragraph counts its depth from 0 and the record from 1, hence the added one.
    if (is(kKwParagraphAttrListStyle)) {
        x_record.flags0 |= kKwParaFlag0ListStyle;
        x_record.layout = KwParaLayoutMake(KwParaLayoutAlign(x_record.layout),
                                           paragraph.getListStyle(), paragraph.getListDepth() + 1u);
    }
    if (is(kKwParagraphAttrFirstIndent)) {
        x_record.flags0 |= kKwParaFlag0FirstIndent;
        x_record.firstIndent = a->indent;
    }
    // The paragraph keeps its first indent and its list indent in one field, and the attribute
    // flag tells which it is. A list indent goes out without its sign: -20 is given as 20.
    if (is(kKwParagraphAttrListIndent)) {
        x_record.flags1 |= kKwParaFlag1ListIndent;
        x_record.listIndent = int16_t(std::abs(a->indent));
    }
    // These four fields differ just in flag and place, so one loop copies them.
    struct {
        uint32_t flag;
        uint8_t bit;
        int16_t value;
        int16_t KwParagraphStyleRecord::*member;
    } const indents[] = {
        {kKwParagraphAttrLeftIndent, kKwParaFlag0LeftIndent, a->left_indent,
         &KwParagraphStyleRecord::leftIndent},
        {kKwParagraphAttrRightIndent, kKwParaFlag0RightIndent, a->right_indent,
         &KwParagraphStyleRecord::rightIndent},
        {kKwParagraphAttrSpaceAbove, kKwParaFlag0SpaceAbove, a->space_above,
         &KwParagraphStyleRecord::spaceAbove},
        {kKwParagraphAttrSpaceBelow, kKwParaFlag0SpaceBelow, a->space_below,
         &KwParagraphStyleRecord::spaceBelow},
    };
    for (const auto& each : indents)
        if (is(each.flag)) {
            x_record.flags0 |= each.bit;
            x_record.*each.member = each.value;
        }
    if (is(kKwParagraphAttrTabStops)) {
        x_record.flags0 |= kKwParaFlag0TabStops;
        x_record.tabCount = a->tab_stop_count;
        x_record.tabStops = a->tab_stops; // lent for the walk
    }
    if (is(kKwParagraphAttrBackgroundColor)) {
        x_record.flags1 |= kKwParaFlag1BackgroundColor;
        x_record.backgroundColor = a->background_color & 0xFFFFFF;
    }
    if (is(kKwParagraphAttrBorderColor)) {
        x_record.flags1 |= kKwParaFlag1BorderColor;
        x_record.borderColor = a->border_color & 0xFFFFFF;
    }
    if (is(kKwParagraphAttrBorderWidth)) {
        x_record.flags1 |= kKwParaFlag1BorderWidth;
        x_record.borderWidth = a->border_width;
    }
    if (is(kKwParagraphAttrPadding)) {
        x_record.flags1 |= kKwParaFlag1Padding;
        x_record.padding = a->padding;
    }
    // Each switch has four bits: whether the paragraph sets it, the record's flag for that, its
    // value in the paragraph and its value in the record.
    struct {
        uint32_t flag;
        uint8_t flag1, attribute_bit, switch_bit;
    } const switches[] = {
        {kKwParagraphAttrHGrid, kKwParaFlag1HGrid, kKwParagraphBitHGrid, kKwParaSwitchHGrid},
        {kKwParagraphAttrVGrid, kKwParaFlag1VGrid, kKwParagraphBitVGrid, kKwParaSwitchVGrid},
        {kKwParagraphAttrDontWrap, kKwParaFlag1DontWrap, kKwParagraphBitDontWrap,
         kKwParaSwitchDontWrap},
    };
    for (const auto& each : switches)
        if (is(each.flag)) {
            x_record.flags1 |= each.flag1;
            // A switch that is set to off must clear the bit, since the record may already have it
            // on from the field. With the field's grid on and the paragraph's off, the result is
            // off.
            x_record.switches = (a->bits & each.attribute_bit) != 0
                                    ? x_record.switches | each.switch_bit
                                    : x_record.switches & ~each.switch_bit;
        }
    // Hidden has no flag of its own in the record: the switch bit alone says it, and
    // KwParagraphSetAttributesRecord reads it the same way.
    if (is(kKwParagraphAttrHidden) && (a->bits & kKwParagraphBitHidden) != 0)
        x_record.switches |= kKwParaSwitchHidden;
    if (is(kKwParagraphAttrMetadata)) {
        x_record.flags2 |= kKwParaFlag2Metadata;
        // Retained by the record, unlike the tab stops above, so it lasts until the record is
        // cleared.
        ReplaceRef(x_record.metadata, a->metadata);
    }
    if (is(kKwParagraphAttrListIndex)) {
        x_record.flags2 |= kKwParaFlag2ListIndex;
        x_record.listIndex = a->list_index;
    }
}

// Applies just the values whose flag is raised and leaves the paragraph's other attributes alone.
// After the first failure the remaining setters are skipped, but what was set before it stays, so
// a caller that gets false has a partly styled paragraph.
bool KwParagraphSetAttributesRecord(KwParagraph& p, const KwParagraphStyleRecord& r) {
    bool ok = true;
    if (r.flags0 & kKwParaFlag0TextAlign)
        ok = ok && p.setTextAlign(uint8_t(KwParaLayoutAlign(r.layout)));
    if (r.flags0 & kKwParaFlag0ListStyle) {
        ok = ok && p.setListStyle(uint8_t(KwParaLayoutListStyle(r.layout)));
        // The record counts depth from 1 and the paragraph from 0. The depth is not read for style
        // 0, which is no list.
        if (KwParaLayoutListStyle(r.layout) != 0)
            ok = ok && p.setListDepth(uint8_t(KwParaLayoutListDepth(r.layout) - 1));
    }
    if (r.flags0 & kKwParaFlag0FirstIndent)
        ok = ok && p.setFirstIndent(r.firstIndent);
    if (r.flags1 & kKwParaFlag1ListIndent)
        ok = ok && p.setListIndent(r.listIndent);
    if (r.flags0 & kKwParaFlag0LeftIndent)
        ok = ok && p.setLeftIndent(r.leftIndent);
    if (r.flags0 & kKwParaFlag0RightIndent)
        ok = ok && p.setRightIndent(r.rightIndent);
    if (r.flags0 & kKwParaFlag0SpaceAbove)
        ok = ok && p.setSpaceAbove(r.spaceAbove);
    if (r.flags0 & kKwParaFlag0SpaceBelow)
        ok = ok && p.setSpaceBelow(r.spaceBelow);
    if (r.flags0 & kKwParaFlag0TabStops)
        ok = ok && p.setTabStops(r.tabStops, r.tabCount);
    if (r.flags1 & kKwParaFlag1BackgroundColor)
        ok = ok && p.setBackgroundColor(r.backgroundColor & 0xFFFFFF);
    if (r.flags1 & kKwParaFlag1BorderColor)
        ok = ok && p.setBorderColor(r.borderColor & 0xFFFFFF);
    if (r.flags1 & kKwParaFlag1BorderWidth)
        ok = ok && p.setBorderWidth(r.borderWidth);
    if (r.flags1 & kKwParaFlag1Padding)
        ok = ok && p.setPadding(r.padding);
    if (r.flags1 & kKwParaFlag1HGrid)
        ok = ok && p.setHGrid((r.switches & kKwParaSwitchHGrid) != 0);
    if (r.flags1 & kKwParaFlag1VGrid)
        ok = ok && p.setVGrid((r.switches & kKwParaSwitchVGrid) != 0);
    if (r.flags1 & kKwParaFlag1DontWrap)
        ok = ok && p.setDontWrap((r.switches & kKwParaSwitchDontWrap) != 0);
    // The record can hide a paragraph but not show one again: without the bit the setter is not
    // called.
    if (r.switches & kKwParaSwitchHidden)
        ok = ok && p.setHidden(true);
    if (r.flags2 & kKwParaFlag2Metadata)
        ok = ok && p.setMetadata(r.metadata);
    if (r.flags2 & kKwParaFlag2ListIndex)
        ok = ok && p.setListIndex(r.listIndex);
    return ok;
}

// Returns whether the block has attributes of its own, and without any leaves x_record as it was.
// Otherwise they are laid over the values already there, which is how characterRecord puts them on
// top of the defaults. The four references are retained by the record.
bool KwBlockGetAttributesRecord(const KwBlock& block, KwCharacterStyleRecord& x_record) {
    if ((block.getFlags() & kKwBlockAttributeFlags) == 0)
        return false;
    if (const KwBlockColor* color = block.getTextColor()) {
        x_record.flags |= kKwCharFlagTextColor;
        x_record.textColor = PackedFromBlockColor(*color);
    }
    if (const KwBlockColor* color = block.getBackgroundColor()) {
        x_record.flags |= kKwCharFlagBackgroundColor;
        x_record.backgroundColor = PackedFromBlockColor(*color);
    }
    if (block.getFlag(kKwBlockFlagLinkText)) {
        x_record.flags |= kKwCharFlagLinkText;
        ReplaceRef(x_record.linkText, block.getLinkText());
    }
    if (block.getFlag(kKwBlockFlagImageSource)) {
        x_record.flags |= kKwCharFlagImageSource;
        ReplaceRef(x_record.imageSource, block.getImageSource());
    }
    if (block.getFlag(kKwBlockFlagMetadata)) {
        x_record.flags |= kKwCharFlagMetadata;
        ReplaceRef(x_record.metadata, block.getMetadata());
    }
    KwNameRef font = nullptr;
    if (block.getTextFont(font)) {
        x_record.flags |= kKwCharFlagTextFont;
        ReplaceRef(x_record.textFont, font);
    }
    if (block.getTextStyle(x_record.textStyle))
        x_record.flags |= kKwCharFlagTextStyle;
    if (block.getTextSize(x_record.textSize))
        x_record.flags |= kKwCharFlagTextSize;
    if (block.getFlag(kKwBlockFlagTextShift)) {
        x_record.flags1 |= kKwCharFlag1TextShift;
        x_record.textShift = block.getTextShift();
    }
    return true;
}

// The counterpart of KwBlockGetAttributesRecord: raised flags choose what is set, and the first
// failure stops the rest while leaving earlier changes in place. The record may lend its strings,
// as nothing here releases them.
bool KwBlockSetAttributesRecord(KwBlock& block, const KwCharacterStyleRecord& r) {
    bool ok = true;
    if (r.flags & kKwCharFlagTextColor) {
        KwBlockColor color = BlockColorFromPacked(r.textColor);
        ok = ok && block.setTextColor(&color);
    }
    if (r.flags & kKwCharFlagBackgroundColor) {
        KwBlockColor color = BlockColorFromPacked(r.backgroundColor);
        ok = ok && block.setBackgroundColor(&color);
    }
    if (r.flags & kKwCharFlagLinkText)
        ok = ok && block.setLinkText(r.linkText);
    if (r.flags & kKwCharFlagImageSource)
        ok = ok && block.setImageSource(r.imageSource);
    if (r.flags & kKwCharFlagMetadata)
        ok = ok && block.setMetadata(r.metadata);
    if (r.flags & kKwCharFlagTextFont)
        ok = ok && block.setTextFont(r.textFont);
    if (r.flags & kKwCharFlagTextStyle)
        ok = ok && block.setTextStyle(r.textStyle);
    if (r.flags & kKwCharFlagTextSize)
        ok = ok && block.setTextSize(r.textSize);
    if (r.flags1 & kKwCharFlag1TextShift)
        ok = ok && block.setTextShift(r.textShift);
    return ok;
}

// Gives the number of the next paragraph in a list, so it must be called for the paragraphs in
// order. Each depth has its own style and counter. At one numbered style, depths 0, 1, 1, 0, 1
// give 1, 1, 2, 2, 1.
int32_t KwListNumbering::next(uint32_t style, uint32_t depth, uint32_t list_index) {
    // Depth counts from 0, and anything deeper than 15 shares the last slot, which keeps the index
    // inside the arrays.
    depth = std::min<uint32_t>(depth, 15);
    if (style == 0) {
        if (!dirty)
            return 1;
        // Clearing the styles is enough to restart the counters: a depth whose style differs from
        // the next item's sets its counter to 0 below.
        std::fill(std::begin(styles), std::end(styles), 0);
        dirty = false;
        return 0;
    }
    if (dirty) {
        // An item ends the lists nested deeper than itself, so the next one down there starts at 1
        // again. At depth 15 the range is empty.
        std::fill(styles + depth + 1, std::end(styles), 0);
        dirty = false;
    }
    // Styles outside 4 to 8 carry no number. They leave the style and counter of their own depth
    // alone, so a bullet between two numbered items does not break the count: 1, bullet, 2.
    if (style < 4 || style > 8)
        return 0;
    // A change of numbered style at the same depth begins a new list.
    if (styles[depth] != style)
        counters[depth] = 0;
    styles[depth] = uint8_t(style);
    // An explicit index replaces the count and later items go on from it: index 5 gives 5, and the
    // next item without one gives 6.
    counters[depth] = list_index != 0 ? int32_t(list_index) : counters[depth] + 1;
    dirty = true;
    return counters[depth];
}

namespace {

// One walk: the defaults, the numbering and the event being built.
struct Walk {
    KwField* field;
    uint32_t flags;
    KwTextWalkCallback callback;
    void* context;
    KwParagraphStyleRecord default_paragraph;
    KwCharacterStyleRecord default_character;
    // One event is reused for the whole walk. Its records and the paragraph text it points to
    // change as the walk goes on, so a callback must take what it needs before returning.
    KwTextWalkEvent event;

    bool has(uint32_t flag) const { return (flags & flag) != 0; }

    // Releases the references in all four records, whichever way the walk ends, so the early
    // returns in walk need no cleanup.
    ~Walk() {
        KwParagraphStyleRecordClear(event.paragraphStyle);
        KwCharacterStyleRecordClear(event.characterStyle);
        KwParagraphStyleRecordClear(default_paragraph);
        KwCharacterStyleRecordClear(default_character);
    }

    // Without the effective flag or without a field the defaults stay blank, and the events then
    // carry just what the paragraphs and blocks set themselves.
    void prepareDefaults() {
        if (!has(kKwWalkEffective) || field == nullptr)
            return;
        KwParagraphStyleRecord& p = default_paragraph;
        p.layout = field->getTextAlign();
        p.switches = (field->getFlag(kKwFieldFlagVGrid) ? kKwParaSwitchVGrid : 0) |
                     (field->getFlag(kKwFieldFlagHGrid) ? kKwParaSwitchHGrid : 0) |
                     (field->getFlag(kKwFieldFlagDontWrap) ? kKwParaSwitchDontWrap : 0);
        p.firstIndent = field->getFirstIndent();
        // Lent by the field: the record takes a plain pointer, but nothing may write to these
        // stops or free them.
        p.tabStops = const_cast<uint16_t*>(field->getTabStops(p.tabCount));
        KwColor color;
        KwStringRef name = nullptr;
        field->getEffectiveSlotColor(kKwFieldColorBorder, color, name);
        p.borderColor = PackedFromColor(color);
        KwCharacterStyleRecord& c = default_character;
        field->getEffectiveSlotColor(kKwFieldColorForeground, color, name);
        // The 0xFF on top matches what PackedFromBlockColor produces. Without it a block that sets
        // the default colour explicitly would compare as different and split a run.
        c.textColor = 0xFF000000u | PackedFromColor(color);
        ReplaceRef(c.linkText, kKwEmptyString);
        ReplaceRef(c.imageSource, kKwEmptyString);
        ReplaceRef(c.metadata, kKwEmptyString);
        KwNameRef font = nullptr;
        field->getEffectiveFont(font, c.textSize, c.textStyle);
        ReplaceRef(c.textFont, font);
    }

    // The callback's false travels up through walkRuns and walk and ends the whole walk.
    bool send(KwTextWalkEventKind kind) { return callback(context, kind, event); }

    // The character record of a block: the default with the block's attributes over it.
    bool characterRecord(const KwBlock& block, KwCharacterStyleRecord& x_record) {
        // Clearing first drops what the last block left behind. The result tells whether the block
        // adds anything of its own to the default.
        KwCharacterStyleRecordClear(x_record);
        KwCharacterStyleRecordCopy(default_character, x_record);
        return KwBlockGetAttributesRecord(block, x_record);
    }

    bool walkRuns(KwParagraph* paragraph, int32_t start, int32_t end);
    bool walk(KwParagraph* first, int32_t start, int64_t end);
};

// The blocks form a ring, so coming back to first means that no block with text follows; the
// answer is then null instead of starting over.
KwBlock* NextNonEmpty(KwBlock* block, KwBlock* first) {
    for (KwBlock* next = block->nextBlock(); next != first; next = next->nextBlock())
        if (next->getLength() != 0)
            return next;
    return nullptr;
}

// Sends the text of one paragraph between start and end, both counted within it. Blocks are joined
// into one run until the style changes, a line ends or the range does.
bool Walk::walkRuns(KwParagraph* paragraph, int32_t start, int32_t end) {
    KwBlock* first = paragraph->getBlocks();
    if (first == nullptr)
        return true;
    KwBlock* block = first;
    // Looks for the block where the range begins. It stops at the last block at the latest, so the
    // loop below has a block to work on even if the paragraph has no text.
    while ((block->getEnd() < start || block->getLength() == 0) && !block->isLastBlock())
        block = block->nextBlock();
    KwLine* line = nullptr;
    KwLine* first_line = paragraph->getLines();
    // Wrap points are known just from the paragraph's lines. Without them line stays null and no
    // break is sent.
    if (has(kKwWalkLineBreaks) && first_line != nullptr) {
        line = first_line;
        while (line->getLastBlock() != nullptr && line->getLastBlock()->getEnd() < start &&
               line->nextLine() != first_line)
            line = line->nextLine();
    }
    KwStringRef text = paragraph->getText();
    KwCharacterStyleRecord next_record;
    bool ok = true;
    for (;;) {
        // The run may begin inside the block: for a block over 0 to 10 and a range from 3 to 7,
        // run_start is 3 and the length is 7 until it is cut to the range below.
        int32_t run_start = std::max(block->getIndex(), start);
        int32_t run_length = block->getEnd() - run_start;
        if (has(kKwWalkCharacterStyles) && block->getLength() != 0)
            event.hasCharacterStyle = characterRecord(*block, event.characterStyle);
        bool more = false, line_break = false;
        // Stretches the run over the following blocks. It ends at a line's last block, at the end
        // of the range or the blocks, or before a block with another style.
        for (;;) {
            KwBlock* next = NextNonEmpty(block, first);
            more = block->getEnd() < end && next != nullptr;
            // The line's end is tested before the style, because a break has to be sent there even
            // when the next block looks the same. After the last line, line becomes null and no
            // more breaks are found.
            if (line != nullptr && block == line->getLastBlock()) {
                line_break = true;
                line = line->nextLine() != first_line ? line->nextLine() : nullptr;
                break;
            }
            if (!more)
                break;
            // If the caller wants no character styles, blocks are joined whatever they look like.
            if (block->getLength() != 0 && has(kKwWalkCharacterStyles)) {
                bool same;
                // With effective styles the finished values are compared, so an attribute that
                // merely repeats the default does not split the run. Otherwise the blocks' own
                // attributes are compared directly.
                if (has(kKwWalkEffective)) {
                    characterRecord(*next, next_record);
                    same = KwCharacterStyleRecordValuesEqual(next_record, event.characterStyle);
                } else {
                    same = next->sameAs(*block, true);
                }
                if (!same)
                    break;
            }
            run_length = next->getEnd() - run_start;
            block = next;
        }
        // Cuts the run to the range: in the example of 3 to 7 the length falls from 7 to 4. It
        // cannot go below 0, even for a range that ends before it starts.
        run_length = std::max(0, std::min(run_length, end - run_start));
        bool soft_break = false;
        // A vertical tab at the end of a line is the break itself, so it is taken off the run and
        // sent as a line break event. If breaks are not asked for, it stays in the text.
        if (line_break && run_length > 0 &&
            KwStringGetCharAtIndex(text, uindex_t(run_start + run_length - 1)) ==
                kKwCharVerticalTab) {
            run_length--;
            soft_break = true;
        }
        event.start = run_start;
        event.length = run_length;
        // The text goes out before its break. A plain wrap is reported if more text follows in the
        // range, whereas a vertical tab counts as a break even at the end.
        if (!send(KwStringIsNative(text) ? kKwWalkNativeRun : kKwWalkUnicodeRun) ||
            (line_break && (more || soft_break) && !send(kKwWalkLineBreak))) {
            ok = false;
            break;
        }
        if (!more)
            break;
        block = block->nextBlock();
    }
    KwCharacterStyleRecordClear(next_record);
    return ok;
}

// Walks from the paragraph that holds start and sends begin, runs and end for each one. From there
// on start and end are counted within the current paragraph, and end is moved back as each one is
// passed.
bool Walk::walk(KwParagraph* first, int32_t start, int64_t end) {
    if (first == nullptr)
        return true;
    KwParagraph* paragraph = first;
    if (start != 0) {
        int32_t relative = start;
        paragraph = KwFieldLocateParagraph(first, relative);
        // end shifts by as much as start did. With paragraphs "abc" and "defg" and a range of 5 to
        // 7, a relative start of 1 turns end into 3, which is "ef" in the second.
        end -= int64_t(start) - relative;
        start = relative;
    }
    prepareDefaults();
    KwListNumbering numbering;
    // Paragraphs before the range are counted without being sent, so that a list that began
    // earlier goes on with the right number.
    if (has(kKwWalkListNumbers) && start == 0)
        for (KwParagraph* each = first; each != paragraph; each = each->nextParagraph())
            numbering.next(each->getListStyle(), each->getListDepth(), each->getListIndex());
    // An empty range in a paragraph without attributes sends no events. With attributes the
    // paragraph is still sent, so its style can travel without text.
    if (start == end && !paragraph->hasAttributes())
        return true;
    event.isFirst = true;
    for (;;) {
        int32_t length = paragraph->getLength();
        // The separator after a paragraph takes one position. For "abc" followed by "de", an end
        // of 3 stops in the first paragraph, while 4 goes on to the second. Meeting first again
        // marks the end of the ring, however large end is.
        event.isLast = length >= end || paragraph->nextParagraph() == first;
        event.text = paragraph->getText();
        event.listNumber = 0;
        if (has(kKwWalkListNumbers) && start == 0)
            event.listNumber = numbering.next(paragraph->getListStyle(),
                                              paragraph->getListDepth(),
                                              paragraph->getListIndex());
        // The records are rebuilt for each paragraph from the defaults, so nothing of the last one
        // shows through. hasParagraphStyle tells whether the paragraph has attributes itself, even
        // if the record was not asked for.
        if (has(kKwWalkParagraphs)) {
            KwParagraphStyleRecordClear(event.paragraphStyle);
            event.hasParagraphStyle = paragraph->hasAttributes();
            if (has(kKwWalkParagraphStyles)) {
                // The defaults must go in first, because the paragraph's attributes are laid over
                // them.
                KwParagraphStyleRecordCopy(default_paragraph, event.paragraphStyle);
                KwParagraphGetAttributesRecord(*paragraph, event.paragraphStyle);
            }
            KwCharacterStyleRecordClear(event.characterStyle);
            KwCharacterStyleRecordCopy(default_character, event.characterStyle);
            event.hasCharacterStyle = false;
            event.start = event.length = 0;
            if (!send(kKwWalkParagraphBegin))
                return false;
        }
        // A paragraph without text has no runs, just its begin and end.
        if (has(kKwWalkRuns) && length != 0 &&
            !walkRuns(paragraph, start, int32_t(std::min<int64_t>(end, INT32_MAX))))
            return false;
        if (has(kKwWalkParagraphs) && !send(kKwWalkParagraphEnd))
            return false;
        if (event.isLast)
            return true;
        event.isFirst = false;
        start = 0;
        // Takes off the paragraph and its separator: for "abc" an end of 6 becomes 2 in the next
        // one, whose start is 0.
        end -= int64_t(length) + 1;
        paragraph = paragraph->nextParagraph();
    }
}

} // namespace

// Negative positions count as 0. field may be null: then no defaults are read and the paragraphs
// are walked with their own attributes. True means that the walk ran through, false that the
// callback stopped it.
bool KwTextWalk(KwField* field, uint32_t flags, KwParagraph* first, int32_t start, int32_t end,
                KwTextWalkCallback callback, void* context) {
    Walk walk{field, flags, callback, context, {}, {}, {}};
    return walk.walk(first, std::max(start, 0), std::max(end, 0));
}

bool KwField::walkParagraphs(uint32_t flags, KwParagraph* first, int32_t start, int32_t end,
                             KwTextWalkCallback callback, void* context) {
    return KwTextWalk(this, flags, first, start, end, callback, context);
}

// Also false, with no event sent, when the card has no paragraphs to resolve.
bool KwField::walkCardParagraphs(uint32_t flags, uint32_t card_id, int32_t start, int32_t end,
                                 KwTextWalkCallback callback, void* context) {
    KwParagraph* first = resolveParagraphs(card_id);
    if (first == nullptr)
        return false;
    return walkParagraphs(flags, first, start, end, callback, context);
}
