// Fuzz target: arbitrary bytes as what the network and scripts give the socket and URL code: a
// socket's input buffer read by a terminator (that many times) or a count, a URL, a socket name
// and an FTP proxy setting.
// First byte: the read form (0 until a terminator, 1 a count, 2 everything); second: the length
// of the terminator (or the count) taken from the bytes that follow; the rest is the buffer,
// also read as the URL and the socket name.
#include "exec/exec-network.h"
#include "exec/url-forms.h"
#include "fuzz-support.h"
#include "system/sockets.h"

#include <string>
#include <string_view>

namespace {

// The bytes in two arrivals, split after the first ones, with the search going on from where the
// first left it: the read completes at the same point, with the same chunk, as when they all came
// at once (whole: that chunk, or null).
bool SameInTwoArrivals(const std::string& buffer, size_t first, const KwSocketReadRequest& request,
                       KwDataRef whole) {
    KwSocket socket;
    socket.descriptor = 0; // open; the chunk taker never reads from it
    KwSocketReadProgress progress;
    KwDataRef chunk = nullptr;
    bool eof = false;
    FuzzRequire(socket.input.append(std::string_view(buffer).substr(0, first)));
    bool done = KwSSocketTakeChunk(socket, request, chunk, eof, &progress);
    if (!done) {
        FuzzRequire(socket.input.append(std::string_view(buffer).substr(first)));
        done = KwSSocketTakeChunk(socket, request, chunk, eof, &progress);
    }
    bool same = done == (whole != nullptr) && (!done || KwDataIsEqualTo(chunk, whole));
    if (chunk != nullptr)
        KwValueRelease(chunk);
    socket.descriptor = -1;
    return same;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartFoundation();
    if (size < 2)
        return 0;
    uint8_t form = data[0] % 3;
    size_t length = data[1];
    const char* rest = reinterpret_cast<const char*>(data + 2);
    size_t left = size - 2;
    std::string terminator(rest, length < left ? length : left);
    std::string buffer = form == 0 ? std::string(rest + terminator.size(), left - terminator.size())
                                   : std::string(rest, left);

    for (bool closed : {false, true}) {
        KwSocket socket;
        FuzzRequire(socket.input.append(buffer));
        socket.peer_closed = closed;
        // A socket without a descriptor counts as ended; the open one has one, which the chunk
        // taker never reads from.
        socket.descriptor = closed ? -1 : 0;
        KwSocketReadRequest request{form != 1, form == 0 ? terminator : "", uint32_t(length)};
        KwDataRef chunk = nullptr;
        bool eof = false;
        if (KwSSocketTakeChunk(socket, request, chunk, eof)) {
            std::string_view left_over = socket.input.view();
            // The chunk is the head of the buffer (less the return of each CR LF line end).
            FuzzRequire(left_over.size() <= buffer.size() &&
                        buffer.compare(buffer.size() - left_over.size(), std::string::npos,
                                       left_over) == 0);
            std::string head = buffer.substr(0, buffer.size() - left_over.size());
            std::string expected;
            for (size_t i = 0; i < head.size(); i++)
                if (!(form == 0 && terminator == "\n" && head[i] == '\r' &&
                      i + 1 < head.size() && head[i + 1] == '\n'))
                    expected += head[i];
            FuzzRequire(expected == std::string_view(reinterpret_cast<const char*>(
                                                         KwDataGetBytePtr(chunk)),
                                                     KwDataGetLength(chunk)));
            FuzzRequire(!eof || closed);
        } else {
            FuzzRequire(socket.input.view() == buffer && !eof);
        }
        // A terminator's search goes on across arrivals: split the bytes in two.
        if (!closed && form == 0 && !terminator.empty() && terminator != "\x04")
            FuzzRequire(SameInTwoArrivals(buffer, length * 7919 % (buffer.size() + 1), request,
                                          chunk));
        if (chunk != nullptr)
            KwValueRelease(chunk);
        socket.descriptor = -1; // not closed: it was never the socket's
    }

    // An FTP proxy setting: the host is the text before the first ":", and the port changes
    // only to 80 (no port part) or to a whole number up to 65535.
    std::string proxy_host;
    uint16_t proxy_port = 2121;
    KwNetworkParseFtpProxy(buffer.data(), buffer.size(), proxy_host, proxy_port);
    FuzzRequire(proxy_host == buffer.substr(0, buffer.find(':')));
    if (buffer.find(':') == std::string::npos)
        FuzzRequire(proxy_port == 80);

    std::string host, error;
    uint16_t port = 0;
    if (KwSSocketNameParse(buffer, host, port, error))
        FuzzRequire(host.find(':') == std::string::npos && host.find('|') == std::string::npos);
    else
        FuzzRequire(error == "not a valid port");

    KwStringRef url;
    FuzzRequire(KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(buffer.data()),
                                              uindex_t(buffer.size()), url));
    if (KwUrlIsWellFormed(url))
        FuzzRequire(KwStringGetLength(url) >= 2);
    for (bool minimum : {false, true}) {
        uindex_t start = 0;
        if (KwUrlLocalScheme(url, minimum, start) != KwUrlScheme::kOther)
            FuzzRequire(start <= KwStringGetLength(url) &&
                        (!minimum || start < KwStringGetLength(url)));
    }
    KwValueRelease(url);
    FuzzDropPendingError();
    return 0;
}
