// Child processes of scripts: their pipes by mode, reading and writing them, reaping and killing.
#include "system/file-handle.h"
#include "system/process-table.h"
#include "system/system-settings.h"
#include "system_test_support.h"

#include <algorithm>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

class ProcessTable : public SystemTest {
  protected:
    // The system layer keeps what an operation reports for its caller's result.
    std::string resultText() { return KwSystemResultText(); }
    void TearDown() override {
        for (const KwProcessRow& row : KwOpenProcesses)
            if (row.pid != 0)
                system_->killProcess(row.pid, 0); // those without pipes too
        system_->killAllProcesses();
        for (uint32_t index = 0; index < KwOpenProcesses.size(); index++)
            system_->closeProcess(index);
        KwOpenProcessesPrune();
        EXPECT_TRUE(KwOpenProcesses.empty());
        SystemTest::TearDown();
    }
    KwNameRef nameOf(const std::string& command) {
        KwNameRef name = nullptr;
        Owned<__KwString> text(MakeString(command.c_str()));
        KwNameCreate(text.get(), name);
        names_.emplace_back(name);
        return name;
    }
    // Reaps the row's process once it has ended (a few seconds at most).
    void waitUntilReaped(const KwProcessRow& row) {
        for (int turn = 0; turn < 2000 && row.pid != 0; turn++) {
            system_->checkProcesses();
            system_->sleep(0.002);
        }
    }
    // Everything the child writes until it closes its output.
    std::string readAll(KwFileHandle* reader) {
        std::string text;
        char buffer[256];
        uint32_t got = 0;
        for (int turn = 0; turn < 2000; turn++) {
            bool read = reader->read(buffer, sizeof buffer, got);
            text.append(buffer, got);
            if (!read && reader->isExhausted())
                break;
            if (got == 0)
                system_->sleep(0.002);
        }
        return text;
    }

  private:
    struct Release {
        void operator()(__KwName* name) const { KwValueRelease(name); }
    };
    std::vector<std::unique_ptr<__KwName, Release>> names_;
};

TEST_F(ProcessTable, ModesKeepTheirPipes) {
    struct Case {
        uint32_t mode;
        bool reader, writer;
    } cases[] = {
        {kKwOpenModeNeither, false, false}, {kKwOpenModeRead, true, false},
        {kKwOpenModeWrite, false, true},    {kKwOpenModeUpdate, true, true},
        {kKwOpenModeAppend, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        size_t before = KwOpenProcesses.size();
        ASSERT_TRUE(system_->startProcess(nameOf(SleepCommand(5)), nullptr, c.mode, false));
        ASSERT_EQ(KwOpenProcesses.size(), before + 1);
        const KwProcessRow& row = KwOpenProcesses.back();
        EXPECT_EQ(row.reader != nullptr, c.reader);
        EXPECT_EQ(row.writer != nullptr, c.writer);
        EXPECT_GT(row.pid, 0);
        EXPECT_EQ(resultText(), "");
    }
}

TEST_F(ProcessTable, UpdateModeTalksToTheChild) {
    ASSERT_TRUE(
        system_->startProcess(nameOf(UpperCaseCommand()), nullptr, kKwOpenModeUpdate, false));
    KwProcessRow& row = KwOpenProcesses.back();
    ASSERT_TRUE(row.writer->write("hello\n", 6));
    row.writer->close();
    row.writer = nullptr;
    EXPECT_EQ(readAll(row.reader), "HELLO\n");
    waitUntilReaped(row);
    EXPECT_EQ(row.pid, 0);
    EXPECT_EQ(row.exit_code, 0);
}

TEST_F(ProcessTable, DocumentIsOneArgumentOfItsOwn) {
    Owned<__KwString> document(MakeString("a b;$(echo no) 'c'"));
    ASSERT_TRUE(
        system_->startProcess(nameOf(ArgumentsCommand()), document.get(), kKwOpenModeRead, false));
    EXPECT_EQ(readAll(KwOpenProcesses.back().reader), "a b;$(echo no) 'c'|");
}

TEST_F(ProcessTable, EndedChildStaysUntilItsOutputIsRead) {
    ASSERT_TRUE(system_->startProcess(nameOf(EchoAndExitCommand("unread", 7)), nullptr,
                                      kKwOpenModeRead, false));
    pid_t pid = KwOpenProcesses.back().pid;
    system_->sleep(0.2); // long enough for the child to end
    system_->checkProcesses();
    EXPECT_EQ(KwOpenProcesses.back().pid, pid);
    KwNameRef name = KwOpenProcesses.back().name;
    uint32_t index = 99;
    ASSERT_TRUE(KwOpenProcessesFind(name, index));
    EXPECT_EQ(readAll(KwOpenProcesses[index].reader), "unread\n");
    waitUntilReaped(KwOpenProcesses[index]);
    EXPECT_EQ(KwOpenProcesses[index].pid, 0);
    EXPECT_EQ(KwOpenProcesses[index].exit_code, 7);
    KwOpenProcessesPrune();
    EXPECT_FALSE(KwOpenProcessesFind(name, index));
}

TEST_F(ProcessTable, KillingEndsOnlyProcessesOfTheTable) {
    ASSERT_TRUE(
        system_->startProcess(nameOf(SleepCommand(30)), nullptr, kKwOpenModeNeither, false));
    pid_t pid = KwOpenProcesses.back().pid;
    EXPECT_FALSE(system_->killProcess(pid + 100000, 0));
    EXPECT_EQ(KwOpenProcesses.back().pid, pid);
    EXPECT_FALSE(system_->killProcess(0, SIGTERM));
    EXPECT_FALSE(system_->killProcess(-1, SIGTERM));
    EXPECT_TRUE(system_->killProcess(pid, SIGTERM));
    waitUntilReaped(KwOpenProcesses.back());
    EXPECT_EQ(KwOpenProcesses.back().pid, 0);
    EXPECT_EQ(KwOpenProcesses.back().exit_code, kKilledExitCode);
}

// Another process is signalled by its own id only: never the engine, its group or every process.
TEST_F(ProcessTable, SignalsGoToOnePositiveIdThatIsNotTheEngine) {
#ifdef _WIN32
    const int32_t own_group = -int32_t(getpid()); // Windows has no process groups
#else
    const int32_t own_group = -int32_t(getpgrp());
#endif
    for (int32_t pid : {0, -1, own_group, int32_t(getpid())}) {
        SCOPED_TRACE(pid);
        EXPECT_FALSE(system_->signalProcess(pid, SIGTERM));
    }
    ASSERT_TRUE(
        system_->startProcess(nameOf(SleepCommand(30)), nullptr, kKwOpenModeNeither, false));
    KwProcessRow& row = KwOpenProcesses.back();
    EXPECT_TRUE(system_->signalProcess(row.pid, SIGTERM));
    waitUntilReaped(row);
    EXPECT_EQ(row.exit_code, kKilledExitCode);
}

// The command line is split into words without a shell: nothing in it is run or expanded.
TEST_F(ProcessTable, CommandLineIsNeverShellText) {
    ASSERT_TRUE(system_->startProcess(nameOf(ArgumentsCommand() + " a;b $HOME \"x y\" `id` *"),
                                      nullptr, kKwOpenModeRead, false));
    EXPECT_EQ(readAll(KwOpenProcesses.back().reader), "a;b|$HOME|x y|`id`|*|");
}

#ifdef _WIN32
// Windows programs split their own command lines: the name is the line as it stands, so a native
// path keeps its backslashes, and the document arrives whole whatever quotes it holds.
TEST_F(ProcessTable, ANativeProgramPathStartsAsItIsNamed) {
    std::string command = ChildCommand("args one");
    std::replace(command.begin(), command.end(), '/', '\\');
    Owned<__KwString> document(MakeString("say \"hi\" C:\\dir\\"));
    ASSERT_TRUE(system_->startProcess(nameOf(command), document.get(), kKwOpenModeRead, false));
    EXPECT_EQ(readAll(KwOpenProcesses.back().reader), "one|say \"hi\" C:\\dir\\|");
}
#endif

TEST_F(ProcessTable, ProgramThatCannotRunIsNotOpened) {
    for (const char* command : {"/nonexistent/program", "", "unclosed 'quote"}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(system_->startProcess(nameOf(command), nullptr, kKwOpenModeRead, false));
        EXPECT_EQ(resultText(), "not opened");
        EXPECT_TRUE(KwOpenProcesses.empty());
    }
}

// A child that ended with its output unread does not keep the children after it from being
// reaped.
TEST_F(ProcessTable, UnreadOutputHoldsOnlyItsOwnRow) {
    ASSERT_TRUE(system_->startProcess(nameOf(EchoAndExitCommand("unread", 0)), nullptr,
                                      kKwOpenModeRead, false));
    ASSERT_TRUE(system_->startProcess(nameOf(SleepCommand(0)), nullptr, kKwOpenModeNeither, false));
    waitUntilReaped(KwOpenProcesses[1]);
    EXPECT_EQ(KwOpenProcesses[1].pid, 0);
    EXPECT_NE(KwOpenProcesses[0].pid, 0);
}

} // namespace
