// Socket names and ports, what a read takes from a socket's buffer, and the buffer's bound.
#include "system/sockets.h"

#include <gtest/gtest.h>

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
