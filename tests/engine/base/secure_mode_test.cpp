// Secure mode: the tests answer from the restriction word, the checks also report the denial.
#include "base/script-error-globals.h"
#include "base/secure-mode.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The restriction word and the execution error list are globals, so a test that left either one
// set would change the results of later tests in the same process.
class SecureMode : public testing::Test {
  protected:
    void SetUp() override { Kwexecutionerrors.clear(); }
    void TearDown() override {
        Kwsecuremode = 0;
        Kwexecutionerrors.clear();
    }
};

using Check = bool (*)(uint32_t, uint32_t);
// Each check is paired with the line it must report when denied: the error code, then the line and
// column passed in, here 3 and 4. Reading and writing the registry share code 682.
const std::pair<Check, const char*> kChecks[] = {
    {KwSecureModeCheckDisk, "679,3,4"},          {KwSecureModeCheckNetwork, "680,3,4"},
    {KwSecureModeCheckProcess, "681,3,4"},       {KwSecureModeCheckRegistryRead, "682,3,4"},
    {KwSecureModeCheckRegistryWrite, "682,3,4"}, {KwSecureModeCheckPrinter, "684,3,4"},
    {KwSecureModeCheckPrivacy, "685,3,4"},       {KwSecureModeCheckAppleScript, "696,3,4"},
    {KwSecureModeCheckAlternate, "697,3,4"},
};

TEST_F(SecureMode, EverythingDeniedWithTheFullMask) {
    Kwsecuremode = kKwSecureModeAll;
    for (bool (*test)() : {KwSecureModeCanAccessDisk, KwSecureModeCanAccessNetwork,
                           KwSecureModeCanAccessPrinter, KwSecureModeCanAccessAppleScript,
                           KwSecureModeCanAccessAlternate, KwSecureModeCanAccessExternal})
        EXPECT_FALSE(test());
    EXPECT_EQ(ErrorListText(Kwexecutionerrors), ""); // tests report nothing
    for (const auto& [check, error] : kChecks) {
        // Errors accumulate in the list, so it is emptied before each check; otherwise the second
        // comparison would see two lines.
        Kwexecutionerrors.clear();
        EXPECT_FALSE(check(3, 4));
        EXPECT_EQ(ErrorListText(Kwexecutionerrors), error);
    }
}

TEST_F(SecureMode, OnlyTheDeniedCategoryFails) {
    // With just the network bit set, an allowed check must return true and leave the list empty,
    // while the denied one reports its own arguments, 9 and 2.
    Kwsecuremode = kKwSecureModeNetwork;
    EXPECT_TRUE(KwSecureModeCanAccessDisk());
    EXPECT_FALSE(KwSecureModeCanAccessNetwork());
    EXPECT_TRUE(KwSecureModeCheckDisk(1, 1));
    EXPECT_EQ(ErrorListText(Kwexecutionerrors), "");
    EXPECT_FALSE(KwSecureModeCheckNetwork(9, 2));
    EXPECT_EQ(ErrorListText(Kwexecutionerrors), "680,9,2");

    Kwsecuremode = 0;
    // The network denial above is still listed and would fail the final comparison with an empty
    // text.
    Kwexecutionerrors.clear();
    for (const auto& [check, error] : kChecks)
        EXPECT_TRUE(check(1, 1)) << error;
    EXPECT_EQ(ErrorListText(Kwexecutionerrors), "");
}

} // namespace
