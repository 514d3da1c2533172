// The Interface module's found and selected text functions: the found text box, and the selection
// of the field that holds it or of a field or button given, as a chunk, a line chunk or its text.
#include "text/exec-interface-text-queries.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/stack-base.h"
#include "stacks/card.h"
#include "text/field-range.h"
#include "text/field-selection.h"
#include "text/field.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <string>

namespace {

bool Empty(KwStringRef& r_value) {
    r_value = static_cast<KwStringRef>(KwValueRetain(kKwEmptyString));
    return true;
}

// "field 3", or "card field 3" for a card's own field in a stack addressed by card and
// background; false when the number cannot be read.
bool DescribeField(KwField& field, std::string& r_text) {
    // Its number among the fields of the card it shows on, in layer order.
    auto* card = static_cast<KwCard*>(field.getCard(0));
    uint32_t number = 0;
    if (card == nullptr ||
        !card->getObjectNumber(kKwObjectTypeField, kKwQualifierNone, &field, number, false))
        return false;
    KwObject* owner = field.getOwner();
    KwObjectHandle stack = field.getStack();
    auto* base = static_cast<KwStackBase*>(stack.getObject());
    bool card_field = owner != nullptr && owner->getType() == kKwObjectTypeCard &&
                      base != nullptr && base->isHyperCardAddressing();
    r_text = (card_field ? "card field " : "field ") + std::to_string(number);
    return true;
}

bool Answer(const std::string& text, KwStringRef& r_value) {
    return KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                         uindex_t(text.size()), r_value);
}

// The lines [s, e) touches, 1-based: the first paragraph whose running end passes s, and the last
// one the range reaches into.
void LineRange(KwField& field, int32_t start, int32_t end, int32_t& r_first, int32_t& r_last) {
    int64_t sum = 0;
    int32_t line = 0;
    r_first = r_last = 0;
    KwForEachInRing(field.getParagraphs(), [&](KwParagraph* paragraph) {
        bool before_end = sum < end || r_first == 0;
        line++;
        sum += paragraph->getLength() + 1;
        if (r_first == 0 && sum > start)
            r_first = line;
        if (r_first != 0 && before_end)
            r_last = line;
    });
}

enum : int { kLocation = -1, kChunk = 0, kLine = 1, kText = 2, kField = 3 };

// "x,y": the window position of the character and the top of its line; empty for a closed field.
bool Location(KwField& field, int32_t position, KwStringRef& r_value) {
    int32_t relative = position;
    KwParagraph* paragraph =
        field.getOpenCount() != 0 ? field.findParagraph(relative) : nullptr;
    int32_t fixed = field.getFlag(kKwFieldFlagFixedLineHeight) ? field.getFixedHeight() : 0;
    int32_t y = 0, x = 0;
    if (paragraph == nullptr || !paragraph->getIndexPosition(relative, fixed, y, x))
        return Empty(r_value);
    return Answer(std::to_string(field.getContentLeft() + x) + "," +
                      std::to_string(field.getContentTop() + field.getParagraphY(paragraph) + y),
                  r_value);
}

// The range [start, end) of the field's shown text described as which asks.
bool Describe(KwField& field, int32_t start, int32_t end, int which, KwStringRef& r_value) {
    if (which == kLocation)
        return Location(field, start, r_value);
    if (which == kText) {
        KwStringRef whole = nullptr;
        if (!field.copyPlainText(0, whole))
            return false;
        bool copied = KwStringCopySubstring(whole, uindex_t(start), uindex_t(end - start), r_value);
        KwValueRelease(whole);
        return copied;
    }
    std::string owner;
    if (!DescribeField(field, owner))
        return false;
    if (which == kField)
        return Answer(owner, r_value);
    if (which == kChunk) {
        // Described in characters, which a code unit range of combining text outnumbers.
        int32_t first = 0, last = 0;
        if (!KwFieldCharactersBefore(field, 0, start, first) ||
            !KwFieldCharactersBefore(field, 0, end, last))
            return false;
        return Answer("char " + std::to_string(first + 1) + " to " + std::to_string(last) +
                          " of " + owner,
                      r_value);
    }
    int32_t first, last;
    LineRange(field, start, end, first, last);
    std::string lines = first == last ? "line " + std::to_string(first)
                                      : "line " + std::to_string(first) + " to " +
                                            std::to_string(last);
    return Answer(lines + " of " + owner, r_value);
}

bool SelectionOf(KwField& field, int which, KwStringRef& r_value) {
    int32_t start = 0, end = 0;
    if (!field.getSelectionRange(false, start, end))
        return Empty(r_value);
    return Describe(field, start, end, which, r_value);
}

void FoundText(int which, KwStringRef& r_value) {
    KwField* field = KwFieldFromObject(Kwfoundfield.getObject());
    int32_t start = 0, end = 0;
    if (field == nullptr || field->getOpenCount() == 0 ||
        !field->getFoundRange(false, false, start, end) ||
        !Describe(*field, start, end, which, r_value))
        Empty(r_value);
}

bool OfActiveField(int which, KwStringRef& r_value) {
    KwField* field = KwFieldFromObject(Kwselectionfield.getObject());
    return field != nullptr ? SelectionOf(*field, which, r_value) : Empty(r_value);
}

// A button's selected menu item has no selection in this build's buttons.
bool OfObject(KwExecContext& ctxt, KwObject* object, int which, KwStringRef& r_value) {
    KwObjectTypeCode type = object->getType();
    if (type != kKwObjectTypeButton && type != kKwObjectTypeField) {
        ctxt.throwError(kKwExecErrorSelectedNotText);
        return false;
    }
    if (type == kKwObjectTypeButton)
        return Empty(r_value);
    auto* field = static_cast<KwField*>(object);
    if (!Kwselectionfield.refersTo(field))
        return Empty(r_value);
    return SelectionOf(*field, which, r_value);
}

// What a point of a field's text is asked as: the character, the word, the character as a chunk
// ("char 3 of field 1"), the word as a chunk ("char 3 to 7 of field 1") or the line as a chunk.
enum class PointQuery { kChar, kWord, kCharChunk, kWordChunk, kLine };

bool AtPoint(KwField* field, int32_t x, int32_t y, PointQuery query, KwStringRef& r_value) {
    if (field == nullptr)
        return Empty(r_value);
    bool line = query == PointQuery::kLine;
    bool word = query == PointQuery::kWord || query == PointQuery::kWordChunk;
    int32_t start = 0, end = 0;
    if (!field->locateChunk(x, y, line, word, true, start, end))
        return Empty(r_value); // the point lies beyond the text
    switch (query) {
    case PointQuery::kChar:
    case PointQuery::kWord:
        return Describe(*field, start, end, kText, r_value);
    case PointQuery::kWordChunk:
        return Describe(*field, start, end, kChunk, r_value);
    case PointQuery::kLine:
        return Describe(*field, start, end, kLine, r_value);
    case PointQuery::kCharChunk:
        break;
    }
    std::string owner;
    int32_t before = 0;
    if (!DescribeField(*field, owner) || !KwFieldCharactersBefore(*field, 0, start, before))
        return false;
    return Answer("char " + std::to_string(before + 1) + " of " + owner, r_value);
}

bool AtClick(PointQuery query, KwStringRef& r_value) {
    int32_t x = 0, y = 0;
    KwField::getClickPoint(x, y);
    return AtPoint(KwFieldFromObject(Kwclickfield.getObject()), x, y, query, r_value);
}

// The field under the mouse: the mouse stack's current card's control under the pointer.
KwField* MouseField() {
    KwObject* stack = Kwmousestack.getObject();
    auto* card = static_cast<KwCard*>(stack != nullptr ? stack->getCard(0) : nullptr);
    return KwFieldFromObject(card != nullptr ? card->getMouseFocusedControl() : nullptr);
}

bool AtMouse(PointQuery query, KwStringRef& r_value) {
    int32_t x = 0, y = 0;
    KwField::getMousePoint(x, y);
    return AtPoint(MouseField(), x, y, query, r_value);
}

} // namespace

void KwInterfaceEvalClickChar(KwExecContext&, KwStringRef& r_value) {
    AtClick(PointQuery::kChar, r_value);
}
void KwInterfaceEvalClickText(KwExecContext&, KwStringRef& r_value) {
    AtClick(PointQuery::kWord, r_value);
}
void KwInterfaceEvalClickCharChunk(KwExecContext&, KwStringRef& r_value) {
    AtClick(PointQuery::kCharChunk, r_value);
}
void KwInterfaceEvalClickChunk(KwExecContext&, KwStringRef& r_value) {
    AtClick(PointQuery::kWordChunk, r_value);
}
void KwInterfaceEvalClickLine(KwExecContext&, KwStringRef& r_value) {
    AtClick(PointQuery::kLine, r_value);
}
void KwInterfaceEvalClickField(KwExecContext&, KwStringRef& r_value) {
    KwField* field = KwFieldFromObject(Kwclickfield.getObject());
    std::string text;
    if (field == nullptr)
        Empty(r_value);
    else if (DescribeField(*field, text))
        Answer(text, r_value);
}
void KwInterfaceEvalMouseChar(KwExecContext&, KwStringRef& r_value) {
    AtMouse(PointQuery::kChar, r_value);
}
void KwInterfaceEvalMouseText(KwExecContext&, KwStringRef& r_value) {
    AtMouse(PointQuery::kWord, r_value);
}
void KwInterfaceEvalMouseCharChunk(KwExecContext&, KwStringRef& r_value) {
    AtMouse(PointQuery::kCharChunk, r_value);
}
void KwInterfaceEvalMouseChunk(KwExecContext&, KwStringRef& r_value) {
    AtMouse(PointQuery::kWordChunk, r_value);
}
void KwInterfaceEvalMouseLine(KwExecContext&, KwStringRef& r_value) {
    AtMouse(PointQuery::kLine, r_value);
}

void KwInterfaceEvalSelectedField(KwExecContext&, KwStringRef& r_value) {
    OfActiveField(kField, r_value);
}

bool KwInterfaceEvalSelectedChunk(KwExecContext&, KwStringRef& r_value) {
    return OfActiveField(kChunk, r_value);
}

bool KwInterfaceEvalSelectedLine(KwExecContext&, KwStringRef& r_value) {
    return OfActiveField(kLine, r_value);
}

bool KwInterfaceEvalSelectedLoc(KwExecContext&, KwStringRef& r_value) {
    return OfActiveField(kLocation, r_value);
}

bool KwInterfaceEvalSelectedText(KwExecContext&, KwStringRef& r_value) {
    return OfActiveField(kText, r_value);
}

bool KwInterfaceEvalSelectedChunkOf(KwExecContext& ctxt, KwObject* object, uint32_t,
                                    KwStringRef& r_value) {
    return OfObject(ctxt, object, kChunk, r_value);
}

bool KwInterfaceEvalSelectedLineOf(KwExecContext& ctxt, KwObject* object, uint32_t,
                                   KwStringRef& r_value) {
    return OfObject(ctxt, object, kLine, r_value);
}

bool KwInterfaceEvalSelectedLocOf(KwExecContext& ctxt, KwObject* object, uint32_t,
                                  KwStringRef& r_value) {
    return OfObject(ctxt, object, kLocation, r_value);
}

bool KwInterfaceEvalSelectedTextOf(KwExecContext& ctxt, KwObject* object, uint32_t,
                                   KwStringRef& r_value) {
    return OfObject(ctxt, object, kText, r_value);
}

void KwInterfaceEvalFoundChunk(KwExecContext&, KwStringRef& r_value) {
    FoundText(kChunk, r_value);
}

void KwInterfaceEvalFoundLine(KwExecContext&, KwStringRef& r_value) {
    FoundText(kLine, r_value);
}

void KwInterfaceEvalFoundText(KwExecContext&, KwStringRef& r_value) {
    FoundText(kText, r_value);
}

void KwInterfaceEvalFoundField(KwExecContext&, KwStringRef& r_value) {
    FoundText(kField, r_value);
}

void KwInterfaceEvalFoundLoc(KwExecContext&, KwStringRef& r_value) {
    FoundText(kLocation, r_value);
}

bool KwInterfaceDescribeCaretChunk(KwObject* object, int32_t position, KwStringRef& r_value) {
    KwField* field = KwFieldFromObject(object);
    return field != nullptr && Describe(*field, position, position, kChunk, r_value);
}
