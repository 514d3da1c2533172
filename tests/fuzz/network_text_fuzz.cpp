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
        socket.input = buffer;
        socket.peer_closed = closed;
        // A socket without a descriptor counts as ended; the open one has one, which the chunk
        // taker never reads from.
        socket.descriptor = closed ? -1 : 0;
        KwSocketReadRequest request{form != 1, form == 0 ? terminator : "", uint32_t(length)};
        std::string chunk;
        bool eof = false;
        if (KwSSocketTakeChunk(socket, request, chunk, eof)) {
            // The chunk is the head of the buffer (less the return of each CR LF line end).
            FuzzRequire(socket.input.size() <= buffer.size() &&
                        buffer.compare(buffer.size() - socket.input.size(), std::string::npos,
                                       socket.input) == 0);
            std::string head = buffer.substr(0, buffer.size() - socket.input.size());
            std::string expected;
            for (size_t i = 0; i < head.size(); i++)
                if (!(form == 0 && terminator == "\n" && head[i] == '\r' &&
                      i + 1 < head.size() && head[i + 1] == '\n'))
                    expected += head[i];
            FuzzRequire(expected == chunk);
            FuzzRequire(!eof || closed);
        } else {
            FuzzRequire(socket.input == buffer && !eof);
        }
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
