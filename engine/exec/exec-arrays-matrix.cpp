// The Arrays module's numeric-key functions: extents, transpose, matrix multiply, dot product.
#include "exec/exec-arrays.h"

#include "exec/exec-arrays-support.h"
#include "exec/exec-context.h"

#include <algorithm>
#include <vector>

namespace {

// A key of integers separated by commas (3, 2,5, 1,2,3); every part must read as a number, taken
// as an integer.
bool ReadKeyTuple(KwNameRef key, std::vector<int32_t>& r_parts) {
    KwStringRef text = KwNameGetString(key);
    uindex_t length = KwStringGetLength(text);
    r_parts.clear();
    // For 2,5 the first turn finds the comma at 1 and parses 2, then starts at 2. The second finds
    // no comma, takes the length 3 as the end, parses 5 and returns. A key without commas gives
    // one part. On a false answer r_parts may hold the parts read so far.
    for (uindex_t start = 0;;) {
        uindex_t comma;
        if (!KwStringFirstIndexOfChar(text, ',', start, kKwStringOptionExact, comma))
            comma = length;
        KwNumberRef number;
        if (!KwNumberParseOffset(text, start, comma - start, number))
            return false;
        r_parts.push_back(KwNumberFetchAsInteger(number));
        KwValueRelease(number);
        if (comma == length)
            return true;
        start = comma + 1;
    }
}

// Both ends are included, so the span 2 to 5 covers 5 - 2 + 1 = 4 values.
struct Span {
    int32_t least;
    int32_t most;
};

// The least and largest value of each part, over keys that all have the same number of parts.
// Reads of the keys answer false for an array of another shape, and also, r_failed set, when an
// entry could not be handed out.
bool ComputeExtents(KwArrayRef array, std::vector<Span>& r_extents, bool& r_failed) {
    r_failed = false;
    r_extents.clear();
    std::vector<int32_t> parts;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef element;
    bool first = true;
    while (KwArrayIterate(array, iterator, key, element)) {
        // The first key fixes the number of parts, and a later key with a different number rejects
        // the array. Keys 1,2 and 3,5 give the spans 1 to 3 and 2 to 5.
        if (!ReadKeyTuple(key, parts) || (!first && parts.size() != r_extents.size()))
            return false;
        for (size_t i = 0; i < parts.size(); i++)
            if (first)
                r_extents.push_back({parts[i], parts[i]});
            else
                r_extents[i] = {std::min(r_extents[i].least, parts[i]),
                                std::max(r_extents[i].most, parts[i])};
        first = false;
    }
    // The iteration ends in the same way when the entries run out and when one could not be handed
    // out, so the reason has to be asked for afterwards.
    r_failed = KwArrayIterationFailed(iterator);
    // An empty array answers false with r_failed clear, so callers treat it as a wrong shape and
    // not as a failure.
    return !first && !r_failed;
}

// A matrix array: every cell r,c of one rectangle, each once. The cells are the elements, lent,
// row after row.
struct Matrix {
    int32_t rows = 0;
    int32_t first_row = 0;
    int32_t columns = 0;
    int32_t first_column = 0;
    std::vector<KwValueRef> cells;
};

// Two passes: the first finds the bounds and checks that they fit the element count, the second
// puts each element in its cell. The cells are lent by the array, so the matrix must not be used
// after the array is released. On a false answer r_matrix may be partly filled.
bool ReadMatrix(KwArrayRef array, Matrix& r_matrix, bool& r_failed) {
    std::vector<Span> extents;
    if (!ComputeExtents(array, extents, r_failed) || extents.size() != 2)
        return false;
    // Computed in 64 bits because the distance between two 32-bit keys can exceed 32 bits.
    int64_t rows = int64_t(extents[0].most) - extents[0].least + 1;
    int64_t columns = int64_t(extents[1].most) - extents[1].least + 1;
    // Each side is at most the count, so the product below stays within 64 bits.
    int64_t count = KwArrayGetCount(array);
    // Keys 1,1 and 1000,1000 alone give 1000 rows for 2 elements and are refused here, before any
    // cells are allocated for such a sparse rectangle.
    if (rows > count || columns > count || rows * columns != count)
        return false;
    r_matrix.rows = int32_t(rows);
    r_matrix.first_row = extents[0].least;
    r_matrix.columns = int32_t(columns);
    r_matrix.first_column = extents[1].least;
    // A null cell means not filled yet, which the second pass relies on to notice a repeated cell.
    r_matrix.cells.assign(size_t(rows * columns), nullptr);
    std::vector<int32_t> parts;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef element;
    while (KwArrayIterate(array, iterator, key, element)) {
        // The result needs no check, since the first pass already read every one of these keys.
        ReadKeyTuple(key, parts);
        // Row-major position counted from the first row and column. With both starting at 1 and 3
        // columns, key 2,3 lands at 1 * 3 + 2 = 5.
        size_t at = size_t(parts[0] - r_matrix.first_row) * size_t(columns) +
                    size_t(parts[1] - r_matrix.first_column);
        if (r_matrix.cells[at] != nullptr) // "01,1" beside "1,1" leaves a cell empty
            return false;
        r_matrix.cells[at] = element;
    }
    r_failed = KwArrayIterationFailed(iterator);
    return !r_failed;
}

// A read of the operands that answered false: the error of their shape, or the failure itself.
void FailRead(KwExecContext& ctxt, bool failed, uint16_t shape_error) {
    if (failed)
        ctxt.setStatus(kKwExecStatusError);
    else
        ctxt.throwError(shape_error);
}

// Keeps the order of the cells, so the same row-major index serves both vectors.
bool ReadNumbers(KwExecContext& ctxt, const Matrix& matrix, std::vector<double>& r_numbers) {
    r_numbers.resize(matrix.cells.size());
    for (size_t i = 0; i < matrix.cells.size(); i++)
        if (!ctxt.convertToReal(matrix.cells[i], r_numbers[i]))
            return false;
    return true;
}

bool StoreAtCell(KwArrayRef array, int32_t row, int32_t column, KwValueRef value) {
    KwStringRef key_text;
    if (!KwStringFormat(key_text, "%d,%d", row, column))
        return false;
    KwNameRef key;
    bool stored = KwNameCreateAndRelease(key_text, key);
    if (!stored) {
        // The key text is still owned here when the name could not be made; on success the call
        // has already released it.
        KwValueRelease(key_text);
        return false;
    }
    stored = KwArrayStoreValue(array, true, key, value);
    KwValueRelease(key);
    return stored;
}

} // namespace

void KwArraysEvalExtents(KwExecContext& ctxt, KwArrayRef array, KwStringRef& r_result) {
    std::vector<Span> extents;
    bool failed;
    // A failed read becomes an error status, but an empty array or keys of another shape just give
    // the empty string.
    if (!ComputeExtents(array, extents, failed)) {
        if (failed)
            ctxt.setStatus(kKwExecStatusError);
        else
            r_result = KwValueRetain(kKwEmptyString);
        return;
    }
    KwListRef lines;
    bool built = KwListCreateMutable('\n', lines);
    for (size_t i = 0; built && i < extents.size(); i++)
        built = KwListAppendFormat(lines, "%d,%d", extents[i].least, extents[i].most);
    if (built && KwListCopyAsStringAndRelease(lines, r_result))
        return;
    if (lines != nullptr)
        KwValueRelease(lines);
    ctxt.setStatus(kKwExecStatusError);
}

void KwArraysEvalTransposeMatrix(KwExecContext& ctxt, KwArrayRef array, KwArrayRef& r_result) {
    Matrix matrix;
    bool failed;
    if (!ReadMatrix(array, matrix, failed)) {
        FailRead(ctxt, failed, kKwExecErrorTranspose);
        return;
    }
    KwArrayRef result;
    bool built = KwArrayCreateMutable(result);
    // Row and column trade places together with their starting numbers, so the element at 2,5 is
    // stored at 5,2. Elements are stored as they are, without conversion to numbers.
    for (int32_t r = 0; built && r < matrix.rows; r++)
        for (int32_t c = 0; built && c < matrix.columns; c++)
            built = StoreAtCell(result, matrix.first_column + c, matrix.first_row + r,
                                matrix.cells[size_t(r) * size_t(matrix.columns) + size_t(c)]);
    KwArraysHandOver(ctxt, built, result, r_result);
}

void KwArraysEvalMatrixMultiply(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                                KwArrayRef& r_result) {
    // Handled ahead of the reads because ReadMatrix refuses an empty array. If only one operand is
    // empty, it goes on to the shape error.
    if (KwArrayIsEmpty(left) && KwArrayIsEmpty(right)) {
        r_result = KwValueRetain(kKwEmptyArray);
        return;
    }
    Matrix a, b;
    std::vector<double> x, y;
    bool failed = false; // by the last matrix read, the one that answered false
    // The order matters: shapes are compared only after both reads succeeded, and elements are
    // converted only once the shapes fit. Besides the inner sizes, both operands must start at the
    // same row and column numbers, which the result's keys then take over.
    if (!ReadMatrix(left, a, failed) || !ReadMatrix(right, b, failed) || a.columns != b.rows ||
        a.first_row != b.first_row || a.first_column != b.first_column ||
        !ReadNumbers(ctxt, a, x) || !ReadNumbers(ctxt, b, y)) {
        FailRead(ctxt, failed, kKwExecErrorMatrixMultiply);
        return;
    }
    KwArrayRef result;
    bool built = KwArrayCreateMutable(result);
    for (int32_t r = 0; built && r < a.rows; r++)
        for (int32_t c = 0; built && c < b.columns; c++) {
            // Summed in long double and narrowed once at the end, to lose less precision than
            // rounding at each step. A row 1 2 times a column 3 4 gives 1 * 3 + 2 * 4 = 11.
            long double sum = 0;
            for (int32_t k = 0; k < a.columns; k++)
                sum += (long double)x[size_t(r) * size_t(a.columns) + size_t(k)] *
                       y[size_t(k) * size_t(b.columns) + size_t(c)];
            KwNumberRef number;
            built = KwNumberCreateWithReal(double(sum), number);
            if (built) {
                built = StoreAtCell(result, a.first_row + r, a.first_column + c, number);
                // The store does not use up this reference, so it is released whether or not the
                // store worked.
                KwValueRelease(number);
            }
        }
    KwArraysHandOver(ctxt, built, result, r_result);
}

void KwArraysEvalVectorDotProduct(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                                  double& r_result) {
    long double sum = 0;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef element;
    // The left array drives the sum and each of its keys must be found in the right one. With left
    // 1, 2 and right 3, 4 under the same keys the sum is 3 + 8 = 11; an empty left array gives 0.
    while (KwArrayIterate(left, iterator, key, element)) {
        KwValueRef other;
        double a, b;
        KwArrayFetchResult found = KwArrayFetchValue(right, ctxt.getCaseSensitive(), key, other);
        // The lookup is tested first so that other is converted only when it was set. An absent
        // key or an element that is no number raises the dot product error, while a failed fetch
        // sets the error status.
        if (!found || !ctxt.convertToReal(element, a) || !ctxt.convertToReal(other, b)) {
            FailRead(ctxt, found.failed(), kKwExecErrorDotProduct);
            return;
        }
        sum += (long double)a * b;
    }
    if (KwArrayIterationFailed(iterator)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    r_result = double(sum);
}
