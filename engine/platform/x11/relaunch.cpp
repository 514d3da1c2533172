// Single-instance relaunch: lock files held with an advisory lock while their process lives, and
// a listening socket of the first instance beside its lock. Only a peer of the same user is heard,
// and nothing a peer sends is taken for a handle or a process to act on.
#include "platform/x11/relaunch.h"

#include "app/notifications.h"
#include "base/startup-globals.h"
#include "base/value-helpers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// How long the first instance waits for the rest of a hand-over once a peer connected.
constexpr int kReadTimeoutMs = 2000;

// Lower case only, the form "%08x" gives in becomeFirst. A NUL fails the test as well, so a short
// text is never read past its end.
bool IsHexDigits(const char* text, size_t count) {
    for (size_t i = 0; i < count; i++)
        if (!((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f')))
            return false;
    return true;
}

// The folder and every missing folder above it; the last one must be a real folder of this user
// that nobody else may enter (one of ours that is wider is narrowed).
bool MakePrivateFolder(const std::string& folder) {
    // The search starts at 1 to skip the root's slash: "/a/b" makes "/a", then "/a/b", where no
    // slash is left and substr takes the whole path. A folder that already exists is no failure.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info;
    // lstat does not follow a link, so a symbolic link in the folder's place is refused even when
    // it leads to a folder of this user.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    // 077 covers the group's and others' bits: mode 0755 leaves 055, so the folder is narrowed to
    // 0700.
    return (info.st_mode & 077) == 0 || chmod(folder.c_str(), 0700) == 0;
}

// A path that would leave no room for the closing NUL is refused, since a shortened one would name
// another socket. The NUL itself comes from the memset.
bool SocketAddressFor(const std::string& path, sockaddr_un& r_address) {
    std::memset(&r_address, 0, sizeof r_address);
    r_address.sun_family = AF_UNIX;
    if (path.size() >= sizeof r_address.sun_path)
        return false;
    std::memcpy(r_address.sun_path, path.c_str(), path.size());
    return true;
}

// The socket of the instance whose lock name ends in these eight digits.
std::string SocketPathFor(const std::string& folder, const std::string& process_digits) {
    return folder + "/._" + process_digits + ".sock";
}

// The kernel supplies these credentials, not the peer's message. Both ends ask: Offer before it
// sends the arguments, the listener before it reads any.
bool PeerIsThisUser(int descriptor) {
    ucred credentials;
    socklen_t size = sizeof credentials;
    return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           size == sizeof credentials && credentials.uid == geteuid();
}

void SetTimeouts(int descriptor, int milliseconds) {
    // Split into seconds and microseconds: 1500 ms is 1 s and 500000 us. The limit applies to each
    // blocking call on the socket, and zero would mean no limit.
    timeval limit{milliseconds / 1000, (milliseconds % 1000) * 1000};
    setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// A stream socket may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
// peer into an error here instead of a SIGPIPE that would end the process; a timeout also ends in
// false.
bool SendAll(int descriptor, const void* bytes, size_t count) {
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t sent = send(descriptor, next, count, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        next += sent;
        count -= size_t(sent);
    }
    return true;
}

// A peer that closes early gives 0 and fails the whole read. A count of zero succeeds without
// reading, which is how a hand-over with an empty payload passes.
bool ReceiveAll(int descriptor, void* bytes, size_t count) {
    char* next = static_cast<char*>(bytes);
    while (count > 0) {
        ssize_t got = recv(descriptor, next, count, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        next += got;
        count -= size_t(got);
    }
    return true;
}

// Offers the arguments to the instance listening at the path; its reply, refused on any failure.
KwRelaunchReply Offer(const std::string& socket_path, const std::string& message, int timeout_ms) {
    sockaddr_un address;
    if (!SocketAddressFor(socket_path, address))
        return kKwRelaunchRefused;
    int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return kKwRelaunchRefused;
    SetTimeouts(descriptor, timeout_ms);
    uint32_t reply = kKwRelaunchRefused;
    // The peer's user is checked before anything is sent, so the command line does not reach
    // another user's process. The reply is set back to refused on failure because a broken read
    // may have filled part of it.
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !PeerIsThisUser(descriptor) || !SendAll(descriptor, message.data(), message.size()) ||
        !ReceiveAll(descriptor, &reply, sizeof reply))
        reply = kKwRelaunchRefused;
    close(descriptor);
    // Any number other than the two accepting replies counts as a refusal, so handOver goes on to
    // the next instance.
    return reply == kKwRelaunchBackground || reply == kKwRelaunchRaised ? KwRelaunchReply(reply)
                                                                        : kKwRelaunchRefused;
}

// A hand-over read by the listener, answered on the engine thread.
struct PendingHandOver {
    // Owned by this record once it is queued: AnswerHandOver closes it.
    int descriptor;
    KwRelaunchHandler handler;
    std::vector<std::string> arguments;
};

// The notification's callback and the last owner of the record: whether cancelled or not, it
// replies, closes the socket and frees the record. When cancelled the handler is not run, and the
// refusal lets the sender go on with its own start.
void AnswerHandOver(void* context, bool cancelled) {
    auto* pending = static_cast<PendingHandOver*>(context);
    uint32_t reply = cancelled ? kKwRelaunchRefused : pending->handler(pending->arguments);
    // A peer that no longer waits loses nothing: the answer is four bytes, sent without waiting.
    send(pending->descriptor, &reply, sizeof reply, MSG_NOSIGNAL | MSG_DONTWAIT);
    close(pending->descriptor);
    delete pending;
}

// The header tells the payload's length: the whole hand-over is read, then decoded.
bool ReadHandOver(int descriptor, std::vector<std::string>& r_arguments) {
    std::string bytes(kKwRelaunchHeaderSize, '\0');
    if (!ReceiveAll(descriptor, bytes.data(), bytes.size()))
        return false;
    // The mark and length are checked before the buffer grows, so the peer's length cannot ask for
    // more than the command line limit. The header stays in front of the payload because the
    // decoder expects both.
    uint32_t header[2];
    std::memcpy(header, bytes.data(), sizeof header);
    if (header[0] != kKwRelaunchMark || header[1] > kKwRelaunchMaxCommandLineBytes)
        return false;
    bytes.resize(kKwRelaunchHeaderSize + header[1]);
    return ReceiveAll(descriptor, bytes.data() + kKwRelaunchHeaderSize, header[1]) &&
           KwRelaunchDecodeHandOver(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                    r_arguments);
}

} // namespace

// What the first instance listens with. becomeFirst fills in the fields before it starts the
// thread and run() only reads them, so they need no mutex.
struct KwRelaunchChannel::Listener {
    int socket_descriptor = -1;
    int stop_descriptor = -1;
    std::string socket_path;
    KwRelaunchHandler handler = nullptr;
    std::thread thread;

    void run() {
        pollfd waits[2] = {{socket_descriptor, POLLIN, 0}, {stop_descriptor, POLLIN, 0}};
        for (;;) {
            if (poll(waits, 2, -1) < 0 && errno != EINTR)
                return;
            // Stopping is looked at before a waiting peer, so release() does not have to wait for
            // another hand-over.
            if (waits[1].revents != 0)
                return;
            if ((waits[0].revents & POLLIN) == 0)
                continue;
            int peer = accept4(socket_descriptor, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0)
                continue;
            // One thread serves all peers, so one that connects and stays silent would otherwise
            // block later hand-overs and the join in the destructor.
            SetTimeouts(peer, kReadTimeoutMs);
            auto* pending = new (std::nothrow) PendingHandOver{peer, handler, {}};
            // Once the push succeeds the record and its socket belong to AnswerHandOver, which may
            // already have run on the engine thread; nothing here may touch them after that. On
            // failure they are still ours, and closing without a reply reads as a refusal at the
            // other end.
            if (pending == nullptr || !PeerIsThisUser(peer) ||
                !ReadHandOver(peer, pending->arguments) ||
                !KwNotifyPush(reinterpret_cast<void*>(AnswerHandOver), pending, false, false,
                              true)) {
                delete pending;
                close(peer);
            }
        }
    }

    // The thread is dealt with before the descriptors it polls are closed. A Listener that
    // becomeFirst left half built comes through here too, hence the joinable and descriptor tests.
    ~Listener() {
        if (thread.joinable()) {
            // Adding one to the eventfd's counter makes it readable, which wakes the poll that
            // waits without a limit.
            uint64_t one = 1;
            if (write(stop_descriptor, &one, sizeof one) < 0) {
                // The thread cannot be told to stop; leaving it is better than waiting forever.
                thread.detach();
            } else {
                thread.join();
            }
        }
        if (socket_descriptor >= 0) {
            close(socket_descriptor);
            // Closing a bound Unix socket leaves its file behind, so the file is removed
            // separately.
            unlink(socket_path.c_str());
        }
        if (stop_descriptor >= 0)
            close(stop_descriptor);
    }
};

// Arguments "app" and "x" give a payload of 6 bytes and a message of 14. An empty argument is a
// lone NUL, so it keeps its place.
std::string KwRelaunchEncodeHandOver(const std::vector<std::string>& arguments) {
    std::string payload;
    for (const std::string& argument : arguments)
        payload.append(argument).push_back('\0');
    uint32_t header[2] = {kKwRelaunchMark, uint32_t(payload.size())};
    return std::string(reinterpret_cast<const char*>(header), sizeof header) + payload;
}

bool KwRelaunchDecodeHandOver(const uint8_t* bytes, size_t count,
                              std::vector<std::string>& r_arguments) {
    if (count < kKwRelaunchHeaderSize)
        return false;
    uint32_t header[2];
    std::memcpy(header, bytes, sizeof header);
    // The subtraction cannot wrap, since a count below the header's size was refused above.
    if (header[0] != kKwRelaunchMark || header[1] > kKwRelaunchMaxCommandLineBytes ||
        count - kKwRelaunchHeaderSize != header[1])
        return false;
    std::string payload(reinterpret_cast<const char*>(bytes) + kKwRelaunchHeaderSize, header[1]);
    r_arguments.clear();
    size_t start = 0;
    // "app", NUL, NUL, "x", NUL decodes to "app", an empty argument and "x": start goes 0, 4, 5,
    // then 7, the payload's size. A last argument without its NUL runs to the end of the payload.
    while (start < payload.size()) {
        size_t end = payload.find('\0', start);
        if (end == std::string::npos)
            end = payload.size();
        r_arguments.push_back(payload.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

KwInstanceRecord KwInstanceRecordMake(const std::string& executable_path,
                                      const std::string& application_name, uint32_t process_id,
                                      uint32_t time) {
    struct stat info;
    if (stat(executable_path.c_str(), &info) != 0)
        return KwInstanceRecordFor(nullptr, executable_path, application_name, process_id, time);
    // The inode is split so that no bits are lost: 0x100000002 gives the words 1 and 2. stat
    // follows links, so two paths to one file give the same identity.
    uint32_t identity[3] = {uint32_t(info.st_dev), uint32_t(uint64_t(info.st_ino) >> 32),
                            uint32_t(info.st_ino)};
    return KwInstanceRecordFor(identity, executable_path, application_name, process_id, time);
}

KwRelaunchChannel::KwRelaunchChannel(std::string folder, KwRelaunchHandler handler,
                                     int reply_timeout_ms)
    : folder_(std::move(folder)), handler_(handler), reply_timeout_ms_(reply_timeout_ms) {}

KwRelaunchChannel::~KwRelaunchChannel() {
    release();
}

// The listener goes first, so the socket is gone before the lock is. The lock file is unlinked
// while still locked, so that a search does not find it free under its name. May be called
// repeatedly, and after a becomeFirst that stopped halfway.
void KwRelaunchChannel::release() {
    delete listener_;
    listener_ = nullptr;
    if (lock_descriptor_ >= 0) {
        unlink(lock_path_.c_str());
        close(lock_descriptor_);
    }
    lock_descriptor_ = -1;
    lock_path_.clear();
}

bool KwRelaunchChannel::handOver(const KwInstanceRecord& record,
                                 const std::vector<std::string>& arguments) {
    if (folder_.empty() || folder_[0] != '/' || !MakePrivateFolder(folder_))
        return false;
    // The part of the lock name that instances of one program and application share; the digits
    // after it tell them apart.
    std::string prefix = KwInstanceLockName(record).substr(0, kKwInstanceLockPrefixLength);

    // The live instances: a lock whose advisory lock can be taken belongs to no running process.
    std::vector<std::string> live;
    if (DIR* listing = opendir(folder_.c_str())) {
        while (dirent* entry = readdir(listing)) {
            const char* name = entry->d_name;
            // After the prefix come "_", eight digits and ".pid", 13 characters. The exact length
            // also passes over the ".new" files of locks still being written.
            if (std::strlen(name) != kKwInstanceLockPrefixLength + 13 ||
                std::strncmp(name, prefix.c_str(), kKwInstanceLockPrefixLength) != 0 ||
                name[kKwInstanceLockPrefixLength] != '_' ||
                !IsHexDigits(name + kKwInstanceLockPrefixLength + 1, 8) ||
                std::strcmp(name + kKwInstanceLockPrefixLength + 9, ".pid") != 0)
                continue;
            std::string path = folder_ + "/" + name;
            int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (descriptor < 0)
                continue;
            uint8_t bytes[kKwInstanceRecordSize];
            std::string digits(name + kKwInstanceLockPrefixLength + 1, 8);
            // A file too short for a whole record is left alone: neither removed nor taken for an
            // instance.
            if (read(descriptor, bytes, sizeof bytes) == ssize_t(sizeof bytes)) {
                // flock locks belong to the open file, not the process, so this channel's own lock
                // also refuses the new descriptor. The path test below then keeps the channel from
                // offering the arguments to itself.
                if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
                    unlink(path.c_str());
                    unlink(SocketPathFor(folder_, digits).c_str());
                } else if (path != lock_path_) {
                    live.push_back(digits);
                }
            }
            close(descriptor);
        }
        closedir(listing);
    }

    std::string message = KwRelaunchEncodeHandOver(arguments);
    // The first instance that accepts ends the search; one that refuses, fails or times out leaves
    // the next to be tried.
    for (const std::string& digits : live)
        if (Offer(SocketPathFor(folder_, digits), message, reply_timeout_ms_) != kKwRelaunchRefused)
            return true;
    // A channel that already holds its lock keeps it. becomeFirst does not undo its later steps
    // when it fails, so release() clears what it left; the answer is false either way and this
    // process starts normally.
    if (lock_descriptor_ < 0 && !becomeFirst(record))
        release();
    return false;
}

// The lock is written under a name of its own and locked before it takes its place, so that a
// search never finds it unlocked.
bool KwRelaunchChannel::becomeFirst(const KwInstanceRecord& record) {
    char digits[9];
    // The same digits must end the lock's name, because a search derives the socket's path from
    // them: 0x1234 becomes "00001234" and the socket "._00001234.sock".
    std::snprintf(digits, sizeof digits, "%08x", record.words[9]);
    std::string path = folder_ + "/" + KwInstanceLockName(record);
    std::string staging = path + ".new";
    int descriptor =
        open(staging.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    uint8_t bytes[kKwInstanceRecordSize];
    // Twelve words, low byte first whatever the host's order: 0x12345678 is written as 78 56 34
    // 12.
    for (int i = 0; i < 12; i++)
        for (int b = 0; b < 4; b++)
            bytes[4 * i + b] = uint8_t(record.words[i] >> (8 * b));
    // The lock stays with the open file through the rename, so the file appears under its final
    // name complete and already locked.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 ||
        write(descriptor, bytes, sizeof bytes) != ssize_t(sizeof bytes) ||
        rename(staging.c_str(), path.c_str()) != 0) {
        close(descriptor);
        unlink(staging.c_str());
        return false;
    }
    // The descriptor stays open from here on, since closing it would drop the lock. Failures below
    // just return false and leave the cleaning up to release().
    lock_descriptor_ = descriptor;
    lock_path_ = path;

    auto* listener = new (std::nothrow) Listener;
    if (listener == nullptr)
        return false;
    // Stored before the steps that can fail, so that release() finds and deletes it.
    listener_ = listener;
    listener->handler = handler_;
    listener->socket_path = SocketPathFor(folder_, digits);
    sockaddr_un address;
    if (!SocketAddressFor(listener->socket_path, address))
        return false;
    // bind fails when the path exists, so a socket file left by an ended process with the same
    // digits has to go first.
    unlink(listener->socket_path.c_str());
    listener->socket_descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    listener->stop_descriptor = eventfd(0, EFD_CLOEXEC);
    if (listener->socket_descriptor < 0 || listener->stop_descriptor < 0 ||
        bind(listener->socket_descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) !=
            0 ||
        listen(listener->socket_descriptor, 8) != 0)
        return false;
    try {
        // Started last, when the socket listens and all that run() reads is set. std::thread
        // throws when no thread can be made, which counts as a failure like the others.
        listener->thread = std::thread([listener] { listener->run(); });
    } catch (...) {
        return false;
    }
    return true;
}

// Relative paths are passed over as if unset. The empty result makes handOver answer false before
// it touches the disk, so the program starts without a lock.
std::string KwRelaunchFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/._Orvane_.";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share/._Orvane_.";
    return {};
}

namespace {
// Lives as long as the process, because deleting it gives up the lock and the socket.
KwRelaunchChannel* process_channel = nullptr;

// Runs at a normal exit and removes both files. After a crash the kernel drops the lock, and the
// next search of the same prefix removes what is left.
void ReleaseProcessChannel() {
    delete process_channel;
    process_channel = nullptr;
}
} // namespace

bool KwRelaunchToRunningInstance(KwStringRef application_name) {
    // One attempt per process: a later call answers false without offering again.
    if (process_channel != nullptr)
        return false;
    process_channel = new (std::nothrow) KwRelaunchChannel(KwRelaunchFolder(), KwRelaunchReceive);
    if (process_channel == nullptr)
        return false;
    std::atexit(ReleaseProcessChannel);

    std::vector<std::string> arguments;
    if (Kwcommandname != nullptr)
        arguments.push_back(KwUTF8TextOf(Kwcommandname));
    // Engine arrays count from 1. Elements that are not strings are left out.
    if (Kwcommandarguments != nullptr)
        for (uindex_t i = 1; i <= KwArrayGetCount(Kwcommandarguments); i++) {
            KwValueRef value = nullptr;
            KwArrayFetchResult found = KwArrayFetchValueAtIndex(Kwcommandarguments, index_t(i), value);
            if (found.failed())
                return false; // handing over fewer arguments would run another command
            if (found && KwValueGetTypeCode(value) == kKwValueTypeCodeString)
                arguments.push_back(KwUTF8TextOf(static_cast<KwStringRef>(value)));
        }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Reduced to 32 bits, so it wraps after about 49.7 days: 12 s and 345000000 ns give 12345.
    uint32_t milliseconds = uint32_t(uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000);
    // Without a path the empty name fails in stat, and the record is made without a file identity.
    std::string executable = Kwexecutablepath != nullptr ? KwUTF8TextOf(Kwexecutablepath) : "";
    KwInstanceRecord record = KwInstanceRecordMake(executable, KwUTF8TextOf(application_name),
                                                   uint32_t(getpid()), milliseconds);
    return process_channel->handOver(record, arguments);
}
