// The chunk expression at run time: its value, its counts and puts into a chunk of a variable.
#include "syntax/chunk.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-failures.h"
#include "objects/exec-urls.h"
#include "objects/object.h"
#include "script/literals.h"
#include "script/variable-ref.h"
#include "script/variable.h"
#include "syntax/operator-common.h"

namespace {

void DeleteList(KwChunkRef* list) {
    // A reference's destructor does not follow next, so the link has to be read before the node
    // goes.
    while (list != nullptr) {
        KwChunkRef* next = list->next;
        delete list;
        list = next;
    }
}

// The values of put's preposition argument that need telling apart; every other value is treated
// as "into".
constexpr uint32_t kPrepositionAfter = 1;
constexpr uint32_t kPrepositionBefore = 4;

} // namespace

// The destination kind tells the parser that a bare word may name a variable. The parser replaces
// it once it has found such a source.
KwChunk::KwChunk(bool is_destination)
    : source_kind_(is_destination ? kKwChunkSourceDestination : kKwChunkSourcePlain) {}

// The chunk owns all its references and both of its sources. It does not free next_, so a list of
// chunks has to go through deleteList.
KwChunk::~KwChunk() {
    delete url_;
    DeleteList(stacks_);
    delete background_;
    delete card_;
    DeleteList(groups_);
    DeleteList(objects_);
    DeleteList(elements_);
    for (KwChunkRef* level : levels_)
        delete level;
    delete source_;
    delete dest_variable_;
}

void KwChunk::deleteList(KwChunk* first) {
    while (first != nullptr) {
        KwChunk* next = first->next_;
        delete first;
        first = next;
    }
}

// The chunk's own variable comes first. Otherwise the question is passed to the source expression,
// which may be another chunk, and the result is null when there is no source.
KwVariableRef* KwChunk::getVariableReference() {
    if (dest_variable_ != nullptr)
        return dest_variable_;
    return source_ != nullptr ? source_->getVariableReference() : nullptr;
}

// --- predicates ---

bool KwChunk::hasNoTextChunk() const {
    return level_mask_ == 0;
}

// URLs and elements do not count as objects here, so evalHeldValue has to test url_ separately.
bool KwChunk::hasNoObjectPart() const {
    return stacks_ == nullptr && background_ == nullptr && card_ == nullptr && groups_ == nullptr &&
           objects_ == nullptr;
}

// Masks out the byte bit: "byte 1 of x" has no string level and can work on binary data, while
// "byte 1 of word 2 of x" has one and needs text.
bool KwChunk::hasStringChunk() const {
    return (level_mask_ & ~(1u << (kKwChunkTypeByte - kKwChunkTypeLine))) != 0;
}

bool KwChunk::isTextChunk() const {
    if (!hasNoTextChunk())
        return true;
    if (source_kind_ != kKwChunkSourceFunction)
        return false;
    switch (function_id_) { // the object functions name no text
    case 29:
    case 57:
    case 58:
    case 73:
    case 80:
    case 138:
    case 194:
    case 195:
        return false;
    default:
        return true;
    }
}

bool KwChunk::isPlainVariable() const {
    return dest_variable_ != nullptr && source_ == nullptr && hasNoTextChunk();
}

bool KwChunk::isVariableChunk() const {
    // A chunk that took its text levels over from another through adoptTextChunks is not counted.
    return dest_variable_ != nullptr && (flags_ & kFlagAdopted) == 0 && !hasNoTextChunk();
}

bool KwChunk::isLineChunkOnly() const {
    // Slot 0 is the line level, so the search for other levels begins at slot 1.
    bool any_other = std::any_of(std::begin(levels_) + 1, std::end(levels_),
                                 [](const KwChunkRef* level) { return level != nullptr; });
    if (levels_[0] != nullptr)
        return !any_other;
    if (any_other)
        return false;
    // With no text level at all, certain function sources count as lines. function_id_ stays 0
    // when the parser met no such word.
    return function_id_ == 31 || function_id_ == 81 || function_id_ == 140 || function_id_ == 196;
}

uint32_t KwChunk::getTextChunkType() const {
    static constexpr uint32_t kOrder[] = {
        kKwChunkTypeByte,     kKwChunkTypeCodeunit,  kKwChunkTypeCodepoint, kKwChunkTypeChar,
        kKwChunkTypeItem,     kKwChunkTypeTrueWord,  kKwChunkTypeWord,      kKwChunkTypeToken,
        kKwChunkTypeSentence, kKwChunkTypeParagraph, kKwChunkTypeLine,
    };
    for (uint32_t type : kOrder)
        if (getTextLevel(type) != nullptr)
            return type;
    return 0;
}

void KwChunk::adoptTextChunks(KwChunk& other) {
    for (uint32_t i = 0; i < kTextLevels; i++) {
        if (other.levels_[i] == nullptr)
            continue;
        delete levels_[i];
        levels_[i] = other.levels_[i];
        // The references are moved, so the other chunk must lose both its slots and its mask.
        // Otherwise they would be freed twice, or its mask would point at null slots.
        other.levels_[i] = nullptr;
    }
    level_mask_ |= other.level_mask_;
    other.level_mask_ = 0;
    flags_ |= kFlagAdopted;
}

// --- marking ---

bool KwChunk::markForEval(KwExecContext& ctxt, KwChunkTextRange& x_range) {
    return markLevels(ctxt, true, false, false, x_range);
}

bool KwChunk::markWithOptions(KwExecContext& ctxt, bool pad_missing, bool include_delimiter,
                              KwChunkTextRange& x_range) {
    // Starts from zero so that put can tell afterwards whether this marking filled in delimiters.
    x_range.added = 0;
    return markLevels(ctxt, false, pad_missing, include_delimiter, x_range);
}

namespace {

// Lines or items first..last of a value that is only read.
bool MarkDelimitedForEval(KwExecContext& ctxt, uint32_t type, int32_t first, int32_t last,
                          bool finer, KwChunkTextRange& x_range) {
    // Negative numbers count from the end, as -1 does for "last", and take the general route. The
    // fast one is used for numbers from 0 up.
    if (first < 0 || last < 0)
        return KwChunkMarkRange(ctxt, type, first, last, false, false, finer, x_range);
    KwChunkMarkDelimitedFast(ctxt, type, first, last, x_range);
    return !ctxt.hasError();
}

} // namespace

bool KwChunk::markLevels(KwExecContext& ctxt, bool for_eval, bool pad_missing,
                         bool include_delimiter, KwChunkTextRange& x_range) {
    // Tokens are read from a copy of their range, so they do not count as a finer level.
    uint32_t finest = // one past the finest level that is no token level
        uint32_t(std::bit_width(level_mask_ & ~(1u << (kKwChunkTypeToken - kKwChunkTypeLine))));
    // Takes the lowest set bit first, which is the coarsest level, so that each finer level is
    // marked within the range the one before it left. Clearing the lowest bit walks a mask of 9
    // through 8 to 0.
    for (uint32_t present = level_mask_; present != 0; present &= present - 1) {
        uint32_t i = uint32_t(std::countr_zero(present));
        KwChunkRef* level = levels_[i];
        uint32_t type = kKwChunkTypeLine + i;
        // Tells the marking whether a finer level other than a token is still to come. With bits 0
        // and 3 set, and 3 not the token level, finest is 4: true at level 0 (1 < 4) and false at
        // level 3 (4 < 4).
        bool finer = i + 1 < finest;
        bool ok;
        if (level->form >= kKwChunkOrdinalFirst && level->form <= kKwChunkOrdinalTenth) {
            // The ordinal forms are consecutive, so "third" lies 2 past the first one, and 2 + 1
            // gives the range 3 to 3.
            int32_t k = int32_t(level->form - kKwChunkOrdinalFirst + 1);
            ok = KwChunkMarkRange(ctxt, type, k, k, pad_missing, include_delimiter, finer, x_range);
        } else if (level->form == kKwChunkOrdinalLast) {
            ok = KwChunkMarkRange(ctxt, type, -1, -1, pad_missing, include_delimiter, finer,
                                  x_range);
        } else if (level->form == kKwChunkOrdinalMiddle || level->form == kKwChunkOrdinalAny) {
            // These two depend on how many chunks the text has, so they cannot be turned into a
            // fixed number here.
            ok = KwChunkMarkOrdinal(ctxt, type, level->form, pad_missing, include_delimiter, finer,
                                    x_range);
        } else if (level->form == kKwChunkFormExpression || level->form == kKwChunkFormRange) {
            int32_t first, last;
            if (!evalChunkNumbers(ctxt, *level, first, last))
                return false;
            // The fast marking neither pads nor includes delimiters, so it serves reads alone; a
            // put has to take the general route.
            if (for_eval && (type == kKwChunkTypeLine || type == kKwChunkTypeItem))
                ok = MarkDelimitedForEval(ctxt, type, first, last, finer, x_range);
            else
                ok = KwChunkMarkRange(ctxt, type, first, last, pad_missing, include_delimiter,
                                      finer, x_range);
        } else {
            ctxt.throwError(kKwExecErrorChunkBadOrdinal); // this, next, previous, recent
            return false;
        }
        if (!ok || ctxt.hasError())
            return false;
    }
    return true;
}

namespace {

// A number literal's value as a chunk number: the number its text carries, converted as an
// evaluation converts it; false when it is no such literal or the conversion would fail.
bool LiteralChunkNumber(const KwExpression* expr, int32_t& r_number) {
    // The cast also gives null for a null expression, so a missing index simply counts as no
    // literal.
    const auto* literal = dynamic_cast<const KwUnquotedLiteral*>(expr);
    if (literal == nullptr || KwValueGetTypeCode(literal->getValue()) != kKwValueTypeCodeString)
        return false;
    double real;
    return KwStringGetNumericValue(static_cast<KwStringRef>(literal->getValue()), real) &&
           KwExecRealToInt(real, r_number);
}

// A variable holding a number (the counter of a loop over the chunks) as a chunk number, read
// where it lies and rounded as its evaluation would be; false when it is no such variable or the
// number is out of range (the evaluation then reports it).
bool HeldChunkNumber(KwExecContext& ctxt, KwExpression* expr, int32_t& r_number) {
    double held;
    return KwReadHeldNumber(ctxt, expr, held) && KwExecRealToInt(held, r_number);
}

} // namespace

// Reads the numbers without evaluating an expression. False is no error, but tells the caller to
// evaluate instead, and the outputs are then not to be relied on.
bool KwChunk::readChunkNumbersInPlace(KwExecContext& ctxt, KwChunkRef& level, int32_t& r_first,
                                      int32_t& r_last) {
    bool range = level.form == kKwChunkFormRange;
    if (level.numbers == KwChunkRef::kNumbersUnknown) {
        // A literal's text and the number it carries never change, so one look settles it.
        bool literal = LiteralChunkNumber(level.start, level.literal_start) &&
                       (!range || LiteralChunkNumber(level.end, level.literal_end));
        // The answer is kept for later calls, which relies on the form no longer changing after
        // the parse. A range counts as literal only when both ends are: "word 2 to 4" does, "word
        // 2 to n" does not.
        level.numbers = literal ? KwChunkRef::kNumbersLiteral : KwChunkRef::kNumbersEvaluated;
    }
    if (level.numbers == KwChunkRef::kNumbersLiteral) {
        r_first = level.literal_start;
        r_last = range ? level.literal_end : r_first;
        return true;
    }
    if (!HeldChunkNumber(ctxt, level.start, r_first))
        return false;
    r_last = r_first;
    return !range || HeldChunkNumber(ctxt, level.end, r_last);
}

bool KwChunk::evalChunkNumbers(KwExecContext& ctxt, KwChunkRef& level, int32_t& r_first,
                               int32_t& r_last) {
    if (readChunkNumbersInPlace(ctxt, level, r_first, r_last))
        return true;
    bool range = level.form == kKwChunkFormRange;
    // A false result above does not say which end failed, so each number is first tried in place
    // again and evaluated only if that fails. The start comes before the end, and each has its own
    // error code.
    if (!HeldChunkNumber(ctxt, level.start, r_first) &&
        !ctxt.evalExprAsInt(level.start, kKwExecErrorChunkRangeStart, r_first))
        return false;
    r_last = r_first;
    return !range || HeldChunkNumber(ctxt, level.end, r_last) ||
           ctxt.evalExprAsInt(level.end, kKwExecErrorChunkRangeEnd, r_last);
}

bool KwChunk::markVariable(KwExecContext& ctxt, bool pad_missing, bool include_delimiter,
                           KwChunkTextRange& r_range) {
    // Byte levels alone are marked in binary data. As soon as a string level takes part, the value
    // is converted to text and the offsets count in that text.
    KwExecType kind = getTextChunkType() == kKwChunkTypeByte && !hasStringChunk()
                          ? kKwExecTypeDataRef
                          : kKwExecTypeStringRef;
    KwExecValue value;
    if (!ctxt.evalExpr(dest_variable_, kKwExecErrorChunkVariableValue, value))
        return false;
    KwExecValuePayload converted;
    if (!KwExecValueConvert(ctxt, value.type, value.payload, kind, converted)) {
        ctxt.throwError(kKwExecErrorChunkVariableValue);
        return false;
    }
    r_range.reset(converted.valueRef);
    if (!markWithOptions(ctxt, pad_missing, include_delimiter, r_range)) {
        // The marking can fail without having raised an error, so one is raised here to keep the
        // failure from passing silently.
        if (!ctxt.hasError())
            ctxt.throwError(kKwExecErrorChunkMark);
        return false;
    }
    return true;
}

// --- evaluation ---

bool KwChunk::evalUrl(KwExecContext& ctxt, KwStringRef& r_url) {
    // Needs a non-null url_, which both callers check first. They also release the string.
    return ctxt.evalExprAsString(url_->start, kKwExecErrorChunkSource, r_url);
}

// Gets the value that the text levels are then cut from. The cases are tried in this order: the
// contents of a URL, a variable or an object, the name of an owner, and last a source expression.
bool KwChunk::evalHeldValue(KwExecContext& ctxt, KwExecValue& r_value) {
    if (url_ != nullptr && url_->chunk_type == kKwChunkTypeUrl) {
        KwStringRef url;
        if (!evalUrl(ctxt, url))
            return false;
        KwValueRef contents;
        KwNetworkEvalUrlAsContainer(ctxt, url, contents);
        KwValueRelease(url);
        KwExecValueSetValueRef(r_value, contents);
        return !ctxt.hasError();
    }
    // Reached with an object part, without a source expression, or with a URL part that was not
    // fetched above. A variable is preferred, and only then is an object looked up.
    if (source_ == nullptr || !hasNoObjectPart() || url_ != nullptr) {
        if (dest_variable_ != nullptr)
            return ctxt.evalExpr(dest_variable_, kKwExecErrorChunkContainer, r_value);
        KwObjectAndPart found;
        evalObjectReference(ctxt, found, true);
        if (ctxt.hasError())
            return false;
        // A field holds text: its whole text as the card named (or the shown one) has it.
        if (found.object != nullptr && found.object->getType() == kKwObjectTypeField) {
            constexpr uint32_t kPropertyText = 568;
            KwStringRef text = nullptr;
            found.object->getStringProperty(ctxt, found.part, kPropertyText, false, text);
            // A null text counts as a failure even when no error was raised, so the status is set
            // explicitly to stop the execution.
            if (text == nullptr || ctxt.hasError()) {
                KwValueRelease(text);
                ctxt.setStatus(kKwExecStatusError);
                return false;
            }
            KwExecValueSetValueRef(r_value, text);
            return true;
        }
        ctxt.throwError(found.object != nullptr ? kKwExecErrorChunkNoText
                                                : kKwExecErrorChunkNoObject);
        return false;
    }
    if (source_kind_ == kKwChunkSourceOwner) {
        KwObjectAndPart owner;
        evalObjectReference(ctxt, owner, true);
        if (ctxt.hasError())
            return false;
        KwNameRef name = owner.object->getName();
        // The result holds its own reference, hence the retain. An object without a name gives the
        // empty string.
        KwExecValueSetValueRef(
            r_value, KwValueRetain(name != nullptr ? KwNameGetString(name) : kKwEmptyString));
        return true;
    }
    return ctxt.evalExpr(source_, kKwExecErrorChunkSource, r_value);
}

bool KwChunk::markHeldValue(KwExecContext& ctxt, KwExecValue& x_held, KwChunkTextRange& r_range) {
    // With no level set this would choose binary data, so markText deals with a chunk without text
    // levels before it calls this method.
    bool bytes = !hasStringChunk();
    KwExecValuePayload text;
    if (!KwExecValueConvert(ctxt, x_held.type, x_held.payload,
                            bytes ? kKwExecTypeDataRef : kKwExecTypeStringRef, text))
        return false;
    r_range.reset(text.valueRef);
    return markForEval(ctxt, r_range);
}

// When the copy fails, r_value is left as it was. evalRealDirectly therefore checks the context
// for an error before it uses the value.
void KwChunk::copyMarked(KwExecContext& ctxt, const KwChunkTextRange& range, KwExecValue& r_value) {
    if (range.isData()) {
        KwDataRef part;
        if (KwChunkCopyDataRange(ctxt, range.data(), range.start, range.end, part))
            KwExecValueSetValueRef(r_value, part);
        return;
    }
    KwStringRef part;
    if (KwChunkCopyTextRange(ctxt, range.string(), range.start, range.end, part))
        KwExecValueSetValueRef(r_value, part);
}

namespace {

// A marked part of a native text that reads as a whole number, read where it lies: what
// converting a copy of it gives. The whole text is left to the conversion, which may know the
// exact number the text was printed from.
bool ReadWholeNumber(const KwExecContext& ctxt, const KwChunkTextRange& range, double& r_real) {
    if (range.isData())
        return false;
    KwStringRef text = range.string();
    // An immutable text's own bytes, or null when it is not native.
    const char_t* chars = KwStringIsMutable(text) ? nullptr : KwStringGetNativeCharPtr(text);
    if (chars == nullptr)
        return false;
    uindex_t length = KwStringGetLength(text);
    // Puts the ends in order and clips them to the text: with a length of 10, a start of 12 and an
    // end of 7 become 7 and 10.
    uindex_t low = std::min(std::min(range.start, range.end), length);
    uindex_t high = std::min(std::max(range.start, range.end), length);
    if (low == 0 && high == length)
        return false;
    uindex_t left = high - low;
    bool read;
    int32_t number =
        KwTypeConvertTextToInteger(chars + low, left, 0, read, false, ctxt.getConvertOctals());
    // The number must use up the whole part: "12ab" leaves characters over and is left to the
    // normal conversion.
    if (!read || left != 0)
        return false;
    r_real = number;
    return true;
}

} // namespace

void KwChunk::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    evalText(ctxt, false, r_value);
}

// Differs from eval only in the type of the result: item 2 of "a,12" may come back as the double
// 12 instead of the text "12", which saves the copy.
void KwChunk::evalPreferringNumber(KwExecContext& ctxt, KwExecValue& r_value) {
    evalText(ctxt, true, r_value);
}

// r_done tells whether this shortcut applied. If it is false, nothing has been raised and the
// caller goes the general way; if it is true, the return value is final, even when it is false.
bool KwChunk::markVariableTextInPlace(KwExecContext& ctxt, KwChunkTextRange& r_range,
                                      bool& r_done) {
    r_done = false;
    constexpr uint32_t kLineLevel = 1u << (kKwChunkTypeLine - kKwChunkTypeLine);
    constexpr uint32_t kItemLevel = 1u << (kKwChunkTypeItem - kKwChunkTypeLine);
    // The mask must equal one of the two bits, so a chunk with both a line and an item level, or
    // any other level, is left to markLevels.
    if ((level_mask_ != kLineLevel && level_mask_ != kItemLevel) ||
        source_kind_ != kKwChunkSourceExpression || dest_variable_ != nullptr || url_ != nullptr ||
        !hasNoObjectPart() || source_ == nullptr || KwWholeVariableReferenceOf(source_) == nullptr)
        return false;
    uint32_t index = uint32_t(std::countr_zero(level_mask_));
    KwChunkRef& level = *levels_[index];
    int32_t first, last;
    // The numbers are read without evaluation, so falling back from here on does not evaluate an
    // index twice.
    if ((level.form != kKwChunkFormExpression && level.form != kKwChunkFormRange) ||
        !readChunkNumbersInPlace(ctxt, level, first, last))
        return false;
    // The cast relies on the test above having shown that the source is a whole variable
    // reference.
    KwVariable* variable = static_cast<KwVariableRef*>(source_)->directVariable(ctxt);
    if (variable == nullptr || variable->isDeferred() ||
        variable->getExecValue().type != kKwExecTypeStringRef)
        return false;
    // The copy an evaluation of the variable would give: the text itself, or the immutable text
    // an editable one shows.
    KwStringRef text;
    if (!KwStringCopy(variable->getExecValue().payload.stringRef, text))
        return false;
    // Set only once the text is held. If the copy fails, the general route still gets its turn.
    r_done = true;
    r_range.resetToString(text);
    return MarkDelimitedForEval(ctxt, kKwChunkTypeLine + index, first, last, false, r_range);
}

// True means that r_range is marked and ready to copy. False means either that an error occurred
// or that the chunk has no text level, in which case r_whole already holds the complete result.
bool KwChunk::markText(KwExecContext& ctxt, KwChunkTextRange& r_range, KwExecValue& r_whole) {
    bool done;
    bool marked = markVariableTextInPlace(ctxt, r_range, done);
    if (done)
        return marked;
    KwExecValue held;
    if (!evalHeldValue(ctxt, held))
        return false;
    if (hasNoTextChunk()) {
        if (held.type == kKwExecTypeNone)
            KwExecValueSetValueRef(held, KwValueRetain(kKwEmptyString));
        r_whole = held;
        return false;
    }
    return markHeldValue(ctxt, held, r_range);
}

void KwChunk::evalText(KwExecContext& ctxt, bool number_in_place, KwExecValue& r_value) {
    if (elements_ != nullptr) {
        ctxt.throwError(kKwExecErrorChunkNoText);
        return;
    }
    KwChunkTextRange range;
    // r_value is passed as the whole value too, so for a chunk without text levels the result is
    // already in place when this returns.
    if (!markText(ctxt, range, r_value))
        return;
    double number;
    if (number_in_place && ReadWholeNumber(ctxt, range, number)) {
        r_value.payload.doubleValue = number;
        r_value.type = kKwExecTypeDouble;
        return;
    }
    copyMarked(ctxt, range, r_value);
}

bool KwChunk::evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) {
    // r_done false means that this path does not apply and the caller has to evaluate in another
    // way. Once it is true, a false return means that the evaluation or the conversion failed.
    r_done = elements_ == nullptr && hasStringChunk();
    if (!r_done)
        return false;
    KwChunkTextRange range;
    KwExecValue unused; // a chunk with a string level is never the whole value
    if (!markText(ctxt, range, unused))
        return false;
    if (ReadWholeNumber(ctxt, range, r_real))
        return true;
    KwExecValue value;
    copyMarked(ctxt, range, value);
    if (ctxt.hasError()) {
        KwExecValueRelease(value);
        return false;
    }
    KwExecValuePayload converted{};
    if (!KwExecValueConvert(ctxt, value.type, value.payload, kKwExecTypeDouble, converted))
        return false;
    r_real = converted.doubleValue;
    return true;
}

bool KwChunk::count(KwExecContext& ctxt, uint32_t chunk_type, uint32_t qualifier,
                    uindex_t& r_count) {
    r_count = 0;
    // Types from the line level up are counted in the value of this chunk; the types below it are
    // objects and go to countObjects.
    if (chunk_type >= kKwChunkTypeLine) {
        KwExecValue value;
        if (!ctxt.evalExpr(this, kKwExecErrorChunkCount, value))
            return false;
        KwValueRef held = nullptr;
        if (!KwExecTypeToValueRef(ctxt, value.type, value.payload, held))
            return false;
        bool ok = true;
        if (chunk_type == kKwChunkTypeByte) {
            KwDataRef data;
            ok = ctxt.convertToData(held, data);
            if (ok) {
                r_count = KwDataGetLength(data);
                KwValueRelease(data);
            }
        } else if (chunk_type == kKwChunkTypeElement) {
            // A value that is not an array has no elements, so the count stays 0 and this is no
            // error.
            if (KwValueGetTypeCode(held) == kKwValueTypeCodeArray)
                r_count = KwArrayGetCount(static_cast<KwArrayRef>(held));
        } else {
            KwStringRef text;
            ok = ctxt.convertToString(held, text);
            if (ok) {
                r_count = KwChunkCount(ctxt, chunk_type, text);
                KwValueRelease(text);
            }
        }
        KwValueRelease(held);
        if (!ok)
            ctxt.throwError(kKwExecErrorChunkCount);
        return ok;
    }
    return countObjects(ctxt, chunk_type, qualifier, r_count);
}

// A store into the variable that failed is reported: out of memory, or a value with no text.
static bool Reported(KwExecContext& ctxt, bool stored) {
    if (!stored)
        KwExecThrowFailure(ctxt, kKwExecErrorPutConversion);
    return stored;
}

bool KwChunk::put(KwExecContext& ctxt, uint32_t preposition, KwValueRef value) {
    // Applies only to a URL as a whole. One with text levels goes on to the branches below.
    if (url_ != nullptr && url_->chunk_type == kKwChunkTypeUrl && hasNoTextChunk() &&
        elements_ == nullptr) {
        KwStringRef url;
        if (!evalUrl(ctxt, url))
            return false;
        KwNetworkExecPutIntoUrl(ctxt, preposition, value, url);
        KwValueRelease(url);
        return !ctxt.hasError();
    }
    if (elements_ != nullptr) {
        ctxt.throwError(kKwExecErrorChunkPutTarget);
        return false;
    }
    if (dest_variable_ == nullptr)
        return putIntoObject(ctxt, preposition, value);
    KwVariableSetMode mode = preposition == kPrepositionAfter    ? kKwVariableSetAfter
                             : preposition == kPrepositionBefore ? kKwVariableSetBefore
                                                                 : kKwVariableSetInto;
    if (hasNoTextChunk())
        return Reported(ctxt, dest_variable_->set(ctxt, value, mode));
    KwChunkTextRange range;
    // Missing chunks are padded here, so that a put into item 3 of "a" first makes the copy "a,,"
    // and finds its place at the end.
    if (!markVariable(ctxt, true, false, range))
        return false;
    // For a marked range of 4 to 9, "into" replaces 5 characters from 4, "before" inserts at 4 and
    // "after" inserts at 9, both with a length of 0.
    uindex_t start = mode == kKwVariableSetAfter ? range.end : range.start;
    uindex_t length = mode == kKwVariableSetInto ? range.end - range.start : 0;
    // Without padding, the offsets fit the variable's present value, so only that part is
    // replaced. With padding they fit only the longer copy in range.
    if (range.added == 0)
        return Reported(ctxt, dest_variable_->replaceRange(ctxt, value, start, length));
    // Delimiters were filled in: the lengthened copy becomes the value.
    KwStringRef text;
    if (!ctxt.convertToString(value, text)) {
        ctxt.throwError(kKwExecErrorChunkPutTarget);
        return false;
    }
    bool replaced = KwStringReplace(range.string(), start, length, text);
    KwValueRelease(text);
    // The variable is set only if the replacement in the copy worked, so a failure there leaves
    // its old value in place.
    return Reported(ctxt, replaced && dest_variable_->set(ctxt, range.text, kKwVariableSetInto));
}
