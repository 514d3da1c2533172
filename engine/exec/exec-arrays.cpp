// The Arrays module: keys and the array tests, split and combine, union and intersect.
#include "exec/exec-arrays.h"

#include "exec/exec-arrays-support.h"
#include "exec/exec-context.h"
#include "exec/exec-strings-support.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Implements the module's conversions between text and arrays, its key tests and its set
// operations on arrays. Most functions first list the array's entries through EntriesOf, then
// build a mutable text, list or array, and carry a built flag that stops further work after a
// failure. Finish and KwArraysHandOver end such a build: they either pass the result on or release
// it and set the error status. Entries are lent by their array, so it must stay alive and
// unchanged while they are used. Case sensitivity and the row and column delimiters come from the
// context.
bool IsArray(KwValueRef value) {
    return KwValueGetTypeCode(value) == kKwValueTypeCodeArray;
}

// Owns nothing, so copying or sorting entries needs no retain or release.
struct Entry {
    KwNameRef key; // lent by the array
    KwValueRef element;
};

// False when an entry could not be handed out.
bool EntriesOf(KwArrayRef array, std::vector<Entry>& r_entries) {
    r_entries.reserve(KwArrayGetCount(array));
    uindex_t iterator = 0;
    Entry entry;
    while (KwArrayIterate(array, iterator, entry.key, entry.element))
        r_entries.push_back(entry);
    // The loop also stops when an entry cannot be handed out, so the iterator is asked which it
    // was. On false, r_entries may hold only some of the entries.
    return !KwArrayIterationFailed(iterator);
}

// By the keys' texts, code unit by code unit.
bool EntriesInKeyOrder(KwArrayRef array, std::vector<Entry>& r_entries) {
    if (!EntriesOf(array, r_entries))
        return false;
    // The order is that of text and not of numbers: keys 1, 2 and 10 come out as 1, 10, 2.
    std::sort(r_entries.begin(), r_entries.end(), [](const Entry& a, const Entry& b) {
        return KwStringCompareTo(KwNameGetString(a.key), KwNameGetString(b.key),
                                 kKwStringOptionExact) < 0;
    });
    return true;
}

// Appends the element's text; false when it has none.
bool AppendElementText(KwExecContext& ctxt, KwStringRef x_text, KwValueRef element) {
    KwStringRef text;
    if (!ctxt.convertToString(element, text))
        return false;
    bool appended = KwStringAppend(x_text, text);
    KwValueRelease(text);
    return appended;
}

// The finished text into r_result; on failure the status error.
void Finish(KwExecContext& ctxt, bool built, KwStringRef text, KwStringRef& r_result) {
    // When the copy fails the mutable text is still owned here, so it is released below just as
    // after a failed build. A null text means it was not created.
    if (built && KwStringCopyAndRelease(text, r_result))
        return;
    if (text != nullptr)
        KwValueRelease(text);
    ctxt.setStatus(kKwExecStatusError);
}

// Each entry gives its key, the key delimiter and its element, with the delimiter between entries.
// Keys b and a holding 2 and 1, joined with a comma and a colon, give a:1,b:2. A null key
// delimiter leaves the keys out. An element that has no text form fails the whole call.
void CombineInKeyOrder(KwExecContext& ctxt, KwArrayRef array, KwStringRef delimiter,
                       KwStringRef key_delimiter, KwStringRef& r_result) {
    std::vector<Entry> entries;
    KwStringRef text = nullptr;
    bool built = EntriesInKeyOrder(array, entries) && KwStringCreateMutable(0, text);
    bool first = true;
    for (const Entry& entry : entries) {
        // Needed on the first turn too: a failed listing can leave some entries behind while text
        // is still null.
        if (!built)
            break;
        if (!first)
            built = KwStringAppend(text, delimiter);
        first = false;
        if (built && key_delimiter != nullptr)
            built = KwStringAppend(text, KwNameGetString(entry.key)) &&
                    KwStringAppend(text, key_delimiter);
        built = built && AppendElementText(ctxt, text, entry.element);
    }
    Finish(ctxt, built, text, r_result);
}

// A key that reads as a whole number above 0.
bool ReadPositiveIntegerKey(KwNameRef key, uint32_t& r_n) {
    KwNumberRef number;
    if (!KwNumberParse(KwNameGetString(key), number))
        return false;
    double real = KwNumberFetchAsReal(number);
    KwValueRelease(number);
    // Written as a negated comparison so that a NaN is refused as well. Thus 2 passes while 0, -1
    // and 1.5 do not, and the upper bound keeps the cast below within range.
    if (!(real > 0) || real != std::floor(real) || real > UINT32_MAX)
        return false;
    r_n = uint32_t(real);
    return true;
}

// The next delimited piece from x_position in [0, length): its range; x_position moves past the
// delimiter, or to length + 1 after the last piece.
KwRange NextPiece(KwStringRef string, uindex_t length, KwStringRef delimiter,
                  KwStringOptions options, uindex_t& x_position) {
    // For a,b split at commas, position 0 gives the range 0, 1 and moves to 2; position 2 gives 2,
    // 1 and moves to 4, which is length + 1. Plain length is a different state: it arises after a
    // trailing delimiter and means that an empty last piece is still to come. The length may also
    // be the end of a row inside a longer string.
    uindex_t start = x_position;
    KwRange found;
    if (KwStringFind(string, start, length - start, delimiter, options, &found)) {
        x_position = found.offset + found.length;
        return {start, found.offset - start};
    }
    x_position = length + 1;
    return {start, length - start};
}

// Union and intersect share their walk; recursion goes into nested arrays under shared keys.
bool Union(KwExecContext& ctxt, KwValueRef left, KwValueRef right, bool recursive,
           KwValueRef& r_result);
bool Intersect(KwExecContext& ctxt, KwValueRef left, KwValueRef right, bool recursive,
               KwValueRef& r_result);

// Combines the two values under one shared key and stores the result over the old one. Called only
// in recursive mode, so it passes recursion on to the next level.
bool StoreCombined(KwExecContext& ctxt, KwArrayRef x_array, KwNameRef key, KwValueRef left,
                   KwValueRef right, bool is_union) {
    KwValueRef combined;
    if (!(is_union ? Union(ctxt, left, right, true, combined)
                   : Intersect(ctxt, left, right, true, combined)))
        return false;
    bool stored = KwArrayStoreValue(x_array, ctxt.getCaseSensitive(), key, combined);
    KwValueRelease(combined);
    return stored;
}

// Left wins: a and b holding 1 and 2, joined with b and c holding 3 and 4, give a 1, b 2, c 4.
// Unless both values are arrays nothing is merged: the sole array is returned, or left when
// neither is one. r_result receives a reference the caller must release.
bool Union(KwExecContext& ctxt, KwValueRef left, KwValueRef right, bool recursive,
           KwValueRef& r_result) {
    if (!IsArray(right) || !IsArray(left)) {
        r_result = KwValueRetain(IsArray(right) && !IsArray(left) ? right : left);
        return true;
    }
    std::vector<Entry> entries;
    KwArrayRef result;
    if (!EntriesOf(static_cast<KwArrayRef>(right), entries) ||
        !KwArrayMutableCopy(static_cast<KwArrayRef>(left), result))
        return false;
    bool case_sensitive = ctxt.getCaseSensitive();
    for (const Entry& entry : entries) {
        KwValueRef mine;
        bool stored;
        // Looks in the growing result and not in left, so a key added earlier in this walk is
        // found too. If right has keys differing only in case and case is ignored, the later one
        // meets the earlier.
        KwArrayFetchResult found = KwArrayFetchValue(result, case_sensitive, entry.key, mine);
        // Must come before the test for an absent key, or a failed fetch would be taken for a
        // missing entry and the right element stored over it.
        if (found.failed())
            stored = false;
        else if (!found)
            stored = KwArrayStoreValue(result, case_sensitive, entry.key, entry.element);
        else if (recursive)
            stored = StoreCombined(ctxt, result, entry.key, mine, entry.element, true);
        else
            stored = true;
        if (!stored) {
            KwValueRelease(result);
            return false;
        }
    }
    r_result = result;
    return true;
}

// Keeps the left entries whose keys right also has, with left's elements: a and b holding 1 and 2,
// against b holding 3, give b 2. A left value that is no array is returned unchanged.
bool Intersect(KwExecContext& ctxt, KwValueRef left, KwValueRef right, bool recursive,
               KwValueRef& r_result) {
    if (!IsArray(left)) {
        r_result = KwValueRetain(left);
        return true;
    }
    // In a recursive call this stores the empty string under a shared key where left has an array
    // and right does not; the key itself stays.
    if (!IsArray(right)) {
        r_result = KwValueRetain(kKwEmptyString);
        return true;
    }
    std::vector<Entry> entries;
    KwArrayRef result;
    // The walk runs over left's own entries while removals are made in the copy, so removing a key
    // does not disturb the iteration or the lent keys.
    if (!EntriesOf(static_cast<KwArrayRef>(left), entries) ||
        !KwArrayMutableCopy(static_cast<KwArrayRef>(left), result))
        return false;
    bool case_sensitive = ctxt.getCaseSensitive();
    for (const Entry& entry : entries) {
        KwValueRef theirs;
        bool kept;
        KwArrayFetchResult found =
            KwArrayFetchValue(static_cast<KwArrayRef>(right), case_sensitive, entry.key, theirs);
        if (found.failed())
            kept = false;
        else if (!found)
            kept = KwArrayRemoveValue(result, case_sensitive, entry.key);
        else if (recursive)
            kept = StoreCombined(ctxt, result, entry.key, entry.element, theirs, false);
        else
            kept = true;
        if (!kept) {
            KwValueRelease(result);
            return false;
        }
    }
    r_result = result;
    return true;
}

} // namespace

// Ownership moves to r_result without a copy. The array may be null when built is false, which
// lets callers come here straight after a creation that failed or was skipped.
void KwArraysHandOver(KwExecContext& ctxt, bool built, KwArrayRef array, KwArrayRef& r_result) {
    if (built) {
        r_result = array;
        return;
    }
    if (array != nullptr)
        KwValueRelease(array);
    ctxt.setStatus(kKwExecStatusError);
}

void KwArraysEvalKeys(KwExecContext& ctxt, KwArrayRef array, KwStringRef& r_result) {
    // The keys come in the array's iteration order, one per line, and are not sorted.
    KwArraysExecCombineAsSet(ctxt, array, kKwStringNewLine, r_result);
}

void KwArraysEvalIsAnArray(KwExecContext&, KwValueRef value, bool& r_result) {
    // An empty array does not count as an array here, unlike in IsArray, whose type test must also
    // come first to make the cast valid.
    r_result = IsArray(value) && !KwArrayIsEmpty(static_cast<KwArrayRef>(value));
}

void KwArraysEvalIsNotAnArray(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    KwArraysEvalIsAnArray(ctxt, value, r_result);
    r_result = !r_result;
}

void KwArraysEvalIsAmongTheKeysOf(KwExecContext& ctxt, KwNameRef key, KwArrayRef array,
                                  bool& r_result) {
    KwValueRef element;
    KwArrayFetchResult found = KwArrayFetchValue(array, ctxt.getCaseSensitive(), key, element);
    if (found.failed())
        ctxt.setStatus(kKwExecStatusError);
    // A failed fetch answers false and leaves the error status, so the status has to be checked
    // before the answer is relied on.
    r_result = bool(found);
}

void KwArraysEvalIsNotAmongTheKeysOf(KwExecContext& ctxt, KwNameRef key, KwArrayRef array,
                                     bool& r_result) {
    KwArraysEvalIsAmongTheKeysOf(ctxt, key, array, r_result);
    // After a failed fetch the inverted answer is true, so here too the error status decides
    // whether it means anything.
    r_result = !r_result;
}

void KwArraysExecSplit(KwExecContext& ctxt, KwStringRef string, KwStringRef delimiter,
                       KwStringRef key_delimiter, KwArrayRef& r_result) {
    if (!KwStringSplit(string, delimiter, key_delimiter, KwStringsOptionsOf(ctxt), r_result))
        ctxt.setStatus(kKwExecStatusError);
}

// Builds one text per column, its cells joined by the row delimiter. With a comma between columns,
// the rows a,b and c give column 1 as a, c and column 2 as b followed by an empty cell.
void KwArraysExecSplitByColumn(KwExecContext& ctxt, KwStringRef string, KwArrayRef& r_result) {
    KwStringOptions options = KwStringsOptionsOf(ctxt);
    KwStringRef row_delimiter = ctxt.getRowDelimiter();
    KwStringRef column_delimiter = ctxt.getColumnDelimiter();
    std::vector<KwStringRef> columns;
    uindex_t length = KwStringGetLength(string);
    bool built = true;
    // Every column holds one cell per row so far, an empty one where a row did not reach it.
    for (uindex_t row_number = 0, position = 0; built && position < length; row_number++) {
        KwRange row = NextPiece(string, length, row_delimiter, options, position);
        uindex_t row_end = row.offset + row.length;
        uindex_t cell_position = row.offset;
        uindex_t column = 0;
        for (; built && cell_position < row_end; column++) {
            KwRange cell = NextPiece(string, row_end, column_delimiter, options, cell_position);
            // Columns are met in order, so an unknown one is always the next to append. It joins
            // the vector as soon as it is made, so the cleanup at the end releases it even if a
            // later step fails.
            if (column == columns.size()) {
                KwStringRef fresh = nullptr;
                built = KwStringCreateMutable(0, fresh);
                if (built)
                    columns.push_back(fresh);
                // Gives the new column an empty cell for each earlier row: one first met in row
                // number 2, counting from 0, gets two delimiters before its cell.
                for (uindex_t earlier = 0; built && earlier < row_number; earlier++)
                    built = KwStringAppend(fresh, row_delimiter);
            } else if (row_number > 0) {
                built = KwStringAppend(columns[column], row_delimiter);
            }
            built = built && KwStringAppendSubstring(columns[column], string, cell.offset,
                                                     cell.length);
        }
        // Columns this row did not reach get an empty cell, which keeps later rows aligned across
        // all columns.
        for (; built && column < columns.size() && row_number > 0; column++)
            built = KwStringAppend(columns[column], row_delimiter);
    }
    KwArrayRef result = nullptr;
    built = built && KwArrayCreateMutable(result);
    // Array keys count from 1 while the vector counts from 0, so the first column is stored under
    // key 1.
    for (uindex_t i = 0; built && i < columns.size(); i++)
        built = KwArrayStoreValueAtIndex(result, index_t(i + 1), columns[i]);
    for (KwStringRef column : columns)
        KwValueRelease(column);
    KwArraysHandOver(ctxt, built, result, r_result);
}

// Each piece becomes a key holding true, so repeats collapse: a,b,a gives the keys a and b.
void KwArraysExecSplitAsSet(KwExecContext& ctxt, KwStringRef string, KwStringRef delimiter,
                            KwArrayRef& r_result) {
    KwArrayRef pieces;
    if (!KwStringSplit(string, delimiter, nullptr, KwStringsOptionsOf(ctxt), pieces)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    std::vector<Entry> entries;
    KwArrayRef set = nullptr;
    bool built = EntriesOf(pieces, entries) && KwArrayCreateMutable(set);
    for (const Entry& entry : entries) {
        if (!built)
            break;
        KwNameRef key;
        built = ctxt.convertToName(entry.element, key);
        if (built) {
            built = KwArrayStoreValue(set, ctxt.getCaseSensitive(), key, kKwTrue);
            KwValueRelease(key);
        }
    }
    // Released only after the loop, because the entries' elements belong to this array.
    KwValueRelease(pieces);
    KwArraysHandOver(ctxt, built, set, r_result);
}

void KwArraysExecCombine(KwExecContext& ctxt, KwArrayRef array, KwStringRef delimiter,
                         KwStringRef key_delimiter, KwStringRef& r_result) {
    CombineInKeyOrder(ctxt, array, delimiter, key_delimiter, r_result);
}

void KwArraysExecCombineByRow(KwExecContext& ctxt, KwArrayRef array, KwStringRef& r_result) {
    // The null key delimiter makes this join elements alone, ordered by the text of their keys.
    CombineInKeyOrder(ctxt, array, ctxt.getRowDelimiter(), nullptr, r_result);
}

// Joins the keys and ignores the elements. It uses iteration order, in contrast to the other
// combine functions, which sort.
void KwArraysExecCombineAsSet(KwExecContext& ctxt, KwArrayRef array, KwStringRef delimiter,
                              KwStringRef& r_result) {
    KwListRef keys;
    if (!KwListCreateMutableWithDelimiter(delimiter, keys)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    std::vector<Entry> entries;
    bool built = EntriesOf(array, entries);
    for (const Entry& entry : entries)
        built = built && KwListAppend(keys, KwNameGetString(entry.key));
    // If the build or the final copy fails, the list is still owned here and has to be released.
    if (!built || !KwListCopyAsStringAndRelease(keys, r_result)) {
        KwValueRelease(keys);
        ctxt.setStatus(kKwExecStatusError);
    }
}

// Lays the columns side by side as rows. With column 1 holding the cells a, c and column 2 holding
// b, a comma as column delimiter gives the rows a,b and c, with an empty last cell. An empty array
// gives empty text.
void KwArraysExecCombineByColumn(KwExecContext& ctxt, KwArrayRef array, KwStringRef& r_result) {
    struct Column {
        uint32_t number;
        KwStringRef text;
        // Where the next cell starts in text; it exceeds the text's length once the column has run
        // out. An empty text starts at 0, equal to its length, and so still supplies one empty
        // cell.
        uindex_t position;
    };
    std::vector<Column> columns;
    std::vector<Entry> entries;
    bool built = EntriesOf(array, entries);
    bool well_keyed = true;
    for (const Entry& entry : entries) {
        Column column{0, nullptr, 0};
        if (!ReadPositiveIntegerKey(entry.key, column.number)) {
            // Unsuitable keys are not an error: they lead to the empty string at the end. An
            // element without a text form sets the error status instead.
            well_keyed = false;
            break;
        }
        if (!ctxt.convertToString(entry.element, column.text)) {
            built = false;
            break;
        }
        columns.push_back(column);
    }
    // Sorted by number here, so column 2 comes before column 10, unlike the text order of the
    // other combine functions.
    std::sort(columns.begin(), columns.end(),
              [](const Column& a, const Column& b) { return a.number < b.number; });
    // Numbers must follow one another without gap or repeat but need not start at 1: 3, 4, 5 is
    // accepted, 1, 3 is not. Keys 1 and 01 read as the same number and are refused too.
    for (size_t i = 1; i < columns.size(); i++)
        if (columns[i].number != columns[i - 1].number + 1)
            well_keyed = false;
    KwStringOptions options = KwStringsOptionsOf(ctxt);
    KwStringRef row_delimiter = ctxt.getRowDelimiter();
    KwStringRef text = nullptr;
    built = built && KwStringCreateMutable(0, text);
    // Row k takes the k-th cell of every column; rows stop once every column has run out.
    for (bool first_row = true; built && well_keyed; first_row = false) {
        KwStringRef row = nullptr;
        built = KwStringCreateMutable(0, row);
        bool any_cell = false;
        for (size_t i = 0; built && i < columns.size(); i++) {
            Column& column = columns[i];
            // Added even when this column has run out, so the cells of later columns keep their
            // place in the row.
            if (i > 0)
                built = KwStringAppend(row, ctxt.getColumnDelimiter());
            uindex_t length = KwStringGetLength(column.text);
            if (!built || column.position > length)
                continue;
            any_cell = true;
            KwRange cell = NextPiece(column.text, length, row_delimiter, options, column.position);
            built = KwStringAppendSubstring(row, column.text, cell.offset, cell.length);
        }
        // A row that took no cell is dropped, and the loop ends below. The row delimiter goes
        // before each row but the first, so none trails the text.
        if (built && any_cell)
            built = (first_row || KwStringAppend(text, row_delimiter)) && KwStringAppend(text, row);
        if (row != nullptr)
            KwValueRelease(row);
        if (!any_cell)
            break;
    }
    // The texts were made by conversion and are owned here, including those gathered before an
    // early exit from the first loop.
    for (const Column& column : columns)
        KwValueRelease(column.text);
    // The text was created, since built is true, but no row was added to it; it is released and
    // the empty string given without an error.
    if (built && !well_keyed) {
        KwValueRelease(text);
        r_result = KwValueRetain(kKwEmptyString);
        return;
    }
    Finish(ctxt, built, text, r_result);
}

// Works on the top level only: under a key both arrays share, left's element stays whole even if
// both elements are arrays.
void KwArraysEvalUnion(KwExecContext& ctxt, KwValueRef left, KwValueRef right,
                       KwValueRef& r_result) {
    if (!Union(ctxt, left, right, false, r_result))
        ctxt.setStatus(kKwExecStatusError);
}

void KwArraysEvalIntersect(KwExecContext& ctxt, KwValueRef left, KwValueRef right,
                           KwValueRef& r_result) {
    if (!Intersect(ctxt, left, right, false, r_result))
        ctxt.setStatus(kKwExecStatusError);
}

// Nested arrays under a shared key are merged: p holding x 1, joined with p holding y 2, gives p
// with both x and y.
void KwArraysEvalUnionRecursive(KwExecContext& ctxt, KwValueRef left, KwValueRef right,
                                KwValueRef& r_result) {
    if (!Union(ctxt, left, right, true, r_result))
        ctxt.setStatus(kKwExecStatusError);
}

// Trims nested arrays as well: p holding x 1 and y 2, against p holding y 3, leaves p with just y
// 2.
void KwArraysEvalIntersectRecursive(KwExecContext& ctxt, KwValueRef left, KwValueRef right,
                                    KwValueRef& r_result) {
    if (!Intersect(ctxt, left, right, true, r_result))
        ctxt.setStatus(kKwExecStatusError);
}
