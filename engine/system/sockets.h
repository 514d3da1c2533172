// The table of open sockets: TCP connections and listeners and UDP endpoints that scripts open by
// name, with their input buffers, and the blocking reads and writes over them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class KwSocketTransport;

// A socket name: host[:port][|rest]. Only the part before the first "|" names the address; the
// port is a decimal number or a service name, 80 when there is no ":". False, with r_error "not
// a valid port", for a port that is neither.
bool KwSSocketNameParse(const std::string& name, std::string& r_host, uint16_t& r_port,
                        std::string& r_error);
// The port of a service name (an exact, case-sensitive match), or false.
bool KwSServicePort(const std::string& service, uint16_t& r_port);

struct KwSocket {
    std::string name; // host:port as the script named it
    int descriptor = -1;
    bool datagram = false;
    bool closing = false;
    bool peer_closed = false; // the peer ended the stream (no error)
    std::string error;          // the reason the socket failed, or empty
    std::string input;          // bytes received and not yet read
    // Owned; once the socket is secured its bytes go through it (system/socket-transport.h).
    KwSocketTransport* transport = nullptr;
};

// Owned; in the order they were opened. Names compare without case.
extern std::vector<KwSocket*> KwOpenSockets;

// The most bytes one socket buffers: a peer that sends more than the script reads makes the
// socket fail with "input buffer is full" instead of exhausting memory.
extern size_t KwSocketInputCap;

bool KwSocketsFind(const std::string& name, uint32_t& r_index);
// Removes and frees the row.
void KwSocketsRemove(uint32_t index);
// The sockets a script can still use, one per line.
std::string KwSocketsList();

// Opens a connection (TCP, or a UDP socket bound to its peer) and waits for it until the
// deadline (a KwSSocketClock second). Null with r_error: "not a valid port", "can't resolve hostname",
// "can't create socket", "can't connect to host", "timeout".
KwSocket* KwSSocketOpen(const std::string& name, bool datagram, double deadline,
                        std::string& r_error);
// The clock of socket deadlines: seconds that only go forward.
double KwSSocketClock();
// Takes what the system has for the socket without waiting: its bytes (up to the cap), the end of
// its stream, or its error.
void KwSSocketPoll(KwSocket& socket);

// What a read asks: everything buffered (an empty terminator), bytes up to and including a
// terminator, or a count of bytes (the terminator absent; 0: whatever is there).
struct KwSocketReadRequest {
    bool has_terminator;
    std::string terminator;
    uint32_t count;
};
// The chunk of the buffer that completes the request, taken out of the buffer, or false. A read
// that ends because the stream closed takes all there is and sets r_eof.
bool KwSSocketTakeChunk(KwSocket& socket, const KwSocketReadRequest& request, std::string& r_data,
                        bool& r_eof);

// Waits for a descriptor to become readable or writable, at most the seconds given; true when it
// did (or failed).
bool KwSSocketWaitReady(const KwSocket& socket, bool for_write, double seconds);
// Writes what it can without waiting: the bytes written, or -1 with the socket's error set.
int64_t KwSSocketSend(KwSocket& socket, const char* bytes, size_t count);
// Closes the descriptor and drops the buffer.
void KwSSocketClose(KwSocket& socket);

// The numeric address of the socket's own end, and of its peer ("" when it cannot be read).
std::string KwSSocketHostAddress(const KwSocket& socket);
std::string KwSSocketPeerAddress(const KwSocket& socket);
// The machine's host name.
std::string KwSHostName();
