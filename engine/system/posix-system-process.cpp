// The POSIX system: shell commands, child processes with their pipes, and opening documents.
#include "base/script-error-globals.h"
#include "system/command-words.h"
#include "system/host-system.h"
#include "system/memory-file-handle.h"
#include "system/process-table.h"
#include "system/shell-run.h"
#include "system/system-settings.h"
#include "system/utf8-strings.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Takes what waits in the pipe into the memory handle: false on a failure, r_ended at the pipe's
// end.
bool TakeWaitingOutput(int descriptor, KwFileHandle& r_collected, bool& r_ended) {
    uint8_t buffer[16384];
    for (;;) {
        ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        r_ended = got == 0;
        if (r_ended)
            return true;
        if (!r_collected.write(buffer, uint32_t(got)))
            return false;
    }
}

// Collects the child's output until the pipe ends. While the child is silent the engine waits a
// quarter of a second at a time through the display connection, handling events, so a command
// that never ends can still be aborted: false then.
bool CollectOutput(int descriptor, KwFileHandle& r_collected) {
    constexpr int kQuietMilliseconds = 250;
    for (;;) {
        bool ended = false;
        if (!TakeWaitingOutput(descriptor, r_collected, ended))
            return false;
        if (ended)
            return true;
        pollfd output = {descriptor, POLLIN, 0};
        int ready = poll(&output, 1, kQuietMilliseconds);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready != 0)
            continue;
        if (KwShellWaitIsAborted())
            return false;
    }
}

// The exit status as a shell reports it: the code, or 128 + the signal that ended the process.
int32_t ExitCodeOf(int status) {
    return WIFEXITED(status)     ? WEXITSTATUS(status)
           : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                 : 0;
}

void Reap(pid_t child, int& r_status) {
    while (waitpid(child, &r_status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

// The command goes to the shell program as the one argument after "-c", never spliced into
// another command line. Standard input is empty; standard output and error are collected. An
// aborted wait ends the child.
bool KwHostSystem::shell(KwStringRef command, KwDataRef& r_data, int32_t& r_exit_code) {
    KwSystemCString shell_program(Kwshellcommand != nullptr ? Kwshellcommand : KwSTR("/bin/sh"));
    KwSystemCString native_command(command);
    int output[2];
    if (!shell_program || !native_command || pipe2(output, O_CLOEXEC) != 0) {
        setErrno(errno);
        Kwexecutionerrors.add(kKwShellNotStarted, 0, 0, command);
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
        Kwexecutionerrors.add(kKwShellNotStarted, 0, 0, command);
        return false;
    }
    fcntl(output[0], F_SETFL, fcntl(output[0], F_GETFL) | O_NONBLOCK);
    KwFileHandle* collected = KwMemoryFileHandleCreateEmpty();
    bool complete = collected != nullptr && CollectOutput(output[0], *collected);
    close(output[0]);
    if (!complete)
        kill(child, SIGKILL);
    int status = 0;
    Reap(child, status);
    r_exit_code = ExitCodeOf(status);
    return KwShellOutputTake(collected, complete, command, r_data);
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
    char* arguments[] = {const_cast<char*>("/bin/sh"),
                         const_cast<char*>("-c"),
                         const_cast<char*>("command -v xdg-open >/dev/null || exit 127\n"
                                           "xdg-open \"$1\" </dev/null >/dev/null 2>&1 &"),
                         const_cast<char*>("sh"),
                         const_cast<char*>(native.c_str()),
                         nullptr};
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

void KwHostSystem::launchDocument(KwStringRef path) {
    OpenWithDesktop(path, true);
}

void KwHostSystem::launchUrl(KwStringRef url) {
    OpenWithDesktop(url, false);
}

// Starts the program with the words of the script's command line (split without a shell, so
// nothing in it is expanded or run) as its arguments, and the document, when there is one, as one
// argument more. Only the pipes the mode asks for are kept; the child's other streams are the
// null device, so that nothing it writes can end it.
bool KwHostSystem::startProcess(KwNameRef name, KwStringRef document, uint32_t mode,
                                bool elevated) {
    if (elevated && geteuid() != 0) {
        KwSystemSetResultText("access denied"); // no elevation helper on this system
        return false;
    }
    bool keeps_writer = KwOpenModeWrites(mode);
    bool keeps_reader = KwOpenModeReads(mode);
    bool has_document = !KwStringIsEmpty(document);
    KwSystemCString line(KwNameGetString(name)), argument(has_document ? document : nullptr);
    std::vector<std::string> words;
    if (!line || (has_document && !argument) || !KwCommandLineSplit(line.c_str(), words) ||
        words.empty()) {
        KwSystemSetResultText("not opened");
        return false;
    }
    if (has_document)
        words.emplace_back(argument.c_str());
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    int input[2] = {-1, -1}, output[2] = {-1, -1};
    bool piped = (!keeps_writer || pipe2(input, O_CLOEXEC) == 0) &&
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
        failure = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
    }
    for (int end : {input[0], output[1]})
        if (end >= 0)
            close(end); // the child's ends
    KwFileHandle* writer = input[1] >= 0 ? KwPosixFileHandleCreate(input[1], true, false) : nullptr;
    KwFileHandle* reader =
        output[0] >= 0 ? KwPosixFileHandleCreate(output[0], true, false) : nullptr;
    if (!piped || failure != 0 || (keeps_writer && writer == nullptr) ||
        (keeps_reader && reader == nullptr)) {
        setErrno(failure);
        for (KwFileHandle* handle : {writer, reader})
            if (handle != nullptr)
                handle->close();
        if (failure == 0 && child > 0) {
            kill(child, SIGKILL);
            int status;
            Reap(child, status);
        }
        KwSystemSetResultText("not opened");
        return false;
    }
    KwOpenProcesses.push_back(
        {{KwValueRetain(name), mode, 0, reader, writer, {}, {}, false}, child, 0});
    KwSystemSetResultText("");
    return true;
}

// A process is reaped only once its output has been read; the others are reaped as they end.
void KwHostSystem::checkProcesses() {
    for (KwProcessRow& row : KwOpenProcesses) {
        if (row.pid == 0)
            continue;
        siginfo_t ended = {};
        if (waitid(P_PID, id_t(row.pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            ended.si_pid == 0)
            continue; // still running
        if (row.reader != nullptr && KwProcessReaderHasOutput(row.reader))
            continue;
        int status = 0;
        Reap(row.pid, status);
        row.exit_code = ExitCodeOf(status);
        row.pid = 0;
    }
}

// The signal goes to the one process; it is reaped by checkProcesses once it has ended, so a
// process that outlives its signal never holds the engine.
bool KwHostSystem::killProcess(int32_t pid, int32_t signal) {
    if (pid <= 0)
        return false;
    for (const KwProcessRow& row : KwOpenProcesses)
        if (row.pid == pid)
            return kill(pid, signal > 0 ? signal : SIGKILL) == 0;
    return false;
}

bool KwHostSystem::signalProcess(int32_t pid, int32_t signal) {
    if (pid <= 0 || pid == getpid())
        return false;
    return kill(pid, signal > 0 ? signal : SIGKILL) == 0;
}

// Launched programs without pipes are left running; they are only forgotten.
void KwHostSystem::killAllProcesses() {
    for (KwProcessRow& row : KwOpenProcesses) {
        if (row.pid != 0 && (row.reader != nullptr || row.writer != nullptr)) {
            kill(row.pid, SIGKILL);
            int status = 0;
            Reap(row.pid, status);
            row.exit_code = ExitCodeOf(status);
        }
        row.pid = 0;
    }
}

bool KwProcessReaderHasOutput(KwFileHandle* reader) {
    int waiting = 0;
    int descriptor = int(reinterpret_cast<intptr_t>(reader->getHandle()));
    return ioctl(descriptor, FIONREAD, &waiting) == 0 && waiting > 0;
}
