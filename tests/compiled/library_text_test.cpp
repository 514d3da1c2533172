// The code unit, char, byte, string and binary modules, called from compiled code.
#include "library-caller.h"

// These two are declared here because the last test calls them directly instead of through a
// caller object. With C linkage the symbol carries no parameter types, so the linker cannot notice
// a declaration that differs from the definition; change both together. The target is a reference
// because the call replaces what the slot holds.
extern "C" void KwStringExecPutStringBefore(KwStringRef source, KwStringRef& x_target);
extern "C" void KwBinaryExecPutBytesBefore(KwDataRef source, KwDataRef& x_target);

namespace {

// Positions count from 1, and negative ones from the end, so in "hello" the range -3 to -1 is 3 to
// 5, "llo". Position 0 and positions past the end fail instead of being clamped. An end just
// before the start, 3 to 2, fails too, while 3 to 1 is an empty range at 3: fetching gives "" and
// storing "-" there turns "abcd" into "ab-cd". Code units are UTF-16 units, so the last one of a
// surrogate pair is its lone second half, DE00.
TEST(CodeunitModule, ChunksSearchesAndTests) {
    // In the offset rows the first argument picks the first match (false) or the last (true), but
    // the `Before` rows turn this round: false gives the match nearest the limit. In "banana",
    // with "a" at 2, 4 and 6, false before 6 gives 4 and true gives 2. `After` includes its
    // position here, so 2 finds the match at 2, unlike in the char and byte tables. An absent and
    // an empty needle both give 0. The containing tests take the text first, the among tests the
    // needle first.
    CheckCalls(
        "com.orvane.codeunit",
        {
            {"KwCodeunitEvalNumberOfCodeunitsIn", "\"h\\u{E9}\\u{D83D}\\u{DE00}\", _", "4"},
            {"KwCodeunitFetchCodeunitOf", "-1, \"hello\", _", "\"o\""},
            {"KwCodeunitFetchCodeunitOf", "1, \"\", _", "!GenericError: chunk index out of range"},
            {"KwCodeunitFetchCodeunitOf", "0, \"hello\", _",
             "!GenericError: chunk index out of range"},
            {"KwCodeunitFetchCodeunitRangeOf", "2, 3, \"hello\", _", "\"el\""},
            {"KwCodeunitFetchCodeunitRangeOf", "-3, -1, \"hello\", _", "\"llo\""},
            {"KwCodeunitFetchCodeunitRangeOf", "3, 2, \"hello\", _",
             "!GenericError: chunk index out of range"},
            {"KwCodeunitFetchCodeunitRangeOf", "3, 1, \"hello\", _", "\"\""},
            {"KwCodeunitFetchCodeunitRangeOf", "1, -1, \"hello\", _", "\"hello\""},
            {"KwCodeunitFetchCodeunitRangeOf", "4, 6, \"hello\", _",
             "!GenericError: chunk index out of range"},
            {"KwCodeunitFetchFirstCodeunitOf", "\"hello\", _", "\"h\""},
            {"KwCodeunitFetchLastCodeunitOf", "\"\\u{D83D}\\u{DE00}\", _", "\"\\u{DE00}\""},
            {"KwCodeunitStoreCodeunitOf", "\"XY\", 1, \"abc\"", "\"XYbc\""},
            {"KwCodeunitStoreCodeunitOf", "\"XY\", 4, \"abc\"",
             "!GenericError: chunk index out of range"},
            {"KwCodeunitStoreCodeunitRangeOf", "\"-\", 2, -2, \"abcd\"", "\"a-d\""},
            {"KwCodeunitStoreCodeunitRangeOf", "\"-\", 3, 1, \"abcd\"", "\"ab-cd\""},
            {"KwCodeunitStoreFirstCodeunitOf", "\"\", \"abc\"", "\"bc\""},
            {"KwCodeunitStoreLastCodeunitOf", "\"Z\", \"abc\"", "\"abZ\""},
            {"KwCodeunitExecDeleteCodeunitOf", "2, \"abc\"", "\"ac\""},
            {"KwCodeunitExecDeleteCodeunitRangeOf", "1, 2, \"abc\"", "\"c\""},
            {"KwCodeunitExecDeleteFirstCodeunitOf", "\"abc\"", "\"bc\""},
            {"KwCodeunitExecDeleteLastCodeunitOf", "\"\"",
             "!GenericError: chunk index out of range"},
            {"KwCodeunitEvalOffsetOfCodeunits", "false, \"a\", \"banana\", _", "2"},
            {"KwCodeunitEvalOffsetOfCodeunits", "true, \"a\", \"banana\", _", "6"},
            {"KwCodeunitEvalOffsetOfCodeunits", "false, \"\", \"banana\", _", "0"},
            {"KwCodeunitEvalOffsetOfCodeunits", "false, \"x\", \"banana\", _", "0"},
            {"KwCodeunitEvalOffsetOfCodeunitsAfter", "false, \"a\", 2, \"banana\", _", "2"},
            {"KwCodeunitEvalOffsetOfCodeunitsAfter", "true, \"a\", 0, \"banana\", _", "6"},
            {"KwCodeunitEvalOffsetOfCodeunitsAfter", "false, \"a\", 7, \"banana\", _",
             "!GenericError: chunk index out of range"},
            {"KwCodeunitEvalOffsetOfCodeunitsBefore", "false, \"a\", 6, \"banana\", _", "4"},
            {"KwCodeunitEvalOffsetOfCodeunitsBefore", "true, \"a\", 6, \"banana\", _", "2"},
            {"KwCodeunitEvalOffsetOfCodeunitsBefore", "false, \"a\", 7, \"banana\", _", "6"},
            {"KwCodeunitEvalOffsetOfCodeunitsBefore", "false, \"a\", 0, \"banana\", _",
             "!GenericError: chunk index out of range"},
            {"KwCodeunitRepeatForEachCodeunit", "nothing, _, \"ab\"",
             FirstIterator() + ", \"a\" => true"},
            {"KwCodeunitRepeatForEachCodeunit", "nothing, _, \"\"", "nothing, nothing => false"},
            {"KwCodeunitEvalIsAmongTheCodeunitsOf", "\"n\", \"banana\", _", "true"},
            {"KwCodeunitEvalIsAmongTheCodeunitsOf", "\"an\", \"banana\", _",
             "!GenericError: needle must be a single char"},
            {"KwCodeunitEvalContains", "\"banana\", \"nan\", _", "true"},
            {"KwCodeunitEvalContains", "\"nan\", \"banana\", _", "false"},
            {"KwCodeunitEvalBeginsWith", "\"banana\", \"ban\", _", "true"},
            {"KwCodeunitEvalEndsWith", "\"banana\", \"ban\", _", "false"},
            {"KwCodeunitStoreBeforeCodeunitOf", "\"x\", 1, \"abc\"",
             Unbound("com.orvane.codeunit", "KwCodeunitStoreBeforeCodeunitOf")},
            {"KwCodeunitStoreAfterCodeunitOf", "\"x\", 1, \"abc\"",
             Unbound("com.orvane.codeunit", "KwCodeunitStoreAfterCodeunitOf")},
        });
}

// "e\u{301}" is one character of two code units.
TEST(CharModule, CharactersAreGraphemeClusters) {
    CheckCalls(
        "com.orvane.char",
        {
            {"KwCharEvalNumberOfCharsIn", "\"e\\u{301}a\\u{D83D}\\u{DE00}\", _", "3"},
            {"KwCharFetchCharOf", "1, \"e\\u{301}a\", _", "\"e\\u{301}\""},
            {"KwCharFetchCharOf", "3, \"e\\u{301}a\", _", "!GenericError: chunk index out of range"},
            {"KwCharFetchCharRangeOf", "-2, -1, \"ae\\u{301}b\", _", "\"e\\u{301}b\""},
            {"KwCharFetchCharRangeOf", "3, 1, \"abc\", _", "\"\""},
            {"KwCharFetchFirstCharOf", "\"\", _", "!GenericError: chunk index out of range"},
            {"KwCharFetchLastCharOf", "\"a\\u{D83D}\\u{DE00}\", _", "\"\\u{D83D}\\u{DE00}\""},
            {"KwCharStoreCharOf", "\"XY\", 1, \"abc\"", "\"XYbc\""},
            {"KwCharStoreCharRangeOf", "\"-\", 1, 2, \"e\\u{301}ab\"", "\"-b\""},
            {"KwCharStoreFirstCharOf", "\"a\", \"e\\u{301}b\"", "\"ab\""},
            {"KwCharStoreLastCharOf", "\"c\", \"ae\\u{301}\"", "\"ac\""},
            {"KwCharExecDeleteCharOf", "1, \"e\\u{301}b\"", "\"b\""},
            {"KwCharExecDeleteCharRangeOf", "2, 5, \"abc\"", "!GenericError: chunk index out of range"},
            {"KwCharExecDeleteFirstCharOf", "\"ab\"", "\"b\""},
            {"KwCharExecDeleteLastCharOf", "\"ae\\u{301}\"", "\"a\""},
            {"KwCharEvalOffsetOfChars", "false, \"a\", \"banana\", _", "2"},
            {"KwCharEvalOffsetOfChars", "true, \"b\", \"e\\u{301}e\\u{301}ab\", _", "4"},
            // Offsets count characters of the whole text, also after a search that starts late.
            {"KwCharEvalOffsetOfCharsAfter", "false, \"a\", 2, \"banana\", _", "4"},
            {"KwCharEvalOffsetOfCharsAfter", "false, \"b\", 2, \"e\\u{301}e\\u{301}ab\", _", "4"},
            {"KwCharEvalOffsetOfCharsBefore", "false, \"a\", 6, \"banana\", _", "4"},
            {"KwCharEvalOffsetOfCharsBefore", "false, \"a\", 0, \"banana\", _",
             "!GenericError: chunk index out of range"},
            {"KwCharRepeatForEachChar", "nothing, _, \"\"", "nothing, nothing => false"},
            {"KwCharEvalIsAmongTheCharsOf", "\"e\\u{301}\", \"ae\\u{301}\", _", "true"},
            {"KwCharEvalIsAmongTheCharsOf", "\"e\", \"ae\\u{301}\", _", "false"},
            {"KwCharEvalIsAmongTheCharsOf", "\"ab\", \"abc\", _",
             "!GenericError: needle must be a single char"},
            {"KwCharEvalContains", "\"ae\\u{301}\", \"e\", _", "true"},
            {"KwCharEvalBeginsWith", "\"abc\", \"ab\", _", "true"},
            {"KwCharEvalEndsWith", "\"abc\", \"bc\", _", "true"},
            {"KwCharEvalNewlineCharacter", "_", "\"\\u{A}\""},
            {"KwStringEvalCodeOfChar", "\"\\u{E9}\", _", "233"},
            {"KwStringEvalCodeOfChar", "\"\\u{D83D}\\u{DE00}\", _", "128512"},
            {"KwStringEvalCodeOfChar", "\"ab\", _", "!GenericError: not a single code character"},
            {"KwStringEvalCharWithCode", "128512, _", "\"\\u{D83D}\\u{DE00}\""},
            {"KwStringEvalCharWithCode", "1114111, _", "\"\\u{DBFF}\\u{DFFF}\""},
            {"KwStringEvalCharWithCode", "55296, _", "\"\\u{D800}\""},
            {"KwStringEvalCharWithCode", "1114112, _", "!GenericError: code out of range"},
            {"KwCharStoreBeforeCharOf", "\"x\", 1, \"abc\"",
             Unbound("com.orvane.char", "KwCharStoreBeforeCharOf")},
            {"KwCharStoreAfterCharOf", "\"x\", 1, \"abc\"",
             Unbound("com.orvane.char", "KwCharStoreAfterCharOf")},
        });
}

// A repeat over characters keeps its iterator in the slot until the characters run out.
TEST(CharModule, RepeatsGiveEachCharacterInTurn) {
    LibraryCaller caller("com.orvane.char");
    // The three slots are the iterator, the current character and the text. `invoke` updates them
    // in place, so the same vector has to be passed again on the next turn for the repeat to go
    // forward.
    std::vector<KwValueRef> values = library_values::Reader("nothing, _, \"ae\\u{301}\"").list();
    std::vector<std::string> characters;
    // Two characters and the closing false need three turns; the limit of four keeps a repeat that
    // does not end from hanging the test.
    for (int turn = 0; turn < 4; turn++) {
        KwValueRef more = nullptr;
        ASSERT_TRUE(caller.invoke("KwCharRepeatForEachChar", values, more));
        bool again = more == kKwTrue;
        KwValueRelease(more);
        if (!again)
            break;
        // The character is turned into text now because the next turn replaces the slot's value.
        characters.push_back(library_values::Write(values[1]));
    }
    EXPECT_EQ(characters, (std::vector<std::string>{"\"a\"", "\"e\\u{301}\""}));
    // The last turn puts the iterator slot back to `nothing`, the value a fresh repeat starts
    // from.
    EXPECT_EQ(library_values::Write(values[0]), "nothing");
    for (KwValueRef value : values)
        KwValueRelease(value);
}

TEST(ByteModule, BytesCodesAndRandomData) {
    // Here `After` 2 skips position 2 and finds 4, while `Before` 0 searches the whole data and
    // gives 6, where the char and code unit tables expect an error. An empty needle does not
    // escape the range check: 5 is too far for two bytes. The boolean before `_` in the among rows
    // negates the answer, so the same byte gives true with false and false with true. Storing may
    // change the length: two bytes put at position 2 of three make four. A byte code stops at 255.
    CheckCalls(
        "com.orvane.byte",
        {
            {"KwByteEvalNumberOfBytesIn", "<01 02 03>, _", "3"},
            {"KwByteFetchByteOf", "-1, <01 02 03>, _", "<03>"},
            {"KwByteFetchByteOf", "4, <01 02 03>, _", "!GenericError: chunk index out of range"},
            {"KwByteFetchByteRangeOf", "2, 3, <01 02 03>, _", "<02 03>"},
            {"KwByteFetchFirstByteOf", "<01 02>, _", "<01>"},
            {"KwByteFetchLastByteOf", "<>, _", "!GenericError: chunk index out of range"},
            {"KwByteStoreByteOf", "<aa bb>, 2, <01 02 03>", "<01 aa bb 03>"},
            {"KwByteStoreByteRangeOf", "<>, 1, 2, <01 02 03>", "<03>"},
            {"KwByteStoreFirstByteOf", "<ff>, <01 02>", "<ff 02>"},
            {"KwByteStoreLastByteOf", "<ff>, <01 02>", "<01 ff>"},
            {"KwByteExecDeleteByteOf", "-1, <01 02 03>", "<01 02>"},
            {"KwByteExecDeleteByteRangeOf", "2, -1, <01 02 03>", "<01>"},
            {"KwByteExecDeleteFirstByteOf", "<01 02>", "<02>"},
            {"KwByteExecDeleteLastByteOf", "<01 02>", "<01>"},
            // "banana": offsets are positions in the whole data.
            {"KwByteEvalOffsetOfBytes", "true, <61>, <62 61 6e 61 6e 61>, _", "6"},
            {"KwByteEvalOffsetOfBytesAfter", "false, <61>, 2, <62 61 6e 61 6e 61>, _", "4"},
            {"KwByteEvalOffsetOfBytesBefore", "false, <61>, 0, <62 61 6e 61 6e 61>, _", "6"},
            {"KwByteEvalOffsetOfBytesBefore", "true, <61>, 5, <62 61 6e 61 6e 61>, _", "2"},
            {"KwByteEvalOffsetOfBytesBefore", "false, <>, 5, <62 61>, _",
             "!GenericError: chunk index out of range"},
            {"KwByteRepeatForEachByte", "nothing, _, <07 08>", FirstIterator() + ", <07> => true"},
            {"KwByteEvalIsAmongTheBytesOf", "<6e>, <62 61 6e>, false, _", "true"},
            {"KwByteEvalIsAmongTheBytesOf", "<6e>, <62 61 6e>, true, _", "false"},
            {"KwByteEvalIsAmongTheBytesOf", "<6e 61>, <62 61 6e>, false, _",
             "!GenericError: needle must be a single byte"},
            {"KwByteEvalContainsBytes", "<01 02 03>, <02 03>, _", "true"},
            {"KwByteEvalBeginsWithBytes", "<01 02 03>, <02>, _", "false"},
            {"KwByteEvalEndsWithBytes", "<01 02 03>, <03>, _", "true"},
            {"KwByteEvalByteWithCode", "255, _", "<ff>"},
            {"KwByteEvalByteWithCode", "256, _", "!GenericError: overflow in byte operation"},
            {"KwByteEvalCodeOfByte", "<80>, _", "128"},
            {"KwByteEvalCodeOfByte", "<80 81>, _", "!GenericError: not a single byte"},
            {"KwDataExecRandomBytes", "0, _", "<>"},
            {"KwByteEvalIsInBytes", "<01>, <01>, false, _",
             Unbound("com.orvane.byte", "KwByteEvalIsInBytes")},
        });
}

TEST(ByteModule, RandomBytesAreAsManyAsAskedAndVary) {
    LibraryCaller caller("com.orvane.byte");
    std::string first = caller.call("KwDataExecRandomBytes", "16, _");
    // The written form is two angle brackets plus two hex digits per byte with a space between: 2
    // + 16 * 3 - 1 = 49 characters. The bytes themselves are not predictable, so the length is
    // checked.
    EXPECT_EQ(first.size(), std::string("<>").size() + 16 * 3 - 1);
    // Two draws of 16 random bytes agree by chance once in 2^128, so an equal pair means the data
    // does not vary.
    EXPECT_NE(caller.call("KwDataExecRandomBytes", "16, _"), first);
}

TEST(StringModule, WholeStrings) {
    // The `Put` handlers take the source first and change the second argument, so putting "ab"
    // before "cd" leaves "abcd" there. Replacing goes on behind each match: "aaaa" holds "aa"
    // twice, not three times, which gives "bb". It also tells case apart, as equality does. `#a`
    // is not a string and is refused rather than converted, with the parameter and the handler
    // named in the message. Rows expecting `Unbound` need a real outcome once their handler can be
    // called.
    CheckCalls(
        "com.orvane.string",
        {
            {"KwStringExecPutStringBefore", "\"ab\", \"cd\"", "\"abcd\""},
            {"KwStringExecPutStringAfter", "\"ab\", \"cd\"", "\"cdab\""},
            {"KwStringExecReplace", "\"aa\", \"b\", \"aaaa\"", "\"bb\""},
            {"KwStringExecReplace", "\"A\", \"b\", \"aaaa\"", "\"aaaa\""},
            {"KwStringEvalConcatenate", "\"a\", \"b\", _", "\"ab\""},
            {"KwStringEvalConcatenateWithSpace", "\"a\", \"b\", _", "\"a b\""},
            {"KwStringEvalLowercaseOf", "\"AbC\\u{C9}\", _", "\"abc\\u{E9}\""},
            {"KwStringEvalUppercaseOf", "\"ab\\u{3B1}\", _", "\"AB\\u{391}\""},
            {"KwStringEvalIsEqualTo", "\"a\", \"A\", _", "false"},
            {"KwStringEvalIsNotEqualTo", "\"a\", \"A\", _", "true"},
            {"KwStringEvalIsLessThan", "\"a\", \"b\", _", "true"},
            {"KwStringEvalIsGreaterThan", "\"a\", \"b\", _", "false"},
            {"KwStringEvalEmpty", "_", "\"\""},
            {"KwStringEvalIsEqualTo", "#a, \"a\", _",
             "!ArgumentValueTypeError: Value is not of correct type for passing as argument - "
             "expected type orvane.lang.string for passing to parameter Left of "
             "com.orvane.string.KwStringEvalIsEqualTo"},
            {"KwStringEvalBeginsWith", "\"ab\", \"a\", _", Unbound("com.orvane.string", "KwStringEvalBeginsWith")},
            {"KwStringEvalEndsWith", "\"ab\", \"a\", _", Unbound("com.orvane.string", "KwStringEvalEndsWith")},
            {"KwStringEvalOffset", "\"a\", \"ab\", _", Unbound("com.orvane.string", "KwStringEvalOffset")},
            {"KwStringEvalOffsetAfter", "\"a\", 1, \"ab\", _",
             Unbound("com.orvane.string", "KwStringEvalOffsetAfter")},
            {"KwStringEvalLastOffset", "\"a\", \"ab\", _", Unbound("com.orvane.string", "KwStringEvalLastOffset")},
            {"KwStringEvalLastOffsetBefore", "\"a\", 1, \"ab\", _",
             Unbound("com.orvane.string", "KwStringEvalLastOffsetBefore")},
            {"KwStringEvalContainsChars", "\"ab\", \"a\", _",
             Unbound("com.orvane.string", "KwStringEvalContainsChars")},
        });
}

TEST(BinaryModule, WholeData) {
    // Comparison goes byte by byte as unsigned numbers, then by length: ff against 01 is decided
    // at the first byte although the second value is longer, and <01> comes before <01 00> because
    // it runs out first. Concatenation gives its result in the `_` slot, while `Put` changes its
    // second argument, hence <02 01> for putting <01> after <02>.
    CheckCalls("com.orvane.binary",
               {
                   {"KwBinaryExecPutBytesBefore", "<01>, <02>", "<01 02>"},
                   {"KwBinaryExecPutBytesAfter", "<01>, <02>", "<02 01>"},
                   {"KwBinaryEvalConcatenateBytes", "<01>, <02 03>, _", "<01 02 03>"},
                   {"KwBinaryEvalIsEqualTo", "<01>, <01>, _", "true"},
                   {"KwBinaryEvalIsNotEqualTo", "<01>, <01>, _", "false"},
                   {"KwBinaryEvalIsLessThan", "<01>, <01 00>, _", "true"},
                   {"KwBinaryEvalIsGreaterThan", "<ff>, <01 00>, _", "true"},
                   {"KwDataEvalEmpty", "_", "<>"},
                   {"KwBinaryEvalContainsBytes", "<01>, <01>, _",
                    Unbound("com.orvane.binary", "KwBinaryEvalContainsBytes")},
               });
}

// Compiled code always passes a string or data, but native callers may pass a target that holds
// nothing, which counts as empty.
TEST(StringModule, PuttingBeforeANullTargetGivesTheSource) {
    KwStringRef text = nullptr;
    KwStringExecPutStringBefore(KwSTR("ab"), text);
    // Stops the test here if nothing was stored, since the handler returns no status and the next
    // line reads the value.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(test_values::Text(text), "ab");
    KwValueRelease(text);

    KwDataRef bytes = nullptr;
    uint8_t one = 1;
    KwDataRef source = nullptr;
    ASSERT_TRUE(KwDataCreateWithBytes(&one, 1, source));
    // The source stays owned by the test, and both values are released below. A handler that hands
    // back the source itself therefore has to retain it first, or one reference would be released
    // twice.
    KwBinaryExecPutBytesBefore(source, bytes);
    EXPECT_EQ(library_values::Write(bytes), "<01>");
    KwValueRelease(bytes);
    KwValueRelease(source);
}

} // namespace
