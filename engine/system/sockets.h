// The table of open sockets: TCP connections and listeners and UDP endpoints that scripts open by
// name, with their input buffers, their queued reads and writes, their time-outs and the messages
// they send to the objects that own them.
#pragma once

#include "foundation.h"
#include "system/socket-input.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class KwObject;
class KwSocketTransport;
struct sockaddr;

// A socket name: host[:port][|rest]. Only the part before the first "|" names the address; the
// port is a decimal number or a service name, 80 when there is no ":". False, with r_error "not
// a valid port", for a port that is neither.
bool KwSSocketNameParse(const std::string& name, std::string& r_host, uint16_t& r_port,
                        std::string& r_error);
// The port of a service name (an exact, case-sensitive match), or false.
bool KwSServicePort(const std::string& service, uint16_t& r_port);

// What a read asks: everything buffered (an empty terminator), bytes up to and including a
// terminator, or a count of bytes (the terminator absent; 0: whatever is there).
struct KwSocketReadRequest {
    bool has_terminator;
    std::string terminator;
    uint32_t count;
};

// How far a read by terminator has looked through the buffer: bytes that come later are searched
// from there, not from the front again, so a long wait for a terminator costs each byte once.
struct KwSocketReadProgress {
    uint32_t found = 0; // terminators found so far (a read of lines, items or words counts several)
    size_t resume = 0;  // where the search goes on
};

// A queued read. The owner gets the message with the socket's name and the data; a blocking read
// has no message and takes its chunk itself.
struct KwSocketRead {
    KwSocketReadRequest request;
    KwSocketReadProgress progress; // the oldest read's: only it is ever looked for
    double deadline; // renewed whenever bytes arrive
    KwObject* owner;
    KwNameRef message; // held, or null
    uint64_t serial;   // how a blocking reader finds its own request again
};

// A queued write: the bytes, how many have gone, and the message that tells its owner it is done.
struct KwSocketWrite {
    std::string data;
    size_t written;
    double deadline; // renewed after each partial write
    KwObject* owner;
    KwNameRef message; // held, or null
    uint64_t serial;   // how a blocking writer finds its own request again
};

// How far the name of a socket opened with a message has come.
enum class KwSocketResolve : uint8_t { kNone, kResolving, kConnecting, kCancelled, kFailed };

struct KwSocket {
    KwSocket() = default;
    KwSocket(const KwSocket&) = delete;
    KwSocket& operator=(const KwSocket&) = delete;
    // Drops the message names the socket and its requests hold, and closes the descriptor.
    ~KwSocket();

    // host:port as the script named it; the port for a listener; address:number for an accepted
    // connection; address:port of the sender for a datagram peer entry.
    std::string name;
    int descriptor = -1;
    bool datagram = false;
    bool listener = false;
    bool closing = false;       // the script closed it; it goes once its writes are done
    bool waiting = false;       // a blocking read or write runs on it: no messages meanwhile
    bool connected = false;     // the connection is made (a datagram socket is from the start)
    bool shares_handle = false; // a datagram peer entry: its listener's descriptor, never closed
    bool peer_closed = false;   // the peer ended the stream (no error)
    bool activity = false;      // something happened since the last poll looked
    KwSocketResolve resolve = KwSocketResolve::kNone;
    // The object that gets the socket's messages (null when it has gone), and the connect, accept
    // or datagram message (held, or null).
    KwObject* owner = nullptr;
    KwNameRef message = nullptr;
    std::deque<KwSocketRead> reads;
    std::deque<KwSocketWrite> writes;
    std::string error; // the reason the socket failed, or empty
    KwSocketInput input; // bytes received and not yet read
    double connect_deadline = 0;
    uint32_t peer_entries = 0; // a datagram listener's peer entries in the table
    KwSocket* peer_listener = nullptr; // a peer entry's listener
    // Owned; once the socket is secured its bytes go through it (system/socket-transport.h).
    KwSocketTransport* transport = nullptr;
};

// Owned; in the order they were opened. Names compare without case.
extern std::vector<KwSocket*> KwOpenSockets;

// The most bytes one socket buffers: a peer that sends more than the script reads makes the
// socket fail with "input buffer is full" instead of exhausting memory.
extern size_t KwSocketInputCap;
// The most peer entries one datagram listener makes: datagrams from further new senders are
// dropped, so that a flood of forged senders cannot fill the table.
extern uint32_t KwSocketPeerCap;

// Runs the time-out scan, then finds the socket of that name that is not closing.
bool KwSocketsFind(const std::string& name, uint32_t& r_index);
// Removes and frees the row.
void KwSocketsRemove(uint32_t index);
// The sockets a script can still use, one per line, after the time-out scan.
std::string KwSocketsList();
// The rows of the table, closing ones too, and the look-ups whose message is still to come: the
// engine does not quit while one is left.
uint32_t KwSocketsCount();

// The clock of socket deadlines: seconds that only go forward.
double KwSSocketClock();

// Opens a connection (TCP, or a UDP socket bound to its peer) for the owner. Without a message
// the name is resolved and the connection made before it returns (the engine serving events
// meanwhile, until the deadline, a KwSSocketClock second); with one, both happen while the
// engine runs on, and the message follows with the socket's name once it is connected. The
// socket is added to the table. Null with r_error: "not a valid port", "can't resolve hostname",
// "can't create socket", "can't connect to host", "timeout", or "can't find a usable
// winsock.dll" where the system's socket library cannot be started.
KwSocket* KwSSocketOpen(const std::string& name, bool datagram, KwObject* owner,
                        KwNameRef message, double deadline, std::string& r_error);
// Listens on the port (TCP), or binds a datagram socket to it, for the owner: each connection
// accepted (datagram received) sends the message. The socket, named by the port, is added to the
// table. Null with r_error "can't create socket", "Error %d on socket" or the library's failure
// as for KwSSocketOpen.
KwSocket* KwSSocketAccept(uint16_t port, bool datagram, KwObject* owner, KwNameRef message,
                          std::string& r_error);

// Queues a read. With a message the data follows with it and r_data stays null. Without one the
// read blocks, the engine serving events meanwhile, until it is complete: true with the data (a
// new reference), or
// false with r_error "timeout", "eof" (the stream ended first), "interrupted" or the socket's
// error. A read that ended with the stream has r_eof. A datagram socket only records the message
// and the owner for the datagrams to come; a listener refuses ("can't read from this socket").
bool KwSSocketRead(KwSocket& socket, const KwSocketReadRequest& request, KwObject* owner,
                   KwNameRef message, KwDataRef& r_data, bool& r_eof, std::string& r_error);
// Queues a write; with a message it is sent to the owner once the bytes are gone, without one
// the write blocks as a read does. False with r_error "timeout", "socket closed", "interrupted",
// "error sending datagram" or the socket's error.
bool KwSSocketWrite(KwSocket& socket, std::string_view data, KwObject* owner, KwNameRef message,
                    std::string& r_error);
// The completion of a look-up for a socket opened with a message (a KwResolveCallback).
bool KwSSocketConnectWhenResolved(void* context, bool ok, bool is_last, const sockaddr* address,
                                  size_t length);
// Waits up to seconds, the engine serving events (or, without its wait, the sockets and the
// look-ups alone). True when the engine is quitting.
bool KwSWaitServingEvents(double seconds);
// The script's close: drops the queued reads and the buffer; the descriptor closes when the
// queued writes are done, without a message. The row goes at the next time-out scan.
void KwSSocketCloseByScript(KwSocket& socket);

// Takes what the system has for the socket without waiting: its bytes (up to the cap), the end of
// its stream, or its error.
void KwSSocketPoll(KwSocket& socket);
// The chunk of the buffer that completes the request, taken out of the buffer as a new data
// value, or false (with the socket's error "Out of memory" when the value could not be made). A
// read that ends because the stream closed takes all there is and sets r_eof. With a progress,
// the search for a terminator goes on from where the last call for the same request left it;
// without one it starts at the front.
bool KwSSocketTakeChunk(KwSocket& socket, const KwSocketReadRequest& request, KwDataRef& r_data,
                        bool& r_eof, KwSocketReadProgress* x_progress = nullptr);
// Writes what it can without waiting: the bytes written, or -1 with the socket's error set.
int64_t KwSSocketSend(KwSocket& socket, const char* bytes, size_t count);
// Closes the descriptor (a peer entry leaves its listener's alone) and drops the buffer.
void KwSSocketClose(KwSocket& socket);

// The engine's side of the sockets, run by its wait: waits up to timeout seconds for a socket, a
// finished name look-up or the extra descriptor, and handles what is ready (bytes read, writes
// sent, connections accepted, messages queued). True when something happened.
bool KwSocketsPoll(double timeout, int extra_descriptor);
// Sends "socketTimeout" to the owners of sockets whose connect, read or write deadline has
// passed (renewing those deadlines) and removes the rows that are done. r_next is lowered to the
// next deadline, on the clock of now (seconds since 1970, as the wait reads it).
void KwSocketsHandleTimeouts(double now, double& r_next);
// The object is dying: its sockets fail without messages, and nothing is sent to it any more.
void KwSocketsCloseForObject(KwObject* object);

// The numeric address of the socket's own end, and of its peer ("" when it cannot be read).
std::string KwSSocketHostAddress(const KwSocket& socket);
std::string KwSSocketPeerAddress(const KwSocket& socket);
