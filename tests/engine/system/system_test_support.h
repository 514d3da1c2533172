// Helpers of the system tests: the system interface started around a test, in a folder of its own.
#pragma once

#include "base/script-run-globals.h"
#include "engine_test_support.h"
#include "script/variable.h"
#include "system/system-interface.h"
#ifdef _WIN32
#include "system/win32-system.h"
#else
#include "system/posix-system.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <string>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <unistd.h>
#include <vector>

// The system interface of the host the tests run on, for test doubles that change a call or two.
#ifdef _WIN32
using KwHostSystem = KwWindowsSystem;
#else
using KwHostSystem = KwPosixSystem;
#endif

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
    KwStringRef pathIn(const std::string& name) {
        return MakeString((folder_ + "/" + name).c_str());
    }
    std::string resultText() {
        KwValueRef value = Kwresult->getValueRef();
        if (KwValueGetTypeCode(value) == kKwValueTypeCodeString)
            return TextOf(reinterpret_cast<KwStringRef>(value));
        return KwValueGetTypeCode(value) == kKwValueTypeCodeNull ? "" : "<not text>";
    }

    // The names in the test's folder, sorted.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        if (DIR* folder = opendir(folder_.c_str())) {
            while (dirent* entry = readdir(folder))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                    names.push_back(entry->d_name);
            closedir(folder);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    KwSystemInterface* system_ = nullptr;
    std::string folder_;

  private:
    KwVariable* result_ = nullptr;
    KwVariable* saved_result_ = nullptr;
};

// Windows has no per-process limit on the size of files: a save failing part-way is this host's
// test.
#ifndef _WIN32
// While it lives, no file this process writes can grow past the limit, and a write past it fails
// instead of raising SIGXFSZ: a disk that fills up part-way, which binds root too.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_limit_);
        struct rlimit small = saved_limit_;
        small.rlim_cur = bytes;
        saved_handler_ = signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_limit_);
        signal(SIGXFSZ, saved_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    struct rlimit saved_limit_;
    void (*saved_handler_)(int) = nullptr;
};
#endif
