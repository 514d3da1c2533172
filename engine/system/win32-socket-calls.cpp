// The socket calls over Winsock 2. The wait looks at the sockets with select and sleeps on the
// wake events and on one event object that every watched socket signals (WSAEventSelect), so
// that socket activity, a finished look-up and the engine's wake event all end it.
#define FD_SETSIZE 1024 // select's sets hold this many sockets (Winsock's own default is 64)
#include "system/socket-calls.h"

#include "system/host-names.h"
#include "system/socket-headers.h"

#include <iphlpapi.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

std::atomic<bool> Kwnetstarted{false};

SOCKET Handle(int descriptor) {
    return SOCKET(uintptr_t(unsigned(descriptor)));
}

int Descriptor(SOCKET socket) {
    return socket == INVALID_SOCKET ? -1 : int(uintptr_t(socket));
}

HANDLE WakeHandle(int waitable) {
    return reinterpret_cast<HANDLE>(intptr_t(waitable));
}

// The event object the watched sockets signal, made once.
HANDLE SocketEvent() {
    static HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

// Winsock counts bytes in an int: a larger request moves at most that many at a time.
int Length(size_t size) {
    return size > size_t(INT32_MAX) ? INT32_MAX : int(size);
}

} // namespace

bool KwSNetStart() {
    if (Kwnetstarted)
        return true;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return false;
    if (Kwnetstarted.exchange(true)) // another thread started it meanwhile
        WSACleanup();
    return true;
}

void KwSNetStop() {
    if (Kwnetstarted.exchange(false))
        WSACleanup();
}

KwNetError KwSNetLastError() {
    int number = WSAGetLastError();
    switch (number) {
    case WSAEWOULDBLOCK:
    case WSAEINPROGRESS:
    case WSAEINTR:
        return {KwNetFailure::kWouldBlock, number};
    case WSAENOTCONN:
        return {KwNetFailure::kNotConnected, number};
    // A datagram to a port nobody listens on comes back as a reset of the receiving socket.
    case WSAECONNRESET:
    case WSAECONNREFUSED:
        return {KwNetFailure::kRefused, number};
    default:
        return {KwNetFailure::kOther, number};
    }
}

int KwSNetCreate(bool datagram) {
    if (!KwSNetStart())
        return -1;
    SOCKET made = WSASocketW(AF_INET, datagram ? SOCK_DGRAM : SOCK_STREAM,
                             datagram ? IPPROTO_UDP : IPPROTO_TCP, nullptr, 0,
                             WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    u_long on = 1;
    if (made != INVALID_SOCKET && ioctlsocket(made, FIONBIO, &on) != 0) {
        closesocket(made);
        made = INVALID_SOCKET;
    }
    return Descriptor(made);
}

void KwSNetClose(int descriptor) {
    closesocket(Handle(descriptor));
}

// An accepted socket takes its listener's non-blocking mode and event selection.
int KwSNetAccept(int listener, sockaddr_in& r_peer) {
    int size = sizeof r_peer;
    return Descriptor(accept(Handle(listener), reinterpret_cast<sockaddr*>(&r_peer), &size));
}

bool KwSNetBindPort(int descriptor, uint16_t port, bool datagram) {
    // Windows lets a listener take a port in its closing wait without an option; its address
    // reuse would let a second socket take a port that one is bound to, so the port is held
    // exclusively instead.
    BOOL on = TRUE;
    setsockopt(Handle(descriptor), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&on), sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    return bind(Handle(descriptor), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
           (datagram || listen(Handle(descriptor), SOMAXCONN) == 0);
}

void KwSNetAllowBroadcast(int descriptor) {
    BOOL on = TRUE;
    setsockopt(Handle(descriptor), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on),
               sizeof on);
}

int64_t KwSNetReceive(int descriptor, char* buffer, size_t size) {
    return recv(Handle(descriptor), buffer, Length(size), 0);
}

int64_t KwSNetReceiveFrom(int descriptor, char* buffer, size_t size, sockaddr_in& r_sender) {
    int length = sizeof r_sender;
    int got = recvfrom(Handle(descriptor), buffer, Length(size), 0,
                       reinterpret_cast<sockaddr*>(&r_sender), &length);
    // A datagram larger than the buffer is cut to it, as it is on the BSD calls.
    if (got < 0 && WSAGetLastError() == WSAEMSGSIZE)
        return int64_t(Length(size));
    return got;
}

int64_t KwSNetSend(int descriptor, const char* bytes, size_t count, const sockaddr_in* to) {
    if (to == nullptr)
        return send(Handle(descriptor), bytes, Length(count), 0);
    return sendto(Handle(descriptor), bytes, Length(count), 0,
                  reinterpret_cast<const sockaddr*>(to), sizeof *to);
}

size_t KwSNetPendingBytes(int descriptor) {
    u_long waiting = 0;
    return ioctlsocket(Handle(descriptor), FIONREAD, &waiting) == 0 ? size_t(waiting) : 0;
}

int KwSNetPendingError(int descriptor) {
    int error = 0;
    int size = sizeof error;
    getsockopt(Handle(descriptor), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
    return error;
}

namespace {

// A stream that is readable while nothing is read from it: whether that is its peer's end (or a
// reset), not bytes, which stay for a read to take.
bool PeerHasGone(SOCKET socket) {
    char byte;
    int got = recv(socket, &byte, 1, MSG_PEEK);
    int error = got < 0 ? WSAGetLastError() : 0;
    return got == 0 || error == WSAECONNRESET || error == WSAECONNABORTED;
}

// Which entries are ready now, without waiting. The exception set holds a connection attempt that
// failed, and also a stream with urgent bytes, which is only readable; a stream whose peer has
// gone reads as readable, and its read tells the end.
bool LookAtSockets(KwNetWaitEntry* entries, size_t count) {
    static fd_set readable, writable, failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    for (size_t i = 0; i < count; i++) {
        entries[i].ready = 0;
        SOCKET socket = Handle(entries[i].descriptor);
        FD_SET(socket, &readable); // also unwanted: the peer's end is heard of
        if ((entries[i].wanted & kKwNetWritable) != 0)
            FD_SET(socket, &writable);
        FD_SET(socket, &failed);
    }
    timeval now{0, 0};
    if (count == 0 || select(0, &readable, &writable, &failed, &now) <= 0)
        return false;
    bool any = false;
    for (size_t i = 0; i < count; i++) {
        SOCKET socket = Handle(entries[i].descriptor);
        // Told apart by the peer, which only a connection has: reading the pending error would
        // clear it for the connection's own check.
        bool exception = FD_ISSET(socket, &failed) != 0;
        sockaddr_in peer{};
        int size = sizeof peer;
        bool broken =
            exception && getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) != 0;
        bool wants_bytes = (entries[i].wanted & kKwNetReadable) != 0;
        bool readable_now = FD_ISSET(socket, &readable) != 0;
        entries[i].ready = uint8_t(
            ((readable_now && wants_bytes) || (exception && !broken) ? kKwNetReadable : 0) |
            (readable_now && !wants_bytes && PeerHasGone(socket) ? kKwNetHangUp : 0) |
            (FD_ISSET(socket, &writable) ? kKwNetWritable : 0) | (broken ? kKwNetFailed : 0));
        any = any || entries[i].ready != 0;
    }
    return any;
}

} // namespace

bool KwSNetWait(KwNetWaitEntry* entries, size_t count, const int* wakers, size_t waker_count,
                int milliseconds) {
    static std::vector<HANDLE> handles;
    handles.clear();
    if (count > 0 && SocketEvent() != nullptr) {
        ResetEvent(SocketEvent());
        // Only what each entry wants: a readiness that holds and is not waited for would set the
        // event again at every selection, and the wait would never sleep.
        for (size_t i = 0; i < count; i++) {
            long events = FD_CLOSE;
            if ((entries[i].wanted & kKwNetReadable) != 0)
                events |= FD_READ | FD_OOB | FD_ACCEPT;
            if ((entries[i].wanted & kKwNetWritable) != 0)
                events |= FD_WRITE | FD_CONNECT;
            WSAEventSelect(Handle(entries[i].descriptor), SocketEvent(), events);
        }
        handles.push_back(SocketEvent());
    }
    if (count > FD_SETSIZE)
        count = FD_SETSIZE;
    if (LookAtSockets(entries, count))
        return true;
    size_t first_waker = handles.size();
    for (size_t i = 0; i < waker_count && handles.size() < MAXIMUM_WAIT_OBJECTS; i++)
        if (wakers[i] >= 0)
            handles.push_back(WakeHandle(wakers[i]));
    DWORD wait = milliseconds > 0 ? DWORD(milliseconds) : 0;
    // A message waiting for this thread's windows ends the wait too, so that a display connection
    // can sleep here with its sockets (a thread without windows has none).
    DWORD woken = MsgWaitForMultipleObjectsEx(DWORD(handles.size()), handles.data(), wait,
                                              QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_TIMEOUT || woken == WAIT_FAILED)
        return false;
    if (woken == WAIT_OBJECT_0 + handles.size())
        return true;
    // The wait names the first handle set: a wake event set as well is looked at again.
    DWORD wakers_set = DWORD(handles.size() - first_waker);
    bool woken_by_waker =
        wakers_set > 0 && WaitForMultipleObjects(wakers_set, handles.data() + first_waker, FALSE,
                                                 0) < WAIT_OBJECT_0 + wakers_set;
    return LookAtSockets(entries, count) || woken_by_waker;
}

std::string KwSListNetworkInterfaces() {
    // Every address of every adapter; one without an address lists the placeholder 0.0.0.0.
    ULONG size = 0;
    std::vector<char> buffer;
    if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW)
        return "";
    buffer.resize(size);
    auto* adapters = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
    if (GetAdaptersInfo(adapters, &size) != NO_ERROR)
        return "";
    std::string list;
    for (const IP_ADAPTER_INFO* adapter = adapters; adapter != nullptr; adapter = adapter->Next)
        for (const IP_ADDR_STRING* address = &adapter->IpAddressList; address != nullptr;
             address = address->Next) {
            if (!list.empty())
                list += '\n';
            list += address->IpAddress.String;
        }
    return list;
}

std::string KwSMyAddress() {
    int descriptor = KwSNetCreate(true);
    if (descriptor < 0)
        return "";
    INTERFACE_INFO interfaces[32];
    DWORD size = 0;
    int listed = WSAIoctl(Handle(descriptor), SIO_GET_INTERFACE_LIST, nullptr, 0, interfaces,
                          sizeof interfaces, &size, nullptr, nullptr);
    KwSNetClose(descriptor);
    if (listed != 0)
        return "";
    for (DWORD i = 0; i < size / sizeof *interfaces; i++) {
        const INTERFACE_INFO& entry = interfaces[i];
        if ((entry.iiFlags & IFF_UP) == 0 || (entry.iiFlags & IFF_LOOPBACK) != 0 ||
            entry.iiAddress.Address.sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &entry.iiAddress.AddressIn.sin_addr, text, sizeof text);
        return text;
    }
    return "";
}
