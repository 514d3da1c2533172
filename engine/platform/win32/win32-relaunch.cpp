// Single-instance relaunch on Windows.
#include "platform/win32/win32-relaunch.h"

#include "base/startup-globals.h"
#include "base/value-helpers.h"
#include "foundation-win32-calls.h"
#include "objects/object-globals.h"
#include "platform/instance-relaunch.h"
#include "platform/win32/win32-display.h"
#include "platform/win32/win32-stack-window.h"
#include "stacks/stack.h"
#include "system/win32-strings.h"

#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The token's user of the process, null when it cannot be read.
std::unique_ptr<uint8_t[]> ProcessUser(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return nullptr;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::unique_ptr<uint8_t[]> user(size != 0 ? new (std::nothrow) uint8_t[size] : nullptr);
    if (user != nullptr && !GetTokenInformation(token, TokenUser, user.get(), size, &size))
        user.reset();
    CloseHandle(token);
    return user;
}

// Whether the process is this user's.
bool IsThisUsersProcess(HANDLE process) {
    std::unique_ptr<uint8_t[]> theirs = ProcessUser(process);
    std::unique_ptr<uint8_t[]> ours = ProcessUser(GetCurrentProcess());
    return theirs != nullptr && ours != nullptr &&
           EqualSid(reinterpret_cast<TOKEN_USER*>(theirs.get())->User.Sid,
                    reinterpret_cast<TOKEN_USER*>(ours.get())->User.Sid);
}

// The process of the window when it is an engine's hidden window of this user, else null.
HANDLE OpenHiddenWindowProcess(HWND window, DWORD expected_process) {
    DWORD process_id = 0;
    wchar_t name[32] = {};
    if (window == nullptr || GetWindowThreadProcessId(window, &process_id) == 0 ||
        (expected_process != 0 && process_id != expected_process) ||
        GetClassNameW(window, name, 32) == 0 || std::wcscmp(name, kKwHiddenWindowClass) != 0)
        return nullptr;
    // The limited query right is known from Windows 6.0 on; earlier systems take the full one.
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
    if (process == nullptr)
        process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, process_id);
    if (process != nullptr && !IsThisUsersProcess(process)) {
        CloseHandle(process);
        return nullptr;
    }
    return process;
}

// "\._Orvane_." in the local application-data folder (else the roaming one), made when missing.
std::wstring LockFolder() {
    wchar_t base[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0,
                                base)) &&
        FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, base)))
        return {};
    std::wstring folder = std::wstring(base) + L"\\._Orvane_.";
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return {};
    return folder;
}

std::wstring Wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// The running executable's volume serial number and file index; false when it cannot be read.
bool ExecutableIdentity(const wchar_t* path, uint32_t (&r_identity)[3]) {
    HANDLE file = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    bool read = GetFileInformationByHandle(file, &info) != FALSE;
    CloseHandle(file);
    r_identity[0] = info.dwVolumeSerialNumber;
    r_identity[1] = info.nFileIndexHigh;
    r_identity[2] = info.nFileIndexLow;
    return read;
}

// Security attributes under which only this user may open a file.
struct OwnerOnly {
    std::unique_ptr<uint8_t[]> user;
    std::unique_ptr<uint8_t[]> acl;
    SECURITY_DESCRIPTOR descriptor{};
    SECURITY_ATTRIBUTES attributes{};

    bool make() {
        user = ProcessUser(GetCurrentProcess());
        if (user == nullptr)
            return false;
        PSID sid = reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid;
        DWORD size = DWORD(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
        acl.reset(new (std::nothrow) uint8_t[size]);
        auto* list = reinterpret_cast<ACL*>(acl.get());
        if (acl == nullptr || !InitializeAcl(list, size, ACL_REVISION) ||
            !AddAccessAllowedAce(list, ACL_REVISION, GENERIC_ALL, sid) ||
            !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE) ||
            !SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
            return false;
        attributes = SECURITY_ATTRIBUTES{sizeof attributes, &descriptor, FALSE};
        return true;
    }
};

// A lock file holds the record, then the instance's proof.
constexpr DWORD kLockFileSize = kKwInstanceRecordSize + kKwRelaunchTokenSize;

struct LiveInstance {
    KwInstanceRecord record;
    KwRelaunchToken proof;
    HANDLE process;
};

// The instances whose lock files someone still holds open; the locks of ended ones go.
std::vector<LiveInstance> ListInstances(const std::wstring& folder, const KwInstanceRecord& ours) {
    std::vector<LiveInstance> live;
    std::wstring pattern = folder + L"\\" +
                           Wide(KwInstanceLockName(ours).substr(0, kKwInstanceLockPrefixLength)) +
                           L"_????????.pid";
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return live;
    do {
        std::wstring path = folder + L"\\" + found.cFileName;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        uint8_t bytes[kLockFileSize] = {};
        DWORD count = 0;
        bool read = ReadFile(file, bytes, kLockFileSize, &count, nullptr) != FALSE;
        CloseHandle(file);
        // A lock that can be deleted was held by nobody: its process ended.
        if (!read || count < kKwInstanceRecordSize || DeleteFileW(path.c_str()))
            continue;
        // A lock without a proof belongs to an instance that could not tell a hand-over from a
        // forged one: it is not offered the command line.
        if (count < kLockFileSize)
            continue;
        LiveInstance instance{};
        std::memcpy(instance.record.words, bytes, kKwInstanceRecordSize);
        std::memcpy(instance.proof.bytes, bytes + kKwInstanceRecordSize, kKwRelaunchTokenSize);
        HWND window = reinterpret_cast<HWND>(uintptr_t(instance.record.words[10]));
        instance.process = OpenHiddenWindowProcess(window, instance.record.words[9]);
        if (instance.process != nullptr)
            live.push_back(instance);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return live;
}

// The lock this process holds as a first instance, its folder and its proof.
HANDLE s_lock_file = INVALID_HANDLE_VALUE;
std::wstring s_lock_path;
std::wstring s_lock_folder;
KwRelaunchToken s_proof{};

void ReleaseLock() {
    if (s_lock_file != INVALID_HANDLE_VALUE)
        CloseHandle(s_lock_file);
    s_lock_file = INVALID_HANDLE_VALUE;
    DeleteFileW(s_lock_path.c_str());
}

bool TakeLock(const std::wstring& folder, const KwInstanceRecord& record) {
    OwnerOnly owner_only;
    if (!owner_only.make() || !KwRelaunchMakeToken(s_proof))
        return false;
    s_lock_folder = folder;
    s_lock_path = folder + L"\\" + Wide(KwInstanceLockName(record));
    s_lock_file = CreateFileW(s_lock_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                              &owner_only.attributes, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (s_lock_file == INVALID_HANDLE_VALUE)
        return false;
    uint8_t bytes[kLockFileSize];
    KwInstanceRecord stored = record;
    stored.words[11] = 0;
    std::memcpy(bytes, stored.words, kKwInstanceRecordSize);
    std::memcpy(bytes + kKwInstanceRecordSize, s_proof.bytes, kKwRelaunchTokenSize);
    DWORD written = 0;
    if (!WriteFile(s_lock_file, bytes, kLockFileSize, &written, nullptr) ||
        written != kLockFileSize) {
        ReleaseLock();
        return false;
    }
    std::atexit(ReleaseLock);
    return true;
}

std::wstring TicketPath(const std::wstring& folder, const KwRelaunchToken& ticket) {
    return folder + L"\\" + Wide(KwRelaunchTicketName(ticket));
}

// Offers the command line to the instance under a ticket of its own (see
// KwRelaunchWasHandedOver); true when the instance has it.
bool OfferTo(const LiveInstance& instance, const std::wstring& folder, const wchar_t* command_line) {
    OwnerOnly owner_only;
    KwRelaunchToken ticket;
    if (!owner_only.make() || !KwRelaunchMakeToken(ticket))
        return false;
    std::wstring ticket_path = TicketPath(folder, ticket);
    HANDLE file = CreateFileW(ticket_path.c_str(), GENERIC_WRITE, 0, &owner_only.attributes,
                              CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    std::string packet =
        KwRelaunchEncodePacket(instance.proof, ticket,
                               reinterpret_cast<const unichar_t*>(command_line),
                               std::wcslen(command_line));
    COPYDATASTRUCT data{kKwRelaunchMark, DWORD(packet.size()), packet.data()};
    // The first instance may bring its own window to the front; this one raises nothing.
    AllowSetForegroundWindow(instance.record.words[9]);
    DWORD_PTR reply = 0;
    HWND target = reinterpret_cast<HWND>(uintptr_t(instance.record.words[10]));
    bool answered = SendMessageTimeoutW(target, WM_COPYDATA, 0, LPARAM(&data),
                                        SMTO_BLOCK | SMTO_ABORTIFHUNG, kKwRelaunchReplyTimeoutMs,
                                        &reply) != 0;
    // Only a ticket this instance deleted itself is withdrawn: one the first instance claimed may
    // still be there, pending its deletion, and refuse ours.
    bool withdrawn = DeleteFileW(ticket_path.c_str()) != 0;
    return KwRelaunchWasHandedOver(answered, uint32_t(reply), withdrawn);
}

} // namespace

bool KwWin32RelaunchToRunningInstance(KwStringRef application_name) {
    KwWin32Display* display = KwWin32Display::current();
    if (s_lock_file != INVALID_HANDLE_VALUE)
        return false;
    std::wstring folder = LockFolder();
    if (folder.empty())
        return false;
    std::wstring executable = KwSModulePath();
    if (executable.empty())
        return false;
    uint32_t identity[3] = {};
    bool identified = ExecutableIdentity(executable.c_str(), identity);
    std::string path = Kwexecutablepath != nullptr ? KwUTF8TextOf(Kwexecutablepath) : "";
    KwInstanceRecord record = KwInstanceRecordFor(
        identified ? identity : nullptr, path, KwUTF8TextOf(application_name),
        GetCurrentProcessId(), GetTickCount());
    HWND hidden = display != nullptr ? display->getHiddenWindow() : nullptr;
    record.words[10] = uint32_t(uintptr_t(hidden));

    bool handed_over = false;
    std::vector<LiveInstance> instances = ListInstances(folder, record);
    for (const LiveInstance& instance : instances)
        if (!handed_over)
            handed_over = OfferTo(instance, folder, GetCommandLineW());
    for (const LiveInstance& instance : instances)
        CloseHandle(instance.process);
    if (handed_over)
        return true;
    TakeLock(folder, record); // without a lock this start goes on alone all the same
    return false;
}

LRESULT KwWin32ReceiveRelaunch(const COPYDATASTRUCT* data) {
    KwRelaunchToken proof, ticket;
    std::vector<unichar_t> units;
    if (data == nullptr || data->dwData != kKwRelaunchMark || s_lock_file == INVALID_HANDLE_VALUE ||
        !KwRelaunchDecodePacket(static_cast<const uint8_t*>(data->lpData), data->cbData, proof,
                                ticket, units) ||
        !KwRelaunchTokensMatch(proof, s_proof))
        return kKwRelaunchRefused;
    // Claimed before anything runs: a sender that gave up waiting took its ticket back, and then
    // this late hand-over runs nothing.
    if (!DeleteFileW(TicketPath(s_lock_folder, ticket).c_str()))
        return kKwRelaunchRefused;
    KwRelaunchReply reply =
        KwRelaunchReceive(KwRelaunchSplitCommandLine(units.data(), units.size()));
    if (reply == kKwRelaunchRaised) {
        auto* stack = static_cast<KwStack*>(Kwdefaultstack.getObject());
        if (HWND window = KwWin32StackWindow::handleOf(stack != nullptr ? stack->getWindow() : nullptr))
            SetForegroundWindow(window);
    }
    return LRESULT(reply);
}

const std::wstring& KwWin32RelaunchLockPath() {
    return s_lock_path;
}
