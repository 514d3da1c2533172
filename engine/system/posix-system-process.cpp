// The POSIX system: shell commands, opening documents, and the operations of the process table.
#include "runtime/script-error-globals.h"
#include "system/memory-file-handle.h"
#include "system/posix-strings.h"
#include "system/posix-system.h"
#include "system/system-settings.h"

#include <cerrno>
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
        KwSystemSetResult("can't open file");
        return;
    }
    char* arguments[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                         const_cast<char*>("command -v xdg-open >/dev/null || exit 127\n"
                                           "xdg-open \"$1\" </dev/null >/dev/null 2>&1 &"),
                         const_cast<char*>("sh"), const_cast<char*>(native.c_str()), nullptr};
    pid_t starter;
    int status = 0;
    if (posix_spawn(&starter, "/bin/sh", nullptr, nullptr, arguments, environ) != 0) {
        KwSystemSetResult("request failed");
        return;
    }
    while (waitpid(starter, &status, 0) < 0 && errno == EINTR) {
    }
    if (ExitCodeOf(status) != 0) {
        KwSystemSetResult("no association");
        return;
    }
    KwSystemClearResult();
}

void KwPosixSystem::launchDocument(KwStringRef path) { OpenWithDesktop(path, true); }

void KwPosixSystem::launchUrl(KwStringRef url) { OpenWithDesktop(url, false); }

// The table of open processes and their pipes is not kept yet: no process can be started, so
// there is nothing to reap, close or end.
bool KwPosixSystem::startProcess(KwNameRef, KwStringRef, uint32_t, bool) {
    KwSystemSetResult("not opened");
    return false;
}

void KwPosixSystem::checkProcesses() {}

void KwPosixSystem::closeProcess(uint32_t) {}

bool KwPosixSystem::killProcess(int32_t, int32_t) { return false; }

void KwPosixSystem::killAllProcesses() {}
