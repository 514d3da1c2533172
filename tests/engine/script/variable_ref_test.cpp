// Tests of variable references: keys, handler slots, by-reference parameters, writes, parsing.
#include "script/variable-ref.h"

#include "base/script-error-globals.h"
#include "engine_test_support.h"
#include "objects/parent-script-use.h"
#include "script/handler.h"
#include "script/script-tokenizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A key expression of a fixed value.
class ValueExpression : public KwExpression {
  public:
    // The expression keeps its own reference to the value, so the caller may release its reference
    // as soon as the constructor returns.
    explicit ValueExpression(KwValueRef value) : value_(KwValueRetain(value)) {}
    ~ValueExpression() override { KwValueRelease(value_); }
    void eval(KwExecContext&, KwExecValue& r_value) override {
        // The result carries a new reference that the receiver must release. The expression keeps
        // its own, so it can be evaluated again and again.
        r_value.payload.valueRef = KwValueRetain(value_);
        r_value.type = kKwExecTypeValueRef;
    }

  private:
    KwValueRef value_;
};

// A key expression whose evaluation fails.
class FailingExpression : public KwExpression {
  public:
    // Failure is shown by the status alone. No error line is added, so any line a test finds in
    // the list comes from the code that evaluated the key.
    void eval(KwExecContext& ctxt, KwExecValue&) override { ctxt.setStatus(kKwExecStatusError); }
};

// The new expression is handed over to appendKey, which frees it even when it refuses it, so a
// test must not delete it.
KwExpression* Key(const char* text) {
    Owned<__KwString> value(MakeString(text));
    return new ValueExpression(value.get());
}

// Builds a key whose value is an array. An empty list of elements is allowed and gives an empty
// array, which one of the tests depends on.
KwExpression* ArrayKey(std::initializer_list<std::pair<const char*, const char*>> elements) {
    Owned<__KwArray> array;
    KwArrayCreateMutable(array.out());
    for (auto [key, text] : elements) {
        Owned<__KwString> value(MakeString(text));
        KwArrayStoreValue(array.get(), false, KwNAME(key), value.get());
    }
    return new ValueExpression(array.get());
}

// The code of each line of an error list, innermost cause first.
std::vector<int> Codes(const KwScriptErrorList& list) {
    Owned<__KwString> text;
    std::vector<int> codes;
    // If the list can't be copied as text, the answer is the same as for a list without lines.
    if (!list.copyAsString(text.out()))
        return codes;
    std::string lines = TextOf(text.get());
    for (size_t start = 0; start < lines.size();) {
        // atoi stops at the first character that isn't a digit, so a line such as "620,3,1" gives
        // 620 and the rest of the line needs no parsing.
        codes.push_back(std::atoi(lines.c_str() + start));
        size_t end = lines.find('\n', start);
        // Without a further line break, the start moves to the end of the text and the loop stops.
        // A break at the very end does the same, so it adds no extra 0.
        start = end == std::string::npos ? lines.size() : end + 1;
    }
    return codes;
}

// The outermost code: the one the reference itself added. 0 for an empty list.
int LastCode(const KwScriptErrorList& list) {
    std::vector<int> codes = Codes(list);
    return codes.empty() ? 0 : codes.back();
}

// Gives each test a fresh variable named x and an execution context. The error lists are global,
// so they are emptied on both sides of a test. The variable is destroyed only after the test body,
// so references declared in a body are gone by then.
class VariableRefTest : public ::testing::Test, public ExecContextFixture {
  protected:
    VariableRefTest() {
        KwVariableCreateWithName(KwNAME("x"), variable);
        Kwexecutionerrors.clear();
        Kwparsingerrors.clear();
    }
    ~VariableRefTest() override {
        variable->destroy();
        Kwexecutionerrors.clear();
        Kwparsingerrors.clear();
    }
    std::string text(KwValueRef value) {
        Owned<__KwString> string;
        if (!ctxt.convertToString(value, string.out()))
            return "<no text>";
        return TextOf(string.get());
    }
    // Evaluates the reference and converts the result to text. The context's status must be normal
    // before the call, since an error left from an earlier step also gives "<error>".
    std::string evalText(KwVariableRef& ref) {
        KwExecValue value;
        ref.eval(ctxt, value);
        if (ctxt.hasError())
            return "<error>";
        KwExecValuePayload string{};
        if (!KwExecValueConvert(ctxt, value.type, value.payload, kKwExecTypeStringRef, string))
            return "<no text>";
        // The text is copied out before the reference to the converted string is released in the
        // next line. Swapping the two would read a string that may be gone.
        std::string result = TextOf(string.stringRef);
        KwValueRelease(string.stringRef);
        return result;
    }
    void put(KwVariableRef& ref, const char* text, KwVariableSetMode mode = kKwVariableSetInto) {
        Owned<__KwString> value(MakeString(text));
        // A failed assertion leaves only this helper, not the test that called it, so the lines
        // after a put still run.
        ASSERT_TRUE(ref.set(ctxt, value.get(), mode));
    }

    KwVariable* variable = nullptr;
};

TEST_F(VariableRefTest, PlainReferenceReadsAndWritesTheVariable) {
    KwVariableRef* ref = variable->createReference();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->getVariableReference(), ref);
    EXPECT_EQ(ref->evalVariable(ctxt), variable);
    put(*ref, "abc");
    put(*ref, "d", kKwVariableSetAfter);
    EXPECT_EQ(evalText(*ref), "abcd");
    Owned<__KwString> xy(MakeString("XY"));
    // Offsets count from 0 and the last number is a length. "abcd" with one character replaced at
    // 0 becomes "XYbcd", and deleting one character at 4 leaves "XYbc".
    ASSERT_TRUE(ref->replaceRange(ctxt, xy.get(), 0, 1));
    ASSERT_TRUE(ref->deleteRange(ctxt, 4, 1));
    EXPECT_EQ(evalText(*ref), "XYbc");
    ASSERT_TRUE(ref->remove(ctxt));
    // Removing through a plain reference leaves the variable unset, which is a state of its own
    // and not the same as holding an empty string.
    EXPECT_TRUE(variable->isUnset());

    // A double is handed on as it is held, so the reader's number format applies.
    KwExecValue number{};
    number.payload.doubleValue = 0.5;
    number.type = kKwExecTypeDouble;
    ASSERT_TRUE(ref->giveExecValue(ctxt, number));
    KwExecValue read;
    ref->eval(ctxt, read);
    EXPECT_EQ(read.type, kKwExecTypeDouble);
    delete ref;
}

TEST_F(VariableRefTest, TwoKeysAndOneSequenceKeyAddressOneElement) {
    KwVariableRef two_keys(variable);
    ASSERT_TRUE(two_keys.appendKey(Key("1")));
    ASSERT_TRUE(two_keys.appendKey(Key("2")));
    // With keys the reference means an element, so there is no whole variable to offer and the
    // answer is null.
    EXPECT_EQ(two_keys.evalVariable(ctxt), nullptr);
    put(two_keys, "hit");

    KwVariableRef sequence(variable);
    ASSERT_TRUE(sequence.appendKey(ArrayKey({{"1", "1"}, {"2", "2"}})));
    EXPECT_EQ(evalText(sequence), "hit");
    put(sequence, "!", kKwVariableSetAfter);
    // The append went through the sequence key and is read back through the two keys, so both
    // forms reach one stored element and not two copies.
    EXPECT_EQ(evalText(two_keys), "hit!");

    KwContainer* container;
    ASSERT_TRUE(sequence.evalContainer(ctxt, container));
    // One key expression yields a path of two names, so the path's length can't be taken from the
    // number of keys.
    EXPECT_EQ(container->path_length, 2u);
    EXPECT_FALSE(container->case_sensitive);
    // A container made by evalContainer belongs to the caller and has to be freed.
    KwContainerFree(container);
}

// A key array that is no sequence, and a key that fails to evaluate; the keys after the bad
// one are never evaluated, so 620 is the only line.
TEST_F(VariableRefTest, KeysThatCannotBeUsedRaise620) {
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing key" : "array key");
        Kwexecutionerrors.clear();
        ctxt.setStatus(kKwExecStatusNormal);
        KwVariableRef ref(variable);
        ASSERT_TRUE(ref.appendKey(Key("first")));
        // The bad key stands in the middle, so a good key has already been evaluated when it is
        // met. The array's keys are "a" and "b" instead of numbers from 1, which is why it can't
        // serve as a path.
        ASSERT_TRUE(
            ref.appendKey(failing ? new FailingExpression : ArrayKey({{"a", "1"}, {"b", "2"}})));
        ASSERT_TRUE(ref.appendKey(new FailingExpression));
        KwContainer* container = nullptr;
        EXPECT_FALSE(ref.evalContainer(ctxt, container));
        EXPECT_EQ(container, nullptr);
        EXPECT_TRUE(ctxt.hasError());
        EXPECT_EQ(Codes(Kwexecutionerrors), std::vector<int>{620});

        // With the status back at normal, the refusal of the write comes from the keys and not
        // from the earlier error. The variable stays unset, so nothing is stored before all keys
        // are known.
        ctxt.setStatus(kKwExecStatusNormal);
        Owned<__KwString> value(MakeString("v"));
        EXPECT_FALSE(ref.set(ctxt, value.get()));
        EXPECT_TRUE(variable->isUnset());
    }
}

TEST_F(VariableRefTest, EmptyArrayKeyIsTheEmptyName) {
    KwVariableRef ref(variable);
    // An array without elements stands for one empty name and not for a path of length 0, which
    // would make the write replace the whole variable.
    ASSERT_TRUE(ref.appendKey(ArrayKey({})));
    put(ref, "under the empty key");
    KwNameRef empty = kKwEmptyName;
    EXPECT_EQ(text(variable->fetchValueAtPath(&empty, 1, false)), "under the empty key");
}

TEST_F(VariableRefTest, AtMost255Keys) {
    KwVariableRef ref(variable);
    // The loop uses the constant while the check at the end uses the number, so changing the limit
    // in the class makes this test fail. A refused key also leaves the count as it was.
    for (uint32_t i = 0; i < KwVariableRef::kMaxKeys; i++)
        ASSERT_TRUE(ref.appendKey(Key("k")));
    EXPECT_FALSE(ref.appendKey(Key("k"))); // the key is freed all the same
    EXPECT_EQ(ref.getKeyCount(), 255u);
}

TEST_F(VariableRefTest, HandlerSlotsExistOnlyWhileTheHandlerRuns) {
    KwHandler handler;
    KwVariableRef local(&handler, 0, false);
    KwExecValue value;
    // The reference holds the handler and a slot number, and looks the slot up on each use. Before
    // any slots are installed the read therefore fails, and the same reference works once they
    // are.
    local.eval(ctxt, value);
    EXPECT_TRUE(ctxt.hasError());
    // The failed read left the context in error, and evalText would answer "<error>" if that
    // stayed.
    ctxt.setStatus(kKwExecStatusNormal);

    KwVariable* locals[] = {variable};
    handler.setRunningSlots(locals, 1, nullptr, 0);
    put(local, "local value");
    EXPECT_EQ(evalText(local), "local value");
    EXPECT_EQ(local.evalVariable(ctxt), variable);
}

// A local named without keys is its run slot's variable, which the commands change in place; the
// same local named with a key is that variable's element, never the variable itself.
TEST_F(VariableRefTest, LocalWithAKeyIsItsElementNotItsSlotsVariable) {
    KwHandler handler;
    KwVariable* locals[] = {variable};
    handler.setRunningSlots(locals, 1, nullptr, 0);
    KwVariableRef local(&handler, 0, false);
    EXPECT_EQ(local.directVariable(ctxt), variable);

    KwVariableRef element(&handler, 0, false);
    ASSERT_TRUE(element.appendKey(Key("k")));
    // Null from both calls keeps a command that changes variables in place from touching the whole
    // variable when the script named only one element.
    EXPECT_EQ(element.directVariable(ctxt), nullptr);
    EXPECT_EQ(element.evalVariable(ctxt), nullptr);
    put(element, "inner");
    KwNameRef path[] = {KwNAME("k")};
    // Reading through the variable itself shows that the write landed in the slot's variable.
    // Reading only through the reference would not tell that from a private copy.
    EXPECT_EQ(text(variable->fetchValueAtPath(path, 1, false)), "inner");
    EXPECT_EQ(evalText(element), "inner");
}

// An argument passed by reference as element 1 of the caller's variable, read with the key 2
// inside the handler, is element 1, 2 of the caller's variable.
TEST_F(VariableRefTest, ByReferenceParameterExtendsTheCallersPath) {
    KwNameRef* caller_path;
    ASSERT_TRUE(KwMemoryNewArray(1, caller_path));
    // The path's names are retained for the container that receives the path. The test frees no
    // path of its own, so it may use this one only while the argument container exists.
    caller_path[0] = KwValueRetain(KwNAME("1"));
    KwContainer* argument;
    ASSERT_TRUE(KwContainerCreateWithPath(variable, caller_path, 1, argument));
    KwHandler handler;
    KwContainer* parameters[] = {argument};
    handler.setRunningSlots(nullptr, 0, parameters, 1);

    KwVariableRef parameter(&handler, 0, true);
    // The parameter stands for one element of the caller's variable, so even without keys there is
    // no whole variable to offer. A by-value parameter answers differently, as the next test
    // shows.
    EXPECT_EQ(parameter.evalVariable(ctxt), nullptr);
    put(parameter, "whole element");
    EXPECT_EQ(text(variable->fetchValueAtPath(caller_path, 1, false)), "whole element");

    KwVariableRef element(&handler, 0, true);
    ASSERT_TRUE(element.appendKey(Key("2")));
    // The caller's path comes first and the reference's own key after it, so "1" and "2" make the
    // path 1, 2. Element 1 held plain text until now and has to become an array to take this
    // value.
    put(element, "inner");
    KwNameRef path[] = {KwNAME("1"), KwNAME("2")};
    EXPECT_EQ(text(variable->fetchValueAtPath(path, 2, false)), "inner");
    EXPECT_EQ(evalText(element), "inner");
    KwContainerFree(argument);
}

// A by-value parameter's reference is its slot's variable, read and written directly; with a key
// it addresses that variable's element. The slot lasts only while it is installed.
TEST_F(VariableRefTest, ByValueParameterIsItsSlotsVariable) {
    KwContainer* slot;
    // The slot is a container without a path, so it covers the whole variable. Together with the
    // last constructor argument below, this is what sets it apart from the by-reference case.
    ASSERT_TRUE(KwContainerCreate(variable, slot));
    KwHandler handler;
    KwContainer* parameters[] = {slot};
    handler.setRunningSlots(nullptr, 0, parameters, 1);

    KwVariableRef parameter(&handler, 0, true, true);
    EXPECT_TRUE(parameter.isParameter());
    EXPECT_EQ(parameter.evalVariable(ctxt), variable);
    put(parameter, "given");
    EXPECT_EQ(text(variable->getValueRef()), "given");
    EXPECT_EQ(evalText(parameter), "given");

    KwVariableRef element(&handler, 0, true, true);
    ASSERT_TRUE(element.appendKey(Key("k")));
    put(element, "inner");
    KwNameRef path[] = {KwNAME("k")};
    EXPECT_EQ(text(variable->fetchValueAtPath(path, 1, false)), "inner");

    // Taking the slots away ends the parameter's life: the same reference that worked above now
    // offers no variable and fails to read. It is also done before the slot is freed, so the
    // handler isn't left pointing at it.
    handler.setRunningSlots(nullptr, 0, nullptr, 0);
    EXPECT_EQ(parameter.evalVariable(ctxt), nullptr);
    KwExecValue value;
    parameter.eval(ctxt, value);
    EXPECT_TRUE(ctxt.hasError());
    KwContainerFree(slot);
}

TEST_F(VariableRefTest, ScriptLocalUnderABehaviourIsTheUsersOwnCopy) {
    // The 0 is the local's place among the initial values, so under the behaviour this reference
    // starts with the first entry of the array below.
    KwVariableRef* ref = KwVariableRef::newScriptLocal(variable, 0);
    put(*ref, "the script's own");
    Owned<__KwString> initial(MakeString("initial"));
    KwValueRef initial_values[] = {initial.get()};
    KwParentScriptUse use(initial_values, 1);
    // From here on the reference reads and writes the copy held by this use. Three values show the
    // switch: "initial" at first, "the user's" after the write, and "the script's own" once the
    // use is taken off, untouched by that write.
    ctxt.setParentScript(&use);
    EXPECT_EQ(evalText(*ref), "initial");
    put(*ref, "the user's");
    EXPECT_EQ(evalText(*ref), "the user's");
    // The use lives on the stack, so the context must let go of it before the test ends.
    ctxt.setParentScript(nullptr);
    EXPECT_EQ(evalText(*ref), "the script's own");
    delete ref;
}

TEST_F(VariableRefTest, ClearingTheOwnNameOfALocal) {
    ASSERT_TRUE(variable->setEvaluatesToOwnName());
    KwHandler handler;
    KwVariable* locals[] = {variable};
    handler.setRunningSlots(locals, 1, nullptr, 0);
    KwVariableRef local(&handler, 0, false);
    // A variable in this state reads as its own name, here "x", although no script has stored
    // anything in it.
    EXPECT_EQ(evalText(local), "x");
    // Clearing through the reference has to reach the variable in the running slot and leave it
    // unset, so that it no longer passes for a variable holding the text "x".
    local.clearEvaluatesToOwnName();
    EXPECT_TRUE(variable->isUnset());
}

TEST_F(VariableRefTest, Sameness) {
    KwVariable* other;
    ASSERT_TRUE(KwVariableCreate(other));
    KwHandler handler, another_handler;
    KwVariableRef direct(variable), direct_again(variable), direct_other(other);
    // No slots are installed in either handler, so sameness must be decided from what the
    // references hold: the handler, the slot number and whether the slot is a parameter. The local
    // and the parameter share a handler and the number 1, and still differ.
    KwVariableRef local(&handler, 1, false), local_again(&handler, 1, false);
    KwVariableRef parameter(&handler, 1, true), elsewhere(&another_handler, 1, false);
    ASSERT_TRUE(direct_again.appendKey(Key("keys are not compared")));
    struct Case {
        // The table holds references, so the objects above are compared themselves and aren't
        // copied into it.
        const KwVariableRef& left;
        const KwVariableRef& right;
        bool same;
    } cases[] = {
        {direct, direct, true},     {direct, direct_again, true}, {direct, direct_other, false},
        {local, local_again, true}, {local, parameter, false},    {local, elsewhere, false},
        {local, direct, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.left.refersToSame(c.right), c.same);
    other->destroy();
}

bool FailToCompute(void*, KwVariable&) {
    return false;
}

TEST_F(VariableRefTest, DeferredReferenceFailsWhenTheComputationFails) {
    KwDeferredVariable* lazy;
    ASSERT_TRUE(KwDeferredVariableCreate(KwNAME("lazy"), FailToCompute, nullptr, lazy));
    KwVariableRef* ref = lazy->createReference();
    KwExecValue value;
    ref->eval(ctxt, value);
    EXPECT_TRUE(ctxt.hasError());
    // After the failed attempt the reference does offer the variable: having been computed is what
    // counts, not whether it succeeded.
    EXPECT_EQ(ref->evalVariable(ctxt), lazy);
    delete ref;
    lazy->destroy();

    // A second variable is made because the first has already been through its computation, and
    // evalContainer is to be tested as the first use.
    ASSERT_TRUE(KwDeferredVariableCreate(KwNAME("lazy"), FailToCompute, nullptr, lazy));
    ref = lazy->createReference();
    KwContainer* container = nullptr;
    EXPECT_FALSE(ref->evalContainer(ctxt, container));
    EXPECT_EQ(container, nullptr);
    // The reference points at the variable, so it is deleted before the variable is destroyed.
    delete ref;
    lazy->destroy();
}

// A call binds a whole variable directly only once it is computed: before that the binding goes
// through evalContainer, whose computation reports its failure.
TEST_F(VariableRefTest, DeferredVariableIsOfferedWholeOnlyOnceComputed) {
    KwDeferredVariable* lazy;
    ASSERT_TRUE(KwDeferredVariableCreate(KwNAME("lazy"), FailToCompute, nullptr, lazy));
    KwVariableRef* ref = lazy->createReference();
    // Asking for the whole variable doesn't start the computation. It only answers null, which
    // sends the caller on to evalContainer.
    EXPECT_EQ(ref->evalVariable(ctxt), nullptr);
    KwContainer* container = nullptr;
    EXPECT_FALSE(ref->evalContainer(ctxt, container));
    EXPECT_EQ(ref->evalVariable(ctxt), lazy); // computed, although that failed
    delete ref;
    lazy->destroy();
}

bool ComputeText(void*, KwVariable& variable) {
    return variable.setCString("computed");
}

// The first read through the reference fills the variable, by value or as a container.
TEST_F(VariableRefTest, DeferredReferenceComputesBeforeTheFirstUse) {
    KwDeferredVariable* lazy;
    ASSERT_TRUE(KwDeferredVariableCreate(KwNAME("lazy"), ComputeText, nullptr, lazy));
    KwVariableRef* ref = lazy->createReference();
    EXPECT_EQ(evalText(*ref), "computed");
    delete ref;
    lazy->destroy();

    // A fresh variable is needed, since the one above was filled by evalText and would give the
    // text even if evalContainer never computed anything.
    ASSERT_TRUE(KwDeferredVariableCreate(KwNAME("lazy"), ComputeText, nullptr, lazy));
    ref = lazy->createReference();
    KwContainer* container;
    ASSERT_TRUE(ref->evalContainer(ctxt, container));
    EXPECT_EQ(text(container->fetch()), "computed");
    KwContainerFree(container);
    delete ref;
    lazy->destroy();
}

// Parses "x" followed by the text as keys; answers the first parse error code, 0 for none.
int ParseKeys(KwVariable* variable, const std::string& keys, uint32_t& r_count) {
    Owned<__KwString> script(MakeString(keys.c_str()));
    KwScriptTokenizer sp(script.get());
    KwVariableRef ref(variable);
    bool parsed = ref.parseKeys(sp);
    r_count = ref.getKeyCount();
    // The code is read from the global list, so the caller has to empty that list first. An old
    // error would be taken for one of this parse.
    int code = LastCode(Kwparsingerrors);
    // Ties the two ways of reporting together: the parse answers true exactly when it has added no
    // error.
    EXPECT_EQ(parsed, code == 0);
    return code;
}

// The keys read before an error stay counted: 255 keys and one more give 442 with a count of 255.
// Parsing ends without an error at the first token that opens no bracket, so "[1]["a"] + 3" gives
// two keys and leaves the sum to the caller.
TEST_F(VariableRefTest, ParsingKeys) {
    std::string many;
    for (int i = 0; i < 255; i++)
        many += "[" + std::to_string(i) + "]";
    struct Case {
        std::string text;
        int code;
        uint32_t count;
    } cases[] = {
        {"", 0, 0},     {"[1][\"a\"] + 3", 0, 2}, {many, 0, 255}, {many + "[256]", 442, 255},
        {"[1", 443, 0}, {"[1 2]", 443, 0},        {"[]", 442, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        Kwparsingerrors.clear();
        uint32_t count;
        EXPECT_EQ(ParseKeys(variable, c.text, count), c.code);
        EXPECT_EQ(count, c.count);
    }
}

// The brackets "[1,2]" make one key with the text "1,2", not the path 1, 2 that a sequence array
// gives. The value is written through the parsed reference and read through a key built from that
// text, so the two must agree.
TEST_F(VariableRefTest, CommaInsideTheBracketsIsPartOfOneKey) {
    Owned<__KwString> script(MakeString("[1,2]"));
    KwScriptTokenizer sp(script.get());
    KwVariableRef parsed(variable);
    ASSERT_TRUE(parsed.parseKeys(sp));
    EXPECT_EQ(parsed.getKeyCount(), 1u);
    put(parsed, "hit");

    KwVariableRef joined(variable);
    ASSERT_TRUE(joined.appendKey(Key("1,2")));
    EXPECT_EQ(evalText(joined), "hit");
}

TEST_F(VariableRefTest, TokenizerFindsVariablesThroughItsHandler) {
    // The names are passed straight to the lookups, so the script can be empty.
    Owned<__KwString> script(MakeString(""));
    KwScriptTokenizer outside(script.get());
    KwVariableRef* ref = nullptr;
    // Without a handler not even "msg" is found, although the same name succeeds below once a
    // handler is set.
    EXPECT_EQ(outside.findVariable(KwNAME("msg"), ref), kKwParseNotFound);

    KwHandler handler;
    KwScriptTokenizer inside(script.get());
    inside.setHandler(&handler);
    for (const char* name : {"msg", "each", "$ORVANE_LOOKUP_TEST"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(inside.findVariable(KwNAME(name), ref), kKwParseOk);
        KwVariable* global = ref->evalVariable(ctxt);
        ASSERT_NE(global, nullptr);
        EXPECT_TRUE(global->isGlobal());
        // The reference must lead to the very object the global table holds, so a write made
        // through it is seen everywhere.
        EXPECT_EQ(global, KwVariableLookupGlobal(KwNAME(name)));
        delete ref;
    }
    // A word no variable answers to becomes a local of the handler, found from then on.
    EXPECT_EQ(inside.findVariable(KwNAME("undeclared"), ref), kKwParseNotFound);
    ASSERT_EQ(inside.findOrCreateImplicitVariable(KwNAME("undeclared"), ref), kKwParseOk);
    // Every lookup writes to the same pointer, so each result gets an owner before the next call
    // overwrites it.
    std::unique_ptr<KwVariableRef> made(ref);
    EXPECT_FALSE(made->isParameter());
    // The name is asked for in capitals to show that case doesn't matter. The handler isn't
    // running, so the two references are compared by slot and not by value.
    ASSERT_EQ(inside.findVariable(KwNAME("UNDECLARED"), ref), kKwParseOk);
    std::unique_ptr<KwVariableRef> found(ref);
    EXPECT_TRUE(found->refersToSame(*made));
}

} // namespace
