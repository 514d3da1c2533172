// Tests of variables: globals, environment globals, set modes, array elements, ranges, propagation.
#include "script/variable.h"

#include "engine_test_support.h"
#include "exec/exec-context.h"
#include "system/io-primitives.h"
#include "system/system-interface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// A variable of the test's own, freed with the test.
struct OwnedVariable {
    KwVariable* variable = nullptr;
    explicit OwnedVariable(const char* name) {
        // The name is released when the constructor returns, so the variable has to keep it by
        // itself; a later test reads "Counter" back from a variable made this way.
        Owned<__KwName> owned(MakeName(name));
        KwVariableCreateWithName(owned.get(), variable);
    }
    ~OwnedVariable() { variable->destroy(); }
    KwVariable* operator->() const { return variable; }
    KwVariable& operator*() const { return *variable; }
};

// The helpers report failure in two ways. The reading ones answer "<no text>", which then fails
// the caller's comparison with the expected text. put asserts, and since an ASSERT leaves only the
// function it stands in, the test itself goes on after a failed put.
class VariableTest : public ::testing::Test, public ExecContextFixture {
  protected:
    // The environment globals reach the environment through the system interface.
    void SetUp() override { ASSERT_TRUE(KwS_initialize()); }
    // The globals a test makes live until they are destroyed: each test starts without any.
    void TearDown() override {
        // Globals go before the system interface is shut down, because environment globals work
        // through that interface.
        KwVariableDestroyGlobals();
        KwS_finalize();
    }
    // The variable's value as text, read as a script reads it.
    std::string textOf(KwVariable& variable) {
        KwExecValue value;
        EXPECT_TRUE(variable.copyExecValue(ctxt, value));
        KwExecValuePayload text{};
        // The conversion lets one helper read whatever kind the variable holds: a double 2.5 comes
        // out as "2.5", a string as itself.
        if (!KwExecValueConvert(ctxt, value.type, value.payload, kKwExecTypeStringRef, text))
            return "<no text>";
        // The characters are copied into the result before the converted string is released on the
        // next line; after that the reference must not be used.
        std::string result = TextOf(text.stringRef);
        KwValueRelease(text.stringRef);
        return result;
    }
    std::string textOfValue(KwValueRef value) {
        Owned<__KwString> text;
        if (!ctxt.convertToString(value, text.out()))
            return "<no text>";
        return TextOf(text.get());
    }
    void put(KwVariable& variable, const char* text, KwVariableSetMode mode = kKwVariableSetInto) {
        // This reference ends with put, so whatever the variable goes on holding cannot depend on
        // it.
        Owned<__KwString> value(MakeString(text));
        ASSERT_TRUE(variable.set(ctxt, value.get(), mode));
    }
};

TEST_F(VariableTest, GlobalsAreOneVariablePerNameWhateverTheCase) {
    Owned<__KwName> upper(MakeName("VariableTestGlobal"));
    Owned<__KwName> lower(MakeName("variabletestglobal"));
    // A lookup creates nothing: both names exist by now, yet no global does.
    EXPECT_EQ(KwVariableLookupGlobal(upper.get()), nullptr);

    KwVariable* first;
    KwVariable* second;
    ASSERT_TRUE(KwVariableFindOrCreateGlobal(upper.get(), first));
    ASSERT_TRUE(KwVariableFindOrCreateGlobal(lower.get(), second));
    // The second call finds the global the first one made, although the names differ in case, so
    // both pointers are the same.
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first->isGlobal());
    EXPECT_FALSE(first->isEnvironment());
    EXPECT_EQ(KwVariableLookupGlobal(lower.get()), first);
    EXPECT_EQ(KwVariableLookupGlobalByCString("VARIABLETESTGLOBAL"), first);
    EXPECT_EQ(KwVariableGetFirstGlobal(), first); // newest first
}

// Thousands of globals, made across several growths of the lookup table, each found again by
// another case of its name; a decomposed accent finds the global of the composed one.
TEST_F(VariableTest, ManyGlobalsAreEachFoundByAnySpelling) {
    const int count = 3000;
    std::vector<KwVariable*> made;
    for (int i = 0; i < count; i++) {
        // The joined string is a temporary that lives to the end of this statement, long enough
        // for MakeName to read its characters.
        Owned<__KwName> name(MakeName(("ManyGlobals" + std::to_string(i)).c_str()));
        KwVariable* global = nullptr;
        ASSERT_TRUE(KwVariableFindOrCreateGlobal(name.get(), global));
        made.push_back(global);
    }
    for (int i = 0; i < count; i++) {
        // The number ties the two spellings together: "MANYGLOBALS7" must lead to made[7], the
        // global created as "ManyGlobals7".
        Owned<__KwName> other(MakeName(("MANYGLOBALS" + std::to_string(i)).c_str()));
        // ASSERT stops at the first miss; a broken lookup would otherwise report up to 3000
        // failures.
        ASSERT_EQ(KwVariableLookupGlobal(other.get()), made[i]) << i;
    }
    // The second way to reach the globals is the list linked by getNext. Collecting it in a set
    // makes the check independent of its order.
    std::set<KwVariable*> listed;
    for (KwVariable* global = KwVariableGetFirstGlobal(); global != nullptr;
         global = global->getNext())
        listed.insert(global);
    for (KwVariable* global : made)
        EXPECT_EQ(listed.count(global), 1u);

    // The two spellings differ in case and in form. U+00C9 is one unit, while the other text has a
    // plain e followed by the combining accent U+0301, so it is 11 units against 10. A lookup that
    // folds case without normalizing would miss the global.
    Owned<__KwString> composed_text(MakeUnicodeString(u"Caf\u00C9Global"));
    Owned<__KwString> decomposed_text(MakeUnicodeString(u"cafe\u0301global"));
    Owned<__KwName> composed, decomposed;
    ASSERT_TRUE(KwNameCreate(composed_text.get(), composed.out()));
    ASSERT_TRUE(KwNameCreate(decomposed_text.get(), decomposed.out()));
    KwVariable* cafe = nullptr;
    ASSERT_TRUE(KwVariableFindOrCreateGlobal(composed.get(), cafe));
    EXPECT_EQ(KwVariableLookupGlobal(decomposed.get()), cafe);
}

TEST_F(VariableTest, LookupByTextNeverMakesAName) {
    // No other test may make a name of this spelling, or the KwNameLookup below could find that
    // one.
    const char* spelling = "variable_test_never_named";
    EXPECT_EQ(KwVariableLookupGlobalByCString(spelling), nullptr);
    // A plain string is used for the check because MakeName would itself create the name whose
    // absence is being tested.
    Owned<__KwString> text(MakeString(spelling));
    EXPECT_EQ(KwNameLookup(text.get()), nullptr);
}

TEST_F(VariableTest, EnvironmentGlobalReadsWritesAndRemovesTheEnvironment) {
    // The environment is set before the global is made, so that the new global has a value to find
    // there.
    ASSERT_EQ(setenv("ORVANE_VARIABLE_TEST", "from outside", 1), 0);
    Owned<__KwName> name(MakeName("$ORVANE_VARIABLE_TEST"));
    KwVariable* global;
    ASSERT_TRUE(KwVariableFindOrCreateGlobal(name.get(), global));
    EXPECT_TRUE(global->isEnvironment());
    EXPECT_EQ(textOf(*global), "from outside");

    put(*global, "changed");
    EXPECT_STREQ(getenv("ORVANE_VARIABLE_TEST"), "changed");
    // The whole new value is written out, not just the piece: "changed" followed by "!" must show
    // up as "changed!".
    put(*global, "!", kKwVariableSetAfter);
    EXPECT_STREQ(getenv("ORVANE_VARIABLE_TEST"), "changed!");

    // A null path of length 0 means the variable itself rather than an element. Here that removes
    // the environment variable and leaves the global unset.
    ASSERT_TRUE(global->removeAtPath(ctxt, nullptr, 0));
    EXPECT_EQ(getenv("ORVANE_VARIABLE_TEST"), nullptr);
    EXPECT_TRUE(global->isUnset());
}

TEST_F(VariableTest, EnvironmentGlobalOfAnUnsetVariableStartsUnset) {
    // The variable might be defined where the tests are started, so it is removed first.
    unsetenv("ORVANE_VARIABLE_TEST_UNSET");
    Owned<__KwName> name(MakeName("$ORVANE_VARIABLE_TEST_UNSET"));
    KwVariable* global;
    ASSERT_TRUE(KwVariableFindOrCreateGlobal(name.get(), global));
    EXPECT_TRUE(global->isEnvironment());
    EXPECT_TRUE(global->isUnset());
    put(*global, "now set");
    EXPECT_STREQ(getenv("ORVANE_VARIABLE_TEST_UNSET"), "now set");
    // The environment belongs to the whole process, so what a test put there is taken out again
    // for the tests after it.
    unsetenv("ORVANE_VARIABLE_TEST_UNSET");
}

// Argument globals, and names the environment cannot hold, stay script variables only.
TEST_F(VariableTest, GlobalsThatNeverReachTheEnvironment) {
    ASSERT_EQ(setenv("ORVANE_GUARD", "kept", 1), 0);
    ASSERT_EQ(setenv("1", "one", 1), 0); // a variable "1" must not be read or written either
    // Each case pairs a global with the environment variable that would show a leak. For "$1" that
    // is "1", the name without its dollar sign; for the others it is the guard.
    struct Case {
        const char* name;
        const char* untouched; // the environment variable whose value must stay
        const char* expected;
    } cases[] = {
        {"$1", "1", "one"},
        {"$#", "ORVANE_GUARD", "kept"},
        {"$ORVANE_GUARD=injected", "ORVANE_GUARD", "kept"},
        {"$", "ORVANE_GUARD", "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<__KwName> name(MakeName(c.name));
        KwVariable* global;
        ASSERT_TRUE(KwVariableFindOrCreateGlobal(name.get(), global));
        EXPECT_TRUE(global->isUnset()); // nothing read at creation
        put(*global, "script value");
        // The global still works as a plain script variable: the value can be stored and read back
        // although the environment has no part in it.
        EXPECT_EQ(textOf(*global), "script value");
        EXPECT_STREQ(getenv(c.untouched), c.expected);
        // Removal is checked separately from writing, since a removal that reached the environment
        // would delete the watched variable and getenv would answer null.
        ASSERT_TRUE(global->removeAtPath(ctxt, nullptr, 0));
        EXPECT_STREQ(getenv(c.untouched), c.expected);
    }
    // In the environment "=" separates a name from its value, so a name containing one cannot be
    // held. This looks for an entry made under the full text.
    EXPECT_EQ(getenv("ORVANE_GUARD=injected"), nullptr);
    unsetenv("1");
    unsetenv("ORVANE_GUARD");
}

TEST_F(VariableTest, NameWithNulNeverReachesTheEnvironment) {
    ASSERT_EQ(setenv("ORVANE_NUL", "kept", 1), 0);
    // The name is given as units with a count because a C string would end at the zero. Of the 13
    // units the first 11 spell "$ORVANE_NUL"; a name cut at the zero would therefore hit exactly
    // the variable set above.
    const unichar_t units[] = {u'$', u'O', u'R', u'V', u'A', u'N', u'E',
                               u'_', u'N', u'U', u'L', 0,    u'X'};
    Owned<__KwName> name;
    ASSERT_TRUE(KwNameCreateWithChars(units, 13, name.out()));
    KwVariable* global;
    ASSERT_TRUE(KwVariableFindOrCreateGlobal(name.get(), global));
    // Unset here shows that "kept" was not read through the shortened name.
    EXPECT_TRUE(global->isUnset());
    put(*global, "injected");
    EXPECT_STREQ(getenv("ORVANE_NUL"), "kept");
    ASSERT_TRUE(global->removeAtPath(ctxt, nullptr, 0));
    EXPECT_STREQ(getenv("ORVANE_NUL"), "kept");
    unsetenv("ORVANE_NUL");
}

TEST_F(VariableTest, ValueWithNulIsNotWrittenToTheEnvironment) {
    ASSERT_EQ(setenv("ORVANE_NUL_VALUE", "kept", 1), 0);
    Owned<__KwName> name(MakeName("$ORVANE_NUL_VALUE"));
    KwVariable* global;
    ASSERT_TRUE(KwVariableFindOrCreateGlobal(name.get(), global));
    // Passed on as a C string, this value would end after the "a", and the environment would then
    // hold "a" instead of "kept".
    const unichar_t units[] = {u'a', 0, u'b'};
    Owned<__KwString> value;
    ASSERT_TRUE(KwStringCreateWithChars(units, 3, value.out()));
    // The set succeeds all the same: the value is a valid one for a script variable, and just the
    // write to the environment is left out.
    ASSERT_TRUE(global->set(ctxt, value.get()));
    EXPECT_STREQ(getenv("ORVANE_NUL_VALUE"), "kept");
    unsetenv("ORVANE_NUL_VALUE");
}

TEST_F(VariableTest, SetModesOnWholeVariables) {
    struct Case {
        KwVariableSetMode mode;
        const char* expected;
    } cases[] = {
        {kKwVariableSetInto, "new"},
        {kKwVariableSetAfter, "oldnew"},
        {kKwVariableSetBefore, "newold"},
    };
    for (const Case& c : cases) {
        // A fresh variable for each mode makes every case start from "old" rather than from the
        // result of the case before.
        OwnedVariable v("v");
        put(*v, "old");
        put(*v, "new", c.mode);
        EXPECT_EQ(textOf(*v), c.expected) << c.mode;
    }
}

// The piece and the target are one value: the piece must be the text before the change.
TEST_F(VariableTest, AppendingAVariableToItself) {
    OwnedVariable text("text");
    put(*text, "ab");
    put(*text, "c", kKwVariableSetAfter); // now held as a mutable string
    // getValueRef hands out the value the variable itself holds. Growing that string in place
    // while copying from it could pick up text already added, so "abc" must give exactly "abcabc".
    ASSERT_TRUE(text->set(ctxt, text->getValueRef(), kKwVariableSetAfter));
    EXPECT_EQ(textOf(*text), "abcabc");
    ASSERT_TRUE(text->set(ctxt, text->getValueRef(), kKwVariableSetBefore));
    EXPECT_EQ(textOf(*text), "abcabcabcabc");

    OwnedVariable bytes("bytes");
    const uint8_t raw[] = {1, 2};
    Owned<__KwData> data;
    ASSERT_TRUE(KwDataCreateWithBytes(raw, 2, data.out()));
    ASSERT_TRUE(bytes->set(ctxt, data.get()));
    ASSERT_TRUE(bytes->set(ctxt, data.get(), kKwVariableSetAfter)); // now mutable data
    // The same holds for bytes: two bytes become four with the first append and eight with this
    // one.
    ASSERT_TRUE(bytes->set(ctxt, bytes->getValueRef(), kKwVariableSetAfter));
    KwDataRef held = bytes->getExecValue().payload.dataRef;
    ASSERT_EQ(KwDataGetLength(held), 8u);
    // The bytes are compared by count with memcmp, as they are not text; the escapes stand for the
    // values 1 and 2 in turn.
    EXPECT_EQ(std::memcmp(KwDataGetBytePtr(held), "\1\2\1\2\1\2\1\2", 8), 0);
}

TEST_F(VariableTest, SetModesOnAnUnsetVariableAndWithAnExecValue) {
    OwnedVariable v("v");
    // Appending to an unset variable has nothing to join to, so the piece becomes the whole value.
    put(*v, "b", kKwVariableSetAfter);
    EXPECT_EQ(textOf(*v), "b");
    KwExecValue number{};
    number.payload.doubleValue = 2.5;
    number.type = kKwExecTypeDouble;
    // Joining turns the number into text first: 2.5 placed before "b" gives "2.5b", and the
    // integer appended below makes it "2.5b7".
    ASSERT_TRUE(v->giveExecValue(ctxt, number, kKwVariableSetBefore));
    EXPECT_EQ(textOf(*v), "2.5b");
    KwExecValue integer{};
    integer.payload.intValue = 7;
    integer.type = kKwExecTypeInt;
    ASSERT_TRUE(v->giveExecValue(ctxt, integer, kKwVariableSetAfter));
    EXPECT_EQ(textOf(*v), "2.5b7");
}

TEST_F(VariableTest, AnUnknownSetModeFailsAndKeepsTheValue) {
    OwnedVariable v("v");
    put(*v, "old");
    Owned<__KwString> value(MakeString("new"));
    // The value 3 is cast by hand because it matches none of the named modes; the call must report
    // failure instead of falling back to one of them.
    EXPECT_FALSE(v->set(ctxt, value.get(), KwVariableSetMode(3)));
    KwExecValue given{};
    // The retain provides a second reference to hand over with the given value; the one held by
    // Owned remains the test's own.
    given.payload.stringRef = KwValueRetain(value.get());
    given.type = kKwExecTypeStringRef;
    EXPECT_FALSE(v->giveExecValue(ctxt, given, KwVariableSetMode(7)));
    EXPECT_EQ(textOf(*v), "old");
}

TEST_F(VariableTest, GivenDoubleStaysADoubleUntilReadAsAValue) {
    OwnedVariable v("v");
    KwExecValue third{};
    third.payload.doubleValue = 1.0 / 3.0;
    third.type = kKwExecTypeDouble;
    // This context formats numbers differently from the default. If giveExecValue turned the
    // number into text on storing, the digits of this format would show up below.
    KwExecContext precise(nullptr, nullptr, nullptr);
    precise.setNumberFormat(KwNumberFormat{0, 12, 12});
    ASSERT_TRUE(v->giveExecValue(precise, third));
    EXPECT_EQ(v->getExecValue().type, kKwExecTypeDouble);

    // Read as a value it takes the default number format, whatever the storing handler used.
    KwValueRef value = v->getValueRef();
    // Reading changed the held form: getValueRef put a value in place of the double and kept it
    // there.
    EXPECT_EQ(v->getExecValue().type, kKwExecTypeValueRef);
    EXPECT_EQ(textOfValue(value), "0.333333");
}

// Bytes stay bytes on a target with a native form; text that needs Unicode keeps it text.
TEST_F(VariableTest, AppendingBinaryDataDependsOnTheTarget) {
    const uint8_t bytes[] = {'x', 0xFF};
    Owned<__KwData> data;
    ASSERT_TRUE(KwDataCreateWithBytes(bytes, 2, data.out()));

    OwnedVariable native("native");
    put(*native, "ab");
    ASSERT_TRUE(native->set(ctxt, data.get(), kKwVariableSetAfter));
    // The type tells which member of the payload is in use, so it is asserted before dataRef is
    // read.
    ASSERT_EQ(native->getExecValue().type, kKwExecTypeDataRef);
    KwDataRef held = native->getExecValue().payload.dataRef;
    ASSERT_EQ(KwDataGetLength(held), 4u);
    EXPECT_EQ(std::memcmp(KwDataGetBytePtr(held), "abx\xFF", 4), 0);

    OwnedVariable unicode("unicode");
    // U+263A has no native form, so turning this text into bytes would lose it. The data is
    // converted to characters instead, and two characters plus two bytes give a string of length
    // 4.
    const unichar_t units[] = {u'a', 0x263A};
    Owned<__KwString> text;
    ASSERT_TRUE(KwStringCreateWithChars(units, 2, text.out()));
    ASSERT_TRUE(unicode->set(ctxt, text.get()));
    ASSERT_TRUE(unicode->set(ctxt, data.get(), kKwVariableSetAfter));
    ASSERT_EQ(unicode->getExecValue().type, kKwExecTypeStringRef);
    KwStringRef result = unicode->getExecValue().payload.stringRef;
    ASSERT_EQ(KwStringGetLength(result), 4u);
    EXPECT_EQ(KwStringGetCharAtIndex(result, 1), 0x263A);
    EXPECT_EQ(KwStringGetCharAtIndex(result, 2), u'x');
}

TEST_F(VariableTest, TextAfterAnArrayReplacesTheArray) {
    OwnedVariable v("v");
    KwNameRef key = KwNAME("k");
    Owned<__KwString> element(MakeString("element"));
    ASSERT_TRUE(v->setAtPath(ctxt, element.get(), &key, 1));
    ASSERT_TRUE(v->isArray());
    // An array offers no text to append to, so here the After mode acts as a plain replacement.
    put(*v, "x", kKwVariableSetAfter);
    EXPECT_EQ(textOf(*v), "x");
}

TEST_F(VariableTest, NestedElementsHoldValues) {
    OwnedVariable v("v");
    put(*v, "plain text");
    // A path runs from the outermost key inwards: "a" names an element that is itself an array,
    // and "b" an element in that one. The set below makes both levels in one call.
    KwNameRef path[] = {KwNAME("a"), KwNAME("b")};
    Owned<__KwString> value(MakeString("deep"));
    ASSERT_TRUE(v->setAtPath(ctxt, value.get(), path, 2));
    ASSERT_TRUE(v->isArray()); // the text made way for the array

    Owned<__KwValue> read;
    ASSERT_TRUE(v->copyValueAtPathForContext(ctxt, path, 2, read.out()));
    EXPECT_EQ(textOfValue(read.get()), "deep");
    // The same path with length 1 stops one level earlier, and what it finds is the inner array.
    KwValueRef inner = v->fetchValueAtPath(path, 1, true);
    EXPECT_EQ(KwValueGetTypeCode(inner), kKwValueTypeCodeArray);

    // Keys compare caselessly through a default context, exactly when it is case sensitive.
    KwNameRef upper[] = {KwNAME("A"), KwNAME("B")};
    EXPECT_EQ(textOfValue(v->fetchValueAtPath(upper, 2, false)), "deep");
    // An element that is not found reads as empty text rather than as a failure, both for a wrong
    // case here and for the missing key below.
    EXPECT_EQ(textOfValue(v->fetchValueAtPath(upper, 2, true)), "");
    KwNameRef missing[] = {KwNAME("a"), KwNAME("zz")};
    EXPECT_EQ(textOfValue(v->fetchValueAtPath(missing, 2, false)), "");
}

TEST_F(VariableTest, SetModesOnElements) {
    OwnedVariable v("v");
    KwNameRef path[] = {KwNAME("x"), KwNAME("y")};
    Owned<__KwString> mid(MakeString("mid"));
    Owned<__KwString> head(MakeString("<"));
    Owned<__KwString> tail(MakeString(">"));
    ASSERT_TRUE(v->setAtPath(ctxt, tail.get(), path, 2, kKwVariableSetAfter)); // absent: empty
    // The element grows on both sides: ">" from the first call, "mid>" after this one and "<mid>"
    // after the next.
    ASSERT_TRUE(v->setAtPath(ctxt, mid.get(), path, 2, kKwVariableSetBefore));
    ASSERT_TRUE(v->setAtPath(ctxt, head.get(), path, 2, kKwVariableSetBefore));
    EXPECT_EQ(textOfValue(v->fetchValueAtPath(path, 2, false)), "<mid>");
    ASSERT_TRUE(v->setAtPath(ctxt, mid.get(), path, 2, kKwVariableSetInto));
    EXPECT_EQ(textOfValue(v->fetchValueAtPath(path, 2, false)), "mid");

    KwExecValue number{};
    number.payload.uintValue = 42;
    number.type = kKwExecTypeUInt;
    // With length 1 the path ends at "x", so the number replaces the whole inner array, "y"
    // included.
    ASSERT_TRUE(v->giveExecValueAtPath(ctxt, number, path, 1));
    EXPECT_EQ(textOfValue(v->fetchValueAtPath(path, 1, false)), "42");
}

TEST_F(VariableTest, RemovingElements) {
    OwnedVariable text("text");
    put(*text, "unchanged");
    KwNameRef key = KwNAME("a");
    // Text has no elements, so there is nothing to remove; that counts as success and leaves the
    // text alone.
    EXPECT_TRUE(text->removeAtPath(ctxt, &key, 1));
    EXPECT_EQ(textOf(*text), "unchanged");

    OwnedVariable array("array");
    KwNameRef other = KwNAME("b");
    ASSERT_TRUE(array->setValueAtPath(&key, 1, false, kKwEmptyString));
    ASSERT_TRUE(array->setValueAtPath(&other, 1, false, kKwEmptyString));
    ASSERT_TRUE(array->removeAtPath(ctxt, &key, 1));
    EXPECT_EQ(KwArrayGetCount(array->getExecValue().payload.arrayRef), 1u);
    ASSERT_TRUE(array->removeAtPath(ctxt, nullptr, 0));
    EXPECT_TRUE(array->isUnset());
}

// An array held by two variables is shared; changing one leaves the other as it was.
TEST_F(VariableTest, StoringIntoASharedArrayCopiesIt) {
    OwnedVariable first("first");
    KwNameRef key = KwNAME("a");
    Owned<__KwString> one(MakeString("one"));
    Owned<__KwString> two(MakeString("two"));
    ASSERT_TRUE(first->setAtPath(ctxt, one.get(), &key, 1));
    OwnedVariable second("second");
    ASSERT_TRUE(second->setValueRef(first->getValueRef()));
    // Both variables hold the same array at this point. A store made in place would also change
    // what first reads, giving "two" in both checks.
    ASSERT_TRUE(second->setAtPath(ctxt, two.get(), &key, 1));
    EXPECT_EQ(textOfValue(first->fetchValueAtPath(&key, 1, false)), "one");
    EXPECT_EQ(textOfValue(second->fetchValueAtPath(&key, 1, false)), "two");
}

TEST_F(VariableTest, RangesOfTextAndBytes) {
    OwnedVariable text("text");
    put(*text, "hello");
    Owned<__KwString> ey(MakeString("EY"));
    // The last number is a count, not an end position: three characters from index 1, "ell", make
    // way for "EY". With an end at 3 the result would be "hEYlo".
    ASSERT_TRUE(text->replaceRange(ctxt, ey.get(), 1, 3));
    EXPECT_EQ(textOf(*text), "hEYo");
    ASSERT_TRUE(text->deleteRange(ctxt, 0, 2));
    EXPECT_EQ(textOf(*text), "Yo");
    ASSERT_TRUE(text->deleteRange(ctxt, 1, 100)); // clamped
    EXPECT_EQ(textOf(*text), "Y");
    ASSERT_TRUE(text->replaceRange(ctxt, ey.get(), 50, 2)); // past the end: appended
    EXPECT_EQ(textOf(*text), "YEY");

    OwnedVariable bytes("bytes");
    const uint8_t raw[] = {1, 2, 3, 4};
    Owned<__KwData> data;
    ASSERT_TRUE(KwDataCreateWithBytes(raw, 4, data.out()));
    ASSERT_TRUE(bytes->set(ctxt, data.get()));
    // Two bytes from index 1 go, so 1, 2, 3, 4 becomes 1, 4, and the value is still held as data.
    ASSERT_TRUE(bytes->deleteRange(ctxt, 1, 2));
    ASSERT_EQ(bytes->getExecValue().type, kKwExecTypeDataRef);
    KwDataRef held = bytes->getExecValue().payload.dataRef;
    ASSERT_EQ(KwDataGetLength(held), 2u);
    EXPECT_EQ(KwDataGetBytePtr(held)[1], 4);

    KwNameRef key = KwNAME("k");
    put(*text, "");
    Owned<__KwString> abc(MakeString("abc"));
    ASSERT_TRUE(text->setAtPath(ctxt, abc.get(), &key, 1));
    // With a path the range applies to the element: "abc" becomes "aEYc" here, and the deletion of
    // its first character leaves "EYc".
    ASSERT_TRUE(text->replaceRange(ctxt, ey.get(), 1, 1, &key, 1));
    ASSERT_TRUE(text->deleteRange(ctxt, 0, 1, &key, 1));
    EXPECT_EQ(textOfValue(text->fetchValueAtPath(&key, 1, false)), "EYc");
}

TEST_F(VariableTest, QueriesAndPlainStores) {
    OwnedVariable v("v");
    EXPECT_TRUE(v->isUnset());
    // Unset and empty are separate states: a new variable is unset but not empty, and storing ""
    // makes it empty.
    EXPECT_FALSE(v->isEmpty());
    put(*v, "");
    EXPECT_TRUE(v->isEmpty());
    ASSERT_TRUE(v->setCString("can't open file"));
    EXPECT_EQ(textOf(*v), "can't open file");
    v->setNumber(4);
    EXPECT_EQ(v->getExecValue().type, kKwExecTypeDouble);
    EXPECT_EQ(textOf(*v), "4");
    void* buffer;
    ASSERT_TRUE(KwMemoryAllocateCopy("buffered", 8, buffer));
    // The variable takes over the allocated buffer, so the test does not free it. The length 8
    // counts the letters of "buffered" without a terminating zero.
    ASSERT_TRUE(v->assignNativeBuffer(static_cast<char_t*>(buffer), 8));
    EXPECT_EQ(textOf(*v), "buffered");
    v->clear();
    EXPECT_TRUE(v->isUnset());
}

TEST_F(VariableTest, LocalDeclaredWithoutValueReadsAsItsOwnName) {
    OwnedVariable v("Counter");
    ASSERT_TRUE(v->setEvaluatesToOwnName());
    EXPECT_TRUE(v->evaluatesToOwnName());
    EXPECT_EQ(textOf(*v), "Counter");
    EXPECT_EQ(textOfValue(v->getValueRef()), "Counter");
    // Storing any value ends the state, so the name no longer stands in for the variable's text.
    put(*v, "3");
    EXPECT_FALSE(v->evaluatesToOwnName());
    EXPECT_EQ(textOfValue(v->getValueRef()), "3");

    OwnedVariable w("w");
    ASSERT_TRUE(w->setEvaluatesToOwnName());
    // Cleared without a store, the variable goes back to unset and does not keep its name as a
    // value.
    w->clearEvaluatesToOwnName();
    EXPECT_FALSE(w->evaluatesToOwnName());
    EXPECT_TRUE(w->isUnset());
}

// The compute callback gets the caller's context pointer, here a counter that shows how often it
// ran, and leaves its result in the variable it is passed.
bool ComputeFortyTwo(void* context, KwVariable& variable) {
    ++*static_cast<int*>(context);
    variable.setNumber(42);
    return true;
}

TEST_F(VariableTest, DeferredVariableComputesOnce) {
    int calls = 0;
    KwDeferredVariable* v;
    ASSERT_TRUE(KwDeferredVariableCreate(KwNAME("lazy"), ComputeFortyTwo, &calls, v));
    EXPECT_TRUE(v->isDeferred());
    EXPECT_TRUE(v->compute());
    // The second call succeeds as well but finds the value present, so the callback is not run
    // again and the counter stays at 1.
    EXPECT_TRUE(v->compute());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(v->isDeferred());
    EXPECT_EQ(textOf(*v), "42");
    // This variable comes from its own create call rather than from OwnedVariable, so the test
    // destroys it by hand.
    v->destroy();
}

// The hooks below are lambdas without captures, so they record what they see in these file-level
// variables.
std::string s_message_box;
int s_watch_calls = 0;

TEST_F(VariableTest, ChangesReachTheMessageBoxAndTheWatches) {
    Kwdebuggerservices.setMessageBox = [](KwExecContext&, KwStringRef text) {
        s_message_box = TextOf(text);
    };
    Kwdebuggerservices.variableChanged = [](KwExecContext&, KwVariable&) { s_watch_calls++; };
    // The recorders outlive a single run of the test, so they start from known values each time.
    s_message_box.clear();
    s_watch_calls = 0;
    OwnedVariable msg("msg");
    msg->setMessageBox(true);
    put(*msg, "shown");
    EXPECT_EQ(s_message_box, "shown");
    // The message box is given the complete text after the change, "shown too", and not the
    // appended piece.
    put(*msg, " too", kKwVariableSetAfter);
    EXPECT_EQ(s_message_box, "shown too");
    EXPECT_EQ(s_watch_calls, 2);
    // With false, synchronize leaves the watches out: the count stays at the two calls made by the
    // two puts.
    msg->synchronize(ctxt, false);
    EXPECT_EQ(s_watch_calls, 2);
    msg->setValueRef(kKwEmptyString); // plain stores propagate nothing
    EXPECT_EQ(s_message_box, "shown too");
    // The hooks are shared by the whole program, so they are taken out again before another test
    // changes a variable.
    Kwdebuggerservices.setMessageBox = nullptr;
    Kwdebuggerservices.variableChanged = nullptr;
}

} // namespace

namespace {

class VariableEncodingTest : public VariableTest {
  protected:
    // Encodes the variable and decodes the block into a new variable, whose text it answers.
    void roundTrip(KwVariable& from, KwVariable& to) {
        void* block;
        size_t length;
        // encode allocates the block and the caller frees it. The decode below uses EXPECT, not
        // ASSERT, so that a failure there still reaches the deallocation.
        ASSERT_TRUE(from.encode(block, length));
        EXPECT_TRUE(to.decode(block, length));
        // The block is gone before the test looks at the decoded variable, so decode must not
        // leave it pointing into the block.
        KwMemoryDeallocate(block);
    }
};

TEST_F(VariableEncodingTest, ValuesComeBackEqual) {
    OwnedVariable from("from"), to("to");
    put(*from, "some text");
    roundTrip(*from, *to);
    EXPECT_EQ(textOf(*to), "some text");

    from->clear();
    // The target still holds "some text" from the first round, so this also shows that decoding an
    // unset value clears what was there.
    roundTrip(*from, *to);
    EXPECT_TRUE(to->isUnset());

    from->setNumber(-1.25e100);
    roundTrip(*from, *to);
    ASSERT_EQ(to->getExecValue().type, kKwExecTypeDouble);
    // The comparison is exact, because the double travels as its eight bytes and not as text.
    EXPECT_EQ(to->getExecValue().payload.doubleValue, -1.25e100);

    KwNameRef a = KwNAME("a"), empty = kKwEmptyName;
    Owned<__KwString> one(MakeString("one"));
    from->clear();
    ASSERT_TRUE(from->setValueAtPath(&a, 1, false, one.get()));
    ASSERT_TRUE(from->setValueAtPath(&empty, 1, false, kKwEmptyString));
    roundTrip(*from, *to);
    ASSERT_TRUE(to->isArray());
    EXPECT_EQ(KwArrayGetCount(to->getExecValue().payload.arrayRef), 2u);
    EXPECT_EQ(textOfValue(to->fetchValueAtPath(&a, 1, true)), "one");
}

TEST_F(VariableEncodingTest, TheBlockLayout) {
    OwnedVariable v("v");
    put(*v, "hi");
    void* block;
    size_t length;
    ASSERT_TRUE(v->encode(block, length));
    // Tag 3, then a two-byte big-endian length of 3 that counts the final zero, then "hi" and that
    // zero.
    const uint8_t text[] = {3, 0, 3, 'h', 'i', 0};
    ASSERT_EQ(length, sizeof text);
    EXPECT_EQ(std::memcmp(block, text, sizeof text), 0);
    KwMemoryDeallocate(block);

    v->setNumber(1.0);
    ASSERT_TRUE(v->encode(block, length));
    // Tag 4, then the double with its lowest byte first: 1.0 is 0x3FF0000000000000, so F0 and 3F
    // come last.
    const uint8_t number[] = {4, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    ASSERT_EQ(length, sizeof number);
    EXPECT_EQ(std::memcmp(block, number, sizeof number), 0);
    KwMemoryDeallocate(block);

    // An array: the big-endian header, then the key counted with its zero byte and the value
    // counted without one; an empty key is the bytes 1 and 0.
    for (KwNameRef key : {KwNAME("k"), kKwEmptyName}) {
        OwnedVariable array("array");
        Owned<__KwString> val(MakeString("val"));
        ASSERT_TRUE(array->setValueAtPath(&key, 1, false, val.get()));
        ASSERT_TRUE(array->encode(block, length));
        // After tag 5 come four header bytes with the count 1, a one-byte key length of 2, the key
        // with its zero, a two-byte value length of 3 and the value: 13 bytes, or 12 with the
        // empty key.
        const uint8_t named[] = {5, 0, 0, 0, 1, 2, 'k', 0, 0, 3, 'v', 'a', 'l'};
        const uint8_t unnamed[] = {5, 0, 0, 0, 1, 1, 0, 0, 3, 'v', 'a', 'l'};
        bool empty = KwNameIsEmpty(key);
        ASSERT_EQ(length, empty ? sizeof unnamed : sizeof named);
        EXPECT_EQ(std::memcmp(block, empty ? unnamed : named, length), 0);
        KwMemoryDeallocate(block);
    }

    // An element past 65535 bytes sets bit 30 of the header and gives every length 4 bytes.
    OwnedVariable long_array("long");
    KwNameRef key = KwNAME("k");
    Owned<__KwString> long_text(MakeString(std::string(70000, 'q').c_str()));
    ASSERT_TRUE(long_array->setValueAtPath(&key, 1, false, long_text.get()));
    ASSERT_TRUE(long_array->encode(block, length));
    // The byte 0x40 is bit 30 of the header. The value's length is now four bytes, and 70000 is
    // 0x00011170, hence 0, 1, 0x11, 0x70.
    const uint8_t long_head[] = {5, 0x40, 0, 0, 1, 2, 'k', 0, 0, 1, 0x11, 0x70};
    ASSERT_EQ(length, sizeof long_head + 70000);
    EXPECT_EQ(std::memcmp(block, long_head, sizeof long_head), 0);
    KwMemoryDeallocate(block);
}

// While a Mac-Roman stack file is read, the text and keys of blocks are translated as its own
// text is: the Mac byte 0x8E is e with acute accent, native 0xE9.
TEST_F(VariableEncodingTest, DecodingTranslatesTheCharacterSetOfAMacFile) {
    const uint8_t text[] = {3, 0, 2, 0x8E, 0};
    const uint8_t array[] = {5, 0, 0, 0, 1, 2, 0x8E, 0, 0, 1, 0x8E};
    OwnedVariable v("v"), a("a");
    // The flag is global, so it is on just for these two decodes and off again before anything is
    // read back.
    Kwmacromanfile = true;
    EXPECT_TRUE(v->decode(text, sizeof text));
    EXPECT_TRUE(a->decode(array, sizeof array));
    Kwmacromanfile = false;
    EXPECT_EQ(textOf(*v), "\xE9");
    ASSERT_TRUE(a->isArray());
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    ASSERT_TRUE(KwArrayIterate(a->getExecValue().payload.arrayRef, iterator, key, value));
    EXPECT_EQ(TextOf(KwNameGetString(key)), "\xE9");
    EXPECT_EQ(TextOf(static_cast<KwStringRef>(value)), "\x8E"); // values are bytes, untranslated
    // The same block decoded with the flag off shows that the translation comes from the flag and
    // not from the block.
    EXPECT_TRUE(v->decode(text, sizeof text));
    EXPECT_EQ(textOf(*v), "\x8E"); // a native file: the byte as it stands
}

TEST_F(VariableEncodingTest, KindsWithoutAnEncoding) {
    OwnedVariable v("v");
    void* block;
    size_t length;
    // A name and a boolean can be held by a variable, but encode refuses both; after a refusal the
    // test frees no block.
    ASSERT_TRUE(v->setValueRef(KwNAME("name")));
    EXPECT_FALSE(v->encode(block, length));
    ASSERT_TRUE(v->setValueRef(kKwTrue));
    EXPECT_FALSE(v->encode(block, length));
}

TEST_F(VariableEncodingTest, MalformedBlocksFail) {
    const uint8_t bad_tag[] = {9};
    // The length promises 10 bytes and one follows.
    const uint8_t short_text[] = {3, 0, 10, 'a'};
    // A number needs eight bytes after its tag, and here there are two.
    const uint8_t short_number[] = {4, 1, 2};
    // The header claims 0x3FFFFFFF elements while the block ends after the first key, so the
    // decoder has to go by the bytes present and not by the count.
    const uint8_t huge_array[] = {5, 0x3F, 0xFF, 0xFF, 0xFF, 2, 'k', 0};
    // The key is complete, but its value promises five bytes and has one, so decoding fails in the
    // middle of an element.
    const uint8_t short_value[] = {5, 0, 0, 0, 1, 2, 'k', 0, 0, 5, 'a'};
    struct Case {
        const uint8_t* bytes;
        size_t length;
    } cases[] = {
        {bad_tag, sizeof bad_tag},           {short_text, sizeof short_text},
        {short_number, sizeof short_number}, {huge_array, sizeof huge_array},
        {short_value, sizeof short_value},   {bad_tag, 0},
    };
    for (const Case& c : cases) {
        OwnedVariable v("v");
        put(*v, "old");
        // The message reads the first byte even in the case of length 0; that works because the
        // case points at the one-byte bad_tag.
        EXPECT_FALSE(v->decode(c.bytes, c.length)) << int(c.bytes[0]) << " " << c.length;
        EXPECT_EQ(textOf(*v), "old"); // a block that cannot be read replaces nothing
    }
}

} // namespace
