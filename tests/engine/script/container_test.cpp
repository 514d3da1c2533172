// Tests of containers: a variable and a key path, read and written at that path.
#include "script/container.h"

#include "engine_test_support.h"

#include <gtest/gtest.h>

namespace {

// Containers refer to the variable made here, so each test frees its container itself before the
// destructor destroys that variable.
class ContainerTest : public ::testing::Test, public ExecContextFixture {
  protected:
    ContainerTest() { KwVariableCreate(variable); }
    ~ContainerTest() override { variable->destroy(); }

    // A container for the path a, b of the variable.
    KwContainer* nested() {
        KwNameRef* path = nullptr;
        EXPECT_TRUE(KwMemoryNewArray(2, path));
        // The names are retained and the array is not freed here, because both are handed over to
        // the container along with the path.
        path[0] = KwValueRetain(KwNAME("a"));
        path[1] = KwValueRetain(KwNAME("b"));
        KwContainer* container = nullptr;
        EXPECT_TRUE(KwContainerCreateWithPath(variable, path, 2, container));
        return container;
    }
    std::string text(KwValueRef value) {
        Owned<__KwString> string;
        EXPECT_TRUE(ctxt.convertToString(value, string.out()));
        return TextOf(string.get());
    }

    KwVariable* variable = nullptr;
};

TEST_F(ContainerTest, WholeVariableKeepsTheHeldKind) {
    KwContainer* whole;
    ASSERT_TRUE(KwContainerCreate(variable, whole));
    EXPECT_EQ(whole->path_length, 0u);
    EXPECT_EQ(whole->path, nullptr);
    // The number is stored as a double and must come back as one, not as text. A double holds no
    // reference, so this value needs no release, unlike the value read in the next test.
    ASSERT_TRUE(whole->setNumber(2.5));
    KwExecValue value;
    ASSERT_TRUE(whole->evalExecValue(ctxt, value));
    EXPECT_EQ(value.type, kKwExecTypeDouble);
    EXPECT_EQ(value.payload.doubleValue, 2.5);
    KwContainerFree(whole);
}

TEST_F(ContainerTest, PathReadsAndWritesTheElement) {
    KwContainer* element = nested();
    EXPECT_EQ(text(element->fetch()), ""); // absent
    Owned<__KwString> hello(MakeString("hello"));
    ASSERT_TRUE(element->set(ctxt, hello.get()));
    ASSERT_TRUE(element->set(ctxt, hello.get(), kKwVariableSetAfter));
    EXPECT_EQ(text(element->fetch()), "hellohello");
    KwExecValue value;
    ASSERT_TRUE(element->evalExecValue(ctxt, value));
    EXPECT_EQ(value.type, kKwExecTypeValueRef);
    EXPECT_EQ(text(value.payload.valueRef), "hellohello");
    KwExecValueRelease(value);

    // Replacing the first five chars by the same word leaves "hellohello". The delete then starts
    // at 5 and asks for 100 chars where five remain, so it must stop at the end and leave "hello".
    ASSERT_TRUE(element->replaceRange(ctxt, hello.get(), 0, 5));
    ASSERT_TRUE(element->deleteRange(ctxt, 5, 100));
    EXPECT_EQ(text(element->fetch()), "hello");
    ASSERT_TRUE(element->setNumber(3));
    Owned<__KwValue> number;
    ASSERT_TRUE(element->eval(ctxt, number.out()));
    EXPECT_EQ(text(number.get()), "3");
    // Clearing leaves the element reading as empty, while remove takes the key itself away. The
    // count looks at the path's first key only: the array under a is still there, with no
    // elements.
    ASSERT_TRUE(element->clear());
    EXPECT_EQ(text(element->fetch()), "");
    ASSERT_TRUE(element->remove(ctxt));
    EXPECT_EQ(KwArrayGetCount(static_cast<KwArrayRef>(variable->fetchValueAtPath(element->path, 1, false))), 0u);
    KwContainerFree(element);
}

TEST_F(ContainerTest, OwnCaseFlagGovernsStoresWithoutAContext) {
    KwContainer* element = nested();
    // setValueRef takes no context to get a case option from, so the container's own flag decides.
    // The keys are stored as a and b; looking up A and B finds them only when case is ignored.
    element->case_sensitive = true;
    Owned<__KwString> lower(MakeString("lower"));
    ASSERT_TRUE(element->setValueRef(lower.get()));
    KwNameRef upper[] = {KwNAME("A"), KwNAME("B")};
    EXPECT_EQ(text(variable->fetchValueAtPath(upper, 2, true)), "");
    EXPECT_EQ(text(variable->fetchValueAtPath(upper, 2, false)), "lower");
    KwContainerFree(element);
    // Freeing a null container must be accepted and do nothing.
    KwContainerFree(nullptr);
}

} // namespace
