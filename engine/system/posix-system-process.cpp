// The POSIX system: shell commands, child processes with their pipes, and opening documents.
#include "base/script-error-globals.h"
#include "system/memory-file-handle.h"
#include "system/posix-strings.h"
#include "system/posix-system.h"
#include "system/process-table.h"
#include "system/system-settings.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Execution errors of the shell, with the command as hint.
constexpr uint16_t kShellAborted = 538;
constexpr uint16_t kShellNotStarted = 539;

// Reads the pipe to its end into the memory handle; false on a read or write failure.
bool CollectOutput(int descriptor, KwFileHandle& r_collected) {
    uint8_t buffer[16384];
    for (;;) {
        ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        if (!r_collected.write(buffer, uint32_t(got)))
            return false;
    }
}

// The exit status as a shell reports it: the code, or 128 + the signal that ended the process.
int32_t ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                                                         : 0;
}

} // namespace

// The command goes to the shell program as the one argument after "-c", never spliced into
// another command line. Standard input is empty; standard output and error are collected.
bool KwPosixSystem::shell(KwStringRef command, KwDataRef& r_data, int32_t& r_exit_code) {
    KwSystemCString shell_program(Kwshellcommand != nullptr ? Kwshellcommand : KwSTR("/bin/sh"));
    KwSystemCString native_command(command);
    int output[2];
    if (!shell_program || !native_command || pipe2(output, O_CLOEXEC) != 0) {
        setErrno(errno);
        Kwexecutionerrors.add(kShellNotStarted, 0, 0, command);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    char* arguments[] = {const_cast<char*>(shell_program.c_str()), const_cast<char*>("-c"),
                         const_cast<char*>(native_command.c_str()), nullptr};
    pid_t child;
    int failure = posix_spawn(&child, shell_program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (failure != 0) {
        setErrno(failure);
        close(output[0]);
        Kwexecutionerrors.add(kShellNotStarted, 0, 0, command);
        return false;
    }
    KwFileHandle* collected = KwMemoryFileHandleCreateEmpty();
    bool complete = collected != nullptr && CollectOutput(output[0], *collected);
    close(output[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    void* bytes = nullptr;
    uint32_t length = 0;
    bool taken = complete && (collected->takeBuffer(bytes, length) || collected->getSize() == 0);
    if (collected != nullptr)
        collected->close();
    if (!taken) {
        Kwexecutionerrors.add(kShellAborted, 0, 0, command);
        return false;
    }
    r_exit_code = ExitCodeOf(status);
    if (bytes == nullptr)
        return KwDataCreateWithBytes(nullptr, 0, r_data);
    if (KwDataCreateWithBytesAndRelease(static_cast<uint8_t*>(bytes), length, r_data))
        return true;
    KwMemoryDeallocate(bytes);
    return false;
}

// Opens the document with the desktop's program for it ("xdg-open"), left running in the
// background: a short shell starts it and ends at once, so no child is left to reap. The target
// reaches the opener as an argument of its own ("$1"), never as script text.
static void OpenWithDesktop(KwStringRef target, bool must_exist) {
    KwSystemCString native(target);
    if (!native || (must_exist && access(native.c_str(), F_OK) != 0)) {
        KwSystemSetResultText("can't open file");
        return;
    }
    char* arguments[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                         const_cast<char*>("command -v xdg-open >/dev/null || exit 127\n"
                                           "xdg-open \"$1\" </dev/null >/dev/null 2>&1 &"),
                         const_cast<char*>("sh"), const_cast<char*>(native.c_str()), nullptr};
    pid_t starter;
    int status = 0;
    if (posix_spawn(&starter, "/bin/sh", nullptr, nullptr, arguments, environ) != 0) {
        KwSystemSetResultText("request failed");
        return;
    }
    while (waitpid(starter, &status, 0) < 0 && errno == EINTR) {
    }
    if (ExitCodeOf(status) != 0) {
        KwSystemSetResultText("no association");
        return;
    }
    KwSystemSetResultText("");
}

void KwPosixSystem::launchDocument(KwStringRef path) { OpenWithDesktop(path, true); }

void KwPosixSystem::launchUrl(KwStringRef url) { OpenWithDesktop(url, false); }

// Starts the program with the script's command line, as the shell reads it, with the document as
// one argument of its own ("$1"), never spliced into the line. Only the pipes the mode asks for
// are kept; the child's other streams are the null device, so that nothing it writes can end it.
bool KwPosixSystem::startProcess(KwNameRef name, KwStringRef document, uint32_t mode,
                                 bool elevated) {
    if (elevated && geteuid() != 0) {
        KwSystemSetResultText("access denied"); // no elevation helper on this system
        return false;
    }
    bool keeps_writer = KwOpenModeWrites(mode);
    bool keeps_reader = KwOpenModeReads(mode);
    KwStringRef line = nullptr;
    bool has_document = !KwStringIsEmpty(document);
    if (!KwStringFormat(line, has_document ? "exec %@ \"$1\"" : "exec %@", KwNameGetString(name))) {
        KwSystemSetResultText("not opened");
        return false;
    }
    KwSystemCString command(line), argument(has_document ? document : nullptr);
    KwValueRelease(line);
    int input[2] = {-1, -1}, output[2] = {-1, -1};
    bool piped = command && (!has_document || argument) &&
                 (!keeps_writer || pipe2(input, O_CLOEXEC) == 0) &&
                 (!keeps_reader || pipe2(output, O_CLOEXEC) == 0);
    pid_t child = 0;
    int failure = errno;
    if (piped) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (keeps_writer)
            posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (keeps_reader) {
            posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
            posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        }
        char* arguments[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                             const_cast<char*>(command.c_str()), const_cast<char*>("sh"),
                             const_cast<char*>(argument ? argument.c_str() : nullptr), nullptr};
        failure = posix_spawn(&child, "/bin/sh", &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
    }
    for (int end : {input[0], output[1]})
        if (end >= 0)
            close(end); // the child's ends
    KwFileHandle* writer = input[1] >= 0 ? KwPosixFileHandleCreate(input[1], true, false) : nullptr;
    KwFileHandle* reader = output[0] >= 0 ? KwPosixFileHandleCreate(output[0], true, false) : nullptr;
    if (!piped || failure != 0 || (keeps_writer && writer == nullptr) ||
        (keeps_reader && reader == nullptr)) {
        setErrno(failure);
        for (KwFileHandle* handle : {writer, reader})
            if (handle != nullptr)
                handle->close();
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        KwSystemSetResultText("not opened");
        return false;
    }
    KwOpenProcesses.push_back(
        {{KwValueRetain(name), mode, 0, reader, writer, {}, {}, false}, child, 0});
    KwSystemSetResultText("");
    return true;
}

// A process is reaped only once its output has been read; the scan stops at the first that
// still has some.
void KwPosixSystem::checkProcesses() {
    for (KwProcessRow& row : KwOpenProcesses) {
        if (row.pid == 0)
            continue;
        siginfo_t ended = {};
        if (waitid(P_PID, id_t(row.pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            ended.si_pid == 0)
            continue; // still running
        if (row.reader != nullptr && KwProcessReaderHasOutput(row.reader))
            return;
        int status = 0;
        waitpid(row.pid, &status, 0);
        row.exit_code = ExitCodeOf(status);
        row.pid = 0;
    }
}

void KwPosixSystem::closeProcess(uint32_t index) {
    if (index >= KwOpenProcesses.size())
        return;
    KwProcessRow& row = KwOpenProcesses[index];
    for (KwFileHandle** pipe : {&row.reader, &row.writer}) {
        if (*pipe != nullptr)
            (*pipe)->close();
        *pipe = nullptr;
    }
    row.mode = kKwOpenModeNeither;
}

// The signal is sent as given (0 kills). A killed process is reaped at once; one that may
// outlive its signal stays in the table until it ends.
bool KwPosixSystem::killProcess(int32_t pid, int32_t signal) {
    for (KwProcessRow& row : KwOpenProcesses) {
        if (pid <= 0 || row.pid != pid)
            continue;
        int sent = signal > 0 ? signal : SIGKILL;
        if (kill(row.pid, sent) != 0)
            return false;
        if (sent == SIGKILL) {
            int status = 0;
            waitpid(row.pid, &status, 0);
            row.exit_code = ExitCodeOf(status);
            row.pid = 0;
        }
        return true;
    }
    return false;
}

void KwPosixSystem::killAllProcesses() {
    for (KwProcessRow& row : KwOpenProcesses) {
        if (row.pid != 0 && (row.reader != nullptr || row.writer != nullptr)) {
            kill(row.pid, SIGKILL);
            waitpid(row.pid, nullptr, 0);
        }
        row.pid = 0;
    }
}
