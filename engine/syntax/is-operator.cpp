// The "is" operator: the words after "is" pick the form; each form calls one test.
#include "syntax/is-operator.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/chunk-marking.h"
#include "exec/exec-arrays.h"
#include "exec/exec-date-time.h"
#include "exec/exec-graphics-tests.h"
#include "exec/exec-logic.h"
#include "exec/exec-math.h"
#include "exec/exec-strings.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "syntax/comparison-operators.h"
#include "syntax/operator-common.h"
#include "text/exec-pasteboard-data.h"

#include <iterator>

namespace {

// Turns the words after "is" into a form at parse time and runs the one test that form selects at
// eval time. The parse leaves its choice in form_, type_, chunk_type_ and pasteboard_, and eval
// reads nothing else to decide. It answers kKwParseOk when a right operand still follows, and
// kKwParseRightOperandRead when the operator's own words complete the sentence, as in "x is a
// number". In that second case eval finds the tested value in right, not left, though it reports a
// failure with the left operand's code.
constexpr uint32_t kNotOperatorId = 2;     // "not" and "no"
constexpr uint32_t kWithinFunctionId = 257;
constexpr uint32_t kKeysFunctionId = 103;
// The words of the type-word table that are no types.
constexpr uint32_t kTypeWordA = 0; // "a" and "an"
// These two share one set of ids with the KwIsOperator::kType constants, because TypeWord hands
// back either sort from the same sub-table.
constexpr uint32_t kTypeWordAmong = 1;
// Words of the modifier table.
constexpr uint32_t kModifierNothing = 1;
constexpr uint32_t kModifierString = 19;
constexpr uint32_t kModifierStrictly = 38;
constexpr uint32_t kModifierReal = 39;

using ValueTest = void (*)(KwExecContext&, KwValueRef, bool&);

// The exact tests look at the kind of the value and convert nothing.
void IsStrictlyNothing(KwExecContext&, KwValueRef value, bool& r_result) {
    r_result = KwValueGetTypeCode(value) == kKwValueTypeCodeNull;
}

void IsStrictlyABoolean(KwExecContext&, KwValueRef value, bool& r_result) {
    r_result = KwValueGetTypeCode(value) == kKwValueTypeCodeBoolean;
}

// The kind is tested first because the cast holds only for a number. A string "5" is therefore not
// strictly an integer, as no conversion is tried.
void IsStrictlyAnInteger(KwExecContext&, KwValueRef value, bool& r_result) {
    r_result = KwValueGetTypeCode(value) == kKwValueTypeCodeNumber &&
               KwNumberIsInteger(static_cast<KwNumberRef>(value));
}

void IsStrictlyAReal(KwExecContext&, KwValueRef value, bool& r_result) {
    r_result = KwValueGetTypeCode(value) == kKwValueTypeCodeNumber &&
               KwNumberIsReal(static_cast<KwNumberRef>(value));
}

// A name counts as a string too; data does not, and has the binary string test instead.
void IsStrictlyAString(KwExecContext&, KwValueRef value, bool& r_result) {
    KwValueTypeCode code = KwValueGetTypeCode(value);
    r_result = code == kKwValueTypeCodeString || code == kKwValueTypeCodeName;
}

void IsStrictlyABinaryString(KwExecContext&, KwValueRef value, bool& r_result) {
    r_result = KwValueGetTypeCode(value) == kKwValueTypeCodeData;
}

void IsStrictlyAnArray(KwExecContext&, KwValueRef value, bool& r_result) {
    r_result = KwValueGetTypeCode(value) == kKwValueTypeCodeArray;
}

struct StrictTest {
    uint32_t type;
    ValueTest test; // negated by the operator
};

// Every type that parseStrictly can store needs a row here, or eval ends in an error status.
constexpr StrictTest kStrictTests[] = {
    {KwIsOperator::kTypeNone, IsStrictlyNothing},
    {KwIsOperator::kTypeInteger, IsStrictlyAnInteger},
    {KwIsOperator::kTypeBoolean, IsStrictlyABoolean},
    {KwIsOperator::kTypeArray, IsStrictlyAnArray},
    {KwIsOperator::kTypeString, IsStrictlyAString},
    {KwIsOperator::kTypeBinaryString, IsStrictlyABinaryString},
    {KwIsOperator::kTypeReal, IsStrictlyAReal},
};

struct TypeTest {
    uint32_t type;
    ValueTest test;
    // A function of its own, so the operator must not also flip the answer when it calls this one.
    ValueTest negation;
};

// "is a <type>".
constexpr TypeTest kLooseTests[] = {
    {KwIsOperator::kTypeColor, KwGraphicsEvalIsAColor, KwGraphicsEvalIsNotAColor},
    {KwIsOperator::kTypeDate, KwDateTimeEvalIsADate, KwDateTimeEvalIsNotADate},
    {KwIsOperator::kTypeInteger, KwMathEvalIsAnInteger, KwMathEvalIsNotAnInteger},
    {KwIsOperator::kTypeBoolean, KwLogicEvalIsABoolean, KwLogicEvalIsNotABoolean},
    {KwIsOperator::kTypeNumber, KwMathEvalIsANumber, KwMathEvalIsNotANumber},
    {KwIsOperator::kTypePoint, KwGraphicsEvalIsAPoint, KwGraphicsEvalIsNotAPoint},
    {KwIsOperator::kTypeRectangle, KwGraphicsEvalIsARectangle, KwGraphicsEvalIsNotARectangle},
    {KwIsOperator::kTypeArray, KwArraysEvalIsAnArray, KwArraysEvalIsNotAnArray},
    {KwIsOperator::kTypeAscii, KwStringsEvalIsAscii, KwStringsEvalIsNotAscii},
};

// Returns a pointer into the static table, or null when no row has the type. The parse uses that
// null to refuse a word, and eval to set an error.
template <typename Test, size_t count>
const Test* FindTest(const Test (&tests)[count], uint32_t type) {
    for (const Test& test : tests)
        if (test.type == type)
            return &test;
    return nullptr;
}

struct AmongTest {
    uint32_t chunk_type;
    KwStringsAmongTest test;
    KwStringsAmongTest negation;
};

// The text chunks that "is among the <chunks> of" tests; bytes and keys have tests of their own.
constexpr AmongTest kAmongTests[] = {
    {kKwChunkTypeLine, KwStringsEvalIsAmongTheLinesOf, KwStringsEvalIsNotAmongTheLinesOf},
    {kKwChunkTypeParagraph, KwStringsEvalIsAmongTheParagraphsOf,
     KwStringsEvalIsNotAmongTheParagraphsOf},
    {kKwChunkTypeSentence, KwStringsEvalIsAmongTheSentencesOf,
     KwStringsEvalIsNotAmongTheSentencesOf},
    {kKwChunkTypeItem, KwStringsEvalIsAmongTheItemsOf, KwStringsEvalIsNotAmongTheItemsOf},
    {kKwChunkTypeWord, KwStringsEvalIsAmongTheWordsOf, KwStringsEvalIsNotAmongTheWordsOf},
    {kKwChunkTypeTrueWord, KwStringsEvalIsAmongTheTrueWordsOf,
     KwStringsEvalIsNotAmongTheTrueWordsOf},
    {kKwChunkTypeToken, KwStringsEvalIsAmongTheTokensOf, KwStringsEvalIsNotAmongTheTokensOf},
    {kKwChunkTypeCodepoint, KwStringsEvalIsAmongTheCodepointsOf,
     KwStringsEvalIsNotAmongTheCodepointsOf},
    {kKwChunkTypeCodeunit, KwStringsEvalIsAmongTheCodeunitsOf,
     KwStringsEvalIsNotAmongTheCodeunitsOf},
};

// Null for keys, bytes and chars, which have no row; evalAmong and eval handle those before a
// search is made.
const AmongTest* FindAmongTest(uint32_t chunk_type) {
    for (const AmongTest& test : kAmongTests)
        if (test.chunk_type == chunk_type)
            return &test;
    return nullptr;
}

// Reads a token that must be there: kKwParseOk, or the code listed (a tokenizer failure has
// listed its own).
KwParseStatus Expect(KwScriptTokenizer& sp, uint16_t code) {
    // A status that is neither ok nor error means no token could be read, and only then is the
    // caller's code listed. Callers can thus return kKwParseError without listing anything more.
    uint32_t type;
    KwParseStatus status = sp.next(type);
    if (status == kKwParseOk || status == kKwParseError)
        return status;
    return KwParseFail(sp, code);
}

// Looks at the current token without consuming it, so several rows can be tried in turn on one
// word. The id alone is not enough: the token type must match as well.
bool IsRow(const KwScriptTokenizer& sp, uint32_t sub_table, uint32_t token_type, uint32_t id) {
    const KwKeywordRow* row;
    return sp.lookup(sub_table, row) == kKwParseOk && row->token_type == token_type &&
           row->id == id;
}

// r_id is written only on success; on false the caller's value stays.
bool TypeWord(const KwScriptTokenizer& sp, uint32_t& r_id) {
    const KwKeywordRow* row;
    if (sp.lookup(kKwKeywordSubTableIsA, row) != kKwParseOk)
        return false;
    r_id = row->id;
    return true;
}

bool IsModifier(const KwScriptTokenizer& sp, uint32_t id) {
    return IsRow(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, id);
}

// Takes over value and releases it after the test. The strict tests have no negated twins, so
// negate flips their answer here; the loose ones pass false.
void HandOutTest(KwExecContext& ctxt, ValueTest test, bool negate, KwValueRef value,
                 KwExecValue& r_value) {
    bool answer = false;
    test(ctxt, value, answer);
    KwValueRelease(value);
    KwHandOut(ctxt, negate ? !answer : answer, r_value);
}

} // namespace

KwIsOperator::KwIsOperator() {
    // The rank for most forms; parse changes it when the word turns out to be "in".
    rank = kKwRankEquality;
}

bool KwIsOperator::negated() const {
    // Each negated form must be listed here, since eval and evalAmong both choose between a test
    // and its opposite by this answer.
    return form_ == kFormNotAmong || form_ == kFormIsNot || form_ == kFormNotIn ||
           form_ == kFormNotWithin || form_ == kFormNotStrictly;
}

// Reads "not", then "strictly", then the word that settles the form. "is not strictly an integer"
// sets is_not, goes to parseStrictly and ends with kFormNotStrictly and kTypeInteger.
uint32_t KwIsOperator::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    KwParseStatus status =
        sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeUnaryOperator, kNotOperatorId);
    // Ok means the word was there and is consumed, error ends the parse, and any other status
    // means the word is absent and reading goes on.
    if (status == kKwParseError)
        return kKwParseError;
    bool is_not = status == kKwParseOk;
    form_ = is_not ? kFormIsNot : kFormIs;
    status = sp.skipToken(kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierStrictly);
    if (status == kKwParseError)
        return kKwParseError;
    if (status == kKwParseOk)
        return parseStrictly(sp, is_not);
    if (Expect(sp, kKwParseErrorIsNothing) != kKwParseOk)
        return kKwParseError;
    const KwKeywordRow* row;
    // A factor word other than "in" and "within" does not return here; it falls through to the
    // type words and then to plain equality.
    if (sp.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk) {
        if (row->token_type == kKwTokenTypeIn) {
            // "is in" binds as a comparison, not with the equality rank set by the constructor.
            rank = kKwRankComparison;
            form_ = is_not ? kFormNotIn : kFormIn;
            return kKwParseOk;
        }
        if (row->token_type == kKwTokenTypeFunction && row->id == kWithinFunctionId) {
            form_ = is_not ? kFormNotWithin : kFormWithin;
            return kKwParseOk;
        }
    }
    // A type word comes before the factor words some of them also are: "is number" is a
    // sentence missing its "a", not a comparison with the number property.
    uint32_t word;
    // Only "a", "an" and "among" may stand here; another type word is an error, even after "not".
    if (TypeWord(sp, word)) {
        if (word == kTypeWordA)
            return parseTypeAfterA(sp);
        if (word == kTypeWordAmong)
            return parseAmong(sp, is_not);
        return KwParseFail(sp, kKwParseErrorIsANothing);
    }
    // Expect has consumed the first token of the operand, so it is put back for the caller to
    // read.
    sp.backup(); // the right operand of plain equality
    return kKwParseOk;
}

// Leaves form_ as parse set it, so "is a" and "is not a" differ only in the form, and type_ is
// written only once the whole phrase has passed.
uint32_t KwIsOperator::parseTypeAfterA(KwScriptTokenizer& sp) {
    if (Expect(sp, kKwParseErrorIsANothing) != kKwParseOk)
        return kKwParseError;
    uint32_t word;
    // The table eval uses also decides what parses, so a word accepted here is sure to have a
    // test.
    if (!TypeWord(sp, word) || FindTest(kLooseTests, word) == nullptr) // "is a an" has no type
        return KwParseFail(sp, kKwParseErrorIsABadType);
    // This type takes two words: "is an ascii" alone is refused, and "is an ascii string" passes.
    if (word == kTypeAscii) {
        KwParseStatus status = Expect(sp, kKwParseErrorIsABadType);
        if (status != kKwParseOk)
            return kKwParseError;
        if (!IsModifier(sp, kModifierString))
            return KwParseFail(sp, kKwParseErrorIsABadType);
    }
    type_ = word;
    return kKwParseRightOperandRead;
}

uint32_t KwIsOperator::parseStrictly(KwScriptTokenizer& sp, bool is_not) {
    form_ = is_not ? kFormNotStrictly : kFormStrictly;
    if (Expect(sp, kKwParseErrorIsStrictlyType) != kKwParseOk)
        return kKwParseError;
    // "is strictly nothing" needs no article; "is strictly a nothing" is also taken, by the branch
    // further down.
    if (IsModifier(sp, kModifierNothing)) {
        type_ = kTypeNone;
        return kKwParseRightOperandRead;
    }
    uint32_t word;
    if (!TypeWord(sp, word)) // "a" or "an" where the sentence is right
        return KwParseFail(sp, kKwParseErrorIsStrictlyType);
    if (Expect(sp, kKwParseErrorIsStrictlyBadType) != kKwParseOk)
        return kKwParseError;
    // Compared by its text, not looked up as a keyword. It needs "string" after it, so one more
    // token is read.
    if (sp.tokenIs("binary")) {
        if (Expect(sp, kKwParseErrorIsStrictlyBinary) != kKwParseOk)
            return kKwParseError;
        if (!IsModifier(sp, kModifierString))
            return KwParseFail(sp, kKwParseErrorIsStrictlyBinary);
        type_ = kTypeBinaryString;
    } else if (IsModifier(sp, kModifierNothing)) {
        type_ = kTypeNone;
    } else if (IsModifier(sp, kModifierString)) {
        type_ = kTypeString;
    } else if (IsModifier(sp, kModifierReal)) {
        type_ = kTypeReal;
    } else if (TypeWord(sp, word) &&
               (word == kTypeBoolean || word == kTypeArray || word == kTypeInteger)) {
        type_ = word;
    } else {
        return KwParseFail(sp, kKwParseErrorIsStrictlyBadType);
    }
    return kKwParseRightOperandRead;
}

// Stores which chunk to look among and the form. For keys it also finds out whether a pasteboard
// property takes the place of the right operand.
uint32_t KwIsOperator::parseAmong(KwScriptTokenizer& sp, bool is_not) {
    // "the" is optional: only a tokenizer failure stops the parse here.
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeThe, 0) == kKwParseError)
        return kKwParseError;
    if (Expect(sp, kKwParseErrorIsANothing) != kKwParseOk)
        return kKwParseError;
    const KwKeywordRow* row;
    if (sp.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorIsAmongWord);
    // "keys" is a function word in the factor table, so it is matched by id; the chunk words are
    // matched by a range that relies on the ids from line to byte being in order.
    if (row->token_type == kKwTokenTypeFunction && row->id == kKeysFunctionId)
        chunk_type_ = kChunkTypeKeys;
    else if (row->token_type == kKwTokenTypePluralChunk && row->id >= kKwChunkTypeLine &&
             row->id <= kKwChunkTypeByte)
        chunk_type_ = row->id;
    else // elements, and the object words, which name no text to look among
        return KwParseFail(sp, kKwParseErrorIsAmongWord);
    // "x is among the chars of y" becomes the same containment test as "x is in y". Eval then
    // never consults chunk_type_, which is why chars have no row among the tests.
    if (chunk_type_ == kKwChunkTypeChar)
        form_ = is_not ? kFormNotIn : kFormIn;
    else
        form_ = is_not ? kFormNotAmong : kFormAmong;
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeOf, 0) == kKwParseError)
        return kKwParseError;
    if (chunk_type_ != kChunkTypeKeys)
        return kKwParseOk;
    // "the keys of the dragData" and its kin test a pasteboard's keys, and the operator has then
    // read all there is; any other "the" starts the right operand.
    KwScriptTokenizer before_the(sp);
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeThe, 0) == kKwParseOk) {
        uint32_t type;
        KwClipboard* board;
        KwPasteboardView view;
        // row is the property's row only if the whole chain holds. board and view are filled just
        // to learn whether the property names a pasteboard, and are then dropped; evalAmong
        // derives them again from the id.
        if (sp.next(type) == kKwParseOk && sp.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk &&
            row->token_type == kKwTokenTypeProperty && KwPasteboardOfProperty(row->id, board, view)) {
            pasteboard_ = row->id;
            return kKwParseRightOperandRead;
        }
    }
    // Restoring the copy gives back "the" and any word read after it, so the operand is parsed
    // from its start.
    sp = before_the;
    return kKwParseOk;
}

void KwIsOperator::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    bool negate = negated();
    switch (form_) {
    case kFormStrictly:
    case kFormNotStrictly: {
        const StrictTest* test = FindTest(kStrictTests, type_);
        KwValueRef value;
        if (test == nullptr) { // the parse never leaves one
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
        // The member pointer picks the conversion; evalExprAsValue keeps the value's own kind,
        // which the strict tests depend on.
        if (!KwEvalOperand(ctxt, &KwExecContext::evalExprAsValue, right, kKwExecErrorIsLeft,
                           value))
            return;
        HandOutTest(ctxt, test->test, negate, value, r_value);
        return;
    }
    case kFormIs:
    case kFormIsNot: {
        // With this form kTypeNone means that no type was named, hence a comparison of left and
        // right. Under the strict forms the same constant stands for "nothing".
        if (type_ == kTypeNone) {
            KwEvalComparison(ctxt, left, right,
                             negate ? kKwComparisonIsNotEqualTo : kKwComparisonIsEqualTo, r_value);
            return;
        }
        const TypeTest* test = FindTest(kLooseTests, type_);
        KwValueRef value;
        if (test == nullptr || test->test == nullptr) { // the parse never leaves one
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
        if (!KwEvalOperand(ctxt, &KwExecContext::evalExprAsValue, right, kKwExecErrorIsLeft,
                           value))
            return;
        // negate is spent on choosing the function, so false is passed on. "x is not a number"
        // calls KwMathEvalIsNotANumber and its answer is used as it comes.
        HandOutTest(ctxt, negate ? test->negation : test->test, false, value, r_value);
        return;
    }
    case kFormIn:
    case kFormNotIn: {
        KwStringRef part;
        KwStringRef whole;
        // left is the part and right the whole, but the containment tests take the whole first,
        // unlike the among tests, which take the part first.
        if (!KwEvalOperandRefs(ctxt, &KwExecContext::evalExprAsString, left, right,
                               kKwExecErrorIsLeft, kKwExecErrorIsRight, part, whole))
            return;
        bool answer = false;
        (negate ? KwStringsEvalDoesNotContain : KwStringsEvalContains)(ctxt, whole, part, answer);
        KwValueRelease(part);
        KwValueRelease(whole);
        KwHandOut(ctxt, answer, r_value);
        return;
    }
    case kFormWithin:
    case kFormNotWithin: {
        KwPoint point;
        KwRectangle rect;
        // The point comes from left and the rectangle from right; a failed point leaves the
        // rectangle unevaluated.
        if (!KwEvalOperand(ctxt, &KwExecContext::evalExprAsPoint, left, kKwExecErrorIsLeft,
                           point) ||
            !KwEvalOperand(ctxt, &KwExecContext::evalExprAsRect, right, kKwExecErrorIsRight,
                           rect))
            return;
        bool answer = false;
        (negate ? KwGraphicsEvalIsNotWithin : KwGraphicsEvalIsWithin)(ctxt, point, rect, answer);
        KwHandOut(ctxt, answer, r_value);
        return;
    }
    case kFormAmong:
    case kFormNotAmong: {
        // evalAmong can return early without writing an answer, so it must start as false.
        bool answer = false;
        evalAmong(ctxt, answer);
        KwHandOut(ctxt, answer, r_value);
        return;
    }
    default:
        ctxt.setStatus(kKwExecStatusError);
    }
}

void KwIsOperator::evalAmong(KwExecContext& ctxt, bool& r_answer) {
    bool negate = negated();
    // This must come before the keys branch: chunk_type_ is keys here as well, but the key to look
    // for is in right and there is no array operand.
    if (pasteboard_ != 0) {
        KwStringRef key;
        KwClipboard* board = nullptr;
        KwPasteboardView view = KwPasteboardView::kPlain;
        KwPasteboardOfProperty(pasteboard_, board, view);
        if (!KwEvalOperand(ctxt, &KwExecContext::evalExprAsString, right, kKwExecErrorIsLeft, key))
            return;
        KwPasteboardEvalIsAmongTheKeysOf(ctxt, board, view, key, r_answer);
        // The pasteboard test has no negated twin, so its answer is flipped here, and only when no
        // error was raised.
        if (negate && !ctxt.hasError())
            r_answer = !r_answer;
        KwValueRelease(key);
        return;
    }
    if (chunk_type_ == kChunkTypeKeys) {
        KwNameRef key;
        if (!KwEvalOperand(ctxt, &KwExecContext::evalExprAsName, left, kKwExecErrorIsLeft, key))
            return;
        KwArrayRef array;
        // key is already held at this point, so a missing or failed array skips the test but still
        // reaches the release of key. array is released only where it was obtained.
        if (KwOperandIsPresent(ctxt, right, kKwExecErrorIsRight) &&
            ctxt.evalExprAsArrayOrEmpty(right, array)) {
            (negate ? KwArraysEvalIsNotAmongTheKeysOf : KwArraysEvalIsAmongTheKeysOf)(
                ctxt, key, array, r_answer);
            KwValueRelease(array);
        }
        KwValueRelease(key);
        return;
    }
    // Bytes are compared as data, so both operands are evaluated as data and not as strings.
    if (chunk_type_ == kKwChunkTypeByte) {
        KwDataRef part;
        KwDataRef whole;
        if (!KwEvalOperandRefs(ctxt, &KwExecContext::evalExprAsData, left, right,
                               kKwExecErrorIsLeft, kKwExecErrorIsRight, part, whole))
            return;
        (negate ? KwStringsEvalIsNotAmongTheBytesOf : KwStringsEvalIsAmongTheBytesOf)(
            ctxt, part, whole, r_answer);
        KwValueRelease(part);
        KwValueRelease(whole);
        return;
    }
    // What remains are the text chunks, whose table row gives both the test and its negation.
    const AmongTest* test = FindAmongTest(chunk_type_);
    if (test == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    KwStringRef part;
    KwStringRef whole;
    if (!KwEvalOperandRefs(ctxt, &KwExecContext::evalExprAsString, left, right,
                           kKwExecErrorIsLeft, kKwExecErrorIsRight, part, whole))
        return;
    (negate ? test->negation : test->test)(ctxt, part, whole, r_answer);
    // Both references were filled by the one evaluation above and are released together, whatever
    // the test answered.
    KwValueRelease(part);
    KwValueRelease(whole);
}
