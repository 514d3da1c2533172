// The table of open sockets and everything that happens on them: names, connections, listeners,
// datagrams, queued reads and writes, time-outs and the messages to their owners. Every
// descriptor is non-blocking; the engine's wait polls them (KwSocketsPoll), and a blocking read or
// write waits through the engine's wait too, so that events go on being served.
#include "system/sockets.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "base/script-run-globals.h"
#include "system/host-names.h"
#include "system/host-resolver.h"
#include "system/network-settings.h"
#include "system/socket-calls.h"
#include "system/socket-headers.h"
#include "system/socket-transport.h"
#include "system/utf8-strings.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <new>

std::vector<KwSocket*> KwOpenSockets;
size_t KwSocketInputCap = size_t(64) << 20;
uint32_t KwSocketPeerCap = 1024;

namespace {

// How much room the buffer grows by while bytes keep coming.
constexpr size_t kReadChunk = 65536;
// Room for the first bytes into an empty buffer, unless a read by count waits for more: a socket
// that only ever gets short messages keeps a small block.
constexpr size_t kFirstRoom = 4096;
// The most bytes a secured session gives from one record.
constexpr size_t kRecordSize = 16384;
// How long a blocking read or write waits at a time before it looks at its request again.
constexpr double kWaitSlice = 0.25;
// The longest the time-out scan lets the wait sleep.
constexpr double kMaxWaitPerTurn = 60.0;

struct ServiceRow {
    const char* name;
    uint16_t port;
};

// Searched in order; the first equal name wins (the second "echo" row is never reached).
constexpr ServiceRow kServices[] = {
#include "system/socket-services.inc"
};

// Accepted connections are numbered once in the process, so that a name is never given twice,
// also when the system hands out a descriptor number again.
uint64_t Kwacceptednumber = 0;
uint64_t Kwrequestserial = 0;

// A whole decimal number up to 65535.
bool ParseDecimalPort(const std::string& text, uint16_t& r_port) {
    if (text.empty() || text.size() > 5)
        return false;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + uint32_t(c - '0');
    }
    if (value > 65535)
        return false;
    r_port = uint16_t(value);
    return true;
}

std::string AddressText(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return text;
}

void SetSystemError(KwSocket& socket, const char* form, int error) {
    char text[64];
    snprintf(text, sizeof text, form, error);
    socket.error = text;
}

// --- messages to owners ---

// A parameter of a message: text (socket names, error texts), or a value made already (the bytes
// received, as data), lent.
struct MessageValue {
    MessageValue(const std::string& text) : text(text) {}
    MessageValue(KwValueRef value) : value(value) {}
    std::string_view text;
    KwValueRef value = nullptr;
};

// Queues the message for the owner with a parameter for each value. Nothing goes to an owner
// that has gone.
void Send(KwObject* owner, KwNameRef message, std::initializer_list<MessageValue> values) {
    if (owner == nullptr || message == nullptr || Kwdisplayservices.addMessageWithValues == nullptr)
        return;
    KwValueRef made[3] = {nullptr, nullptr, nullptr};
    uint32_t count = 0;
    for (const MessageValue& value : values) {
        if (value.value != nullptr) {
            made[count] = KwValueRetain(value.value);
        } else {
            KwStringRef text;
            if (!KwStringCreateWithSystemBytes(value.text.data(), value.text.size(), text))
                break;
            made[count] = text;
        }
        count++;
    }
    if (count == values.size())
        Kwdisplayservices.addMessageWithValues(owner, message, made, count);
    for (uint32_t i = 0; i < count; i++)
        KwValueRelease(made[i]);
}

void ReleaseName(KwNameRef& x_name) {
    if (x_name != nullptr)
        KwValueRelease(x_name);
    x_name = nullptr;
}

KwNameRef Hold(KwNameRef name) {
    return name != nullptr && !KwNameIsEmpty(name) ? KwValueRetain(name) : nullptr;
}

// --- the socket's life ---

// Closes the descriptor without a message; a peer entry leaves its listener's alone, and the
// peer entries of a listener lose theirs with it.
void CloseDescriptor(KwSocket& socket) {
    delete socket.transport; // ends its session while the descriptor is still open
    socket.transport = nullptr;
    if (socket.descriptor >= 0 && !socket.shares_handle)
        KwSNetClose(socket.descriptor);
    socket.descriptor = -1;
    if (socket.listener && socket.datagram)
        for (KwSocket* other : KwOpenSockets)
            if (other->peer_listener == &socket) {
                other->descriptor = -1;
                other->peer_listener = nullptr;
            }
}

void DropWrites(KwSocket& socket) {
    for (KwSocketWrite& write : socket.writes)
        ReleaseName(write.message);
    socket.writes.clear();
}

void DropReads(KwSocket& socket) {
    for (KwSocketRead& read : socket.reads)
        ReleaseName(read.message);
    socket.reads.clear();
}

bool Ended(const KwSocket& socket) {
    return socket.descriptor < 0 || socket.peer_closed;
}

// The socket is done: its writes go, its descriptor closes, and unless a blocking operation waits
// on it the owner hears why ("socketError" with the text) or that it closed ("socketClosed", once
// the bytes still buffered have been read).
void Fail(KwSocket& socket) {
    DropWrites(socket);
    CloseDescriptor(socket);
    socket.activity = true;
    if (socket.waiting)
        return;
    if (!socket.error.empty()) {
        Send(socket.owner, KwN_socketError, {socket.name, socket.error});
    } else if (socket.input.empty() && !socket.closing) {
        Send(socket.owner, KwN_socketClosed, {socket.name});
    }
}

// Completes the queued reads that the buffer can answer, oldest first, each with its message.
void DispatchReads(KwSocket& socket) {
    if (socket.waiting)
        return;
    bool had_input = !socket.input.empty();
    while (!socket.reads.empty()) {
        KwSocketRead& read = socket.reads.front();
        KwDataRef chunk;
        bool eof;
        if (!KwSSocketTakeChunk(socket, read.request, chunk, eof, &read.progress))
            break;
        KwObject* owner = read.owner;
        KwNameRef message = read.message;
        socket.reads.pop_front();
        Send(owner, message, {socket.name, chunk});
        KwValueRelease(chunk);
        ReleaseName(message);
        socket.activity = true;
    }
    // The peer's end is told once the bytes that came before it have been read.
    if (had_input && socket.input.empty() && Ended(socket) && socket.error.empty() &&
        !socket.closing)
        Send(socket.owner, KwN_socketClosed, {socket.name});
}

KwSocket* FindAny(const std::string& name) {
    for (KwSocket* socket : KwOpenSockets)
        if (!socket->closing && strcasecmp(socket->name.c_str(), name.c_str()) == 0)
            return socket;
    return nullptr;
}

void AcceptConnection(KwSocket& listener) {
    sockaddr_in peer{};
    int descriptor = KwSNetAccept(listener.descriptor, peer);
    if (descriptor < 0)
        return;
    KwSocket* socket = listener.owner != nullptr ? new (std::nothrow) KwSocket : nullptr;
    if (socket == nullptr) {
        KwSNetClose(descriptor);
        return;
    }
    std::string address = AddressText(peer);
    do
        socket->name = address + ":" + std::to_string(++Kwacceptednumber);
    while (FindAny(socket->name) != nullptr);
    socket->descriptor = descriptor;
    socket->owner = listener.owner;
    socket->connected = true;
    KwOpenSockets.push_back(socket);
    Send(listener.owner, listener.message, {socket->name, listener.name});
    listener.activity = true;
}

// The peer entry of the sender on a datagram listener, made when it is new and the listener has
// room for one; null when there is none.
KwSocket* PeerEntry(KwSocket& listener, const std::string& sender) {
    if (KwSocket* known = FindAny(sender))
        return known;
    if (listener.peer_entries >= KwSocketPeerCap)
        return nullptr;
    KwSocket* entry = new (std::nothrow) KwSocket;
    if (entry == nullptr)
        return nullptr;
    entry->name = sender;
    entry->owner = listener.owner;
    entry->datagram = true;
    entry->connected = true;
    entry->descriptor = listener.descriptor;
    entry->shares_handle = true;
    entry->peer_listener = &listener;
    listener.peer_entries++;
    KwOpenSockets.push_back(entry);
    return entry;
}

// One datagram: to the socket's message with the sender, the bytes and the socket's name.
bool ReceiveDatagram(KwSocket& socket) {
    std::string bytes(KwSNetPendingBytes(socket.descriptor) + 1, '\0');
    sockaddr_in sender{};
    int64_t got = KwSNetReceiveFrom(socket.descriptor, bytes.data(), bytes.size(), sender);
    if (got < 0) {
        KwNetError error = KwSNetLastError();
        if (error.failure == KwNetFailure::kWouldBlock)
            return false;
        if (error.failure == KwNetFailure::kRefused) // an earlier datagram found no one: not
            return true;                             // this socket's end
        SetSystemError(socket, "Error %d on socket", error.number);
        Fail(socket);
        return false;
    }
    bytes.resize(size_t(got));
    socket.activity = true;
    if (socket.owner == nullptr || socket.message == nullptr)
        return true;
    std::string from = AddressText(sender) + ":" + std::to_string(ntohs(sender.sin_port));
    if (socket.listener && PeerEntry(socket, from) == nullptr && FindAny(from) == nullptr)
        return true; // a new sender beyond the listener's cap is refused
    KwDataRef data;
    if (!KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), uindex_t(bytes.size()),
                               data))
        return true; // dropped, as a datagram the system had no room for would be
    Send(socket.owner, socket.message, {from, data, socket.name});
    KwValueRelease(data);
    return true;
}

// Bytes (or a connection, or datagrams) have come: take them and complete what they answer.
void Readable(KwSocket& socket) {
    if (socket.descriptor < 0 || socket.shares_handle) {
        DispatchReads(socket);
        return;
    }
    if (socket.datagram) {
        for (int i = 0; i < 64 && socket.descriptor >= 0 && ReceiveDatagram(socket); i++) {
        }
        return;
    }
    if (socket.listener) {
        AcceptConnection(socket);
        return;
    }
    size_t before = socket.input.size();
    KwSSocketPoll(socket);
    if (socket.input.size() != before) {
        // A blocking reader looks at its buffer itself: the wait need not wake for it.
        socket.activity = socket.activity || !socket.waiting;
        if (!socket.reads.empty())
            socket.reads.front().deadline = KwSSocketClock() + Kwsockettimeout;
    }
    if (!socket.error.empty() || socket.peer_closed)
        Fail(socket);
    DispatchReads(socket);
}

// The connection is made (its first writable event), or the socket can send more.
void Writable(KwSocket& socket) {
    if (socket.descriptor < 0)
        return;
    if (!socket.connected) {
        if (KwSNetPendingError(socket.descriptor) != 0) {
            socket.error = "can't connect to host";
            Fail(socket);
            return;
        }
        socket.connected = true;
        KwNameRef message = socket.message;
        socket.message = nullptr;
        Send(socket.owner, message, {socket.name});
        ReleaseName(message);
        socket.activity = true;
    }
    while (!socket.writes.empty()) {
        KwSocketWrite& write = socket.writes.front();
        if (write.written == write.data.size())
            break; // a blocking writer's, done: it takes it out itself
        int64_t sent = KwSSocketSend(socket, write.data.data() + write.written,
                                     write.data.size() - write.written);
        if (sent < 0) {
            Fail(socket);
            return;
        }
        if (sent == 0 && write.written < write.data.size())
            break;
        write.written += size_t(sent);
        write.deadline = KwSSocketClock() + Kwsockettimeout;
        if (write.written < write.data.size() || write.message == nullptr)
            break; // a blocking writer takes its own request out
        KwObject* owner = write.owner;
        KwNameRef message = write.message;
        socket.writes.pop_front();
        Send(owner, message, {socket.name});
        ReleaseName(message);
        socket.activity = true;
    }
    if (socket.closing && socket.writes.empty())
        CloseDescriptor(socket);
}

// Connects to the address, from the default network interface when one is set. False with the
// socket's error set.
bool Connect(KwSocket& socket, const sockaddr_in& address) {
    socket.resolve = KwSocketResolve::kConnecting;
    if (!Kwdefaultnetworkinterface.empty()) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        if (inet_pton(AF_INET, Kwdefaultnetworkinterface.c_str(), &local.sin_addr) != 1) {
            socket.error = "can't resolve network interface";
            return false;
        }
        if (::bind(socket.descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local) !=
            0) {
            socket.error = "can't bind to network interface address";
            return false;
        }
    }
    if (::connect(socket.descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
            0 ||
        KwSNetLastError().failure == KwNetFailure::kWouldBlock)
        return true;
    socket.error = "can't connect to host";
    return false;
}

struct ResolveTarget {
    KwSocket* socket;
    uint16_t port;
    sockaddr_in address;
    bool found;
};

// Takes the first address of the look-up.
bool TakeFirstAddress(void* context, bool ok, bool, const sockaddr* address, size_t length) {
    auto* target = static_cast<ResolveTarget*>(context);
    if (ok && length >= sizeof(sockaddr_in) && address->sa_family == AF_INET) {
        target->address = *reinterpret_cast<const sockaddr_in*>(address);
        target->address.sin_port = htons(target->port);
        target->found = true;
    }
    return false;
}

// A blocking operation on the socket is under way: no messages for it meanwhile.
class Waiting {
  public:
    explicit Waiting(KwSocket& socket) : socket_(socket), saved_(socket.waiting) {
        socket.waiting = true;
    }
    ~Waiting() { socket_.waiting = saved_; }

  private:
    KwSocket& socket_;
    bool saved_;
};

bool Aborted() {
    return Kwdisplayservices.abortKeyPressed != nullptr && Kwdisplayservices.abortKeyPressed();
}

void Remove(KwSocket* socket) {
    for (uint32_t i = 0; i < KwOpenSockets.size(); i++)
        if (KwOpenSockets[i] == socket) {
            KwSocketsRemove(i);
            return;
        }
}

// The system's socket library is running (it is tried again at each opening until it is).
bool LibraryStarted(std::string& r_error) {
    if (KwSNetStart())
        return true;
    r_error = "can't find a usable winsock.dll";
    return false;
}

double Earliest(double current, double candidate) {
    return candidate < current ? candidate : current;
}

} // namespace

KwSocket::~KwSocket() {
    DropReads(*this);
    DropWrites(*this);
    ReleaseName(message);
    CloseDescriptor(*this);
}

double KwSSocketClock() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool KwSServicePort(const std::string& service, uint16_t& r_port) {
    for (const ServiceRow& row : kServices)
        if (service == row.name) {
            r_port = row.port;
            return true;
        }
    return false;
}

bool KwSSocketNameParse(const std::string& name, std::string& r_host, uint16_t& r_port,
                        std::string& r_error) {
    std::string address = name.substr(0, name.find('|'));
    size_t colon = address.find(':');
    r_host = address.substr(0, colon);
    r_port = 80;
    if (colon == std::string::npos)
        return true;
    std::string port = address.substr(colon + 1);
    // A number past 65535 names no port: it does not wrap round to another one.
    if (ParseDecimalPort(port, r_port) || KwSServicePort(port, r_port))
        return true;
    r_error = "not a valid port";
    return false;
}

bool KwSocketsFind(const std::string& name, uint32_t& r_index) {
    double ignored = 0;
    KwSocketsHandleTimeouts(0, ignored);
    for (uint32_t i = 0; i < KwOpenSockets.size(); i++)
        if (!KwOpenSockets[i]->closing &&
            strcasecmp(KwOpenSockets[i]->name.c_str(), name.c_str()) == 0) {
            r_index = i;
            return true;
        }
    return false;
}

void KwSocketsRemove(uint32_t index) {
    KwSocket* socket = KwOpenSockets[index];
    KwOpenSockets.erase(KwOpenSockets.begin() + index);
    if (socket->peer_listener != nullptr)
        socket->peer_listener->peer_entries--;
    delete socket;
}

std::string KwSocketsList() {
    double ignored = 0;
    KwSocketsHandleTimeouts(0, ignored);
    std::string list;
    for (const KwSocket* socket : KwOpenSockets) {
        if (socket->closing)
            continue;
        if (!list.empty())
            list += '\n';
        list += socket->name;
    }
    return list;
}

uint32_t KwSocketsCount() {
    return uint32_t(KwOpenSockets.size()) + KwSHostLookupsPending();
}

bool KwSWaitServingEvents(double seconds) {
    if (Kwdisplayservices.wait != nullptr && !Kwdisplayservices.wait(seconds, true, true))
        return false;
    if (Kwquitting)
        return true;
    // No engine wait runs (no display connection): the sockets and look-ups alone.
    KwSocketsPoll(seconds, -1);
    return false;
}

KwSocket* KwSSocketOpen(const std::string& name, bool datagram, KwObject* owner,
                        KwNameRef message, double deadline, std::string& r_error) {
    std::string host;
    uint16_t port;
    if (!KwSSocketNameParse(name, host, port, r_error) || !LibraryStarted(r_error))
        return nullptr;
    ResolveTarget target{nullptr, port, {}, false};
    bool blocking = message == nullptr || KwNameIsEmpty(message) || datagram;
    if (blocking &&
        (!KwResolveName(host, "", AI_PASSIVE, true, TakeFirstAddress, &target) || !target.found)) {
        r_error = "can't resolve hostname";
        return nullptr;
    }
    int descriptor = KwSNetCreate(datagram);
    if (descriptor < 0) {
        r_error = "can't create socket";
        return nullptr;
    }
    KwSocket* socket = new (std::nothrow) KwSocket;
    if (socket == nullptr) {
        KwSNetClose(descriptor);
        r_error = "can't create socket";
        return nullptr;
    }
    if (datagram && Kwallowdatagrambroadcasts)
        KwSNetAllowBroadcast(descriptor);
    socket->name = name;
    socket->descriptor = descriptor;
    socket->datagram = datagram;
    socket->connected = datagram;
    socket->owner = owner;
    socket->message = Hold(message);
    socket->connect_deadline = KwSSocketClock() + Kwsockettimeout;
    KwOpenSockets.push_back(socket);
    if (!blocking) {
        socket->resolve = KwSocketResolve::kResolving;
        auto* pending = new (std::nothrow) ResolveTarget{socket, port, {}, false};
        if (pending == nullptr ||
            !KwResolveName(host, "", AI_PASSIVE, false, KwSSocketConnectWhenResolved, pending)) {
            delete pending;
            Remove(socket);
            r_error = "can't resolve hostname";
            return nullptr;
        }
        return socket;
    }
    if (!Connect(*socket, target.address)) {
        r_error = socket->error;
        Remove(socket);
        return nullptr;
    }
    // The script goes on once the connection is made; meanwhile the engine serves events.
    {
        Waiting waiting(*socket);
        while (!socket->connected && socket->error.empty()) {
            double left = deadline - KwSSocketClock();
            if (left <= 0) {
                r_error = "timeout";
                break;
            }
            if (KwSWaitServingEvents(left < kWaitSlice ? left : kWaitSlice) || Aborted()) {
                r_error = "interrupted";
                break;
            }
            KwNetWaitEntry entry{socket->descriptor, kKwNetWritable, 0};
            if (!socket->connected && socket->descriptor >= 0 &&
                KwSNetWait(&entry, 1, nullptr, 0, 0))
                Writable(*socket);
        }
    }
    if (socket->connected)
        return socket;
    if (r_error.empty())
        r_error = socket->error.empty() ? "can't connect to host" : socket->error;
    Remove(socket);
    return nullptr;
}

bool KwSSocketConnectWhenResolved(void* context, bool ok, bool is_last, const sockaddr* address,
                                  size_t length) {
    auto* target = static_cast<ResolveTarget*>(context);
    TakeFirstAddress(context, ok, is_last, address, length);
    KwSocket& socket = *target->socket;
    bool found = target->found;
    sockaddr_in resolved = target->address;
    delete target;
    if (socket.closing || socket.descriptor < 0) {
        socket.resolve = KwSocketResolve::kCancelled;
        return false;
    }
    if (!found) {
        socket.resolve = KwSocketResolve::kFailed;
        socket.error = "can't resolve hostname";
        Fail(socket);
        return false;
    }
    if (!Connect(socket, resolved))
        Fail(socket);
    return false;
}

KwSocket* KwSSocketAccept(uint16_t port, bool datagram, KwObject* owner, KwNameRef message,
                          std::string& r_error) {
    if (!LibraryStarted(r_error))
        return nullptr;
    int descriptor = KwSNetCreate(datagram);
    if (descriptor < 0) {
        r_error = "can't create socket";
        return nullptr;
    }
    KwSocket* socket = nullptr;
    if (!KwSNetBindPort(descriptor, port, datagram) ||
        (socket = new (std::nothrow) KwSocket) == nullptr) {
        char text[64];
        snprintf(text, sizeof text, "Error %d on socket", KwSNetLastError().number);
        r_error = text;
        KwSNetClose(descriptor);
        return nullptr;
    }
    socket->name = std::to_string(port);
    socket->descriptor = descriptor;
    socket->datagram = datagram;
    socket->listener = true;
    socket->connected = true;
    socket->owner = owner;
    socket->message = Hold(message);
    KwOpenSockets.push_back(socket);
    return socket;
}

namespace {

std::deque<KwSocketRead>::iterator FindRead(KwSocket& socket, uint64_t serial) {
    for (auto it = socket.reads.begin(); it != socket.reads.end(); ++it)
        if (it->serial == serial)
            return it;
    return socket.reads.end();
}

std::deque<KwSocketWrite>::iterator FindWrite(KwSocket& socket, uint64_t serial) {
    for (auto it = socket.writes.begin(); it != socket.writes.end(); ++it)
        if (it->serial == serial)
            return it;
    return socket.writes.end();
}

// Waits for the next slice of a blocking operation; false with r_error when it is to stop.
bool WaitSlice(double deadline, std::string& r_error) {
    double left = deadline - KwSSocketClock();
    if (left <= 0) {
        r_error = "timeout";
        return false;
    }
    if (KwSWaitServingEvents(left < kWaitSlice ? left : kWaitSlice) || Aborted()) {
        r_error = "interrupted";
        return false;
    }
    return true;
}

bool SendDatagram(KwSocket& socket, std::string_view data, std::string& r_error) {
    int64_t sent;
    if (socket.shares_handle) {
        // A peer entry answers the sender its name holds.
        std::string host;
        uint16_t port = 0;
        std::string ignored;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        if (socket.descriptor < 0 || !KwSSocketNameParse(socket.name, host, port, ignored) ||
            inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1) {
            r_error = "error sending datagram";
            return false;
        }
        to.sin_port = htons(port);
        sent = KwSNetSend(socket.descriptor, data.data(), data.size(), &to);
    } else {
        sent = socket.descriptor < 0
                   ? -1
                   : KwSNetSend(socket.descriptor, data.data(), data.size(), nullptr);
    }
    if (sent < 0) {
        r_error = "error sending datagram";
        return false;
    }
    return true;
}

} // namespace

bool KwSSocketRead(KwSocket& socket, const KwSocketReadRequest& request, KwObject* owner,
                   KwNameRef message, KwDataRef& r_data, bool& r_eof, std::string& r_error) {
    r_eof = false;
    r_data = nullptr;
    if (socket.datagram) {
        ReleaseName(socket.message);
        socket.message = Hold(message);
        socket.owner = owner;
        return true;
    }
    if (socket.listener) {
        r_error = "can't read from this socket";
        return false;
    }
    uint64_t serial = ++Kwrequestserial;
    double deadline = KwSSocketClock() + Kwsockettimeout;
    if (message != nullptr && !KwNameIsEmpty(message)) {
        socket.reads.push_back({request, {}, deadline, owner, Hold(message), serial});
        Readable(socket);
        return true;
    }
    socket.reads.push_back({request, {}, deadline, owner, nullptr, serial});
    bool done = false;
    {
        Waiting waiting(socket);
        Readable(socket);
        for (;;) {
            auto mine = FindRead(socket, serial);
            if (mine == socket.reads.end()) { // a handler that ran meanwhile closed the socket
                r_error = "eof";
                break;
            }
            if (mine == socket.reads.begin() &&
                KwSSocketTakeChunk(socket, mine->request, r_data, r_eof, &mine->progress)) {
                socket.reads.pop_front();
                done = true;
                break;
            }
            if (!socket.error.empty()) {
                r_error = socket.error;
                break;
            }
            // The wait's poll reads what comes for the socket.
            if (!WaitSlice(mine->deadline, r_error))
                break;
        }
        auto mine = FindRead(socket, serial);
        if (mine != socket.reads.end())
            socket.reads.erase(mine);
    }
    DispatchReads(socket);
    return done;
}

bool KwSSocketWrite(KwSocket& socket, std::string_view data, KwObject* owner, KwNameRef message,
                    std::string& r_error) {
    bool has_message = message != nullptr && !KwNameIsEmpty(message);
    if (socket.datagram) {
        if (!SendDatagram(socket, data, r_error))
            return false;
        if (has_message)
            Send(owner, message, {socket.name});
        return true;
    }
    // A blocking write with nothing queued before it sends at once what the system takes, and
    // queues only the rest.
    if (!has_message && socket.connected && socket.writes.empty() && socket.descriptor >= 0) {
        int64_t sent = KwSSocketSend(socket, data.data(), data.size());
        if (sent < 0) {
            r_error = socket.error;
            Waiting waiting(socket); // the writer hears of it, not the owner
            Fail(socket);
            return false;
        }
        data.remove_prefix(size_t(sent));
        if (data.empty())
            return true;
    }
    uint64_t serial = ++Kwrequestserial;
    socket.writes.push_back({std::string(data), 0, KwSSocketClock() + Kwsockettimeout, owner,
                             Hold(message), serial});
    if (has_message) {
        if (socket.connected)
            Writable(socket);
        return true;
    }
    bool done = false;
    {
        Waiting waiting(socket);
        for (;;) {
            if (socket.connected)
                Writable(socket);
            auto it = FindWrite(socket, serial);
            if (it == socket.writes.end()) {
                r_error = socket.error.empty() ? "socket closed" : socket.error;
                break;
            }
            if (it == socket.writes.begin() && it->written == it->data.size()) {
                socket.writes.pop_front();
                done = true;
                break;
            }
            if (!socket.error.empty() || socket.descriptor < 0) {
                r_error = socket.error.empty() ? "socket closed" : socket.error;
                break;
            }
            if (!WaitSlice(it->deadline, r_error))
                break;
        }
        auto it = FindWrite(socket, serial);
        if (it != socket.writes.end())
            socket.writes.erase(it);
    }
    return done;
}

void KwSSocketCloseByScript(KwSocket& socket) {
    DropReads(socket);
    socket.input.clear();
    if (socket.writes.empty())
        CloseDescriptor(socket);
    socket.closing = true;
}

namespace {

// How much room the buffer grows by when it has none: a read by count gets room for all it waits
// for at once (up to a chunk), other first bytes a little, bytes that keep coming a chunk.
size_t Growth(const KwSocket& socket) {
    if (!socket.input.empty())
        return kReadChunk;
    if (!socket.reads.empty()) {
        const KwSocketReadRequest& oldest = socket.reads.front().request;
        if (!oldest.has_terminator && oldest.count > 0)
            return std::clamp(size_t(oldest.count), kFirstRoom, kReadChunk);
    }
    return kFirstRoom;
}

} // namespace

void KwSSocketPoll(KwSocket& socket) {
    // One over the cap: a receive that reaches it shows that the peer sent more than the socket
    // may hold.
    size_t limit = KwSocketInputCap + 1;
    // A secured socket's record must fit whole: a part left inside the session would wake no wait.
    size_t least = socket.transport != nullptr ? kRecordSize : 1;
    KwSocketInput& input = socket.input;
    while (socket.descriptor >= 0 && socket.error.empty() && !socket.peer_closed) {
        if (!input.makeRoom(std::min(least, limit - input.size()), Growth(socket), limit)) {
            socket.error = "Out of memory";
            return;
        }
        // Straight into the buffer's end: the bytes are not copied on their way in.
        size_t asked = std::min(input.roomSize(), limit - input.size());
        int64_t got = socket.transport != nullptr
                          ? socket.transport->receive(input.room(), asked, socket.error)
                          : KwSNetReceive(socket.descriptor, input.room(), asked);
        if (!socket.error.empty())
            return;
        if (got > 0) {
            if (input.size() + size_t(got) > KwSocketInputCap) {
                socket.error = "input buffer is full";
                return;
            }
            input.added(size_t(got));
            if (size_t(got) < asked)
                return; // the system had no more: the next recv would only say so
        } else if (got == 0 && !socket.datagram) {
            socket.peer_closed = true;
        } else if (got < 0 && socket.transport == nullptr) {
            // Nothing to read now, or the connection not made yet: the next readiness tells.
            KwNetError error = KwSNetLastError();
            if (error.failure != KwNetFailure::kWouldBlock &&
                error.failure != KwNetFailure::kNotConnected)
                SetSystemError(socket, "Error %d reading socket", error.number);
            return;
        } else {
            return; // the transport waits for its descriptor
        }
    }
}

namespace {

// The end of the wanted terminators in the input (a count of lines, items or words is that many),
// or npos; the progress keeps what was found and where the next search starts.
size_t FindTerminators(std::string_view input, const KwSocketReadRequest& request,
                       KwSocketReadProgress& x_progress) {
    const std::string& terminator = request.terminator;
    uint32_t wanted = request.count > 1 ? request.count : 1;
    size_t at = x_progress.resume;
    while (x_progress.found < wanted) {
        size_t found = input.find(terminator, at);
        if (found == std::string_view::npos) {
            // A terminator that the next bytes complete starts in its length less one at the end.
            size_t tail = terminator.size() - 1;
            x_progress.resume = std::max(at, input.size() > tail ? input.size() - tail : 0);
            return std::string_view::npos;
        }
        at = found + terminator.size();
        x_progress.found++;
        x_progress.resume = at;
    }
    return at;
}

} // namespace

bool KwSSocketTakeChunk(KwSocket& socket, const KwSocketReadRequest& request, KwDataRef& r_data,
                        bool& r_eof, KwSocketReadProgress* x_progress) {
    std::string_view input = socket.input.view();
    bool ended = Ended(socket);
    size_t take = std::string_view::npos;
    r_eof = false;
    if (request.has_terminator && request.terminator.empty()) {
        take = input.size();
    } else if (request.has_terminator && request.terminator != "\x04") {
        KwSocketReadProgress from_the_front;
        take = FindTerminators(input, request, x_progress != nullptr ? *x_progress : from_the_front);
    } else if (!request.has_terminator && request.count > 0) {
        if (input.size() >= request.count)
            take = request.count;
    } else if (!request.has_terminator && !input.empty()) {
        take = input.size();
    }
    if (take == std::string_view::npos) {
        if (!ended || !socket.error.empty())
            return false;
        take = input.size();
        r_eof = true;
    }
    // A line read gives a line end alone where the peer sent a return and a line feed.
    bool lone_line_ends = request.has_terminator && request.terminator == "\n";
    if (socket.input.take(take, lone_line_ends, r_data))
        return true;
    socket.error = "Out of memory";
    return false;
}

int64_t KwSSocketSend(KwSocket& socket, const char* bytes, size_t count) {
    if (socket.descriptor < 0)
        return -1;
    if (socket.transport != nullptr)
        return socket.transport->send(bytes, count, socket.error);
    int64_t sent = KwSNetSend(socket.descriptor, bytes, count, nullptr);
    if (sent >= 0)
        return sent;
    KwNetError error = KwSNetLastError();
    if (error.failure == KwNetFailure::kWouldBlock || error.failure == KwNetFailure::kNotConnected)
        return 0;
    SetSystemError(socket, "Error %d on socket", error.number);
    return -1;
}

void KwSSocketClose(KwSocket& socket) {
    CloseDescriptor(socket);
    socket.input.clear();
}

bool KwSocketsPoll(double timeout, int extra_descriptor) {
    // Kept from call to call: the poll runs on every pass of the engine's wait.
    static std::vector<KwNetWaitEntry> entries;
    static std::vector<KwSocket*> polled;
    entries.clear();
    polled.clear();
    bool activity = false;
    for (KwSocket* socket : KwOpenSockets) {
        if (socket->activity) {
            activity = true;
            socket->activity = false;
        }
        if (socket->descriptor < 0 || socket->shares_handle ||
            socket->resolve == KwSocketResolve::kResolving ||
            socket->resolve == KwSocketResolve::kFailed)
            continue;
        uint8_t wanted = 0;
        bool reads = socket->connected && (socket->listener || socket->datagram ||
                                           (!socket->reads.empty() && !socket->closing));
        bool writes = !socket->connected || !socket->writes.empty();
        // A secured socket's handshake may need the other readiness than the one it goes on with.
        if (reads)
            wanted |= socket->transport != nullptr && socket->transport->waitsToWrite(false)
                          ? kKwNetWritable
                          : kKwNetReadable;
        if (writes)
            wanted |= socket->transport != nullptr && !socket->transport->waitsToWrite(true)
                          ? kKwNetReadable
                          : kKwNetWritable;
        entries.push_back({socket->descriptor, wanted, 0});
        polled.push_back(socket);
    }
    if (activity)
        timeout = 0;
    int milliseconds = timeout <= 0 ? 0 : timeout >= 86400 ? 86400000 : int(timeout * 1000);
    const int wakers[] = {KwResolverWakeDescriptor(), extra_descriptor};
    bool happened =
        KwSNetWait(entries.data(), entries.size(), wakers, 2, milliseconds) || activity;
    for (size_t i = 0; i < entries.size(); i++) {
        uint8_t got = entries[i].ready;
        KwSocket& socket = *polled[i];
        if (got == 0 || socket.descriptor != entries[i].descriptor)
            continue;
        if ((got & kKwNetFailed) != 0 && !socket.datagram && socket.connected) {
            SetSystemError(socket, "Error %d on socket", KwSNetPendingError(socket.descriptor));
            Fail(socket);
            continue;
        }
        // A secured socket's session may go on with the other readiness than its bytes' own.
        bool in = (got & (kKwNetReadable | kKwNetHangUp | kKwNetFailed)) != 0;
        bool out = (got & kKwNetWritable) != 0;
        bool secured = socket.transport != nullptr;
        if (out || ((got & kKwNetFailed) != 0 && !socket.connected) ||
            (secured && in && !socket.writes.empty() && !socket.transport->waitsToWrite(true)))
            Writable(socket);
        if ((in || (secured && out && socket.transport->waitsToWrite(false))) && socket.connected)
            Readable(socket);
    }
    if (KwResolverDispatch())
        happened = true;
    return happened;
}

void KwSocketsHandleTimeouts(double now, double& r_next) {
    double clock = KwSSocketClock();
    double next = clock + kMaxWaitPerTurn;
    bool due_somewhere = false;
    for (uint32_t i = 0; i < KwOpenSockets.size();) {
        KwSocket& socket = *KwOpenSockets[i];
        if (!socket.waiting && socket.descriptor < 0 && socket.input.empty() &&
            socket.resolve != KwSocketResolve::kResolving) {
            KwSocketsRemove(i);
            continue;
        }
        i++;
        if (socket.waiting || socket.listener)
            continue;
        bool timed_out = (!socket.connected && socket.descriptor >= 0 &&
                          socket.connect_deadline <= clock) ||
                         (!socket.writes.empty() && socket.writes.front().deadline <= clock) ||
                         (!socket.reads.empty() && socket.reads.front().deadline <= clock);
        if (timed_out) {
            double renewed = clock + Kwsockettimeout;
            socket.connect_deadline = renewed;
            if (!socket.writes.empty())
                socket.writes.front().deadline = renewed;
            if (!socket.reads.empty())
                socket.reads.front().deadline = renewed;
            Send(socket.owner, KwN_socketTimeout, {socket.name});
        }
        if (!socket.writes.empty()) {
            next = Earliest(next, socket.writes.front().deadline);
            due_somewhere = true;
        }
        if (!socket.reads.empty()) {
            next = Earliest(next, socket.reads.front().deadline);
            due_somewhere = true;
        }
        if (!socket.connected && socket.descriptor >= 0) {
            next = Earliest(next, socket.connect_deadline);
            due_somewhere = true;
        }
    }
    if (due_somewhere && now > 0)
        r_next = Earliest(r_next, now + (next - clock));
}

void KwSocketsCloseForObject(KwObject* object) {
    KwSHostLookupsForgetObject(object);
    double ignored = 0;
    KwSocketsHandleTimeouts(0, ignored);
    for (KwSocket* socket : KwOpenSockets) {
        for (KwSocketRead& read : socket->reads)
            if (read.owner == object)
                read.owner = nullptr;
        for (KwSocketWrite& write : socket->writes)
            if (write.owner == object)
                write.owner = nullptr;
        if (socket->owner == object) {
            socket->owner = nullptr;
            Fail(*socket);
        }
    }
}

namespace {

// The address of one end: the socket's own, or its peer's.
std::string EndAddress(const KwSocket& socket, bool peer) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    auto* named = reinterpret_cast<sockaddr*>(&address);
    if (socket.descriptor < 0 || (peer ? getpeername(socket.descriptor, named, &size)
                                       : getsockname(socket.descriptor, named, &size)) != 0)
        return "";
    return AddressText(address);
}

} // namespace

std::string KwSSocketHostAddress(const KwSocket& socket) {
    return EndAddress(socket, false);
}

std::string KwSSocketPeerAddress(const KwSocket& socket) {
    if (socket.shares_handle) // a peer entry's peer is the sender its name holds
        return socket.name.substr(0, socket.name.find(':'));
    return EndAddress(socket, true);
}
