// Helpers of the system tests: the system interface started around a test, in a folder of its own.
#pragma once

#include "engine_test_support.h"
#include "runtime/script-run-globals.h"
#include "script/variable.h"
#include "system/system-interface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

// Starts the system layer with a result variable, and gives each test an empty folder that is
// removed with everything in it afterwards.
class SystemTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(KwVariableCreate(result_));
        saved_result_ = Kwresult;
        Kwresult = result_;
        ASSERT_TRUE(KwS_initialize());
        system_ = Kwsysteminterface;
        char folder[] = "/tmp/orvane-system-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override {
        std::string remove = "rm -rf '" + folder_ + "'";
        EXPECT_EQ(::system(remove.c_str()), 0);
        KwS_finalize();
        Kwresult = saved_result_;
        result_->destroy();
    }
    // A path in the test's folder, as a string the test owns.
    KwStringRef pathIn(const std::string& name) { return MakeString((folder_ + "/" + name).c_str()); }
    std::string resultText() {
        KwValueRef value = Kwresult->getValueRef();
        if (KwValueGetTypeCode(value) == kKwValueTypeCodeString)
            return TextOf(reinterpret_cast<KwStringRef>(value));
        return KwValueGetTypeCode(value) == kKwValueTypeCodeNull ? "" : "<not text>";
    }

    KwSystemInterface* system_ = nullptr;
    std::string folder_;

  private:
    KwVariable* result_ = nullptr;
    KwVariable* saved_result_ = nullptr;
};
