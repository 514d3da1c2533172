// Socket names and ports, what a read takes from a socket's buffer, and the buffer's bound.
#include "system/sockets.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "system/utf8-strings.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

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
        socket.input = c.buffered;
        socket.peer_closed = c.closed;
        socket.descriptor = 99; // not read: the buffer and the flags decide
        std::string chunk;
        bool eof = false;
        EXPECT_EQ(KwSSocketTakeChunk(socket, c.request, chunk, eof), c.complete) << c.buffered;
        EXPECT_EQ(chunk, c.chunk) << c.buffered;
        EXPECT_EQ(socket.input, c.left) << c.buffered;
        EXPECT_EQ(eof, c.eof) << c.buffered;
        socket.descriptor = -1;
    }
}

TEST(SocketReads, AFailedSocketDoesNotEndAReadAsEof) {
    KwSocket socket;
    socket.input = "ab";
    socket.error = "Error 104 reading socket";
    std::string chunk;
    bool eof = false;
    EXPECT_FALSE(KwSSocketTakeChunk(socket, {false, "", 10}, chunk, eof));
}

// A peer that sends more than the cap fails the socket instead of growing its buffer.
TEST(SocketBuffers, APeerThatFloodsIsRefused) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
    size_t saved = KwSocketInputCap;
    KwSocketInputCap = 1000;
    KwSocket socket;
    socket.descriptor = pair[0];
    std::string bytes(600, 'x');
    ASSERT_EQ(write(pair[1], bytes.data(), bytes.size()), 600);
    KwSSocketPoll(socket);
    EXPECT_EQ(socket.input.size(), 600u);
    EXPECT_TRUE(socket.error.empty());
    ASSERT_EQ(write(pair[1], bytes.data(), bytes.size()), 600);
    KwSSocketPoll(socket);
    EXPECT_EQ(socket.error, "input buffer is full");
    EXPECT_LE(socket.input.size(), 1000u);
    close(pair[1]);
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
        int pair[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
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
    std::string data, error;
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
    ASSERT_EQ(write(other, "ab\r\ncd", 6), 6);
    close(other);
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
    char got[8] = "";
    EXPECT_EQ(read(other, got, sizeof got), 3);
    ASSERT_EQ(Kwcaught.size(), 1u);
    EXPECT_EQ(Kwcaught[0].message, "written");
    double next = 0;
    KwSocketsHandleTimeouts(0, next);
    EXPECT_TRUE(KwOpenSockets.empty()); // the scan removes what is done
    close(other);
    KwValueRelease(done);
}

TEST_F(SocketEvents, DatagramPeerEntriesAreBoundedAndAnswerTheirSender) {
    std::string error;
    KwNameRef message = Name("gotDatagram");
    KwSocket* listener = KwSSocketAccept(0, true, kOwner, message, error);
    ASSERT_NE(listener, nullptr) << error;
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    ASSERT_EQ(getsockname(listener->descriptor, reinterpret_cast<sockaddr*>(&bound), &size), 0);
    bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    KwSocketPeerCap = 1;
    int senders[2];
    for (int& sender : senders) {
        sender = ::socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_EQ(sendto(sender, "hi", 2, 0, reinterpret_cast<sockaddr*>(&bound), sizeof bound), 2);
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
    char got[8] = "";
    EXPECT_EQ(recv(senders[0], got, sizeof got, 0), 4);
    for (int sender : senders)
        close(sender);
    KwValueRelease(message);
}

} // namespace
