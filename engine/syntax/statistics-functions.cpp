// The statistics functions: the members' rows, the list parse and the numbers of the list.
#include "syntax/statistics-functions.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "exec/exec-math.h"
#include "script/parameter.h"
#include "script/parse-errors.h"
#include "script/script-tokenizer.h"
#include "syntax/syntax-factories.h"

#include <new>

namespace {

// Sorted by id.
constexpr KwListMember kMembers[] = {
    {6, kKwParseErrorAverageParams, kKwExecErrorAverageParams, KwMathEvalArithmeticMean},
    {10, kKwParseErrorAverageParams, kKwExecErrorAverageParams, KwMathEvalAverageDeviation},
    {88, kKwParseErrorGeometricMeanParams, kKwExecErrorGeometricMeanParams,
     KwMathEvalGeometricMean},
    {91, kKwParseErrorHarmonicMeanParams, kKwExecErrorHarmonicMeanParams, KwMathEvalHarmonicMean},
    {121, kKwParseErrorMaxParams, kKwExecErrorMaxParams, KwMathEvalMax},
    {125, kKwParseErrorMedianParams, kKwExecErrorMedianParams, KwMathEvalMedian},
    {130, kKwParseErrorMinParams, kKwExecErrorMinParams, KwMathEvalMin},
    {167, kKwParseErrorPopulationStdDevParams, kKwExecErrorPopulationStdDevParams,
     KwMathEvalPopulationStdDev},
    {168, kKwParseErrorPopulationVarianceParams, kKwExecErrorPopulationVarianceParams,
     KwMathEvalPopulationVariance},
    {207, kKwParseErrorSampleStdDevParams, kKwExecErrorSampleStdDevParams, KwMathEvalSampleStdDev},
    {208, kKwParseErrorSampleVarianceParams, kKwExecErrorSampleVarianceParams,
     KwMathEvalSampleVariance},
    {215, kKwParseErrorSumParams, kKwExecErrorSumParams, KwMathEvalSum},
};

// A fresh block of count numbers; false when memory runs out.
bool Allocate(uindex_t count, std::unique_ptr<double[]>& r_values) {
    // The numbers start uninitialised, so only the first r_count of them may be read. Plain new
    // would throw when memory runs out; the nothrow form gives null, which the result reports.
    r_values.reset(new (std::nothrow) double[count == 0 ? 1 : count]);
    return r_values != nullptr;
}

// Lists 220 and gives false, so a caller can fail in one return statement. It also serves when a
// parameter fails to evaluate or a piece cannot be copied.
bool NotANumber(KwExecContext& ctxt) {
    ctxt.throwError(kKwExecErrorFunctionParameter);
    return false;
}

// Each element of the array, in its iteration order.
bool ArrayNumbers(KwExecContext& ctxt, KwArrayRef array, std::unique_ptr<double[]>& r_values,
                  uint32_t& r_count) {
    // The block is sized from the array's count up front, and the loop below stores without a
    // bounds check.
    if (!Allocate(KwArrayGetCount(array), r_values))
        return false;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef element;
    while (KwArrayIterate(array, iterator, key, element)) {
        // r_count still excludes this element here, so after a failure it covers just the numbers
        // already converted.
        if (!ctxt.convertToReal(element, r_values[r_count]))
            return NotANumber(ctxt);
        r_count += 1;
    }
    // The loop stops both at the end of the array and on a failed iteration; the iterator tells
    // which. A failed iteration lists nothing here.
    return !KwArrayIterationFailed(iterator);
}

// The pieces of the text between commas (whatever the item delimiter is); an empty piece is 0.
bool TextNumbers(KwExecContext& ctxt, KwStringRef text, std::unique_ptr<double[]>& r_values,
                 uint32_t& r_count) {
    uindex_t length = KwStringGetLength(text);
    uindex_t pieces = 1;
    // One piece more than there are commas: "4,,6" has two commas and gives 4, 0 and 6. An empty
    // text is one piece, so it counts as a single 0, not as an empty list.
    for (uindex_t i = 0; i < length; ++i)
        pieces += KwStringGetCharAtIndex(text, i) == ',';
    if (!Allocate(pieces, r_values))
        return false;
    for (uindex_t start = 0;;) {
        uindex_t comma;
        bool more = KwStringFirstIndexOfChar(text, ',', start, kKwStringOptionExact, comma);
        uindex_t end = more ? comma : length;
        double& number = r_values[r_count];
        // Must come before the test below, as an empty piece skips the conversion and the block
        // holds no set value yet.
        number = 0;
        if (end > start) {
            KwStringRef piece;
            if (!KwStringCopySubstring(text, start, end - start, piece))
                return NotANumber(ctxt);
            bool converted = ctxt.convertToReal(piece, number);
            KwValueRelease(piece);
            if (!converted)
                return NotANumber(ctxt);
        }
        r_count += 1;
        if (!more)
            return true;
        // After a trailing comma start equals length: "7," comes round again with start and end
        // both 2, which adds a 0 and ends the loop.
        start = end + 1;
    }
}

// A lone parameter may stand for many numbers. Anything but an array goes through its text, even a
// single number: 5 becomes "5", one piece, and is read back as 5.
bool OneValueNumbers(KwExecContext& ctxt, KwParameter& param, std::unique_ptr<double[]>& r_values,
                     uint32_t& r_count) {
    KwValueRef value;
    if (!param.evalValueRef(ctxt, value))
        return NotANumber(ctxt);
    bool done;
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeArray) {
        done = ArrayNumbers(ctxt, static_cast<KwArrayRef>(value), r_values, r_count);
    } else {
        // Null until the conversion sets it, so the release below is skipped when there is no
        // text.
        KwStringRef text = nullptr;
        done = ctxt.convertToString(value, text) ? TextNumbers(ctxt, text, r_values, r_count)
                                                 : NotANumber(ctxt);
        if (text != nullptr)
            KwValueRelease(text);
    }
    // Released on success and failure alike; r_values holds plain doubles and needs nothing from
    // the value.
    KwValueRelease(value);
    return done;
}

} // namespace

KwListFunction::~KwListFunction() {
    KwParameter::deleteList(params_);
}

KwExpression* KwListFunction::create(uint32_t id) {
    // The node keeps a reference to its row, not a copy, which works because the table lives as
    // long as the program.
    return KwSyntaxMakeMember<KwListFunction>(kMembers, id);
}

uint32_t KwListFunction::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    if (parseParamList(sp, params_) == kKwParseOk)
        return kKwParseOk;
    Kwparsingerrors.addAt(member_.parse_error, line, column);
    return kKwParseError;
}

bool KwListFunction::evalNumbers(KwExecContext& ctxt, std::unique_ptr<double[]>& r_values,
                                 uint32_t& r_count) {
    // The helpers add to this count without resetting it, so it must be zero before they run.
    r_count = 0;
    // With no parameters r_values stays null and the count is 0, and this is a success: the
    // member's routine has to cope with an empty list.
    if (params_ == nullptr)
        return true;
    // Only a lone parameter is split into elements or pieces. Among several, each must convert to
    // one number by itself.
    if (params_->getNext() == nullptr)
        return OneValueNumbers(ctxt, *params_, r_values, r_count);
    if (!Allocate(KwParameter::count(params_), r_values))
        return false;
    for (KwParameter* param = params_; param != nullptr; param = param->getNext()) {
        KwExecValue value;
        if (!param->evalExecValue(ctxt, value))
            return NotANumber(ctxt);
        KwExecValuePayload number{};
        // A conversion can also leave an error in the context, so both signs are checked before
        // the number is stored.
        if (!KwExecValueConvert(ctxt, value.type, value.payload, kKwExecTypeDouble, number) ||
            ctxt.hasError())
            return NotANumber(ctxt);
        r_values[r_count++] = number.doubleValue;
    }
    return true;
}

void KwListFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    std::unique_ptr<double[]> values;
    uint32_t count;
    if (!evalNumbers(ctxt, values, count)) { // 220 listed first, unless memory ran out
        ctxt.throwError(member_.eval_error);
        return;
    }
    double result = 0;
    // The routine gets a block made for this evaluation alone, so it may reorder or overwrite the
    // numbers without touching the script's values.
    member_.operation(ctxt, values.get(), count, result);
    // On an error r_value is left as it was.
    if (ctxt.hasError())
        return;
    r_value.payload.doubleValue = result;
    r_value.type = kKwExecTypeDouble;
}
