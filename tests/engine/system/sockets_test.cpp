// Socket names and ports, what a read takes from a socket's buffer, and the buffer's bound; the
// table's events over real loopback connections and datagrams, the same on every host.
#include "system/sockets.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "memory-internal.h"
#include "system/host-names.h"
#include "system/socket-calls.h"
#include "system/socket-headers.h"
#include "system/utf8-strings.h"
#include "system/wake-event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Waits up to two seconds for the descriptor to be ready as wanted.
bool WaitFor(int descriptor, uint8_t wanted) {
    KwNetWaitEntry entry{descriptor, wanted, 0};
    return KwSNetWait(&entry, 1, nullptr, 0, 2000) && (entry.ready & wanted) != 0;
}

// The loopback address of a socket bound to any address: where a peer on this machine reaches it.
sockaddr_in LoopbackAddressOf(int descriptor) {
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    EXPECT_EQ(getsockname(descriptor, reinterpret_cast<sockaddr*>(&bound), &size), 0);
    bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return bound;
}

// The two ends of a TCP connection over the loopback, both non-blocking.
void ConnectedPair(int r_ends[2]) {
    int listener = KwSNetCreate(false);
    ASSERT_GE(listener, 0);
    ASSERT_TRUE(KwSNetBindPort(listener, 0, false));
    sockaddr_in address = LoopbackAddressOf(listener);
    r_ends[0] = KwSNetCreate(false);
    ASSERT_GE(r_ends[0], 0);
    ASSERT_TRUE(::connect(r_ends[0], reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ||
                KwSNetLastError().failure == KwNetFailure::kWouldBlock);
    ASSERT_TRUE(WaitFor(listener, kKwNetReadable));
    sockaddr_in peer{};
    r_ends[1] = KwSNetAccept(listener, peer);
    KwSNetClose(listener);
    ASSERT_GE(r_ends[1], 0);
    ASSERT_TRUE(WaitFor(r_ends[0], kKwNetWritable));
}

// Sends all the bytes (a loopback connection takes this few at once).
void SendAll(int descriptor, const std::string& bytes) {
    ASSERT_EQ(KwSNetSend(descriptor, bytes.data(), bytes.size(), nullptr), int64_t(bytes.size()));
}

// What arrives within two seconds, up to the size.
std::string ReceiveSome(int descriptor, size_t size) {
    std::string bytes(size, '\0');
    int64_t got = WaitFor(descriptor, kKwNetReadable)
                      ? KwSNetReceive(descriptor, bytes.data(), bytes.size())
                      : -1;
    bytes.resize(got > 0 ? size_t(got) : 0);
    return bytes;
}

// The bytes of a chunk read, which is released; "" for none.
std::string Bytes(KwDataRef& x_data) {
    if (x_data == nullptr)
        return "";
    std::string bytes(reinterpret_cast<const char*>(KwDataGetBytePtr(x_data)),
                      KwDataGetLength(x_data));
    KwValueRelease(x_data);
    x_data = nullptr;
    return bytes;
}

TEST(SocketNames, PortsFromNumbersAndServiceNames) {
    struct Case {
        const char* name;
        bool parses;
        const char* host;
        uint16_t port;
    } cases[] = {
        {"example.org", true, "example.org", 80},
        {"h:http", true, "h", 80},
        {"h:ssh", true, "h", 22},
        {"h:echo", true, "h", 7}, // the first of the two echo rows
        {"h:8080|a|b", true, "h", 8080},
        {"h:65535", true, "h", 65535},
        {"h:HTTP", false, "", 0},  // service names are case-sensitive
        {"h:99999", false, "", 0}, // no wrap-round onto another port
        {"h:", false, "", 0},
        {"h:12ab", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host, error;
        uint16_t port = 0;
        bool parsed = KwSSocketNameParse(c.name, host, port, error);
        EXPECT_EQ(parsed, c.parses) << c.name;
        if (c.parses) {
            EXPECT_EQ(host, c.host) << c.name;
            EXPECT_EQ(port, c.port) << c.name;
        } else {
            EXPECT_EQ(error, "not a valid port") << c.name;
        }
    }
}

TEST(SocketReads, ChunksTakenFromTheBuffer) {
    struct Case {
        const char* buffered;
        bool closed;
        KwSocketReadRequest request;
        bool complete;
        const char* chunk;
        const char* left;
        bool eof;
    } cases[] = {
        {"abc\r\ndef", false, {true, "\n", 0}, true, "abc\n", "def", false},
        {"a,b,c", false, {true, ",", 0}, true, "a,", "b,c", false},
        {"", false, {true, "", 0}, true, "", "", false},
        {"xy", false, {true, "", 0}, true, "xy", "", false},
        {"abcd", false, {false, "", 10}, false, "", "abcd", false},
        {"abcd", true, {false, "", 10}, true, "abcd", "", true},
        {"abcdef", false, {false, "", 4}, true, "abcd", "ef", false},
        {"", false, {false, "", 0}, false, "", "", false},
        {"q", false, {false, "", 0}, true, "q", "", false},
        {"abc", false, {true, "\x04", 0}, false, "", "abc", false},
        {"abc", true, {true, "\x04", 0}, true, "abc", "", true},
        {"abc", true, {true, "zz", 0}, true, "abc", "", true},
    };
    for (const Case& c : cases) {
        KwSocket socket;
        ASSERT_TRUE(socket.input.append(c.buffered));
        socket.peer_closed = c.closed;
        socket.descriptor = 99; // not read: the buffer and the flags decide
        KwDataRef chunk = nullptr;
        bool eof = false;
        EXPECT_EQ(KwSSocketTakeChunk(socket, c.request, chunk, eof), c.complete) << c.buffered;
        EXPECT_EQ(Bytes(chunk), c.chunk) << c.buffered;
        EXPECT_EQ(socket.input.view(), c.left) << c.buffered;
        EXPECT_EQ(eof, c.eof) << c.buffered;
        socket.descriptor = -1;
    }
}

TEST(SocketReads, AFailedSocketDoesNotEndAReadAsEof) {
    KwSocket socket;
    ASSERT_TRUE(socket.input.append("ab"));
    socket.error = "Error 104 reading socket";
    KwDataRef chunk = nullptr;
    bool eof = false;
    EXPECT_FALSE(KwSSocketTakeChunk(socket, {false, "", 10}, chunk, eof));
}

// A read by terminator that waits goes on searching where it stopped: a terminator split between
// two arrivals, and a count of lines whose first came before the rest, are still found.
TEST(SocketReads, TerminatorsSplitAcrossArrivals) {
    struct Case {
        KwSocketReadRequest request;
        const char* first;
        const char* second;
        const char* chunk;
        const char* left;
    } cases[] = {
        {{true, "\r\n", 0}, "abc\r", "\ndef", "abc\r\n", "def"},
        {{true, "END", 0}, "xxEN", "Dyy", "xxEND", "yy"},
        {{true, "\n", 2}, "one\ntw", "o\nthree\n", "one\ntwo\n", "three\n"},
        {{true, ",", 3}, "a,b", "b,c,d", "a,bb,c,", "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        KwSocket socket;
        socket.descriptor = 99; // not read: the buffer decides
        KwSocketReadProgress progress;
        KwDataRef chunk = nullptr;
        bool eof = false;
        ASSERT_TRUE(socket.input.append(c.first));
        EXPECT_FALSE(KwSSocketTakeChunk(socket, c.request, chunk, eof, &progress));
        ASSERT_TRUE(socket.input.append(c.second));
        EXPECT_TRUE(KwSSocketTakeChunk(socket, c.request, chunk, eof, &progress));
        EXPECT_EQ(Bytes(chunk), c.chunk);
        EXPECT_EQ(socket.input.view(), c.left);
        socket.descriptor = -1;
    }
}

// Bytes taken from the front in pieces of every size, received at the end meanwhile, come out
// in the order they went in: the rest is kept in place, moved to the front or carried into a
// larger block, and a read of everything hands the block on.
TEST(SocketBuffers, PiecesComeOutInOrder) {
    KwSocketInput input;
    std::string model;
    uint32_t state = 12345;
    auto next = [&state](uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    size_t written = 0;
    for (int round = 0; round < 400; round++) {
        std::string piece(next(3) == 0 ? next(200000) : next(5000), '\0');
        for (char& byte : piece)
            byte = char('a' + written++ % 26);
        ASSERT_TRUE(input.append(piece));
        model += piece;
        // Sometimes everything, else a part of what is there.
        size_t count = next(4) == 0 ? model.size() : next(uint32_t(model.size()) + 1);
        KwDataRef chunk = nullptr;
        ASSERT_TRUE(input.take(count, false, chunk));
        ASSERT_EQ(Bytes(chunk), model.substr(0, count)) << "round " << round;
        model.erase(0, count);
        ASSERT_EQ(input.view(), model) << "round " << round;
    }
}

// A line read that runs out of memory leaves its lines at the front of the buffer as they would
// have come (their returns taken out) and what follows right behind them, whether they filled
// the buffer or not.
TEST(SocketBuffers, ALineReadThatRunsOutOfMemoryLosesNoLine) {
    for (std::string_view rest : {"", "cd\r\n"}) {
        for (uint32_t n = 1;; n++) {
            SCOPED_TRACE(n);
            KwSocketInput input;
            ASSERT_TRUE(input.append(std::string("ab\r\n\r\n") + std::string(rest)));
            KwDataRef chunk = nullptr;
            KwMemoryFailAllocation(n);
            bool taken = input.take(6, true, chunk);
            bool failed = KwMemoryDisarmFailure();
            if (!taken) {
                EXPECT_TRUE(failed);
                ASSERT_EQ(input.view(), std::string("ab\n\n") + std::string(rest));
                ASSERT_TRUE(input.take(4, true, chunk));
            }
            EXPECT_EQ(Bytes(chunk), "ab\n\n");
            KwValueRelease(chunk);
            EXPECT_EQ(input.view(), rest);
            if (!failed)
                break;
        }
    }
}

// A peer that sends more than the cap fails the socket instead of growing its buffer.
TEST(SocketBuffers, APeerThatFloodsIsRefused) {
    int pair[2];
    ASSERT_NO_FATAL_FAILURE(ConnectedPair(pair));
    size_t saved = KwSocketInputCap;
    KwSocketInputCap = 1000;
    KwSocket socket;
    socket.descriptor = pair[0];
    std::string bytes(600, 'x');
    SendAll(pair[1], bytes);
    for (int i = 0; i < 20 && socket.input.size() < 600 && WaitFor(pair[0], kKwNetReadable); i++)
        KwSSocketPoll(socket);
    EXPECT_EQ(socket.input.size(), 600u);
    EXPECT_TRUE(socket.error.empty());
    SendAll(pair[1], bytes);
    for (int i = 0; i < 20 && socket.error.empty() && WaitFor(pair[0], kKwNetReadable); i++)
        KwSSocketPoll(socket);
    EXPECT_EQ(socket.error, "input buffer is full");
    EXPECT_LE(socket.input.size(), 1000u);
    KwSNetClose(pair[1]);
    KwSSocketClose(socket);
    KwSocketInputCap = saved;
}

} // namespace

// --- the table's events, with the messages to owners caught instead of queued ---

namespace {

struct Caught {
    std::string message;
    std::vector<std::string> values;
};
std::vector<Caught> Kwcaught;

void Catch(KwObject*, KwNameRef name, const KwValueRef* values, uint32_t count) {
    Caught caught;
    KwSystemCString message(KwNameGetString(name));
    caught.message = message.c_str();
    for (uint32_t i = 0; i < count; i++) {
        if (KwValueGetTypeCode(values[i]) == kKwValueTypeCodeData) {
            auto data = reinterpret_cast<KwDataRef>(values[i]);
            caught.values.emplace_back(reinterpret_cast<const char*>(KwDataGetBytePtr(data)),
                                       KwDataGetLength(data));
        } else {
            KwSystemCString text(reinterpret_cast<KwStringRef>(values[i]));
            caught.values.emplace_back(text.c_str());
        }
    }
    Kwcaught.push_back(caught);
}

// An owner the sockets only pass on: nothing reads it here.
KwObject* const kOwner = reinterpret_cast<KwObject*>(uintptr_t(0x10));

class SocketEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = Kwdisplayservices;
        Kwdisplayservices.addMessageWithValues = Catch;
        Kwdisplayservices.wait = nullptr;
        Kwsockettimeout = 10;
        Kwcaught.clear();
    }
    void TearDown() override {
        while (!KwOpenSockets.empty())
            KwSocketsRemove(0);
        Kwdisplayservices = saved_;
        Kwsockettimeout = 10;
        KwSocketPeerCap = 1024;
    }
    // A socket over one end of a connected pair, in the table.
    KwSocket* pairSocket(int& r_other) {
        int pair[2] = {-1, -1};
        ConnectedPair(pair);
        auto* socket = new KwSocket;
        socket->name = "peer:1";
        socket->descriptor = pair[0];
        socket->connected = true;
        socket->owner = kOwner;
        KwOpenSockets.push_back(socket);
        r_other = pair[1];
        return socket;
    }
    static KwNameRef Name(const char* text) {
        KwNameRef name;
        EXPECT_TRUE(KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text),
                                                uindex_t(strlen(text)), name));
        return name;
    }
    KwDisplayServices saved_;
};

TEST_F(SocketEvents, APendingReadTimesOutAgainEachPeriod) {
    int other;
    KwSocket* socket = pairSocket(other);
    Kwsockettimeout = 0.05;
    KwNameRef message = Name("gotLine");
    KwDataRef data = nullptr;
    std::string error;
    bool eof;
    ASSERT_TRUE(KwSSocketRead(*socket, {true, "\n", 0}, kOwner, message, data, eof, error));
    double next = 1e18;
    for (int round = 0; round < 2; round++) {
        KwSocketsPoll(0.08, -1);
        KwSocketsHandleTimeouts(1000, next);
    }
    ASSERT_EQ(Kwcaught.size(), 2u);
    EXPECT_EQ(Kwcaught[0].message, "socketTimeout");
    EXPECT_EQ(Kwcaught[1].values, std::vector<std::string>{"peer:1"});
    EXPECT_LT(next, 1001.0); // the wait wakes for the renewed deadline
    // Bytes that complete the read go to its message, and the peer's end follows them.
    SendAll(other, "ab\r\ncd");
    KwSNetClose(other);
    KwSocketsPoll(0.5, -1);
    ASSERT_GE(Kwcaught.size(), 3u);
    EXPECT_EQ(Kwcaught[2].message, "gotLine");
    EXPECT_EQ(Kwcaught[2].values, (std::vector<std::string>{"peer:1", "ab\n"}));
    KwValueRelease(message);
}

TEST_F(SocketEvents, ClosingWithAQueuedWriteSendsItAndTellsNobody) {
    int other;
    KwSocket* socket = pairSocket(other);
    socket->connected = false; // the first writable event makes the connection
    KwNameRef done = Name("written");
    std::string error;
    ASSERT_TRUE(KwSSocketWrite(*socket, "bye", kOwner, done, error));
    KwSSocketCloseByScript(*socket);
    EXPECT_GE(socket->descriptor, 0); // held open for the write
    KwSocketsPoll(0.5, -1);
    EXPECT_LT(socket->descriptor, 0);
    EXPECT_EQ(ReceiveSome(other, 8), "bye");
    ASSERT_EQ(Kwcaught.size(), 1u);
    EXPECT_EQ(Kwcaught[0].message, "written");
    double next = 0;
    KwSocketsHandleTimeouts(0, next);
    EXPECT_TRUE(KwOpenSockets.empty()); // the scan removes what is done
    KwSNetClose(other);
    KwValueRelease(done);
}

TEST_F(SocketEvents, DatagramPeerEntriesAreBoundedAndAnswerTheirSender) {
    std::string error;
    KwNameRef message = Name("gotDatagram");
    KwSocket* listener = KwSSocketAccept(0, true, kOwner, message, error);
    ASSERT_NE(listener, nullptr) << error;
    sockaddr_in bound = LoopbackAddressOf(listener->descriptor);
    KwSocketPeerCap = 1;
    int senders[2];
    for (int& sender : senders) {
        sender = KwSNetCreate(true);
        ASSERT_EQ(KwSNetSend(sender, "hi", 2, &bound), 2);
    }
    for (int i = 0; i < 4 && Kwcaught.size() < 1; i++)
        KwSocketsPoll(0.2, -1);
    KwSocketsPoll(0.1, -1);
    // The first sender has an entry and its message; the second, past the cap, is dropped.
    ASSERT_EQ(Kwcaught.size(), 1u);
    EXPECT_EQ(Kwcaught[0].values[1], "hi");
    EXPECT_EQ(listener->peer_entries, 1u);
    uint32_t index;
    ASSERT_TRUE(KwSocketsFind(Kwcaught[0].values[0], index));
    ASSERT_TRUE(KwSSocketWrite(*KwOpenSockets[index], "back", kOwner, nullptr, error)) << error;
    EXPECT_EQ(ReceiveSome(senders[0], 8), "back");
    for (int sender : senders)
        KwSNetClose(sender);
    KwValueRelease(message);
}

TEST_F(SocketEvents, AcceptedConnectionsCarryBytesBothWays) {
    std::string error;
    KwNameRef accepted = Name("accepted");
    KwSocket* listener = KwSSocketAccept(0, false, kOwner, accepted, error);
    ASSERT_NE(listener, nullptr) << error;
    std::string port = std::to_string(ntohs(LoopbackAddressOf(listener->descriptor).sin_port));
    // A blocking open: the table's poll accepts the connection meanwhile.
    KwSocket* client =
        KwSSocketOpen("127.0.0.1:" + port, false, kOwner, nullptr, KwSSocketClock() + 5, error);
    ASSERT_NE(client, nullptr) << error;
    for (int i = 0; i < 20 && Kwcaught.empty(); i++)
        KwSocketsPoll(0.1, -1);
    ASSERT_EQ(Kwcaught.size(), 1u);
    EXPECT_EQ(Kwcaught[0].message, "accepted");
    ASSERT_EQ(Kwcaught[0].values.size(), 2u);
    EXPECT_EQ(Kwcaught[0].values[0].rfind("127.0.0.1:", 0), 0u) << Kwcaught[0].values[0];
    EXPECT_EQ(Kwcaught[0].values[1], listener->name);
    uint32_t index;
    ASSERT_TRUE(KwSocketsFind(Kwcaught[0].values[0], index));
    KwSocket* server = KwOpenSockets[index];
    EXPECT_EQ(KwSSocketHostAddress(*client), "127.0.0.1");
    EXPECT_EQ(KwSSocketPeerAddress(*server), "127.0.0.1");

    // Blocking writes and reads, each waiting through the table's poll.
    KwDataRef data = nullptr;
    bool eof = false;
    ASSERT_TRUE(KwSSocketWrite(*client, "ping\r\nrest", kOwner, nullptr, error)) << error;
    ASSERT_TRUE(KwSSocketRead(*server, {true, "\n", 0}, kOwner, nullptr, data, eof, error))
        << error;
    EXPECT_EQ(Bytes(data), "ping\n");
    ASSERT_TRUE(KwSSocketWrite(*server, "pong!", kOwner, nullptr, error)) << error;
    ASSERT_TRUE(KwSSocketRead(*client, {false, "", 5}, kOwner, nullptr, data, eof, error)) << error;
    EXPECT_EQ(Bytes(data), "pong!");
    // The peer's close ends a read by count with what came before it.
    ASSERT_TRUE(KwSSocketWrite(*server, "tail", kOwner, nullptr, error)) << error;
    KwSSocketCloseByScript(*server);
    ASSERT_TRUE(KwSSocketRead(*client, {false, "", 10}, kOwner, nullptr, data, eof, error))
        << error;
    EXPECT_EQ(Bytes(data), "tail");
    EXPECT_TRUE(eof);
    KwValueRelease(accepted);
}

// A block larger than any one receive, sent while the reads wait: a part of it read first, then
// the rest up to its terminator, each whole and in order.
TEST_F(SocketEvents, ALargeBlockIsReadInPartsInOrder) {
    int other;
    KwSocket* socket = pairSocket(other);
    std::string block(300000, '\0');
    for (size_t i = 0; i < block.size(); i++)
        block[i] = char('a' + i % 26);
    block.back() = '\n';
    // The sender only sends and sleeps: the wait's calls are the reading thread's alone.
    std::thread sender([&] {
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (size_t sent = 0; sent < block.size() && std::chrono::steady_clock::now() < give_up;) {
            int64_t count = KwSNetSend(other, block.data() + sent, block.size() - sent, nullptr);
            if (count > 0)
                sent += size_t(count);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    KwDataRef data = nullptr;
    bool eof = false;
    std::string error;
    EXPECT_TRUE(KwSSocketRead(*socket, {false, "", 1000}, kOwner, nullptr, data, eof, error))
        << error;
    EXPECT_EQ(Bytes(data), block.substr(0, 1000));
    EXPECT_TRUE(KwSSocketRead(*socket, {true, "\n", 0}, kOwner, nullptr, data, eof, error))
        << error;
    sender.join();
    std::string rest = Bytes(data);
    EXPECT_EQ(rest.size(), block.size() - 1000);
    EXPECT_TRUE(rest == block.substr(1000)); // not printed: 299,000 bytes
    EXPECT_TRUE(socket->input.empty());
    KwSNetClose(other);
}

TEST_F(SocketEvents, BlockingOperationsFailWithTheirTexts) {
    // A port bound but not listening refuses connections, and no one else can take it meanwhile.
    int bound = KwSNetCreate(false);
    ASSERT_TRUE(KwSNetBindPort(bound, 0, true));
    std::string port = std::to_string(ntohs(LoopbackAddressOf(bound).sin_port));
    std::string error;
    EXPECT_EQ(KwSSocketOpen("127.0.0.1:" + port, false, kOwner, nullptr, KwSSocketClock() + 10,
                            error),
              nullptr);
    EXPECT_EQ(error, "can't connect to host");
    KwSNetClose(bound);
    EXPECT_TRUE(KwOpenSockets.empty());

    // A line that never comes.
    int other;
    KwSocket* socket = pairSocket(other);
    Kwsockettimeout = 0.2;
    KwDataRef data = nullptr;
    bool eof = false;
    error.clear();
    EXPECT_FALSE(KwSSocketRead(*socket, {true, "\n", 0}, kOwner, nullptr, data, eof, error));
    EXPECT_EQ(error, "timeout");
    EXPECT_TRUE(socket->reads.empty());
    // A write to a peer that has gone fails with the system's error once the system knows.
    KwSNetClose(other);
    std::string bytes(1 << 16, 'x');
    bool failed = false;
    for (int i = 0; i < 50 && !failed; i++)
        failed = !KwSSocketWrite(*socket, bytes, kOwner, nullptr, error);
    EXPECT_TRUE(failed);
    EXPECT_EQ(error.rfind("Error ", 0), 0u) << error;
}

TEST_F(SocketEvents, DatagramsOpenedByNameReachTheirListener) {
    std::string error;
    KwNameRef message = Name("gotDatagram");
    KwSocket* listener = KwSSocketAccept(0, true, kOwner, message, error);
    ASSERT_NE(listener, nullptr) << error;
    std::string port = std::to_string(ntohs(LoopbackAddressOf(listener->descriptor).sin_port));
    KwSocket* sender =
        KwSSocketOpen("127.0.0.1:" + port, true, kOwner, nullptr, KwSSocketClock() + 5, error);
    ASSERT_NE(sender, nullptr) << error;
    EXPECT_TRUE(sender->connected);
    // The sender's own datagrams come to a message the script reads them with.
    KwNameRef reply = Name("gotReply");
    KwDataRef data = nullptr;
    bool eof = false;
    ASSERT_TRUE(KwSSocketRead(*sender, {false, "", 0}, kOwner, reply, data, eof, error));
    ASSERT_TRUE(KwSSocketWrite(*sender, "hello", kOwner, nullptr, error)) << error;
    for (int i = 0; i < 20 && Kwcaught.empty(); i++)
        KwSocketsPoll(0.1, -1);
    ASSERT_EQ(Kwcaught.size(), 1u);
    EXPECT_EQ(Kwcaught[0].message, "gotDatagram");
    ASSERT_EQ(Kwcaught[0].values.size(), 3u);
    EXPECT_EQ(Kwcaught[0].values[1], "hello");
    EXPECT_EQ(Kwcaught[0].values[2], listener->name);
    // The listener answers through the sender's peer entry.
    uint32_t index;
    ASSERT_TRUE(KwSocketsFind(Kwcaught[0].values[0], index));
    ASSERT_TRUE(KwSSocketWrite(*KwOpenSockets[index], "echo", kOwner, nullptr, error)) << error;
    for (int i = 0; i < 20 && Kwcaught.size() < 2; i++)
        KwSocketsPoll(0.1, -1);
    ASSERT_EQ(Kwcaught.size(), 2u);
    EXPECT_EQ(Kwcaught[1].message, "gotReply");
    EXPECT_EQ(Kwcaught[1].values,
              (std::vector<std::string>{"127.0.0.1:" + port, "echo", sender->name}));
    KwValueRelease(reply);
    KwValueRelease(message);
}

// The engine's wait sleeps in the table's poll: another thread's wake event must end it.
TEST(SocketWait, AWakeEventSetElsewhereEndsTheWait) {
    KwWakeEvent wake;
    ASSERT_TRUE(wake.open());
    std::thread setter([&wake] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        wake.set();
    });
    EXPECT_TRUE(KwSocketsPoll(30, wake.waitable()));
    setter.join();
    wake.drain();
    EXPECT_FALSE(KwSocketsPoll(0, wake.waitable()));
    wake.close();
}

#ifdef _WIN32
// A display connection sleeps in the same wait: a message for the thread's windows ends it.
TEST(SocketWait, AThreadMessageEndsTheWait) {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); // the thread's message queue
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0));
    EXPECT_TRUE(KwSocketsPoll(30, -1));
    EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_FALSE(KwSocketsPoll(0, -1));
}
#endif

TEST(HostNames, TheMachineAndItsLoopback) {
    EXPECT_FALSE(KwSHostName().empty());
    std::string address;
    ASSERT_TRUE(KwSDnsResolve("127.0.0.1:80", address));
    EXPECT_EQ(address, "127.0.0.1");
    std::string error;
    std::string list = KwSHostNameToAddress("localhost|ignored", nullptr, nullptr, error);
    EXPECT_NE(list.find("127.0.0.1"), std::string::npos) << list << error;
    // Every interface line is an IPv4 address; here the loopback is among them (Windows lists
    // adapters, which leave the loopback out).
    std::string interfaces = KwSListNetworkInterfaces();
    size_t start = 0;
    while (start < interfaces.size()) {
        size_t end = interfaces.find('\n', start);
        std::string line = interfaces.substr(start, end - start);
        in_addr parsed{};
        EXPECT_EQ(inet_pton(AF_INET, line.c_str(), &parsed), 1) << line;
        start = end == std::string::npos ? interfaces.size() : end + 1;
    }
#ifndef _WIN32
    EXPECT_NE(interfaces.find("127.0.0.1"), std::string::npos) << interfaces;
#endif
    std::string mine = KwSMyAddress();
    EXPECT_NE(mine.rfind("127.", 0), 0u) << mine; // never the loopback
}

} // namespace
