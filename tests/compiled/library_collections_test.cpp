// The list, array and sort modules, called from compiled code.
#include "library-caller.h"

#include <algorithm>

namespace {

// A row holds a handler, its arguments and the expected outcome. Handlers that change a list show
// the changed list, the `_` slot shows what the handler put there, and text after => is the
// handler's own result: popping the front of ["a", "b"] gives ["b"] => "a". Errors start with an
// exclamation mark. Elements compare by value and kind, so the string "2" is not among [1, 2],
// while nothing can be found like other values. A sublist must stand together: [1, 2, 3] contains
// [2, 3] but not [1, 3].
TEST(ListModule, ElementsRangesSplicesAndSearches) {
    // Both tables run on this one caller, because uncalled() is read once after them. The second
    // table is about searches. A hit is a position and 0 means no match, also for an empty list.
    // "After 2" skips the first two elements but still answers 4, counted from the start of the
    // list. A sublist found "before 5" must end before element 5: in [1, 2, 3, 2, 3] the match at
    // 4 covers 4 and 5, so the answer is 2.
    LibraryCaller caller("com.orvane.list");
    // Indices start at 1 and negative ones count from the end, so -1 of [1, 2, 3] is 3 and
    // deleting -2 to -1 leaves [1]. Insertion allows one place more than there are elements: in a
    // two-element list, before 3 appends and after 0 puts in front, while before 0, before 4 and
    // after 3 fail. A range from 3 to 2 fails instead of being taken as empty. Splicing an empty
    // list over an element removes it.
    RunCalls(
        caller,
        {
            {"KwListEvalHeadOf", R"(["a", "b"], _)", R"("a")"},
            {"KwListEvalHeadOf", "[], _", "!GenericError: chunk index out of range"},
            {"KwListEvalTailOf", R"(["a", "b"], _)", R"("b")"},
            {"KwListExecPushSingleElementOnto", R"("x", true, ["a"])", R"(["x", "a"])"},
            {"KwListExecPushSingleElementOnto", R"(nothing, false, ["a"])", R"(["a", nothing])"},
            {"KwListExecPopElement", R"(true, ["a", "b"])", R"(["b"] => "a")"},
            {"KwListExecPopElement", R"(false, ["a", "b"])", R"(["a"] => "b")"},
            {"KwListExecPopElement", "true, []", "!GenericError: pop from empty list"},
            {"KwListEvalNumberOfElementsIn", "[1, 2, 3], _", "3"},
            {"KwListEvalIsAmongTheElementsOf", "2, [1, 2], _", "true"},
            {"KwListEvalIsAmongTheElementsOf", "nothing, [1, nothing], _", "true"},
            {"KwListEvalIsAmongTheElementsOf", R"("2", [1, 2], _)", "false"},
            {"KwListEvalContainsElements", "[1, 2, 3], [2, 3], _", "true"},
            {"KwListEvalContainsElements", "[1, 2, 3], [1, 3], _", "false"},
            {"KwListEvalBeginsWith", "[1, 2, 3], [1, 2], _", "true"},
            {"KwListEvalBeginsWith", "[1, 2, 3], [], _", "true"},
            {"KwListEvalEndsWith", "[1, 2, 3], [2], _", "false"},
            {"KwListEvalIsEqualTo", "[1, [2]], [1, [2]], _", "true"},
            {"KwListEvalIsEqualTo", "[1, 2], [1], _", "false"},
            {"KwListEvalIsNotEqualTo", "[1, 2], [1], _", "true"},
            {"KwListFetchElementOf", "-1, [1, 2, 3], _", "3"},
            {"KwListFetchElementOf", "4, [1, 2, 3], _", "!GenericError: chunk index out of range"},
            {"KwListFetchIndexOf", "[1, 2, 3], 2, _", "2"},
            {"KwListFetchElementRangeOf", R"(2, 3, ["a", "b", "c", "d"], _)", R"(["b", "c"])"},
            {"KwListFetchElementRangeOf", "3, 2, [1, 2, 3], _",
             "!GenericError: chunk index out of range"},
            {"KwListFetchFirstElementOf", "[1, 2], _", "1"},
            {"KwListFetchLastElementOf", "[], _", "!GenericError: chunk index out of range"},
            {"KwListStoreElementOf", "9, 2, [1, 2, 3]", "[1, 9, 3]"},
            {"KwListStoreIndexOf", "nothing, [1, 2], -1", "[1, nothing]"},
            {"KwListStoreElementRangeOf", R"("x", 2, 3, ["a", "b", "c", "d"])",
             R"(["a", "x", "d"])"},
            {"KwListStoreFirstElementOf", "9, [1, 2]", "[9, 2]"},
            {"KwListStoreLastElementOf", "9, []", "!GenericError: chunk index out of range"},
            {"KwListStoreBeforeElementOf", R"("x", 3, ["a", "b"])", R"(["a", "b", "x"])"},
            {"KwListStoreBeforeElementOf", R"("x", 4, ["a", "b"])",
             "!GenericError: chunk index out of range"},
            {"KwListStoreBeforeElementOf", R"("x", 0, ["a", "b"])",
             "!GenericError: chunk index out of range"},
            {"KwListStoreAfterElementOf", R"("x", 0, ["a", "b"])", R"(["x", "a", "b"])"},
            {"KwListStoreAfterElementOf", R"("x", 2, ["a", "b"])", R"(["a", "b", "x"])"},
            {"KwListStoreAfterElementOf", R"("x", 3, ["a", "b"])",
             "!GenericError: chunk index out of range"},
            {"KwListSpliceIntoElementRangeOf", R"(["x", "y"], 2, 3, ["a", "b", "c", "d"])",
             R"(["a", "x", "y", "d"])"},
            {"KwListSpliceIntoElementOf", "[], 1, [1, 2]", "[2]"},
            {"KwListSpliceBeforeElementOf", "[8, 9], 2, [1, 2]", "[1, 8, 9, 2]"},
            {"KwListSpliceAfterElementOf", "[8, 9], 2, [1, 2]", "[1, 2, 8, 9]"},
            {"KwListSpliceAfterElementOf", "[8], 3, [1, 2]",
             "!GenericError: chunk index out of range"},
            {"KwListSpliceBefore", "[8, 9], [1]", "[8, 9, 1]"},
            {"KwListSpliceBefore", "[8], []", "[8]"},
            {"KwListSpliceAfter", "[8, 9], [1]", "[1, 8, 9]"},
            {"KwListSpliceAfter", "[8], []", "[8]"},
            {"KwListExecDeleteElementOf", "2, [1, 2, 3]", "[1, 3]"},
            {"KwListExecDeleteElementRangeOf", "-2, -1, [1, 2, 3]", "[1]"},
            {"KwListExecDeleteFirstElementOf", "[1, 2]", "[2]"},
            {"KwListExecDeleteLastElementOf", "[]", "!GenericError: chunk index out of range"},
            {"KwListEvalEmpty", "_", "[]"},
            {"KwListRepeatForEachElement", "nothing, _, [7, 8]", FirstIterator() + ", 7 => true"},
            {"KwListRepeatForEachElement", "nothing, _, []", "nothing, nothing => false"},
            {"KwListEvalConcatenate", "[1], [2, 3], _", "[1, 2, 3]"},
        });
    // Search results count from the start of the list.
    RunCalls(
        caller,
        {
            {"KwListEvalIndexOfElement", R"(false, "b", ["a", "b", "c", "b"], _)", "2"},
            {"KwListEvalIndexOfElement", R"(true, "b", ["a", "b", "c", "b"], _)", "4"},
            {"KwListEvalIndexOfElement", R"(false, "z", ["a", "b"], _)", "0"},
            {"KwListEvalIndexOfElement", R"(false, "z", [], _)", "0"},
            {"KwListEvalIndexOfElementAfter", R"(false, "b", 2, ["a", "b", "c", "b"], _)", "4"},
            {"KwListEvalIndexOfElementAfter", R"(false, "b", 0, ["a", "b", "c", "b"], _)", "2"},
            {"KwListEvalIndexOfElementAfter", R"(false, "b", 5, ["a", "b", "c", "b"], _)",
             "!GenericError: chunk index out of range"},
            // Before an index the nearest match is found, and the first one with IsLast.
            {"KwListEvalIndexOfElementBefore", R"(false, "b", 4, ["a", "b", "c", "b"], _)", "2"},
            {"KwListEvalIndexOfElementBefore", R"(false, "b", 5, ["a", "b", "c", "b"], _)", "4"},
            {"KwListEvalIndexOfElementBefore", R"(true, "b", 5, ["a", "b", "c", "b"], _)", "2"},
            {"KwListEvalIndexOfElementBefore", R"(false, "b", 0, ["a", "b", "c", "b"], _)", "4"},
            {"KwListEvalOffsetOfList", "false, [2, 3], [1, 2, 3, 2, 3], _", "2"},
            {"KwListEvalOffsetOfList", "true, [2, 3], [1, 2, 3, 2, 3], _", "4"},
            {"KwListEvalOffsetOfListAfter", "false, [2, 3], 2, [1, 2, 3, 2, 3], _", "4"},
            {"KwListEvalOffsetOfListBefore", "false, [2, 3], 5, [1, 2, 3, 2, 3], _", "2"},
            {"KwListEvalOffsetOfListBefore", "false, [2, 3], 7, [1, 2, 3, 2, 3], _",
             "!GenericError: chunk index out of range"},
        });
    // This has to follow both tables, since a handler that has a row only in the second one would
    // still count as uncalled between them.
    EXPECT_EQ(caller.uncalled(), std::vector<std::string>{});
}

// Runs a repeat handler over the container until it reports false, giving the iterands in turn.
std::vector<std::string> Repeat(const char* module, const char* handler, const char* container) {
    // A caller of its own for each run, so the calls made here do not count towards the uncalled()
    // check of another test.
    LibraryCaller caller(module);
    // The text gives three arguments: the iterator, which starts as nothing, the slot for the
    // iterand, and the container. The same vector goes into each turn, so the iterator the handler
    // leaves in values[0] is what the next turn continues from.
    std::vector<KwValueRef> values = library_values::Reader(std::string("nothing, _, ") + container).list();
    std::vector<std::string> iterands;
    // The limit stops a handler that keeps reporting true. Three elements need four turns, the
    // last of which reports false, so a container for this function may hold at most seven
    // elements to be walked to its end.
    for (int turn = 0; turn < 8; turn++) {
        KwValueRef more = nullptr;
        // EXPECT and not ASSERT, because the ASSERT macros of GoogleTest return without a value
        // and this function has to return a vector.
        EXPECT_TRUE(caller.invoke(handler, values, more));
        // The answer is compared by reference with the true constant, and this is done before the
        // reference is released.
        bool again = more == kKwTrue;
        KwValueRelease(more);
        // The turn that reports false brings no new element, so the loop ends before anything is
        // recorded for it.
        if (!again)
            break;
        // The iterand is turned into text at once, because the next turn uses the same slot again.
        iterands.push_back(library_values::Write(values[1]));
    }
    // By now the vector holds what the last turn left in it, the final iterator among them, and
    // not just the values that were read from the text.
    for (KwValueRef value : values)
        KwValueRelease(value);
    return iterands;
}

// The last element is nothing on purpose: only the handler's result ends a repeat, so an iterand
// of nothing has to be given like the others.
TEST(ListModule, ARepeatGivesEachElementInTurn) {
    EXPECT_EQ(Repeat("com.orvane.list", "KwListRepeatForEachElement", R"([1, "b", nothing])"),
              (std::vector<std::string>{"1", R"("b")", "nothing"}));
}

// Arrays written in the tables ignore case in their keys: "name" is found in {Name: 1} unless the
// handler's flag asks for an exact match. Storing under "A" in {a: 1} replaces the value and keeps
// the key's first spelling, giving {a: nothing}. Fetching a key that is missing is an error, while
// deleting one leaves the array as it was.
TEST(ArrayModule, KeysCompareAsTheArraySays) {
    // The repeat handlers get only empty arrays here, where the first call reports false. Filled
    // arrays go through Repeat further down, where the results are sorted and their order does not
    // matter.
    CheckCalls(
        "com.orvane.array",
        {
            {"KwArrayEvalKeysOf", "{Name: 1}, _", R"(["Name"])"},
            {"KwArrayEvalElementsOf", "{a: [1]}, _", "[[1]]"},
            {"KwArrayEvalNumberOfElementsIn", "{a: 1, b: 2}, _", "2"},
            {"KwArrayEvalIsAmongTheKeysOfCaseless", R"("name", false, {Name: 1}, _)", "true"},
            {"KwArrayEvalIsAmongTheKeysOfCaseless", R"("name", true, {Name: 1}, _)", "false"},
            {"KwArrayEvalIsAmongTheKeysOfCaseless", R"("other", false, {Name: 1}, _)", "false"},
            {"KwArrayEvalIsAmongTheElementsOf", "2, false, {a: 1, b: 2}, _", "true"},
            {"KwArrayEvalIsAmongTheElementsOf", "3, true, {a: 1, b: 2}, _", "true"},
            {"KwArrayEvalIsAmongTheElementsOf", "nothing, false, {a: nothing}, _", "true"},
            {"KwArrayFetchElementOfCaseless", R"({Name: 1}, "NAME", _)", "1"},
            {"KwArrayFetchElementOfCaseless", R"({Name: 1}, "other", _)", "!GenericError: array key does not exist"},
            {"KwArrayStoreElementOfCaseless", R"(2, {a: 1}, "b")", "{a: 1, b: 2}"},
            {"KwArrayStoreElementOfCaseless", R"(nothing, {a: 1}, "A")", "{a: nothing}"},
            {"KwArrayDeleteElementOfCaseless", R"({a: 1, b: 2}, "A")", "{b: 2}"},
            {"KwArrayDeleteElementOfCaseless", R"({a: 1}, "z")", "{a: 1}"},
            {"KwArrayEvalEmpty", "_", "{}"},
            {"KwArrayRepeatForEachElement", "nothing, _, {}", "nothing, nothing => false"},
            {"KwArrayRepeatForEachKey", "nothing, _, {}", "nothing, nothing => false"},
        });
}

// The array's own setting wins over the handler: even the fetch with Caseless in its name fails
// for "name" when the array was created as case-sensitive with the key "Name".
TEST(ArrayModule, ACaseSensitiveArrayFindsOnlyItsOwnSpelling) {
    KwNameRef key = KwNAME("Name");
    KwValueRef value = kKwTrue;
    KwArrayRef array = nullptr;
    // The first argument makes the array case-sensitive. The count of 1 lets the addresses of the
    // single key and value stand in for arrays of them.
    ASSERT_TRUE(KwArrayCreate(true, &key, &value, 1, array));
    LibraryCaller caller("com.orvane.array");
    for (const char* spelling : {"Name", "name"}) {
        // Each round gives the vector references of its own, since the loop at the end of the
        // round releases every entry. Without the retain on the array, the second round would work
        // with a reference already given up. The null entry is the slot for the fetched value.
        std::vector<KwValueRef> values = {KwValueRetain(array), KwValueRetain(KwSTR(spelling)), nullptr};
        KwValueRef result = nullptr;
        bool found = caller.invoke("KwArrayFetchElementOfCaseless", values, result);
        // The round for "name" has to fail, so the outcome is compared with the spelling instead
        // of being expected to succeed.
        EXPECT_EQ(found, std::string(spelling) == "Name") << spelling;
        if (!found) {
            // The error is read only after a failed call, and in the same round, so it belongs to
            // this spelling.
            EXPECT_EQ(CaughtOutcome().message, "array key does not exist");
        }
        KwValueRelease(result);
        // This covers the fetched value too, which the handler left in the third entry.
        for (KwValueRef held : values)
            KwValueRelease(held);
    }
    KwValueRelease(array);
}

// Comparing whole sorted lists catches a missing entry as well as one given twice, without relying
// on the order in which the array walks its keys.
TEST(ArrayModule, RepeatsGiveEveryKeyAndValueOnce) {
    std::vector<std::string> keys = Repeat("com.orvane.array", "KwArrayRepeatForEachKey", "{a: 1, b: 2, c: 3}");
    // The entries are written values and not raw keys, so the strings being sorted include their
    // quotation marks.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{R"("a")", R"("b")", R"("c")"}));
    std::vector<std::string> values = Repeat("com.orvane.array", "KwArrayRepeatForEachElement", "{a: 1, b: 2, c: 3}");
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<std::string>{"1", "2", "3"}));
}

// A comparison handler of the program: the difference of the two strings' lengths, or a string
// for operands that are not strings.
bool CompareLengths(void*, KwValueRef* arguments, uindex_t, KwValueRef& r_result) {
    // The check has to come before the casts below, because the sort passes on whatever the list
    // holds, including the numbers of [3, 1, 2].
    if (KwValueGetTypeCode(arguments[0]) != kKwValueTypeCodeString ||
        KwValueGetTypeCode(arguments[1]) != kKwValueTypeCodeString) {
        // Returning true says the call itself worked, although its result is no number. The
        // constant is retained because the caller receives a reference it will own.
        r_result = KwValueRetain(KwSTR("not a number"));
        return true;
    }
    KwNumberRef difference;
    // Both lengths become signed before the subtraction, so a shorter left operand gives a
    // negative number: "b" against "dd" is 1 - 2 = -1, and "b" sorts first.
    if (!KwNumberCreateWithInteger(int32_t(KwStringGetLength(static_cast<KwStringRef>(arguments[0]))) -
                                       int32_t(KwStringGetLength(static_cast<KwStringRef>(arguments[1]))),
                                   difference))
        return false;
    // The new number's reference passes to the caller, so unlike the constant above it needs no
    // retain.
    r_result = difference;
    return true;
}

// The handler carries no data of its own: KwHandlerCreate is given a null context, and
// CompareLengths leaves its first parameter unnamed.
constexpr KwHandlerCallbacks kCompareLengths = {0, nullptr, CompareLengths, nullptr};

// The plain sorts choose the comparison from the elements, so a list of mixed types, a list of
// booleans and even an empty list fail. The sorts with a type in their name know their comparison
// and accept [], but reject an element of another type. Strings sort by character code, "B" before
// "a", and data that is the beginning of other data is the smaller: <02> comes before <02 00>.
TEST(SortModule, ListsSortByTheirElementsTypeOrByAHandler) {
    // Both operands are declared as any type, so elements of every kind reach CompareLengths. The
    // declared result is a number, which the callback deliberately does not keep to for operands
    // that are not strings.
    KwHandlerTypeFieldInfo parameters[2] = {{kKwAnyTypeInfo, kKwHandlerTypeFieldModeIn},
                                            {kKwAnyTypeInfo, kKwHandlerTypeFieldModeIn}};
    KwTypeInfoRef type = nullptr;
    ASSERT_TRUE(KwHandlerTypeInfoCreate(parameters, 2, kKwNumberTypeInfo, type));
    KwHandlerRef handler = nullptr;
    ASSERT_TRUE(KwHandlerCreate(type, &kCompareLengths, nullptr, handler));

    // The table and the sorts with a handler share this caller, so that uncalled() at the end also
    // takes in KwSortExecSortListUsingHandler, which has no row.
    LibraryCaller caller("com.orvane.sort");
    RunCalls(
        caller,
        {
            {"KwSortExecSortListAscending", "[3, 1, 2.5]", "[1, 2.5, 3]"},
            {"KwSortExecSortListDescending", "[3, 1, 2]", "[3, 2, 1]"},
            {"KwSortExecSortListAscending", R"(["b", "a", "B"])", R"(["B", "a", "b"])"},
            {"KwSortExecSortListDescending", "[<01>, <02 00>, <02>]", "[<02 00>, <02>, <01>]"},
            {"KwSortExecSortListAscending", R"(["a", 1])", "!GenericError: list elements are not all of the same type"},
            {"KwSortExecSortListAscending", "[]", "!GenericError: list type does not have default comparison operator"},
            {"KwSortExecSortListAscending", "[true, false]",
             "!GenericError: list type does not have default comparison operator"},
            {"KwSortExecSortListAscendingText", "[]", "[]"},
            {"KwSortExecSortListAscendingText", R"(["b", "a"])", R"(["a", "b"])"},
            {"KwSortExecSortListDescendingText", R"(["b", "c", "a"])", R"(["c", "b", "a"])"},
            {"KwSortExecSortListDescendingText", R"(["b", 1])", "!GenericError: list contains non-string element"},
            {"KwSortExecSortListAscendingBinary", "[<02>, <01>]", "[<01>, <02>]"},
            {"KwSortExecSortListDescendingBinary", "[<01>, 1]", "!GenericError: list contains non-data element"},
            {"KwSortExecSortListAscendingNumeric", "[2, 1.5, -1]", "[-1, 1.5, 2]"},
            {"KwSortExecSortListDescendingNumeric", "[1, 3, 2]", "[3, 2, 1]"},
            {"KwSortExecSortListAscendingNumeric", R"([1, "2"])", "!GenericError: list contains non-numeric element"},
            {"KwSortExecSortListAscendingDateTime", "[]", Unbound("com.orvane.sort", "KwSortExecSortListAscendingDateTime")},
            {"KwSortExecSortListDescendingDateTime", "[]",
             Unbound("com.orvane.sort", "KwSortExecSortListDescendingDateTime")},
        });

    // By length, ascending; elements of equal length keep their order, and a result that is no
    // number leaves the pair as it was.
    for (auto [list, sorted] : {std::pair{R"(["ccc", "b", "dd", "a"])", R"(["b", "a", "dd", "ccc"])"},
                                std::pair{"[3, 1, 2]", "[3, 1, 2]"}}) {
        // The text holds a single argument, the list itself, so the handler pushed next becomes
        // the second argument.
        std::vector<KwValueRef> values = library_values::Reader(list).list();
        // Retained because the release loop drops every entry, while the handler is needed for the
        // other list too.
        values.push_back(KwValueRetain(handler));
        KwValueRef result = nullptr;
        ASSERT_TRUE(caller.invoke("KwSortExecSortListUsingHandler", values, result));
        // The sorted list comes back in the first argument. For the strings the lengths 3, 1, 2, 1
        // become 1, 1, 2, 3, with "b" still ahead of "a".
        EXPECT_EQ(library_values::Write(values[0]), sorted);
        KwValueRelease(result);
        for (KwValueRef value : values)
            KwValueRelease(value);
    }
    EXPECT_EQ(caller.uncalled(), std::vector<std::string>{});
    KwValueRelease(handler);
    KwValueRelease(type);
}

// Equal strings keep the order they had: told apart here by being the very same value or not.
TEST(SortModule, EqualStringsKeepTheirOrder) {
    // Two separately created strings with the same text, so that a comparison of references can
    // tell them apart where their written form cannot.
    KwStringRef first = nullptr, second = nullptr;
    ASSERT_TRUE(KwStringCreateWithCString("b", first));
    ASSERT_TRUE(KwStringCreateWithCString("b", second));
    // The smaller "a" stands between the equal strings, so the sort has to move something and
    // cannot pass by leaving the list alone.
    KwValueRef elements[3] = {first, KwSTR("a"), second};
    KwProperListRef list = nullptr;
    ASSERT_TRUE(KwProperListCreate(elements, 3, list));
    LibraryCaller caller("com.orvane.sort");
    // The vector takes over the list's reference. The sort may put another list in its place, so
    // from here on only values[0] is read and released, not the variable list.
    std::vector<KwValueRef> values = {list};
    KwValueRef result = nullptr;
    ASSERT_TRUE(caller.invoke("KwSortExecSortListAscending", values, result));
    auto* sorted = static_cast<KwProperListRef>(values[0]);
    // ASSERT, because the three fetches below need indices 0 to 2 to exist.
    ASSERT_EQ(KwProperListGetLength(sorted), 3u);
    EXPECT_EQ(library_values::Write(KwProperListFetchElementAtIndex(sorted, 0)), R"("a")");
    // Compared by reference: writing either string as text would give "b" and hide a swap.
    EXPECT_EQ(KwProperListFetchElementAtIndex(sorted, 1), first);
    EXPECT_EQ(KwProperListFetchElementAtIndex(sorted, 2), second);
    KwValueRelease(result);
    KwValueRelease(values[0]);
    // These are the references from creation. They are kept until here so that both strings still
    // exist while the sorted list is compared with them.
    KwValueRelease(first);
    KwValueRelease(second);
}

} // namespace
