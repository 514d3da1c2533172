// The Network module's sockets over the system layer's table of open sockets, and the host-name
// functions and network properties over its look-ups.
#include "exec/exec-network.h"

#include "base/engine-settings.h"
#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-regex.h"
#include "system/host-names.h"
#include "system/network-settings.h"
#include "system/sockets.h"
#include "system/ssl-sockets.h"
#include "system/system-interface.h"
#include "system/utf8-strings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr uint32_t kUnitItem = 9;
constexpr uint32_t kUnitLine = 10;
constexpr uint32_t kUnitWord = 16;

// The FTP proxy's port; its host is Kwftpproxy.
uint16_t Kwftpproxyport = 80;

// The characters of a string held natively, lent while it is unchanged; empty for any other.
std::string_view NativeChars(KwStringRef string) {
    const char_t* chars = string != nullptr ? KwStringGetNativeCharPtr(string) : nullptr;
    if (chars == nullptr)
        return {};
    return {reinterpret_cast<const char*>(chars), KwStringGetLength(string)};
}

std::string StringText(KwStringRef string) {
    if (string == nullptr)
        return "";
    // Native characters from 1 to 127 are their own UTF-8: a socket's name is mostly such.
    std::string_view chars = NativeChars(string);
    if (!chars.empty() && std::all_of(chars.begin(), chars.end(), [](char c) {
            return c > 0 && static_cast<unsigned char>(c) < 0x80;
        }))
        return std::string(chars);
    KwSystemCString text(string);
    return text ? text.c_str() : "";
}

std::string NameText(KwNameRef name) {
    return name == nullptr ? "" : StringText(KwNameGetString(name));
}

// The text as the bytes that writing it sends, its native characters ("?" for those without
// one), up to the first NUL as a C string ends.
std::string NativeText(KwStringRef string) {
    std::string text(NativeChars(string));
    char_t* chars;
    uindex_t count;
    if (text.empty() && string != nullptr && KwStringConvertToNative(string, chars, count)) {
        text.assign(reinterpret_cast<const char*>(chars), count);
        KwMemoryDeallocate(chars);
    }
    return text.substr(0, text.find('\0'));
}

bool HasMessage(KwNameRef message) {
    return message != nullptr && !KwNameIsEmpty(message);
}

KwSocket* FindOpen(KwExecContext& ctxt, KwNameRef name) {
    uint32_t index;
    if (KwSocketsFind(NameText(name), index))
        return KwOpenSockets[index];
    ctxt.setTheResultToCString("socket is not open");
    return nullptr;
}

void GiveText(KwExecContext& ctxt, const std::string& text, KwStringRef& r_text) {
    if (!KwStringCreateWithSystemBytes(text.data(), text.size(), r_text))
        ctxt.throwError(kKwExecErrorOutOfMemory);
}

void Read(KwExecContext& ctxt, KwNameRef name, const KwSocketReadRequest& request,
          KwNameRef message) {
    KwSocket* socket = FindOpen(ctxt, name);
    if (socket == nullptr)
        return;
    if (socket->datagram && !HasMessage(message)) {
        ctxt.throwError(kKwExecErrorDatagramReadNoMessage);
        return;
    }
    ctxt.setTheResultToEmpty();
    std::string error;
    KwDataRef data = nullptr;
    bool eof = false;
    bool read = KwSSocketRead(*socket, request, ctxt.getObject(), message, data, eof, error);
    if (!read)
        ctxt.setTheResultToCString(error.c_str());
    else if (eof)
        ctxt.setTheResultToCString("eof");
    if (!HasMessage(message))
        ctxt.setItToValue(data != nullptr ? data : kKwEmptyData);
    if (data != nullptr)
        KwValueRelease(data);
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

KwSocket* Open(KwExecContext& ctxt, KwNameRef name, KwNameRef message, bool datagram) {
    if (!ctxt.ensureNetworkIsAllowed())
        return nullptr;
    std::string text = NameText(name);
    uint32_t index;
    if (KwSocketsFind(text, index)) {
        ctxt.setTheResultToCString("socket is already open");
        return nullptr;
    }
    ctxt.setTheResultToEmpty();
    std::string error;
    KwSocket* socket = KwSSocketOpen(text, datagram, ctxt.getObject(), message,
                                     KwSSocketClock() + Kwsockettimeout, error);
    if (socket == nullptr)
        ctxt.setTheResultToCString(error.c_str());
    return socket;
}

void Accept(KwExecContext& ctxt, uint16_t port, KwNameRef message, bool datagram) {
    ctxt.setTheResultToEmpty();
    if (!ctxt.ensureNetworkIsAllowed())
        return;
    std::string error;
    if (KwSSocketAccept(port, datagram, ctxt.getObject(), message, error) == nullptr)
        ctxt.setTheResultToCString(error.c_str());
}

void GetSetting(KwStringRef setting, KwStringRef& r_value) {
    r_value = KwValueRetain(setting != nullptr ? setting : kKwEmptyString);
}

void SetSetting(KwStringRef& x_setting, KwStringRef value) {
    KwStringRef old = x_setting;
    x_setting = KwValueRetain(value);
    if (old != nullptr)
        KwValueRelease(old);
}

} // namespace

void KwNetworkExecOpenSocket(KwExecContext& ctxt, KwNameRef name, KwNameRef message, KwNameRef) {
    Open(ctxt, name, message, false);
}

void KwNetworkExecOpenSecureSocket(KwExecContext& ctxt, KwNameRef name, KwNameRef message,
                                   KwNameRef end_host, bool verify) {
    KwSocket* socket = Open(ctxt, name, message, false);
    // The handshake runs at the socket's first read or write, once it is connected.
    if (socket != nullptr && !KwSSecureSocket(*socket, verify, NameText(end_host))) {
        KwSSocketCloseByScript(*socket);
        ctxt.throwError(kKwExecErrorOutOfMemory);
    }
}

void KwNetworkExecOpenDatagramSocket(KwExecContext& ctxt, KwNameRef name, KwNameRef message,
                                     KwNameRef) {
    Open(ctxt, name, message, true);
}

void KwNetworkExecCloseSocket(KwExecContext& ctxt, KwNameRef name) {
    uint32_t index;
    if (!KwSocketsFind(NameText(name), index)) {
        ctxt.setTheResultToCString("socket is not open");
        return;
    }
    KwSSocketCloseByScript(*KwOpenSockets[index]);
    ctxt.setTheResultToEmpty();
}

void KwNetworkExecAcceptConnectionsOnPort(KwExecContext& ctxt, uint16_t port, KwNameRef message) {
    Accept(ctxt, port, message, false);
}

void KwNetworkExecAcceptDatagramConnectionsOnPort(KwExecContext& ctxt, uint16_t port,
                                                  KwNameRef message) {
    Accept(ctxt, port, message, true);
}

void KwNetworkExecReadFromSocketFor(KwExecContext& ctxt, KwNameRef name, uint32_t count,
                                    uint32_t unit, KwNameRef message) {
    const char* terminator = unit == kUnitItem   ? ","
                             : unit == kUnitLine ? "\n"
                             : unit == kUnitWord ? " "
                                                 : nullptr;
    if (terminator == nullptr)
        Read(ctxt, name, {false, "", count}, message);
    else if (count > 0)
        Read(ctxt, name, {true, terminator, count}, message);
    else // none of them: nothing to wait for
        Read(ctxt, name, {true, "", 0}, message);
}

void KwNetworkExecReadFromSocketUntil(KwExecContext& ctxt, KwNameRef name, KwStringRef terminator,
                                      KwNameRef message) {
    // Matched against the bytes received, which are what writing the same text sends.
    Read(ctxt, name, {true, NativeText(terminator), 0}, message);
}

void KwNetworkExecWriteToSocket(KwExecContext& ctxt, KwNameRef name, KwValueRef value,
                                KwNameRef message) {
    KwSocket* socket = FindOpen(ctxt, name);
    if (socket == nullptr)
        return;
    // Text of native characters goes out from its own characters: a large write is not copied
    // on its way (the socket keeps a copy only of what the system does not take at once).
    std::string_view bytes;
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeString)
        bytes = NativeChars(static_cast<KwStringRef>(value));
    KwDataRef data = nullptr;
    if (bytes.empty()) {
        if (!ctxt.convertToData(value, data))
            return;
        bytes = {reinterpret_cast<const char*>(KwDataGetBytePtr(data)), KwDataGetLength(data)};
    }
    ctxt.setTheResultToEmpty();
    std::string error;
    if (!KwSSocketWrite(*socket, bytes, ctxt.getObject(), message, error))
        ctxt.setTheResultToCString(error.c_str());
    if (data != nullptr)
        KwValueRelease(data);
}

void KwNetworkEvalHostAddress(KwExecContext& ctxt, KwStringRef socket, KwStringRef& r_address) {
    EvalAddress(ctxt, socket, false, r_address);
}

void KwNetworkEvalPeerAddress(KwExecContext& ctxt, KwStringRef socket, KwStringRef& r_address) {
    EvalAddress(ctxt, socket, true, r_address);
}

void KwNetworkEvalHostAddressToName(KwExecContext& ctxt, KwStringRef address,
                                    KwStringRef& r_name) {
    std::string error;
    std::string name = KwSHostAddressToName(StringText(address), error);
    ctxt.setTheResultToCString(error.c_str());
    // The look-up has been made; a script denied the network does not get its answer.
    if (!ctxt.ensureNetworkIsAllowed())
        return;
    GiveText(ctxt, name, r_name);
}

void KwNetworkEvalHostNameToAddress(KwExecContext& ctxt, KwStringRef name, KwNameRef message,
                                    KwStringRef& r_addresses) {
    if (!ctxt.ensureNetworkIsAllowed())
        return;
    std::string error;
    std::string list = KwSHostNameToAddress(StringText(name), ctxt.getObject(), message, error);
    ctxt.setTheResultToCString(error.c_str());
    GiveText(ctxt, list, r_addresses);
}

void KwNetworkEvalHostName(KwExecContext& ctxt, KwStringRef& r_name) {
    GiveText(ctxt, KwSHostName(), r_name);
}

void KwNetworkEvalDNSServers(KwExecContext& ctxt, KwStringRef& r_list) {
    if (!ctxt.ensureNetworkIsAllowed())
        return;
    if (Kwsysteminterface == nullptr || !Kwsysteminterface->getDNSServers(r_list))
        ctxt.throwError(kKwExecErrorOutOfMemory);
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

void KwNetworkGetDefaultNetworkInterface(KwExecContext& ctxt, KwStringRef& r_address) {
    GiveText(ctxt, Kwdefaultnetworkinterface, r_address);
}

void KwNetworkSetDefaultNetworkInterface(KwExecContext& ctxt, KwStringRef address) {
    if (KwStringIsEmpty(address)) {
        Kwdefaultnetworkinterface.clear();
        return;
    }
    static const char kIPv4[] =
        "\\b(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\."
        "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b";
    KwStringRef pattern;
    if (!KwStringCreateWithCString(kIPv4, pattern)) {
        ctxt.throwError(kKwExecErrorOutOfMemory);
        return;
    }
    KwRegexPattern* compiled = KwRegexCompile(pattern, true);
    KwValueRelease(pattern);
    if (compiled == nullptr ||
        !KwRegexExecute(compiled, address, 0, KwStringGetLength(address))) {
        ctxt.throwError(kKwExecErrorNetworkInterface);
        return;
    }
    Kwdefaultnetworkinterface = StringText(address);
}

void KwNetworkGetNetworkInterfaces(KwExecContext& ctxt, KwStringRef& r_list) {
    GiveText(ctxt, KwSListNetworkInterfaces(), r_list);
}

void KwNetworkGetAllowDatagramBroadcasts(KwExecContext&, bool& r_allow) {
    r_allow = Kwallowdatagrambroadcasts;
}

void KwNetworkSetAllowDatagramBroadcasts(KwExecContext&, bool allow) {
    Kwallowdatagrambroadcasts = allow;
}

void KwNetworkGetHttpProxy(KwExecContext&, KwStringRef& r_proxy) {
    GetSetting(Kwhttpproxy, r_proxy);
}

void KwNetworkSetHttpProxy(KwExecContext&, KwStringRef proxy) {
    SetSetting(Kwhttpproxy, proxy);
}

void KwNetworkGetHttpHeaders(KwExecContext&, KwStringRef& r_headers) {
    GetSetting(Kwhttpheaders, r_headers);
}

void KwNetworkSetHttpHeaders(KwExecContext&, KwStringRef headers) {
    SetSetting(Kwhttpheaders, headers);
}

void KwNetworkGetFtpProxy(KwExecContext& ctxt, KwStringRef& r_proxy) {
    if (Kwftpproxy == nullptr || KwStringIsEmpty(Kwftpproxy)) {
        r_proxy = KwValueRetain(kKwEmptyString);
        return;
    }
    if (!KwStringFormat(r_proxy, "%@:%d", Kwftpproxy, int(Kwftpproxyport)))
        ctxt.throwError(kKwExecErrorOutOfMemory);
}

void KwNetworkParseFtpProxy(const char* text, size_t length, std::string& r_host,
                            uint16_t& x_port) {
    std::string setting(text, length);
    size_t colon = setting.find(':');
    r_host = setting.substr(0, colon);
    if (colon == std::string::npos) {
        x_port = 80;
        return;
    }
    std::string port = setting.substr(colon + 1);
    uint32_t value = 0;
    bool whole = !port.empty() && port.size() <= 5;
    for (char c : port) {
        whole = whole && c >= '0' && c <= '9';
        value = value * 10 + uint32_t(c - '0');
    }
    if (whole && value <= 65535)
        x_port = uint16_t(value);
}

void KwNetworkSetFtpProxy(KwExecContext& ctxt, KwStringRef proxy) {
    KwSystemCString text(proxy);
    std::string host;
    KwNetworkParseFtpProxy(text ? text.c_str() : "", text ? strlen(text.c_str()) : 0, host,
                           Kwftpproxyport);
    KwStringRef made;
    if (!KwStringCreateWithSystemBytes(host.data(), host.size(), made)) {
        ctxt.throwError(kKwExecErrorOutOfMemory);
        return;
    }
    SetSetting(Kwftpproxy, made);
    KwValueRelease(made);
}
