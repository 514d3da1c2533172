// Script environments over the Active Scripting engines that Wine and Windows register: the host
// object's handlers as the code calls them, and the code's functions as the engine calls them.
#include "base/script-environment.h"
#include "platform/win32/win32-script-environment.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>
// After windows.h, whose types it uses:
#include <objbase.h>

namespace {

bool Glue(const char* const* arguments, uint32_t count, std::string& r_answer) {
    for (uint32_t index = 0; index < count; ++index)
        r_answer += (index > 0 ? "," : "") + std::string(arguments[index]);
    return true;
}

bool Silent(const char* const*, uint32_t, std::string&) {
    return false;
}

class ScriptEnvironment : public ::testing::Test {
  protected:
    void SetUp() override {
        com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        KwStringRef language;
        ASSERT_TRUE(KwStringCreateWithCString("VBScript", language));
        environment_ = KwWin32CreateScriptEnvironment(language);
        KwValueRelease(language);
        ASSERT_NE(environment_, nullptr);
    }
    void TearDown() override {
        if (environment_ != nullptr)
            environment_->release();
        if (com_)
            CoUninitialize();
    }

    // The run's answer, or "<failed>".
    std::string run(const char* text) {
        KwStringRef answer = nullptr;
        if (!environment_->run(text, answer))
            return "<failed>";
        char* utf8 = nullptr;
        std::string result = KwStringConvertToUTF8String(answer, utf8) ? utf8 : "<no text>";
        KwMemoryDeallocate(utf8);
        KwValueRelease(answer);
        return result;
    }

    KwScriptEnvironment* environment_ = nullptr;
    bool com_ = false;
};

TEST_F(ScriptEnvironment, HandlersGetTheArgumentsInTheCodesOrderAsText) {
    ASSERT_TRUE(environment_->defineHandler("glue", Glue));
    ASSERT_TRUE(environment_->defineHandler("silent", Silent));
    // Names match without case; a handler without an answer gives the code an empty value.
    EXPECT_EQ(run("result = GLUE(1, \"b\", True) & \"|\" & IsEmpty(silent())"), "1,b,True|True");
    EXPECT_EQ(run("result = missingHandler(1)"), "<failed>");
}

TEST_F(ScriptEnvironment, CallsAFunctionOfTheLoadedCodeWithTextArguments) {
    EXPECT_EQ(run("Function Pair(a, b)\nPair = b & \"-\" & a\nEnd Function"), "");
    const char* arguments[] = {"x", "y"};
    std::string answer;
    ASSERT_TRUE(environment_->call("Pair", arguments, 2, answer));
    EXPECT_EQ(answer, "y-x");
    EXPECT_FALSE(environment_->call("Missing", arguments, 2, answer));
}

} // namespace
