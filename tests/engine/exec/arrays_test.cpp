// The Arrays module: keys and tests, split and combine, union and intersect, extents, matrices.
#include "exec/exec-arrays.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

using Entries = std::map<std::string, std::string>;

// Gives each test a fresh context and an empty global error list, with helpers that turn arrays
// into sorted maps. Comparing maps keeps the expectations independent of the order in which an
// array stores its keys.
class ArraysTest : public ::testing::Test, public ExecContextFixture {
  protected:
    // The position set here is what the expected error texts end in: an error 601 thrown through
    // this context is listed as "601,9,1".
    void SetUp() override {
        Kwexecutionerrors.clear();
        ctxt.setLineAndColumn(9, 1);
    }
    // The list is global and outlives the fixture, so errors left in it would show up in a later
    // test.
    void TearDown() override { Kwexecutionerrors.clear(); }

    // Elements are strings unless they are arrays of their own.
    static KwArrayRef makeArray(const Entries& entries) {
        // The caller owns the returned array and normally hands it straight to an Owned.
        KwArrayRef array;
        KwArrayCreateMutable(array);
        for (const auto& [key, element] : entries) {
            Owned<__KwString> value(MakeString(element.c_str()));
            // The false flag makes the key caseless, so two entries whose keys differ only in case
            // would share one slot. The local Owned drops its reference after each pass, and the
            // array has to hold its own.
            KwArrayStoreValue(array, false, KwNAME(key.c_str()), value.get());
        }
        return array;
    }

    // Flattens one level of an array into text. It is not static because converting an element
    // needs the context. A wrong type is reported but does not stop the function, so callers
    // should pass an array.
    Entries entriesOf(KwValueRef value) {
        Entries entries;
        EXPECT_EQ(KwValueGetTypeCode(value), kKwValueTypeCodeArray);
        // The iteration starts from zero, and the iterator carries the position between calls.
        uindex_t iterator = 0;
        KwNameRef key;
        KwValueRef element;
        while (KwArrayIterate(static_cast<KwArrayRef>(value), iterator, key, element)) {
            // The entry is created before the conversion, so an element that has no text still
            // appears, with an empty value, instead of vanishing from the comparison.
            std::string& entry = entries[TextOf(KwNameGetString(key))];
            KwStringRef text;
            if (KwValueGetTypeCode(element) == kKwValueTypeCodeArray) {
                // A nested array is shown by a marker only; its contents need a separate call on
                // the fetched element.
                entry = "(array)";
            } else if (ctxt.convertToString(element, text)) {
                entry = TextOf(text);
                // The conversion hands over a string that this function must release; the key and
                // element from the iteration are not released here.
                KwValueRelease(text);
            }
        }
        return entries;
    }

    // Reads the errors and resets both the list and the status. Calling it between steps matters:
    // a leftover error status would satisfy a later check for failure, and leftover lines would be
    // added to the next expected text.
    std::string errors() {
        std::string listed = ExecutionErrorsText();
        Kwexecutionerrors.clear();
        ctxt.setStatus(kKwExecStatusNormal);
        return listed;
    }
};

TEST_F(ArraysTest, KeysAndTests) {
    Owned<__KwArray> array(makeArray({{"One", "1"}}));
    Owned<__KwString> keys;
    KwArraysEvalKeys(ctxt, array.get(), keys.out());
    EXPECT_EQ(TextOf(keys.get()), "One");

    // Starts as the opposite of the first expected answer, so a call that never writes its result
    // is noticed.
    bool answer = true;
    // An array with no elements does not count as an array, the same answer as for the empty
    // string below.
    KwArraysEvalIsAnArray(ctxt, kKwEmptyArray, answer);
    EXPECT_FALSE(answer);
    KwArraysEvalIsAnArray(ctxt, array.get(), answer);
    EXPECT_TRUE(answer);
    KwArraysEvalIsNotAnArray(ctxt, kKwEmptyString, answer);
    EXPECT_TRUE(answer);
    KwArraysEvalIsAmongTheKeysOf(ctxt, KwNAME("one"), array.get(), answer);
    EXPECT_TRUE(answer); // caseless by default
    // The setting lives in the context and applies to the remaining calls of this test: "one" no
    // longer finds "One", while the exact spelling does.
    ctxt.setCaseSensitive(true);
    KwArraysEvalIsAmongTheKeysOf(ctxt, KwNAME("one"), array.get(), answer);
    EXPECT_FALSE(answer);
    KwArraysEvalIsNotAmongTheKeysOf(ctxt, KwNAME("One"), array.get(), answer);
    EXPECT_FALSE(answer);
}

TEST_F(ArraysTest, CombineOrdersKeysByTheirText) {
    Owned<__KwArray> array(makeArray({{"1", "a"}, {"2", "b"}, {"10", "c"}}));
    Owned<__KwString> comma(MakeString(","));
    Owned<__KwString> colon(MakeString(":"));
    Owned<__KwString> plain, keyed, by_row, as_set;
    // Keys are ordered as text, so "10" comes before "2" and its element c lands in the middle. A
    // null key delimiter leaves the keys out.
    KwArraysExecCombine(ctxt, array.get(), comma.get(), nullptr, plain.out());
    EXPECT_EQ(TextOf(plain.get()), "a,c,b");
    KwArraysExecCombine(ctxt, array.get(), comma.get(), colon.get(), keyed.out());
    EXPECT_EQ(TextOf(keyed.get()), "1:a,10:c,2:b");
    KwArraysExecCombineByRow(ctxt, array.get(), by_row.out());
    EXPECT_EQ(TextOf(by_row.get()), "a\nc\nb");
    KwArraysExecCombineAsSet(ctxt, array.get(), comma.get(), as_set.out());
    // The keys 1, 2 and 10 take four characters and the two commas make six, which holds for
    // whichever order they come in.
    EXPECT_EQ(TextOf(as_set.get()).size(), 6u); // three keys in whatever order the array keeps

    Owned<__KwString> empty;
    KwArraysExecCombine(ctxt, kKwEmptyArray, comma.get(), nullptr, empty.out());
    EXPECT_EQ(TextOf(empty.get()), "");
}

TEST_F(ArraysTest, SplitForms) {
    Owned<__KwString> text(MakeString("a=1,b=2,"));
    Owned<__KwString> comma(MakeString(","));
    Owned<__KwString> equals(MakeString("="));
    Owned<__KwArray> plain, keyed, set;
    // Without a key delimiter the pieces are numbered from 1. The comma at the end of the text
    // closes the second piece and does not open an empty third one.
    KwArraysExecSplit(ctxt, text.get(), comma.get(), nullptr, plain.out());
    EXPECT_EQ(entriesOf(plain.get()), (Entries{{"1", "a=1"}, {"2", "b=2"}}));
    KwArraysExecSplit(ctxt, text.get(), comma.get(), equals.get(), keyed.out());
    EXPECT_EQ(entriesOf(keyed.get()), (Entries{{"a", "1"}, {"b", "2"}}));
    Owned<__KwString> words(MakeString("x y x"));
    Owned<__KwString> space(MakeString(" "));
    // The repeated x falls on the same key, so three words give two entries, each holding "true".
    KwArraysExecSplitAsSet(ctxt, words.get(), space.get(), set.out());
    EXPECT_EQ(entriesOf(set.get()), (Entries{{"x", "true"}, {"y", "true"}}));
}

TEST_F(ArraysTest, ColumnsRoundTrip) {
    // Column 1 holds a and b, column 2 only c: the second row ends with an empty cell.
    Owned<__KwArray> columns(makeArray({{"1", "a\nb"}, {"2", "c"}}));
    Owned<__KwString> rows;
    // The longest column sets the number of rows. Column 2 has no second row, yet the tab before
    // its cell is still written, which keeps the cells in their columns.
    KwArraysExecCombineByColumn(ctxt, columns.get(), rows.out());
    EXPECT_EQ(TextOf(rows.get()), "a\tc\nb\t");

    struct Case {
        const char* text;
        Entries columns;
    } cases[] = {
        {"a\tc\nb\t", {{"1", "a\nb"}, {"2", "c\n"}}}, // the trailing delimiter is no cell
        {"a\nb\tc", {{"1", "a\nb"}, {"2", "\nc"}}}, // a column first reached in row 2
        {"a\tb\tc\nd", {{"1", "a\nd"}, {"2", "b\n"}, {"3", "c\n"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Owned<__KwString> text(MakeString(c.text));
        Owned<__KwArray> split;
        // Each column must end up with one cell per row. In the second case column 2 first appears
        // in row 2, so it gets an empty cell for row 1 and reads "\nc"; in the third, the short
        // last row adds an empty cell to columns 2 and 3.
        KwArraysExecSplitByColumn(ctxt, text.get(), split.out());
        EXPECT_EQ(entriesOf(split.get()), c.columns);
    }

    // Keys that are not 1 .. n give the empty string and no error.
    for (const Entries& bad : {Entries{{"1", "a"}, {"3", "b"}}, Entries{{"0", "a"}},
                               Entries{{"x", "a"}}, Entries{{"1.5", "a"}}}) {
        // The four arrays have in turn a gap after 1, a start at 0, a key that is no number and a
        // key that is no whole number.
        Owned<__KwArray> array(makeArray(bad));
        Owned<__KwString> combined;
        KwArraysExecCombineByColumn(ctxt, array.get(), combined.out());
        EXPECT_EQ(TextOf(combined.get()), "");
    }
    // Nothing clears the list earlier in this test, so this one check covers the splits and
    // combines above as well.
    EXPECT_EQ(errors(), "");
}

TEST_F(ArraysTest, UnionAndIntersect) {
    Owned<__KwArray> left(makeArray({{"a", "1"}, {"b", "2"}}));
    Owned<__KwArray> right(makeArray({{"b", "20"}, {"c", "30"}}));
    Owned<__KwValue> united, common, with_text, text_with;
    // For a key on both sides the left value wins: b stays "2" and does not become "20". Intersect
    // follows the same rule.
    KwArraysEvalUnion(ctxt, left.get(), right.get(), united.out());
    EXPECT_EQ(entriesOf(united.get()), (Entries{{"a", "1"}, {"b", "2"}, {"c", "30"}}));
    KwArraysEvalIntersect(ctxt, left.get(), right.get(), common.out());
    EXPECT_EQ(entriesOf(common.get()), (Entries{{"b", "2"}}));
    // A value that is not an array has no keys to share, so the result is the empty string rather
    // than an empty array.
    KwArraysEvalIntersect(ctxt, left.get(), kKwEmptyString, with_text.out());
    EXPECT_TRUE(KwStringIsEmpty(static_cast<KwStringRef>(with_text.get())));
    KwArraysEvalUnion(ctxt, kKwEmptyString, right.get(), text_with.out());
    // The very same array comes back, not a copy. Both Owned objects release it, so the result
    // needs a reference of its own.
    EXPECT_EQ(text_with.get(), static_cast<KwValueRef>(right.get()));

    // The recursive forms combine nested arrays under shared keys.
    Owned<__KwArray> inner_left(makeArray({{"x", "1"}, {"y", "2"}}));
    Owned<__KwArray> inner_right(makeArray({{"y", "3"}, {"z", "4"}}));
    Owned<__KwArray> outer_left(makeArray({}));
    Owned<__KwArray> outer_right(makeArray({}));
    // The nested arrays are stored separately because makeArray can only store strings.
    KwArrayStoreValue(outer_left.get(), false, KwNAME("n"), inner_left.get());
    KwArrayStoreValue(outer_right.get(), false, KwNAME("n"), inner_right.get());
    Owned<__KwValue> deep_union, deep_common;
    KwArraysEvalUnionRecursive(ctxt, outer_left.get(), outer_right.get(), deep_union.out());
    // Borrowed from the result that holds it, so it is never released here and is valid only as
    // long as that result. The fetches are asserted since a failed one would leave nothing to
    // read.
    KwValueRef nested;
    ASSERT_TRUE(KwArrayFetchValue(static_cast<KwArrayRef>(deep_union.get()), false, KwNAME("n"),
                                  nested));
    // The left side also wins inside the nested array: y is on both sides and keeps "2", not "3".
    EXPECT_EQ(entriesOf(nested), (Entries{{"x", "1"}, {"y", "2"}, {"z", "4"}}));
    KwArraysEvalIntersectRecursive(ctxt, outer_left.get(), outer_right.get(), deep_common.out());
    ASSERT_TRUE(KwArrayFetchValue(static_cast<KwArrayRef>(deep_common.get()), false, KwNAME("n"),
                                  nested));
    EXPECT_EQ(entriesOf(nested), (Entries{{"y", "2"}}));
}

TEST_F(ArraysTest, ExtentsAndMatrices) {
    struct Case {
        Entries array;
        const char* extents;
    } cases[] = {
        {{{"1,1", ""}, {"1,3", ""}, {"2,2", ""}}, "1,2\n1,3"},
        {{{"3", ""}, {"-2", ""}}, "-2,3"},
        {{{"1,1", ""}, {"2", ""}}, ""},
        {{{"1,x", ""}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extents);
        Owned<__KwArray> array(makeArray(c.array));
        Owned<__KwString> extents;
        // One line per dimension gives its lowest and highest index: rows 1 to 2 and columns 1 to
        // 3 read "1,2\n1,3". Indexes are compared as numbers and may be negative. Keys with
        // differing numbers of dimensions, or with a part that is no number, give the empty
        // string.
        KwArraysEvalExtents(ctxt, array.get(), extents.out());
        EXPECT_EQ(TextOf(extents.get()), c.extents);
    }

    Owned<__KwArray> two_by_three(makeArray(
        {{"1,1", "1"}, {"1,2", "2"}, {"1,3", "3"}, {"2,1", "4"}, {"2,2", "5"}, {"2,3", "6"}}));
    Owned<__KwArray> transposed;
    // Each key swaps its row and column, so the 3 at "1,3" moves to "3,1" and the 2 by 3 matrix
    // becomes 3 by 2.
    KwArraysEvalTransposeMatrix(ctxt, two_by_three.get(), transposed.out());
    EXPECT_EQ(entriesOf(transposed.get()), (Entries{{"1,1", "1"}, {"2,1", "2"}, {"3,1", "3"},
                                                   {"1,2", "4"}, {"2,2", "5"}, {"3,2", "6"}}));
    Owned<__KwArray> holed(makeArray({{"1,1", "1"}, {"1,2", "2"}, {"2,2", "4"}}));
    Owned<__KwArray> none;
    // The extents span 2 by 2, four cells, but "2,1" is missing. One output slot serves all the
    // failing calls, which works only while each leaves it null.
    KwArraysEvalTransposeMatrix(ctxt, holed.get(), none.out());
    EXPECT_EQ(errors(), "601,9,1");
    Owned<__KwArray> doubled(makeArray({{"1,1", "1"}, {"01,1", "2"}, {"2,1", "3"}}));
    // "1,1" and "01,1" are different key texts for the same cell, so three entries stand for a
    // matrix of two cells.
    KwArraysEvalTransposeMatrix(ctxt, doubled.get(), none.out());
    EXPECT_EQ(errors(), "601,9,1"); // two keys for one cell leave another one empty
    // Corners this far apart span more cells than 64 bits count.
    Owned<__KwArray> vast(makeArray({{"-2147483648,-2147483648", "1"},
                                     {"2147483647,2147483647", "2"}}));
    // Each side is 2^32 long, so the cell count is 2^64, which wraps to 0 in 64 bits. The corners
    // must be refused before any count of cells is relied on.
    KwArraysEvalTransposeMatrix(ctxt, vast.get(), none.out());
    EXPECT_EQ(errors(), "601,9,1");
    EXPECT_EQ(none.get(), nullptr);

    Owned<__KwArray> square(makeArray({{"1,1", "1"}, {"1,2", "2"}, {"2,1", "3"}, {"2,2", "4"}}));
    Owned<__KwArray> product;
    // Row times column: the first cell is 1*1 + 2*3 = 7 and the last is 3*2 + 4*4 = 22.
    KwArraysEvalMatrixMultiply(ctxt, square.get(), square.get(), product.out());
    EXPECT_EQ(entriesOf(product.get()),
              (Entries{{"1,1", "7"}, {"1,2", "10"}, {"2,1", "15"}, {"2,2", "22"}}));
    Owned<__KwArray> empty_product;
    // Two empty arrays multiply to an empty array without an error, whereas an empty right side
    // under a filled left one fails in the loop below.
    KwArraysEvalMatrixMultiply(ctxt, kKwEmptyArray, kKwEmptyArray, empty_product.out());
    EXPECT_TRUE(KwArrayIsEmpty(empty_product.get()));
    // The left matrix has three columns, so the right one needs three rows; none of these has
    // them. Reading the errors in each pass also empties the list for the next.
    for (KwArrayRef right : {kKwEmptyArray, two_by_three.get(), holed.get()}) {
        Owned<__KwArray> mismatched;
        KwArraysEvalMatrixMultiply(ctxt, two_by_three.get(), right, mismatched.out());
        EXPECT_EQ(errors(), "305,9,1");
    }
    Owned<__KwArray> words(makeArray({{"1,1", "one"}}));
    Owned<__KwArray> not_numbers;
    // One by one matrices always fit each other, so it is the text "one" that fails here, with the
    // same code as a mismatch in size.
    KwArraysEvalMatrixMultiply(ctxt, words.get(), words.get(), not_numbers.out());
    EXPECT_EQ(errors(), "305,9,1");

    Owned<__KwArray> u(makeArray({{"x", "1"}, {"y", "2"}}));
    Owned<__KwArray> v(makeArray({{"x", "3"}, {"y", "4"}, {"z", "5"}}));
    double dot = 0;
    // The keys of the first array drive the sum: 1*3 + 2*4 = 11, and the extra z of the second is
    // ignored. Swapped, z has no partner and the call fails; with an empty first array there is
    // nothing to add and the sum is 0.
    KwArraysEvalVectorDotProduct(ctxt, u.get(), v.get(), dot);
    EXPECT_EQ(dot, 11);
    KwArraysEvalVectorDotProduct(ctxt, v.get(), u.get(), dot);
    EXPECT_EQ(errors(), "891,9,1");
    KwArraysEvalVectorDotProduct(ctxt, kKwEmptyArray, u.get(), dot);
    EXPECT_EQ(dot, 0);
}

TEST_F(ArraysTest, ArrayEncodeChoosesItsFormByVersion) {
    Owned<__KwArray> inner(makeArray({{"deep", "x"}}));
    Owned<__KwArray> array(makeArray({{"A", "upper"}, {"", "no key"}}));
    Owned<__KwString> lower(MakeString("lower"));
    // The true flag stores the key by exact case, so "a" stands beside "A" instead of replacing
    // it. The array thus tests case, an empty key and nesting at once.
    KwArrayStoreValue(array.get(), true, KwNAME("a"), lower.get());
    KwArrayStoreValue(array.get(), true, KwNAME("nested"), inner.get());
    struct Case {
        const char* version; // null: none given
        int first_byte;      // -1: error 632
    } cases[] = {
        {nullptr, 6}, {"8.0.0", 6}, {"7.0", 6}, {"8.1", 6},  {"6.5.0", 5}, {"2.4", 5},
        {"9.0.0", -1}, {"8.1.1", -1}, {"2.3", -1}, {"8", -1}, {"x.y", -1}, {"99999999999.1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version != nullptr ? c.version : "(none)");
        Owned<__KwString> version(c.version != nullptr ? MakeString(c.version) : nullptr);
        Owned<__KwData> encoded;
        // The rows fix the accepted range: 2.4 is the lowest version taken and 8.1 the highest,
        // with 8.1.1 already refused. A lone "8" fails for want of a second part, and a number too
        // large to hold fails too.
        KwArraysEvalArrayEncode(ctxt, array.get(), version.get(), encoded.out());
        if (c.first_byte < 0) {
            EXPECT_EQ(errors(), "632,9,1");
            continue;
        }
        ASSERT_EQ(errors(), "");
        ASSERT_GT(KwDataGetLength(encoded.get()), 1u);
        EXPECT_EQ(KwDataGetByteAtIndex(encoded.get(), 0), c.first_byte);
        Owned<__KwArray> decoded;
        // The decoder is given no version, so it has to recognise the form from the data itself.
        // Both forms must return the same entries.
        KwArraysEvalArrayDecode(ctxt, encoded.get(), decoded.out());
        ASSERT_EQ(errors(), "");
        EXPECT_EQ(entriesOf(decoded.get()),
                  (Entries{{"A", "upper"}, {"a", "lower"}, {"", "no key"}, {"nested", "(array)"}}));
        KwValueRef nested = nullptr;
        ASSERT_TRUE(KwArrayFetchValue(decoded.get(), true, KwNAME("nested"), nested));
        EXPECT_EQ(entriesOf(nested), (Entries{{"deep", "x"}}));

        // Every cut of the data fails cleanly.
        for (uindex_t cut = 0; cut < KwDataGetLength(encoded.get()); cut++) {
            Owned<__KwData> prefix;
            KwDataCreateWithBytes(KwDataGetBytePtr(encoded.get()), cut, prefix.out());
            Owned<__KwArray> none;
            // The cuts run from no bytes up to one short of the full length, so not one of them is
            // complete data.
            KwArraysEvalArrayDecode(ctxt, prefix.get(), none.out());
            EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError) << "cut at " << cut;
            EXPECT_EQ(none.get(), nullptr);
            // Clears the error status, so that the next cut has to fail by itself to pass the
            // check.
            errors();
        }
    }

    // Byte for byte, both forms of {k: v}.
    Owned<__KwArray> small(makeArray({{"k", "v"}}));
    Owned<__KwString> old_version(MakeString("6.5.0"));
    Owned<__KwData> legacy, value_form;
    KwArraysEvalArrayEncode(ctxt, small.get(), old_version.get(), legacy.out());
    KwArraysEvalArrayEncode(ctxt, small.get(), nullptr, value_form.out());
    auto bytes_of = [](KwDataRef data) {
        const uint8_t* bytes = KwDataGetBytePtr(data);
        return std::vector<uint8_t>(bytes, bytes + KwDataGetLength(data));
    };
    // Encoding and decoding could change together and still agree with each other; fixed bytes
    // catch that. Comparing whole vectors checks the lengths too, 18 bytes here and 13 below.
    EXPECT_EQ(bytes_of(legacy.get()), (std::vector<uint8_t>{5, 0, 0, 0, 1, 2, 0, 0, 0, 11, 'k', 0,
                                                            0, 0, 0, 1, 'v', 0}));
    EXPECT_EQ(bytes_of(value_form.get()),
              (std::vector<uint8_t>{6, 13, 0, 0, 0, 1, 0, 1, 'k', 8, 0, 1, 'v'}));

    const uint8_t empty_form[] = {2};
    const uint8_t not_an_array[] = {6, 7}; // the value form holding the empty string
    Owned<__KwData> empty_data, string_data;
    KwDataCreateWithBytes(empty_form, 1, empty_data.out());
    KwDataCreateWithBytes(not_an_array, 2, string_data.out());
    Owned<__KwArray> empty_array, refused;
    // The single byte 2 is a complete encoding of an empty array, a first byte the encoder calls
    // above did not produce.
    KwArraysEvalArrayDecode(ctxt, empty_data.get(), empty_array.out());
    ASSERT_EQ(errors(), "");
    EXPECT_TRUE(KwArrayIsEmpty(empty_array.get()));
    // Here the data can be read but holds a string, so decoding must fail and leave the result
    // null instead of passing the string on as an array.
    KwArraysEvalArrayDecode(ctxt, string_data.get(), refused.out());
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    EXPECT_EQ(refused.get(), nullptr);
}

} // namespace
