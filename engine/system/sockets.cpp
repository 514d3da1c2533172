// The table of open sockets, socket names, and the system calls under the blocking reads and
// writes. Every descriptor is non-blocking: the waits are the callers' polls.
#include "system/sockets.h"

#include "system/socket-transport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <new>

std::vector<KwSocket*> KwOpenSockets;
size_t KwSocketInputCap = size_t(64) << 20;

namespace {

struct ServiceRow {
    const char* name;
    uint16_t port;
};

// Searched in order; the first equal name wins (the second "echo" row is never reached).
constexpr ServiceRow kServices[] = {
#include "system/socket-services.inc"
};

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

bool Resolve(const std::string& host, uint16_t port, sockaddr_in& r_address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    r_address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    r_address.sin_port = htons(port);
    freeaddrinfo(found);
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

} // namespace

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
    KwSSocketClose(*socket);
    delete socket;
    KwOpenSockets.erase(KwOpenSockets.begin() + index);
}

std::string KwSocketsList() {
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

KwSocket* KwSSocketOpen(const std::string& name, bool datagram, double deadline,
                        std::string& r_error) {
    std::string host;
    uint16_t port;
    if (!KwSSocketNameParse(name, host, port, r_error))
        return nullptr;
    sockaddr_in address{};
    if (!Resolve(host, port, address)) {
        r_error = "can't resolve hostname";
        return nullptr;
    }
    int descriptor =
        ::socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        r_error = "can't create socket";
        return nullptr;
    }
    KwSocket* socket = new (std::nothrow) KwSocket;
    if (socket == nullptr) {
        ::close(descriptor);
        r_error = "can't create socket";
        return nullptr;
    }
    socket->name = name;
    socket->descriptor = descriptor;
    socket->datagram = datagram;
    bool connected =
        ::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!connected && errno == EINPROGRESS) {
        double left;
        while (!connected && (left = deadline - KwSSocketClock()) > 0) {
            if (!KwSSocketWaitReady(*socket, true, left < 0.25 ? left : 0.25))
                continue;
            int error = 0;
            socklen_t size = sizeof error;
            getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size);
            if (error != 0)
                break;
            connected = true;
        }
        if (!connected && deadline - KwSSocketClock() <= 0) {
            r_error = "timeout";
            KwSSocketClose(*socket);
            delete socket;
            return nullptr;
        }
    }
    if (!connected) {
        r_error = "can't connect to host";
        KwSSocketClose(*socket);
        delete socket;
        return nullptr;
    }
    return socket;
}

void KwSSocketPoll(KwSocket& socket) {
    char chunk[65536];
    while (socket.descriptor >= 0 && socket.error.empty() && !socket.peer_closed) {
        ssize_t got = socket.transport != nullptr
                          ? socket.transport->receive(chunk, sizeof chunk, socket.error)
                          : ::recv(socket.descriptor, chunk, sizeof chunk, 0);
        if (!socket.error.empty())
            return;
        if (got > 0) {
            if (socket.input.size() + size_t(got) > KwSocketInputCap) {
                socket.error = "input buffer is full";
                return;
            }
            socket.input.append(chunk, size_t(got));
        } else if (got == 0 && !socket.datagram) {
            socket.peer_closed = true;
        } else if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            SetSystemError(socket, "Error %d reading socket", errno);
        } else if (got < 0 && errno != EINTR) {
            return;
        }
    }
}

bool KwSSocketTakeChunk(KwSocket& socket, const KwSocketReadRequest& request, std::string& r_data,
                        bool& r_eof) {
    std::string& input = socket.input;
    bool ended = socket.peer_closed || socket.descriptor < 0;
    size_t take = std::string::npos;
    r_eof = false;
    if (request.has_terminator && request.terminator.empty()) {
        take = input.size();
    } else if (request.has_terminator && request.terminator != "\x04") {
        size_t found = input.find(request.terminator);
        if (found != std::string::npos)
            take = found + request.terminator.size();
    } else if (!request.has_terminator && request.count > 0) {
        if (input.size() >= request.count)
            take = request.count;
    } else if (!request.has_terminator && !input.empty()) {
        take = input.size();
    }
    if (take == std::string::npos) {
        if (!ended || !socket.error.empty())
            return false;
        take = input.size();
        r_eof = true;
    }
    if (take == input.size()) { // the whole buffer: handed over, not copied
        r_data.clear();
        r_data.swap(input);
    } else {
        r_data = input.substr(0, take);
        input.erase(0, take);
    }
    // A line read gives a line end alone where the peer sent a return and a line feed.
    if (request.has_terminator && request.terminator == "\n" && r_data.size() >= 2 &&
        r_data.compare(r_data.size() - 2, 2, "\r\n") == 0)
        r_data.erase(r_data.size() - 2, 1);
    return true;
}

bool KwSSocketWaitReady(const KwSocket& socket, bool for_write, double seconds) {
    if (socket.descriptor < 0)
        return true;
    if (socket.transport != nullptr)
        for_write = socket.transport->waitsToWrite(for_write);
    pollfd entry{socket.descriptor, short(for_write ? POLLOUT : POLLIN), 0};
    int milliseconds = seconds <= 0 ? 0 : int(seconds * 1000) + 1;
    return ::poll(&entry, 1, milliseconds) > 0;
}

int64_t KwSSocketSend(KwSocket& socket, const char* bytes, size_t count) {
    if (socket.transport != nullptr)
        return socket.transport->send(bytes, count, socket.error);
    ssize_t sent = ::send(socket.descriptor, bytes, count, MSG_NOSIGNAL);
    if (sent >= 0)
        return sent;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    SetSystemError(socket, "Error %d on socket", errno);
    return -1;
}

void KwSSocketClose(KwSocket& socket) {
    delete socket.transport; // ends its session while the descriptor is still open
    socket.transport = nullptr;
    if (socket.descriptor >= 0)
        ::close(socket.descriptor);
    socket.descriptor = -1;
    socket.input.clear();
}

namespace {

// The address of one end: getsockname for the socket's own, getpeername for its peer's.
std::string EndAddress(const KwSocket& socket, int (*query)(int, sockaddr*, socklen_t*)) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (socket.descriptor < 0 ||
        query(socket.descriptor, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return "";
    return AddressText(address);
}

} // namespace

std::string KwSSocketHostAddress(const KwSocket& socket) {
    return EndAddress(socket, getsockname);
}

std::string KwSSocketPeerAddress(const KwSocket& socket) {
    return EndAddress(socket, getpeername);
}

std::string KwSHostName() {
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) != 0)
        return "";
    return name;
}
