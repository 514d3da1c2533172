// The Network module's sockets over the system layer's table of open sockets.
#include "exec/exec-network.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "system/posix-strings.h"
#include "system/sockets.h"

#include <string>

namespace {

constexpr uint32_t kUnitItem = 9;
constexpr uint32_t kUnitLine = 10;
constexpr uint32_t kUnitWord = 16;
// How long a blocking read or write waits on its socket before it looks at the abort key.
constexpr double kWaitSlice = 0.25;

std::string NameText(KwNameRef name) {
    KwSystemCString text(KwNameGetString(name));
    return text ? text.c_str() : "";
}

KwSocket* FindOpen(KwExecContext& ctxt, KwNameRef name) {
    uint32_t index;
    if (KwSocketsFind(NameText(name), index))
        return KwOpenSockets[index];
    ctxt.setTheResultToCString("socket is not open");
    return nullptr;
}

bool Aborted() {
    return Kwdisplayservices.abortKeyPressed != nullptr && Kwdisplayservices.abortKeyPressed();
}

// Waits until the socket holds what the request asks. The time-out runs from the last bytes
// that came. False, with the result set, when it does not.
bool TakeWhenComplete(KwExecContext& ctxt, KwSocket& socket, const KwSocketReadRequest& request,
                      std::string& r_data, bool& r_eof) {
    double deadline = KwSSocketClock() + Kwsockettimeout;
    for (;;) {
        size_t before = socket.input.size();
        KwSSocketPoll(socket);
        if (socket.input.size() != before)
            deadline = KwSSocketClock() + Kwsockettimeout;
        if (KwSSocketTakeChunk(socket, request, r_data, r_eof)) {
            if (r_eof)
                ctxt.setTheResultToCString("eof");
            return true;
        }
        if (!socket.error.empty()) {
            ctxt.setTheResultToCString(socket.error.c_str());
            return false;
        }
        double left = deadline - KwSSocketClock();
        if (left <= 0) {
            ctxt.setTheResultToCString("timeout");
            return false;
        }
        if (Aborted()) {
            ctxt.setTheResultToCString("interrupted");
            return false;
        }
        KwSSocketWaitReady(socket, false, left < kWaitSlice ? left : kWaitSlice);
    }
}

void GiveData(KwExecContext& ctxt, const std::string& bytes) {
    KwDataRef data;
    if (!KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                               uindex_t(bytes.size()), data)) {
        ctxt.throwError(kKwExecErrorOutOfMemory);
        return;
    }
    ctxt.setItToValue(data);
    KwValueRelease(data);
}

void Read(KwExecContext& ctxt, KwNameRef name, const KwSocketReadRequest& request,
          uint32_t repeats) {
    KwSocket* socket = FindOpen(ctxt, name);
    if (socket == nullptr)
        return;
    ctxt.setTheResultToEmpty();
    std::string data;
    for (uint32_t i = 0; i < repeats; i++) {
        std::string chunk;
        bool eof = false;
        bool complete = TakeWhenComplete(ctxt, *socket, request, chunk, eof);
        if (i == 0)
            data.swap(chunk);
        else
            data += chunk;
        if (!complete || eof)
            break;
    }
    GiveData(ctxt, data);
}

void GiveText(KwExecContext& ctxt, const std::string& text, KwStringRef& r_text) {
    if (!KwStringCreateWithSystemBytes(text.data(), text.size(), r_text))
        ctxt.throwError(kKwExecErrorOutOfMemory);
}

void EvalAddress(KwExecContext& ctxt, KwStringRef name, bool peer, KwStringRef& r_address) {
    KwSystemCString text(name);
    uint32_t index;
    if (!text || !KwSocketsFind(text.c_str(), index)) {
        GiveText(ctxt, "not an open socket", r_address);
        return;
    }
    const KwSocket& socket = *KwOpenSockets[index];
    GiveText(ctxt, peer ? KwSSocketPeerAddress(socket) : KwSSocketHostAddress(socket), r_address);
}

} // namespace

void KwNetworkExecOpenSocket(KwExecContext& ctxt, KwNameRef name, bool datagram) {
    if (!ctxt.ensureNetworkIsAllowed())
        return;
    std::string text = NameText(name);
    uint32_t index;
    if (KwSocketsFind(text, index)) {
        ctxt.setTheResultToCString("socket is already open");
        return;
    }
    ctxt.setTheResultToEmpty();
    std::string error;
    KwSocket* socket = KwSSocketOpen(text, datagram, KwSSocketClock() + Kwsockettimeout, error);
    if (socket == nullptr)
        ctxt.setTheResultToCString(error.c_str());
    else
        KwOpenSockets.push_back(socket);
}

void KwNetworkExecCloseSocket(KwExecContext& ctxt, KwNameRef name) {
    uint32_t index;
    if (!KwSocketsFind(NameText(name), index)) {
        ctxt.setTheResultToCString("socket is not open");
        return;
    }
    KwSocketsRemove(index);
    ctxt.setTheResultToEmpty();
}

void KwNetworkExecReadFromSocketFor(KwExecContext& ctxt, KwNameRef name, uint32_t count,
                                    uint32_t unit) {
    const char* terminator = unit == kUnitItem   ? ","
                             : unit == kUnitLine ? "\n"
                             : unit == kUnitWord ? " "
                                                 : nullptr;
    if (terminator == nullptr)
        Read(ctxt, name, {false, "", count}, 1);
    else
        Read(ctxt, name, {true, terminator, 0}, count);
}

void KwNetworkExecReadFromSocketUntil(KwExecContext& ctxt, KwNameRef name, KwStringRef terminator) {
    std::string text;
    if (terminator != nullptr) {
        KwSystemCString bytes(terminator);
        text = bytes ? bytes.c_str() : "";
    }
    Read(ctxt, name, {true, text, 0}, 1);
}

void KwNetworkExecWriteToSocket(KwExecContext& ctxt, KwNameRef name, KwValueRef value) {
    KwSocket* socket = FindOpen(ctxt, name);
    if (socket == nullptr)
        return;
    KwDataRef data;
    if (!ctxt.convertToData(value, data))
        return;
    ctxt.setTheResultToEmpty();
    const char* bytes = reinterpret_cast<const char*>(KwDataGetBytePtr(data));
    size_t left = KwDataGetLength(data);
    double deadline = KwSSocketClock() + Kwsockettimeout;
    while (left > 0) {
        if (socket->descriptor < 0) {
            ctxt.setTheResultToCString("socket closed");
            break;
        }
        int64_t sent = KwSSocketSend(*socket, bytes, left);
        if (sent < 0) {
            ctxt.setTheResultToCString(socket->error.c_str());
            break;
        }
        if (sent > 0) {
            bytes += sent;
            left -= size_t(sent);
            deadline = KwSSocketClock() + Kwsockettimeout;
            continue;
        }
        double wait = deadline - KwSSocketClock();
        if (wait <= 0) {
            ctxt.setTheResultToCString("timeout");
            break;
        }
        if (Aborted()) {
            ctxt.setTheResultToCString("interrupted");
            break;
        }
        KwSSocketWaitReady(*socket, true, wait < kWaitSlice ? wait : kWaitSlice);
    }
    KwValueRelease(data);
}

void KwNetworkEvalHostAddress(KwExecContext& ctxt, KwStringRef socket, KwStringRef& r_address) {
    EvalAddress(ctxt, socket, false, r_address);
}

void KwNetworkEvalPeerAddress(KwExecContext& ctxt, KwStringRef socket, KwStringRef& r_address) {
    EvalAddress(ctxt, socket, true, r_address);
}

void KwNetworkEvalHostName(KwExecContext& ctxt, KwStringRef& r_name) {
    GiveText(ctxt, KwSHostName(), r_name);
}

void KwNetworkEvalOpenSockets(KwExecContext& ctxt, KwStringRef& r_list) {
    GiveText(ctxt, KwSocketsList(), r_list);
}

void KwNetworkGetSocketTimeout(KwExecContext&, double& r_milliseconds) {
    r_milliseconds = Kwsockettimeout * 1000;
}

void KwNetworkSetSocketTimeout(KwExecContext&, double milliseconds) {
    Kwsockettimeout = milliseconds < 1 ? 0.001 : milliseconds / 1000;
}
