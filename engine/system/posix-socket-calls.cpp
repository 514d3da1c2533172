// The socket calls over the BSD interface: poll for the wait, getifaddrs for the interfaces.
#include "system/socket-calls.h"

#include "system/host-names.h"
#include "system/socket-headers.h"

#include <cerrno>
#include <ifaddrs.h>
#include <net/if.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <vector>

// Gives callers IPv4 stream and datagram sockets that never block in a call. A call that cannot go
// on at once fails, and KwSNetLastError sorts the errno it left, so it must be asked before
// another system call changes that. On a would-block result the caller sleeps in KwSNetWait, which
// watches many sockets together, and then tries again. The interface queries at the end stand
// apart and share one walk over the system's address list.
bool KwSNetStart() {
    return true; // the sockets are part of the system here
}

void KwSNetStop() {}

KwNetError KwSNetLastError() {
    int number = errno;
    switch (number) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Where both names have one value, a second case label would not compile.
    case EWOULDBLOCK:
#endif
    case EINPROGRESS:
    // An interrupted call and a connection still being made count as would-block, since neither
    // means the socket has failed.
    case EINTR:
        return {KwNetFailure::kWouldBlock, number};
    case ENOTCONN:
        return {KwNetFailure::kNotConnected, number};
    case ECONNREFUSED:
        return {KwNetFailure::kRefused, number};
    default:
        return {KwNetFailure::kOther, number};
    }
}

int KwSNetCreate(bool datagram) {
    // Setting both flags in the creating call leaves no moment in which a child process could
    // inherit the descriptor.
    return ::socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC,
                    0);
}

void KwSNetClose(int descriptor) {
    ::close(descriptor);
}

int KwSNetAccept(int listener, sockaddr_in& r_peer) {
    socklen_t size = sizeof r_peer;
    return ::accept4(listener, reinterpret_cast<sockaddr*>(&r_peer), &size,
                     SOCK_NONBLOCK | SOCK_CLOEXEC);
}

bool KwSNetBindPort(int descriptor, uint16_t port, bool datagram) {
    // Here address reuse only lets a port in its closing wait be taken again.
    int on = 1;
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    // Datagram sockets have no listening state, so binding is enough. On false the descriptor
    // stays open and is still the caller's to close.
    return ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
           (datagram || ::listen(descriptor, SOMAXCONN) == 0);
}

void KwSNetAllowBroadcast(int descriptor) {
    int on = 1;
    setsockopt(descriptor, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
}

int64_t KwSNetReceive(int descriptor, char* buffer, size_t size) {
    // On a stream, 0 means the peer has ended its side; -1 is a failure, or nothing there yet.
    return ::recv(descriptor, buffer, size, 0);
}

int64_t KwSNetReceiveFrom(int descriptor, char* buffer, size_t size, sockaddr_in& r_sender) {
    socklen_t length = sizeof r_sender;
    return ::recvfrom(descriptor, buffer, size, 0, reinterpret_cast<sockaddr*>(&r_sender),
                      &length);
}

int64_t KwSNetSend(int descriptor, const char* bytes, size_t count, const sockaddr_in* to) {
    if (to == nullptr)
        return ::send(descriptor, bytes, count, MSG_NOSIGNAL);
    // MSG_NOSIGNAL turns a write to a closed stream into an EPIPE error instead of a SIGPIPE that
    // would end the process.
    return ::sendto(descriptor, bytes, count, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(to),
                    sizeof *to);
}

size_t KwSNetPendingBytes(int descriptor) {
    int waiting = 0;
    // A failed query also gives 0, so 0 alone does not prove the socket is still usable.
    return ioctl(descriptor, FIONREAD, &waiting) == 0 && waiting > 0 ? size_t(waiting) : 0;
}

int KwSNetPendingError(int descriptor) {
    int error = 0;
    socklen_t size = sizeof error;
    // Reading SO_ERROR also clears it: a second call gives 0 unless a new error has come up.
    getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size);
    return error;
}

bool KwSNetWait(KwNetWaitEntry* entries, size_t count, const int* wakers, size_t waker_count,
                int milliseconds) {
    // Kept from call to call: the wait runs on every pass of the engine's loop.
    static std::vector<pollfd> polled;
    // Clearing keeps the capacity. The list is shared by all calls, so two waits must not overlap.
    polled.clear();
    for (size_t i = 0; i < count; i++) {
        // The peer's end is heard of even while nothing is read.
        short events = POLLRDHUP;
        if ((entries[i].wanted & kKwNetReadable) != 0)
            events |= POLLIN;
        if ((entries[i].wanted & kKwNetWritable) != 0)
            events |= POLLOUT;
        polled.push_back({entries[i].descriptor, events, 0});
    }
    // Wakers go after the entries, so polled[i] still belongs to entries[i]. A waker alone can end
    // the wait: the result is then true with no entry ready.
    for (size_t i = 0; i < waker_count; i++)
        if (wakers[i] >= 0)
            polled.push_back({wakers[i], POLLIN, 0});
    int ready;
    // A signal restarts the wait with the full time.
    while ((ready = ::poll(polled.data(), polled.size(), milliseconds)) < 0 && errno == EINTR) {
    }
    for (size_t i = 0; i < count; i++) {
        short got = ready > 0 ? polled[i].revents : 0;
        // Several bits can be set together: POLLIN with POLLRDHUP gives readable and hang-up, so
        // data may remain to be read after the peer's end.
        entries[i].ready = uint8_t(((got & POLLIN) != 0 ? kKwNetReadable : 0) |
                                   ((got & POLLOUT) != 0 ? kKwNetWritable : 0) |
                                   ((got & (POLLHUP | POLLRDHUP)) != 0 ? kKwNetHangUp : 0) |
                                   ((got & POLLERR) != 0 ? kKwNetFailed : 0));
    }
    return ready > 0;
}

namespace {

// Each IPv4 interface that passes the test, as dotted text, until the test says stop.
template <typename Take> void EachInterface(Take take) {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return;
    for (ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        // An interface may have no address at all, and one with two IPv4 addresses comes up twice.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, text,
                  sizeof text);
        if (!take(entry->ifa_flags, text))
            break;
    }
    // Stopping early also arrives here, so the list is freed either way.
    freeifaddrs(interfaces);
}

} // namespace

std::string KwSListNetworkInterfaces() {
    std::string list;
    EachInterface([&list](unsigned, const char* text) {
        if (!list.empty())
            list += '\n';
        list += text;
        return true;
    });
    return list;
}

std::string KwSMyAddress() {
    std::string address;
    EachInterface([&address](unsigned flags, const char* text) {
        // Returning true passes over this interface and goes on; the first one that is up and not
        // loopback ends the walk. With none, the result is empty.
        if ((flags & IFF_UP) == 0 || (flags & IFF_LOOPBACK) != 0)
            return true;
        address = text;
        return false;
    });
    return address;
}
