// The result variable as the context sets it, and the mode that marks a return value.
#include "base/script-run-globals.h"
#include "engine_test_support.h"
#include "exec/exec-context.h"
#include "script/variable.h"

#include <gtest/gtest.h>

namespace {

// Checks that the context's setters replace the value of the global result variable and leave the
// mode that belongs to the setter used. SetUp puts a fresh variable in the global's place and
// TearDown puts the old one back, so a test works on a result of its own. resultText reads that
// variable back through the context's conversion to text.
class ExecResult : public testing::Test, public ExecContextFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(KwVariableCreate(result_));
        saved_ = Kwresult;
        Kwresult = result_;
    }
    void TearDown() override {
        // The global gets its old variable back before the test's own is destroyed, so it never
        // points at a destroyed one.
        Kwresult = saved_;
        Kwresultmode = kKwResultModePlain;
        result_->destroy();
    }
    // The result's text as a script reads it.
    std::string resultText() {
        Owned<__KwString> text;
        if (!ctxt.convertToString(Kwresult->getValueRef(), text.out()))
            return "<no text>";
        return TextOf(text.get());
    }

    KwVariable* result_ = nullptr;
    KwVariable* saved_ = nullptr;
};

TEST_F(ExecResult, SettersReplaceTheValueAndMakeTheModePlain) {
    Owned<__KwString> text(MakeString("done"));
    ctxt.setTheResultToValueForValue(text.get());
    EXPECT_EQ(Kwresultmode, kKwResultModeForValue);
    EXPECT_EQ(resultText(), "done");

    ctxt.setTheResultToNumber(2.5);
    EXPECT_EQ(Kwresultmode, kKwResultModePlain);
    EXPECT_EQ(resultText(), "2.5");

    ctxt.setTheResultToValueForError(text.get());
    EXPECT_EQ(Kwresultmode, kKwResultModeForError);
    ctxt.setTheResultToBool(false);
    EXPECT_EQ(Kwresultmode, kKwResultModePlain);
    EXPECT_EQ(resultText(), "false");

    ctxt.setTheResultToCString("can't open");
    EXPECT_EQ(resultText(), "can't open");
    ctxt.setTheResultToCString(nullptr);
    EXPECT_EQ(resultText(), "");

    // Both a value and a special mode are in place before the emptying, so it has both to undo.
    ctxt.setTheResultToValue(text.get());
    ctxt.setTheResultToValueForValue(text.get());
    ctxt.setTheResultToEmpty();
    EXPECT_EQ(Kwresultmode, kKwResultModePlain);
    EXPECT_TRUE(Kwresult->isUnset());
}

TEST_F(ExecResult, TheResultKeepsItsOwnCopy) {
    KwStringRef mutable_text;
    ASSERT_TRUE(KwStringCreateMutable(0, mutable_text));
    KwStringAppendNativeChar(mutable_text, 'a');
    ctxt.setTheResultToValue(mutable_text);
    KwStringAppendNativeChar(mutable_text, 'b'); // a later change of the caller's text
    // The caller's reference is gone before the result is read, so the result can't lean on it.
    KwValueRelease(mutable_text);
    EXPECT_EQ(resultText(), "a");
}

} // namespace
