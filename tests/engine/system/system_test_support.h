// Helpers of the system tests: the system interface started around a test, in a folder of its own.
#pragma once

#include "base/script-run-globals.h"
#include "engine_test_support.h"
#include "script/variable.h"
#include "system/file-handle.h"
#include "system/host-system.h"
#include "system/system-interface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>
#ifdef _WIN32
#include "system/win32-file-handle.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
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
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
        EXPECT_FALSE(error) << error.message();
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
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            std::u8string name = entry.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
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

// A pipe whose reading end is a file handle marked as a pipe, which the test closes; the test
// writes into the other end.
class TestPipe {
  public:
    TestPipe() {
#ifdef _WIN32
        HANDLE reading_end = nullptr;
        EXPECT_TRUE(CreatePipe(&reading_end, &writer_, nullptr, 0));
        reader = KwWindowsFileHandleCreate(reading_end, true, false);
#else
        int ends[2];
        EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
        reader = KwPosixFileHandleCreate(ends[0], true, false);
        writer_ = ends[1];
#endif
    }
    ~TestPipe() {
        closeWriter();
    }
    TestPipe(const TestPipe&) = delete;
    TestPipe& operator=(const TestPipe&) = delete;
    bool write(const std::string& bytes) {
#ifdef _WIN32
        DWORD written = 0;
        return WriteFile(writer_, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
               written == bytes.size();
#else
        return ::write(writer_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
#endif
    }
    void closeWriter() {
#ifdef _WIN32
        if (writer_ != nullptr)
            CloseHandle(writer_);
        writer_ = nullptr;
#else
        if (writer_ >= 0)
            close(writer_);
        writer_ = -1;
#endif
    }
    KwFileHandle* reader = nullptr;

  private:
#ifdef _WIN32
    HANDLE writer_ = nullptr;
#else
    int writer_ = -1;
#endif
};

// The commands that the process tests start, named by what they do: POSIX tools, or on Windows,
// which has none of them, the test child program (child/test_child.cpp).
#ifdef _WIN32
// The program by its full path with "/" separators, which both the command lines of processes
// and the shell take as they stand.
inline std::string ChildCommand(const std::string& request) {
    char full[MAX_PATH + 1] = {};
    std::string program(full, GetFullPathNameA(ORVANE_TEST_CHILD, sizeof full, full, nullptr));
    for (char& c : program)
        if (c == '\\')
            c = '/';
    return program + " " + request;
}
inline std::string SleepCommand(int seconds) {
    return ChildCommand("wait " + std::to_string(seconds));
}
inline std::string UpperCaseCommand() {
    return ChildCommand("upper");
}
// Writes each of its arguments followed by "|".
inline std::string ArgumentsCommand() {
    return ChildCommand("args");
}
inline std::string EchoAndExitCommand(const std::string& text, int code) {
    std::string hex;
    for (unsigned char byte : text + "\n") {
        const char digits[] = "0123456789ABCDEF";
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return ChildCommand("bytes " + hex + " " + std::to_string(code));
}
// Windows ends a process that is killed, whatever the signal, with this code.
constexpr int32_t kKilledExitCode = 1;
#else
inline std::string SleepCommand(int seconds) {
    return "sleep " + std::to_string(seconds);
}
inline std::string UpperCaseCommand() {
    return "tr a-z A-Z";
}
inline std::string ArgumentsCommand() {
    return "printf '%s|'";
}
inline std::string EchoAndExitCommand(const std::string& text, int code) {
    return "sh -c 'echo " + text + "; exit " + std::to_string(code) + "'";
}
constexpr int32_t kKilledExitCode = 128 + SIGTERM;
#endif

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
