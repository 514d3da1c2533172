// The system calls of sockets that differ between the hosts, one set for the socket table and
// the resolver (each host's file also answers the machine's interfaces of system/host-names.h): the BSD calls here, Winsock 2 on Windows. A descriptor is
// an int (a Winsock handle fits one in the 32-bit build), -1 when there is none; every socket
// made here is non-blocking and is not inherited by child processes.
#pragma once

#include <cstddef>
#include <cstdint>

struct sockaddr_in;

// Starts the system's socket library, once; false (and tried again at the next call) when it
// cannot be started. The system layer's start-up calls it, and so does every socket operation.
bool KwSNetStart();
// Stops it at the system layer's end.
void KwSNetStop();

// What the last failed socket call of this thread means to the socket code, with the system's
// own number for the error texts ("Error %d on socket").
enum class KwNetFailure : uint8_t {
    kWouldBlock,   // nothing can be done now (also a connection under way, an interrupted call)
    kNotConnected, // the connection is not made yet
    kRefused,      // a datagram sent earlier found no one listening
    kOther,
};
struct KwNetError {
    KwNetFailure failure;
    int number;
};
KwNetError KwSNetLastError();

// A TCP (or, for datagram, a UDP) IPv4 socket, or -1.
int KwSNetCreate(bool datagram);
void KwSNetClose(int descriptor);
// The next connection waiting on a listener, with its peer's address, or -1.
int KwSNetAccept(int listener, sockaddr_in& r_peer);
// Binds to any address on the port, and listens unless it is a datagram socket; false with the
// system's error left for KwSNetLastError. A listener may take the port again at once after an
// earlier one closed, but never a port another socket is bound to.
bool KwSNetBindPort(int descriptor, uint16_t port, bool datagram);
// Lets a datagram socket send to broadcast addresses.
void KwSNetAllowBroadcast(int descriptor);

// As recv and recvfrom: a count, 0 at the end of a stream, -1 on failure.
int64_t KwSNetReceive(int descriptor, char* buffer, size_t size);
int64_t KwSNetReceiveFrom(int descriptor, char* buffer, size_t size, sockaddr_in& r_sender);
// As send, or sendto when to is given; a peer that has gone never stops the process.
int64_t KwSNetSend(int descriptor, const char* bytes, size_t count, const sockaddr_in* to);
// The bytes waiting to be read (the size of the next datagram, on a datagram socket), or 0.
size_t KwSNetPendingBytes(int descriptor);
// The error a connection attempt or a failed socket left (0 for none).
int KwSNetPendingError(int descriptor);

// What a wait looks for on a socket and what it found.
enum : uint8_t {
    kKwNetReadable = 1,
    kKwNetWritable = 2,
    kKwNetHangUp = 4, // the peer ended the stream or the connection broke
    kKwNetFailed = 8,
};
struct KwNetWaitEntry {
    int descriptor;
    uint8_t wanted;
    uint8_t ready; // filled by the wait
};
// Waits up to milliseconds (0: only looks) until an entry is ready as it wants, or one of the
// wake events is set (the waitables of system/wake-event.h; -1 is skipped), or, on Windows, a
// message comes for the calling thread's windows. An entry's hang-up and failure are always
// reported. True when anything was ready, set or come.
bool KwSNetWait(KwNetWaitEntry* entries, size_t count, const int* wakers, size_t waker_count,
                int milliseconds);
