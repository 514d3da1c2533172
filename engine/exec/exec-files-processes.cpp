// The Files module's processes: the rows of the open-process table that scripts open, close and
// kill, programs and documents launched without pipes, and shell commands.
#include "exec/exec-files.h"

#include "base/display-services.h"
#include "base/exec-errors.h"
#include "base/run-hooks.h"
#include "base/script-error-globals.h"
#include "base/secure-mode.h"
#include "base/text-normalize.h"
#include "exec/exec-context.h"
#include "exec/exec-files-support.h"
#include "system/process-table.h"
#include "system/system-files.h"
#include "system/system-interface.h"
#include "system/system-settings.h"
#include "system/utf8-strings.h"

#include <cctype>
#include <csignal>
#include <cstring>
#include <string>

namespace {

constexpr uint16_t kShellDenied = 541;
constexpr uint16_t kKillAborted = 538;
constexpr int32_t kSignalTerminate = 15;
constexpr int32_t kSignalKill = 9;

// What the system services reported for the result.
void ReportSystemResult(KwExecContext& ctxt) {
    ctxt.setTheResultToCString(KwSystemResultText());
}

bool IsOpen(KwNameRef name) {
    uint32_t index;
    return KwOpenProcessesFind(name, index);
}

void OpenProcess(KwExecContext& ctxt, KwNameRef name, uint32_t mode, uint32_t encoding,
                 bool elevated) {
    if (!ctxt.ensureProcessIsAllowed())
        return;
    if (IsOpen(name)) {
        ctxt.setTheResultToCString("process is already open");
        return;
    }
    bool started = Kwsysteminterface->startProcess(name, nullptr, mode, elevated);
    ReportSystemResult(ctxt);
    if (started)
        KwOpenProcesses.back().text_encoding =
            encoding != kKwFileTextDetect ? encoding : kKwFileTextNative;
}

// The signal a kill names: the size of a number, or a signal's name; terminate when it is none.
int32_t SignalOf(KwExecContext& ctxt, KwStringRef signal) {
    if (signal == nullptr)
        return kSignalTerminate;
    int32_t number;
    if (ctxt.convertToInt(signal, number))
        return number < 0 ? -number : number;
#ifdef SIGXFSZ
    if (KwStringIsEqualToCString(signal, "xfsz", kKwStringOptionCaseless))
        return SIGXFSZ;
#endif
    // A system without the signal (Windows) terminates the process for it, as for any other name.
    return kSignalTerminate;
}

// The row of the process that a kill started on, while it is still there and not yet reaped.
KwProcessRow* LiveRow(KwNameRef name, pid_t pid) {
    for (KwProcessRow& row : KwOpenProcesses)
        if (row.name == name && row.pid == pid && pid != 0)
            return &row;
    return nullptr;
}

// A process asked to end is given about a second, looked at every twentieth of one.
void AwaitEnd(KwExecContext& ctxt, KwNameRef name, pid_t pid) {
    constexpr int kLooks = 19;
    constexpr double kLookInterval = 0.05;
    for (int look = 0; look < kLooks; look++) {
        Kwsysteminterface->checkProcesses();
        if (LiveRow(name, pid) == nullptr) {
            KwOpenProcessesPrune();
            return;
        }
        bool quitting =
            Kwdisplayservices.wait != nullptr && Kwdisplayservices.wait(kLookInterval, true, false);
        if (quitting || KwAbortKeyPressed()) {
            ctxt.throwError(kKillAborted);
            return;
        }
    }
    Kwsysteminterface->checkProcesses();
    if (KwProcessRow* row = LiveRow(name, pid)) {
        ctxt.setTheResultToCString("process didn't die");
        row->pid = 0;
    }
    KwOpenProcessesPrune();
}

// Whether the bytes are UTF-8 throughout: every lead byte followed by its continuation bytes,
// with no over-long form, surrogate or value past U+10FFFF.
bool IsUTF8(const uint8_t* bytes, size_t length) {
    for (size_t at = 0; at < length;) {
        uint8_t lead = bytes[at];
        size_t more;
        if (lead < 0x80)
            more = 0;
        else if (lead >= 0xC2 && lead < 0xE0)
            more = 1;
        else if (lead >= 0xE0 && lead < 0xF0)
            more = 2;
        else if (lead >= 0xF0 && lead < 0xF5)
            more = 3;
        else
            return false;
        if (length - at <= more)
            return false;
        for (size_t next = 1; next <= more; next++)
            if ((bytes[at + next] & 0xC0) != 0x80)
                return false;
        uint8_t second = more > 0 ? bytes[at + 1] : 0;
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
            return false;
        at += more + 1;
    }
    return true;
}

// The output of a shell command as text of the system's encoding (UTF-8); output that is not
// UTF-8 is taken a character a byte, so nothing of it is lost.
bool ShellOutputAsText(KwDataRef output, KwStringRef& r_text) {
    const uint8_t* bytes = KwDataGetBytePtr(output);
    uindex_t length = KwDataGetLength(output);
    KwStringRef text = nullptr;
    bool made =
        IsUTF8(bytes, length)
            ? KwStringCreateWithSystemBytes(reinterpret_cast<const char*>(bytes), length, text)
            : KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(bytes), length, text);
    if (!made)
        return false;
    bool normalized = KwStringNormalizeLineEndings(text, r_text);
    KwValueRelease(text);
    return normalized;
}

// A URL as its native bytes, with every byte that a URL does not hold as it is written as %XX.
bool PercentEncodedUrl(KwStringRef url, KwStringRef& r_encoded) {
    static constexpr char kKept[] = "$-_.+!*'%(),;/?:@&=#";
    char_t* chars = nullptr;
    uindex_t length = 0;
    if (!KwStringConvertToNative(url, chars, length))
        return false;
    std::string encoded;
    for (uindex_t at = 0; at < length; at++) {
        uint8_t byte = uint8_t(chars[at]);
        bool kept = byte < 128 && (std::isalnum(byte) || std::strchr(kKept, byte) != nullptr);
        if (kept) {
            encoded += char(byte);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 15];
        }
    }
    KwMemoryDeallocate(chars);
    return KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(encoded.data()),
                                         uindex_t(encoded.size()), r_encoded);
}

} // namespace

void KwFilesExecOpenProcess(KwExecContext& ctxt, KwNameRef name, uint32_t mode, uint32_t encoding) {
    OpenProcess(ctxt, name, mode, encoding, false);
}

void KwFilesExecOpenElevatedProcess(KwExecContext& ctxt, KwNameRef name, uint32_t mode,
                                    uint32_t encoding) {
    OpenProcess(ctxt, name, mode, encoding, true);
}

void KwFilesExecCloseProcess(KwExecContext& ctxt, KwNameRef name) {
    uint32_t index;
    if (!KwOpenProcessesFind(name, index)) {
        ctxt.setTheResultToCString("process is not open");
        return;
    }
    Kwsysteminterface->closeProcess(index);
}

// Only a process of the table, or another named by its positive id, is signalled: never the
// engine itself, a group or every process.
void KwFilesExecKillProcess(KwExecContext& ctxt, KwStringRef process, KwStringRef signal) {
    if (!ctxt.ensureProcessIsAllowed())
        return;
    int32_t number = SignalOf(ctxt, signal);
    bool ends = number == kSignalTerminate || number == kSignalKill;
    KwNameRef name = nullptr;
    uint32_t index;
    if (ctxt.convertToName(process, name) && KwOpenProcessesFind(name, index)) {
        if (ends)
            Kwsysteminterface->closeProcess(index);
        pid_t pid = KwOpenProcesses[index].pid;
        Kwsysteminterface->killProcess(pid, number);
        if (ends)
            AwaitEnd(ctxt, name, pid);
    } else {
        int32_t pid;
        if (ctxt.convertToInt(process, pid) && pid > 0 && uint32_t(pid) != KwS_getpid())
            Kwsysteminterface->signalProcess(pid, number);
    }
    if (name != nullptr)
        KwValueRelease(name);
}

void KwFilesExecLaunchApp(KwExecContext& ctxt, KwNameRef application, KwStringRef document) {
    if (!ctxt.ensureProcessIsAllowed())
        return;
    if (IsOpen(application)) {
        ctxt.setTheResultToCString("process is already open");
        return;
    }
    Kwsysteminterface->startProcess(application, document, kKwOpenModeNeither, false);
    ReportSystemResult(ctxt);
}

void KwFilesExecLaunchDocument(KwExecContext& ctxt, KwStringRef document) {
    if (!ctxt.ensureProcessIsAllowed())
        return;
    Kwsysteminterface->launchDocument(document);
    ReportSystemResult(ctxt);
}

// A "file:" URL names a path and goes as it is.
void KwFilesExecLaunchUrl(KwExecContext& ctxt, KwStringRef url) {
    KwStringRef encoded = nullptr;
    if (KwStringBeginsWithCString(url, "file:", kKwStringOptionCaseless))
        encoded = KwValueRetain(url);
    else if (!PercentEncodedUrl(url, encoded)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (ctxt.ensureProcessIsAllowed()) {
        ctxt.setTheResultToEmpty();
        Kwsysteminterface->launchUrl(encoded);
        ReportSystemResult(ctxt);
    }
    KwValueRelease(encoded);
}

void KwFilesEvalShell(KwExecContext& ctxt, KwStringRef command, KwStringRef& r_output) {
    if ((Kwsecuremode & kKwSecureModeProcess) != 0) {
        Kwexecutionerrors.add(kShellDenied, 0, 0, command);
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    KwDataRef output = nullptr;
    int32_t exit_code = 0;
    if (!Kwsysteminterface->shell(command, output, exit_code)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (exit_code != 0)
        ctxt.setTheResultToCString(std::to_string(exit_code).c_str());
    else
        ctxt.setTheResultToEmpty();
    if (!ShellOutputAsText(output, r_output))
        r_output = KwValueRetain(kKwEmptyString);
    KwValueRelease(output);
}

void KwFilesEvalOpenProcesses(KwExecContext& ctxt, KwStringRef& r_list) {
    KwOpenProcessesPrune();
    KwFilesListRowNames(ctxt, KwOpenProcesses, r_list);
}

void KwFilesEvalOpenProcessesIds(KwExecContext& ctxt, KwStringRef& r_list) {
    KwOpenProcessesPrune();
    std::string list;
    for (const KwProcessRow& row : KwOpenProcesses)
        list += (list.empty() ? "" : "\n") + std::to_string(row.pid);
    if (!KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(list.data()),
                                       uindex_t(list.size()), r_list))
        ctxt.setStatus(kKwExecStatusError);
}
