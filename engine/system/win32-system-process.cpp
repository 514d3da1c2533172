// The Windows system: shell commands, child processes with their pipes, and opening documents.
#include "base/script-error-globals.h"
#include "system/host-system.h"
#include "system/memory-file-handle.h"
#include "system/process-table.h"
#include "system/shell-run.h"
#include "system/system-settings.h"
#include "system/win32-file-handle.h"
#include "system/win32-strings.h"
#include "system/windows-command-line.h"

#include <map>
#include <string>
#include <vector>
#include <windows.h>
// After windows.h, whose types they use:
#include <shellapi.h>

namespace {

// The handles of the processes the table names by id, kept until they are reaped.
std::map<DWORD, HANDLE> s_children;

struct ChildPipes {
    HANDLE input_read = nullptr, input_write = nullptr;
    HANDLE output_read = nullptr, output_write = nullptr;

    // The engine's ends are not inherited; the child's are.
    bool make(bool input, bool output) {
        SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
        return (!input || (CreatePipe(&input_read, &input_write, &inherited, 0) &&
                           SetHandleInformation(input_write, HANDLE_FLAG_INHERIT, 0))) &&
               (!output || (CreatePipe(&output_read, &output_write, &inherited, 0) &&
                            SetHandleInformation(output_read, HANDLE_FLAG_INHERIT, 0)));
    }
    void closeChildEnds() {
        for (HANDLE* end : {&input_read, &output_write})
            if (*end != nullptr)
                CloseHandle(*end);
        input_read = output_write = nullptr;
    }
    void closeAll() {
        closeChildEnds();
        for (HANDLE* end : {&input_write, &output_read})
            if (*end != nullptr)
                CloseHandle(*end);
        input_write = output_read = nullptr;
    }
};

// The null device for the streams a child is not given.
HANDLE OpenNullDevice(bool for_writing) {
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    return CreateFileW(L"NUL", for_writing ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
}

// Starts the command line with the given standard streams; the console window is hidden when
// "hideconsolewindows" is set.
bool StartChild(std::u16string line, HANDLE input, HANDLE output, PROCESS_INFORMATION& r_child) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | (Kwhideconsolewindows ? STARTF_USESHOWWINDOW : 0);
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = output;
    std::wstring writable(line.begin(), line.end()); // CreateProcessW may change the text
    return CreateProcessW(nullptr, writable.data(), nullptr, nullptr, TRUE,
                          Kwhideconsolewindows ? CREATE_NO_WINDOW : 0, nullptr, nullptr, &startup,
                          &r_child) != 0;
}

// Takes what waits in the pipe into the memory handle: false on a failure, r_ended at the pipe's
// end.
bool TakeWaitingOutput(HANDLE pipe, KwFileHandle& r_collected, bool& r_ended) {
    uint8_t buffer[16384];
    for (;;) {
        DWORD waiting = 0, got = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr)) {
            r_ended = GetLastError() == ERROR_BROKEN_PIPE;
            return r_ended;
        }
        if (waiting == 0)
            return true;
        if (!ReadFile(pipe, buffer, waiting < sizeof buffer ? waiting : sizeof buffer, &got,
                      nullptr))
            return false;
        if (!r_collected.write(buffer, got))
            return false;
    }
}

// Collects the child's output until the pipe ends. While the child is silent the engine looks
// at the pipe every few milliseconds, and after a quarter of a second without output it waits
// through the display connection, handling events, so a command that never ends can still be
// aborted: false then. The pipe alone tells the end: a program the command started may hold it
// after the command's own process has gone.
bool CollectOutput(HANDLE pipe, KwFileHandle& r_collected) {
    constexpr DWORD kStepMilliseconds = 10, kQuietMilliseconds = 250;
    DWORD quiet = 0;
    for (;;) {
        int64_t before = r_collected.getSize();
        bool ended = false;
        if (!TakeWaitingOutput(pipe, r_collected, ended))
            return false;
        if (ended)
            return true;
        if (r_collected.getSize() != before) {
            quiet = 0;
            continue;
        }
        Sleep(kStepMilliseconds);
        quiet += kStepMilliseconds;
        if (quiet < kQuietMilliseconds)
            continue;
        quiet = 0;
        if (KwShellWaitIsAborted())
            return false;
    }
}

int32_t ExitCodeOf(HANDLE process) {
    DWORD code = 0;
    return GetExitCodeProcess(process, &code) ? int32_t(code) : 0;
}

} // namespace

// The command goes to the shell program after "/s /c": with /s the shell takes the text between
// the first and the last quote exactly as it stands. Standard input is the null device; standard
// output and error are collected. An aborted wait ends the child.
bool KwHostSystem::shell(KwStringRef command, KwDataRef& r_data, int32_t& r_exit_code) {
    std::u16string program, text;
    ChildPipes pipes;
    HANDLE null_input = OpenNullDevice(false);
    PROCESS_INFORMATION child = {};
    bool started =
        KwStringToUTF16(Kwshellcommand != nullptr ? Kwshellcommand : KwSTR("cmd.exe"), program) &&
        KwStringToUTF16(command, text) && text.find(u'\0') == std::u16string::npos &&
        null_input != INVALID_HANDLE_VALUE && pipes.make(false, true) &&
        StartChild(KwWindowsCommandLineJoin({program}) + u" /s /c \"" + text + u"\"", null_input,
                   pipes.output_write, child);
    if (null_input != INVALID_HANDLE_VALUE)
        CloseHandle(null_input);
    pipes.closeChildEnds();
    if (!started) {
        setErrno(int32_t(GetLastError()));
        pipes.closeAll();
        Kwexecutionerrors.add(kKwShellNotStarted, 0, 0, command);
        return false;
    }
    CloseHandle(child.hThread);
    KwFileHandle* collected = KwMemoryFileHandleCreateEmpty();
    bool complete = collected != nullptr && CollectOutput(pipes.output_read, *collected);
    pipes.closeAll();
    if (!complete)
        TerminateProcess(child.hProcess, 1);
    WaitForSingleObject(child.hProcess, INFINITE);
    r_exit_code = ExitCodeOf(child.hProcess);
    CloseHandle(child.hProcess);
    return KwShellOutputTake(collected, complete, command, r_data);
}

// The shell's "open" verb; its error codes become the result's texts.
static void OpenWithShell(KwStringRef target) {
    KwSystemWideString native(target);
    auto code = native ? intptr_t(ShellExecuteW(nullptr, L"open", native.c_str(), nullptr, nullptr,
                                                SW_SHOWNORMAL))
                       : intptr_t(ERROR_FILE_NOT_FOUND);
    if (code > 32) {
        KwSystemSetResultText("");
        return;
    }
    switch (code) {
    case 0:
    case 8:
        KwSystemSetResultText("no memory");
        break;
    case 2:
    case 3:
    case 5:
    case 11:
    case 26:
        KwSystemSetResultText("can't open file");
        break;
    case 27:
    case 31:
        KwSystemSetResultText("no association");
        break;
    case 28:
    case 29:
    case 30:
        KwSystemSetResultText("request failed");
        break;
    default:
        break; // the result stays as it was
    }
}

void KwHostSystem::launchDocument(KwStringRef path) {
    OpenWithShell(path);
}

void KwHostSystem::launchUrl(KwStringRef url) {
    OpenWithShell(url);
}

// The script's name of the process is the command line as it stands: Windows programs split their
// own command lines, and a path such as C:\dir\x.exe keeps its backslashes. The document is one
// argument more, quoted so that it arrives whole whatever it holds. Only the pipes the mode asks
// for are kept; the child's other streams are the null device.
bool KwHostSystem::startProcess(KwNameRef name, KwStringRef document, uint32_t mode,
                                bool elevated) {
    if (elevated) {
        KwSystemSetResultText("access denied"); // the elevated helper is not built here
        return false;
    }
    bool keeps_writer = KwOpenModeWrites(mode);
    bool keeps_reader = KwOpenModeReads(mode);
    std::u16string line, argument;
    if (!KwStringToUTF16(KwNameGetString(name), line) ||
        line.find_first_not_of(u" \t") == std::u16string::npos ||
        (!KwStringIsEmpty(document) && !KwStringToUTF16(document, argument))) {
        KwSystemSetResultText("not opened");
        return false;
    }
    if (!KwStringIsEmpty(document))
        line += u' ' + KwWindowsCommandLineQuote(argument);
    ChildPipes pipes;
    HANDLE null_input = keeps_writer ? nullptr : OpenNullDevice(false);
    HANDLE null_output = keeps_reader ? nullptr : OpenNullDevice(true);
    PROCESS_INFORMATION child = {};
    bool started = line.find(u'\0') == std::u16string::npos && null_input != INVALID_HANDLE_VALUE &&
                   null_output != INVALID_HANDLE_VALUE && pipes.make(keeps_writer, keeps_reader) &&
                   StartChild(line, keeps_writer ? pipes.input_read : null_input,
                              keeps_reader ? pipes.output_write : null_output, child);
    DWORD failure = GetLastError();
    for (HANDLE null_device : {null_input, null_output})
        if (null_device != nullptr && null_device != INVALID_HANDLE_VALUE)
            CloseHandle(null_device);
    pipes.closeChildEnds();
    KwFileHandle* writer = started && keeps_writer
                               ? KwWindowsFileHandleCreate(pipes.input_write, true, false)
                               : nullptr;
    KwFileHandle* reader = started && keeps_reader
                               ? KwWindowsFileHandleCreate(pipes.output_read, true, false)
                               : nullptr;
    if (!started || (keeps_writer && writer == nullptr) || (keeps_reader && reader == nullptr)) {
        setErrno(int32_t(failure));
        if (writer == nullptr && pipes.input_write != nullptr)
            CloseHandle(pipes.input_write);
        if (reader == nullptr && pipes.output_read != nullptr)
            CloseHandle(pipes.output_read);
        for (KwFileHandle* handle : {writer, reader})
            if (handle != nullptr)
                handle->close();
        if (started) {
            TerminateProcess(child.hProcess, 1);
            CloseHandle(child.hProcess);
            CloseHandle(child.hThread);
        }
        KwSystemSetResultText("not opened");
        return false;
    }
    CloseHandle(child.hThread);
    s_children[child.dwProcessId] = child.hProcess;
    KwOpenProcesses.push_back({{KwValueRetain(name), mode, 0, reader, writer, {}, {}, false},
                               pid_t(child.dwProcessId),
                               0});
    KwSystemSetResultText("");
    return true;
}

// A process is reaped only once its output has been read; the others are reaped as they end.
void KwHostSystem::checkProcesses() {
    for (KwProcessRow& row : KwOpenProcesses) {
        auto child = s_children.find(DWORD(row.pid));
        if (row.pid == 0 || child == s_children.end() ||
            WaitForSingleObject(child->second, 0) != WAIT_OBJECT_0)
            continue; // still running
        if (row.reader != nullptr && KwProcessReaderHasOutput(row.reader))
            continue;
        row.exit_code = ExitCodeOf(child->second);
        CloseHandle(child->second);
        s_children.erase(child);
        row.pid = 0;
    }
}

// Windows has no signals: any signal ends the process.
bool KwHostSystem::killProcess(int32_t pid, int32_t) {
    auto child = s_children.find(DWORD(pid));
    return pid > 0 && child != s_children.end() && TerminateProcess(child->second, 1) != 0;
}

bool KwHostSystem::signalProcess(int32_t pid, int32_t) {
    if (pid <= 0 || DWORD(pid) == GetCurrentProcessId())
        return false;
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid));
    if (process == nullptr)
        return false;
    bool ended = TerminateProcess(process, 1) != 0;
    CloseHandle(process);
    return ended;
}

// Launched programs without pipes are left running; they are only forgotten.
void KwHostSystem::killAllProcesses() {
    for (KwProcessRow& row : KwOpenProcesses) {
        auto child = s_children.find(DWORD(row.pid));
        if (child != s_children.end()) {
            if (row.reader != nullptr || row.writer != nullptr) {
                TerminateProcess(child->second, 1);
                WaitForSingleObject(child->second, INFINITE);
                row.exit_code = ExitCodeOf(child->second);
            }
            CloseHandle(child->second);
            s_children.erase(child);
        }
        row.pid = 0;
    }
}

bool KwProcessReaderHasOutput(KwFileHandle* reader) {
    DWORD waiting = 0;
    return PeekNamedPipe(static_cast<HANDLE>(reader->getHandle()), nullptr, 0, nullptr, &waiting,
                         nullptr) &&
           waiting > 0;
}
