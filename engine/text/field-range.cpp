// The walkers over a range of a field's text and the dispatch of range properties to the field's
// chunk rows.
#include "text/field-range.h"
#include "text/field-range-rows.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "objects/object-properties.h"
#include "text/field-selection.h"
#include "text/field.h"
#include "text/paragraph.h"

#include <algorithm>

// The cast is unchecked, so the target must be a KwFieldRangeTarget whose object really is a
// KwField.
KwField& KwFieldOfRangeTarget(const void* target) {
    return static_cast<KwField&>(*KwFieldRangeOfTarget(target).object);
}

namespace {

// Looks the property up twice at most: first among rows of the chunk type the caller asked for,
// then among the other type. A paragraph property named on a character range is therefore still
// found, and where both types have a row, whole_lines decides which one wins.
const KwPropertyInfo* FindRangeRow(const KwField& field, uint32_t property, bool whole_lines,
                                   bool effective, bool keyed) {
    uint32_t preferred = whole_lines ? kKwChunkRowParagraphs : kKwChunkRowCharacters;
    uint32_t other = whole_lines ? kKwChunkRowCharacters : kKwChunkRowParagraphs;
    const KwPropertyInfo* row = KwObjectPropertyInfoLookup(field.getPropertyTable(), property,
                                                           preferred, effective, keyed);
    return row != nullptr ? row
                          : KwObjectPropertyInfoLookup(field.getPropertyTable(), property, other,
                                                       effective, keyed);
}

// A null name and an empty name both mean the property has no key, so the callers pass a null
// index on to the target in either case.
bool IsKeyed(KwNameRef index) {
    return index != nullptr && !KwNameIsEmpty(index);
}

} // namespace

// Writes r_value on success alone; after a false return it is as the caller left it and the error
// is in ctxt.
bool KwFieldGetRangeProperty(KwExecContext& ctxt, KwField& field, uint32_t part, int32_t start,
                             int32_t finish, bool whole_lines, uint32_t property, KwNameRef index,
                             bool effective, KwExecValue& r_value) {
    bool keyed = IsKeyed(index);
    const KwPropertyInfo* row = FindRangeRow(field, property, whole_lines, effective, keyed);
    if (row == nullptr || row->getter == nullptr) {
        Kwexecutionerrors.addAt(kKwExecErrorPropertyNotGettable, 0, 0);
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    // The row's getter receives the address of this local, so the target is valid just for the
    // duration of the fetch. The getter reports differing values across the range by setting mixed
    // on it.
    KwFieldRangeTarget target{&field, part, keyed ? index : nullptr, start, finish, false};
    KwExecValue value;
    KwExecFetchProperty(ctxt, *row, &target, value);
    if (ctxt.hasError())
        return false;
    // A mixed range answers the word "mixed" in place of whatever the getter produced, so the
    // fetched value is released before it is overwritten; otherwise it would leak.
    if (target.mixed) {
        KwExecValueRelease(value);
        KwStringRef mixed = nullptr;
        if (!KwStringCreateWithCString("mixed", mixed)) {
            ctxt.setStatus(kKwExecStatusError);
            return false;
        }
        KwExecValueSetValueRef(value, mixed);
    }
    r_value = value;
    return true;
}

bool KwFieldSetRangeProperty(KwExecContext& ctxt, KwField& field, uint32_t part, int32_t start,
                             int32_t finish, bool whole_lines, uint32_t property, KwNameRef index,
                             bool effective, KwExecValue& x_value) {
    bool keyed = IsKeyed(index);
    const KwPropertyInfo* row = FindRangeRow(field, property, whole_lines, effective, keyed);
    if (row == nullptr || row->setter == nullptr) {
        // x_value belongs to this function from the call on, so the path that never reaches
        // KwExecStoreProperty has to release it here.
        KwExecValueRelease(x_value);
        Kwexecutionerrors.addAt(kKwExecErrorPropertyNotSettable, 0, 0);
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    KwFieldRangeTarget target{&field, part, keyed ? index : nullptr, start, finish, false};
    KwExecStoreProperty(ctxt, *row, &target, x_value);
    return !ctxt.hasError();
}

// --- walkers ---

KwParagraph* KwFieldRangeFirstParagraph(KwField& field, uint32_t part, int32_t& x_start,
                                        int32_t& x_finish, int32_t* r_number) {
    // Turns offsets into the whole part into offsets into the paragraph holding x_start, by taking
    // off each paragraph passed. With paragraphs "abc" and "de", start 5 and finish 6 become 1 and
    // 2 and the number is 2. x_finish is not clamped: a value beyond the paragraph's length tells
    // the caller that the range runs on into the next one.
    KwParagraph* first = field.resolveParagraphs(part);
    if (first == nullptr)
        return nullptr;
    KwParagraph* paragraph = first;
    int32_t number = 1;
    x_start = std::max(x_start, 0);
    for (;;) {
        paragraph->ensureBlock();
        int32_t length = paragraph->getLength();
        // The extra one is the paragraph break. In "abc", start 3 still belongs to this paragraph,
        // at its end, while start 4 is offset 0 of the next.
        if (x_start < length + 1)
            break;
        // The paragraphs form a ring, so meeting the first again marks the last one. A start
        // beyond all the text collapses to an empty range at the end of that paragraph.
        if (paragraph->nextParagraph() == first) {
            x_start = x_finish = length;
            break;
        }
        x_start -= length + 1;
        x_finish -= length + 1;
        paragraph = paragraph->nextParagraph();
        number++;
    }
    if (r_number != nullptr)
        *r_number = number;
    return paragraph;
}

void KwFieldRangeVisitParagraphs(
    KwField& field, uint32_t part, int32_t start, int32_t finish,
    const std::function<bool(KwParagraph&, int32_t start, int32_t finish)>& visit) {
    // The first paragraph is visited even when the range is empty. The visitor gets offsets
    // relative to its paragraph, and its finish can exceed the paragraph's length, so it must
    // clamp where that matters. For "abc" and "de" with range 1 to 6, the visits get 1 to 6, then
    // 0 to 2.
    KwParagraph* paragraph = KwFieldRangeFirstParagraph(field, part, start, finish);
    if (paragraph == nullptr)
        return;
    // The walk may begin in the middle of the ring, so its end is recognised by the head of the
    // list and not by the paragraph it started from.
    KwParagraph* list = field.resolveParagraphs(part);
    for (;;) {
        paragraph->ensureBlock();
        if (!visit(*paragraph, start, finish))
            return;
        start = 0;
        // The length is read after the visit, so a visitor must neither change the paragraph's
        // text length nor destroy the paragraph; the remaining offsets would no longer match.
        finish -= paragraph->getLength() + 1;
        paragraph = paragraph->nextParagraph();
        // A finish of exactly 0 means the range ended with the previous paragraph's break, so the
        // next paragraph is left out.
        if (finish <= 0 || paragraph == list)
            return;
    }
}

void KwFieldRangeVisitBlocks(KwField& field, uint32_t part, int32_t start, int32_t finish,
                             const std::function<bool(KwBlock&)>& visit) {
    bool first_paragraph = true;
    KwFieldRangeVisitParagraphs(
        field, part, start, finish, [&](KwParagraph& paragraph, int32_t from, int32_t to) {
            KwBlock* first = paragraph.getBlocks();
            // The range can begin inside a block in the first paragraph alone; later paragraphs
            // start at offset 0 and so at their first block. Blocks are passed whole, even if the
            // range covers just part of them.
            KwBlock* block = first_paragraph ? paragraph.findBlock(from, false, false) : first;
            first_paragraph = false;
            while (block != nullptr) {
                if (!visit(*block))
                    return false;
                KwBlock* next = block->nextBlock();
                // Blocks form a ring too. A block starting exactly at the end of the range lies
                // outside it.
                if (next == first || next->getIndex() >= to)
                    break;
                block = next;
            }
            return true;
        });
}

// --- characters and code units ---

bool KwFieldCharactersBefore(KwField& field, uint32_t part, int32_t position, int32_t& r_count) {
    // The walker rewrites both offsets, so it works on copies; afterwards start is the offset
    // within the paragraph found. If "e" plus a combining accent (two units) forms the first
    // paragraph, position 3 is the start of the second and the count is 2: one character and one
    // break.
    int32_t start = position, finish = position;
    KwParagraph* paragraph = KwFieldRangeFirstParagraph(field, part, start, finish);
    if (paragraph == nullptr)
        return false;
    int64_t count = 0;
    KwParagraph* each = field.resolveParagraphs(part);
    for (; each != paragraph; each = each->nextParagraph()) {
        KwRange characters = {};
        if (!KwStringUnmapIndices(each->getText(), kKwCharUnitGrapheme, 0,
                                  uindex_t(each->getLength()), characters))
            return false;
        count += int64_t(characters.length) + 1;
    }
    KwRange characters = {};
    if (!KwStringUnmapIndices(paragraph->getText(), kKwCharUnitGrapheme, 0, uindex_t(start),
                              characters))
        return false;
    // The sum is kept in 64 bits and capped, so it cannot wrap to a negative count.
    r_count = int32_t(std::min<int64_t>(count + characters.length, INT32_MAX));
    return true;
}

// The reverse of KwFieldCharactersBefore: characters go down by each paragraph's graphemes plus
// one while the position goes up by its code units plus one. In the example there, character 2
// leads back to position 3. If a mapping fails, the answer is the start of the paragraph reached.
int32_t KwFieldPositionOfCharacter(KwField& field, uint32_t part, int32_t character) {
    KwParagraph* first = field.resolveParagraphs(part);
    int64_t position = 0;
    KwParagraph* paragraph = first;
    for (;;) {
        KwRange characters = {};
        KwStringRef text = paragraph->getText();
        uindex_t length = uindex_t(paragraph->getLength());
        if (!KwStringUnmapIndices(text, kKwCharUnitGrapheme, 0, length, characters))
            return int32_t(position);
        // The last paragraph takes any count that is left, and the clamp below turns an excess
        // into its end and a negative count into its start.
        if (character <= int32_t(characters.length) || paragraph->nextParagraph() == first) {
            KwRange units = {};
            uindex_t wanted = uindex_t(std::clamp(character, 0, int32_t(characters.length)));
            if (!KwStringMapIndices(text, kKwCharUnitGrapheme, 0, wanted, units))
                return int32_t(position);
            return int32_t(std::min<int64_t>(position + units.length, INT32_MAX));
        }
        character -= int32_t(characters.length) + 1;
        position += int64_t(length) + 1;
        paragraph = paragraph->nextParagraph();
    }
}

// --- writes ---

namespace {

// The bracket around a write: the selection and scroll a layout change must keep, and whether the
// paragraphs written are the ones the field shows.
class RangeChange {
  public:
    // Must be constructed before the first block or paragraph is changed, so that the selection is
    // read and cleared while the old layout still stands. The layout flag governs the selection
    // alone; a visible field is laid out again either way.
    RangeChange(KwField& field, bool layout, uint32_t part) : field_(field) {
        visible_ = field.getOpenCount() != 0 &&
                   field.resolveParagraphs(part) == field.getParagraphs();
        if (visible_ && layout && Kwselectionfield.refersTo(&field)) {
            holds_selection_ = field.getSelectionRange(false, selection_start_, selection_end_);
            if (holds_selection_)
                field.clearSelection(false, true);
        }
    }
    // Runs after the whole walk, also when an error cut it short. The layout comes first because
    // the selection is set against the new lines. The saved offsets are reused unchanged, which
    // relies on the write leaving the text itself alone.
    ~RangeChange() {
        if (!visible_)
            return;
        field_.relayout(KwField::Relayout::kKeepScroll);
        if (holds_selection_)
            field_.takeSelection(selection_start_, selection_end_, false, false);
    }

  private:
    KwField& field_;
    bool visible_ = false;
    bool holds_selection_ = false;
    int32_t selection_start_ = 0;
    int32_t selection_end_ = 0;
};

} // namespace

void KwParagraphSetBlocksInRange(KwParagraph& paragraph, int32_t start, int32_t finish,
                                 const std::function<void(KwBlock&)>& setter) {
    int32_t length = paragraph.getLength();
    start = std::clamp(start, 0, length);
    finish = std::clamp(finish, start, length);
    // An empty range inside text names no characters; an empty paragraph's block is its style.
    if (start == finish && length != 0)
        return;
    // Merging can remove blocks, so it has to come before findBlock and not after.
    paragraph.mergeBlocks();
    KwBlock* block = paragraph.findBlock(start, false, false);
    bool split = false;
    while (block != nullptr) {
        // The split isolates the covered characters. For a block over 0 to 10 and range 3 to 6,
        // this step moves on to the part from 3, the next cuts that at 6, and the setter touches
        // just 3 to 6.
        if (block->getIndex() < start) {
            block = block->split(start);
            split = true;
            if (block == nullptr)
                break;
        }
        if (block->getEnd() > finish && block->split(finish) != nullptr)
            split = true;
        setter(*block);
        // An open block already holds a font, which the setter may have made stale.
        if (block->isOpen())
            block->recomputeFont(paragraph.getFieldFont());
        KwBlock* next = block->nextBlock();
        // For an empty paragraph start and finish are both 0, so the loop ends here after its
        // single block.
        if (block->getEnd() >= finish || next == paragraph.getBlocks())
            break;
        block = next;
    }
    paragraph.markBlocksChanged(split);
    // Lines point at blocks: an open paragraph is laid out again before anything reads them.
    if (paragraph.isOpen())
        paragraph.layout();
}

void KwFieldRangeSetBlocks(KwExecContext& ctxt, KwField& field, bool layout, uint32_t part,
                           int32_t start, int32_t finish,
                           const std::function<void(KwBlock&)>& setter) {
    // Declared ahead of the walk so that its destructor lays the field out once, after the last
    // paragraph.
    RangeChange change(field, layout, part);
    KwFieldRangeVisitParagraphs(
        field, part, start, finish, [&](KwParagraph& paragraph, int32_t from, int32_t to) {
            int32_t length = paragraph.getLength();
            if (from < length + 1) {
                paragraph.setOwner(&field);
                KwParagraphSetBlocksInRange(paragraph, from, std::min(to, length), setter);
            }
            // An error stops the walk, but paragraphs already written keep their new values.
            return !ctxt.hasError();
        });
}

void KwFieldRangeSetParagraphs(KwExecContext& ctxt, KwField& field, bool layout, uint32_t part,
                               int32_t start, int32_t finish,
                               const std::function<void(KwParagraph&)>& setter) {
    // The setter applies to whole paragraphs: touching one at any offset is enough, so the offsets
    // are ignored below.
    RangeChange change(field, layout, part);
    KwFieldRangeVisitParagraphs(field, part, start, finish, [&](KwParagraph& paragraph, int32_t,
                                                                 int32_t) {
        paragraph.setOwner(&field);
        paragraph.mergeBlocks();
        setter(paragraph);
        // A setter that clears a value may leave the attributes with nothing in them, so this has
        // to follow it.
        paragraph.freeAttributesIfEmpty();
        paragraph.markBlocksChanged(false);
        if (paragraph.isOpen())
            paragraph.layout();
        return !ctxt.hasError();
    });
}

// --- the optional numbers and booleans of range rows ---

namespace {
// Null, the null constant and the empty string count as empty. A number 0 or a false does not, and
// goes on to conversion.
bool IsEmptyValue(KwValueRef value) {
    return value == nullptr || value == kKwNull ||
           (KwValueGetTypeCode(value) == kKwValueTypeCodeString &&
            KwStringIsEmpty(static_cast<KwStringRef>(value)));
}
} // namespace

bool KwFieldRangeReadOptionalInt(KwExecContext& ctxt, KwValueRef value, int32_t minimum,
                                 int32_t maximum, bool& r_has, int32_t& r_number) {
    // The outputs are reset first, so a failed read leaves no earlier number behind.
    r_has = false;
    r_number = 0;
    if (IsEmptyValue(value))
        return true;
    double real = 0;
    if (!ctxt.convertToReal(value, real)) {
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    // The bounds are tested on the real, before the cast, so 70000000000 is refused instead of
    // overflowing int32_t. The cast then drops a fraction: 2.7 is stored as 2.
    if (real < minimum || real > maximum) {
        ctxt.throwError(kKwExecErrorPropertyOutOfRange);
        return false;
    }
    r_has = true;
    r_number = int32_t(real);
    return true;
}

bool KwFieldRangeReadOptionalBool(KwExecContext& ctxt, KwValueRef value, bool& r_has,
                                  bool& r_on) {
    r_has = false;
    r_on = false;
    if (IsEmptyValue(value))
        return true;
    if (!ctxt.convertToBool(value, r_on)) {
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    // Set last, so r_has stays false when the conversion fails.
    r_has = true;
    return true;
}

bool KwFieldRangeAnswerInt(bool has, int32_t number, KwValueRef& r_value) {
    // A null r_value with a true return means empty; with a false return it means the number could
    // not be created.
    r_value = nullptr;
    if (!has)
        return true;
    KwNumberRef answer = nullptr;
    if (!KwNumberCreateWithInteger(number, answer))
        return false;
    r_value = answer;
    return true;
}

void KwFieldRangeAnswerBool(bool has, bool on, KwValueRef& r_value) {
    // The shared constants are retained so that the caller can release this answer like a newly
    // created one.
    r_value = has ? KwValueRetain(on ? kKwTrue : kKwFalse) : nullptr;
}
