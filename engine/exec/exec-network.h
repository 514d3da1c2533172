// The Network module's sockets: open, accept, close, read and write by name, the address and
// host-name functions, the list of open sockets and the network properties. Results as the Files
// module gives them: an outcome a script may handle is a text in the result; a denied network
// access adds 680. A message (null or the empty name for none) makes an operation go on while the
// script runs on, and go to the running object when it is done.
#pragma once

#include "foundation.h"

#include <cstdint>
#include <string>

class KwExecContext;

void KwNetworkExecOpenSocket(KwExecContext& ctxt, KwNameRef name, KwNameRef message,
                             KwNameRef end_host);
// A connection that is made an SSL one once it is connected; with verify, the peer must show a
// certificate of a trusted authority naming end_host (or, when that is empty, the name's host).
void KwNetworkExecOpenSecureSocket(KwExecContext& ctxt, KwNameRef name, KwNameRef message,
                                   KwNameRef end_host, bool verify);
void KwNetworkExecOpenDatagramSocket(KwExecContext& ctxt, KwNameRef name, KwNameRef message,
                                     KwNameRef end_host);
void KwNetworkExecCloseSocket(KwExecContext& ctxt, KwNameRef name);
// Listens on the port; each connection accepted (datagram received) sends the message.
void KwNetworkExecAcceptConnectionsOnPort(KwExecContext& ctxt, uint16_t port, KwNameRef message);
void KwNetworkExecAcceptDatagramConnectionsOnPort(KwExecContext& ctxt, uint16_t port,
                                                  KwNameRef message);
// A read without a message blocks and puts the bytes into it; the result is "eof" when the
// stream ended first, or "timeout" when nothing came for the socket time-out. A count read of
// items, lines or words reads that many of their terminators (",", "\n" or " "). A datagram
// socket needs a message (779).
void KwNetworkExecReadFromSocketFor(KwExecContext& ctxt, KwNameRef name, uint32_t count,
                                    uint32_t unit, KwNameRef message);
void KwNetworkExecReadFromSocketUntil(KwExecContext& ctxt, KwNameRef name,
                                      KwStringRef terminator, KwNameRef message);
void KwNetworkExecWriteToSocket(KwExecContext& ctxt, KwNameRef name, KwValueRef data,
                                KwNameRef message);

// "not an open socket" (as the answer) for a name that is none.
void KwNetworkEvalHostAddress(KwExecContext& ctxt, KwStringRef socket, KwStringRef& r_address);
void KwNetworkEvalPeerAddress(KwExecContext& ctxt, KwStringRef socket, KwStringRef& r_address);
void KwNetworkEvalHostAddressToName(KwExecContext& ctxt, KwStringRef address,
                                    KwStringRef& r_name);
// The addresses of a host, one per line; with a message the answer is empty and the message
// follows with the name and the addresses.
void KwNetworkEvalHostNameToAddress(KwExecContext& ctxt, KwStringRef name, KwNameRef message,
                                    KwStringRef& r_addresses);
void KwNetworkEvalHostName(KwExecContext& ctxt, KwStringRef& r_name);
void KwNetworkEvalDNSServers(KwExecContext& ctxt, KwStringRef& r_list);
void KwNetworkEvalOpenSockets(KwExecContext& ctxt, KwStringRef& r_list);

// "socketTimeoutInterval" in milliseconds; below 1 it becomes 1 millisecond.
void KwNetworkGetSocketTimeout(KwExecContext& ctxt, double& r_milliseconds);
void KwNetworkSetSocketTimeout(KwExecContext& ctxt, double milliseconds);
// "defaultNetworkInterface": empty, or a text holding an IPv4 address (else 742).
void KwNetworkGetDefaultNetworkInterface(KwExecContext& ctxt, KwStringRef& r_address);
void KwNetworkSetDefaultNetworkInterface(KwExecContext& ctxt, KwStringRef address);
void KwNetworkGetNetworkInterfaces(KwExecContext& ctxt, KwStringRef& r_list);
void KwNetworkGetAllowDatagramBroadcasts(KwExecContext& ctxt, bool& r_allow);
void KwNetworkSetAllowDatagramBroadcasts(KwExecContext& ctxt, bool allow);
// "httpProxy" and "httpHeaders": strings; "ftpProxy": host:port, empty without a host.
void KwNetworkGetHttpProxy(KwExecContext& ctxt, KwStringRef& r_proxy);
void KwNetworkSetHttpProxy(KwExecContext& ctxt, KwStringRef proxy);
void KwNetworkGetHttpHeaders(KwExecContext& ctxt, KwStringRef& r_headers);
void KwNetworkSetHttpHeaders(KwExecContext& ctxt, KwStringRef headers);
void KwNetworkGetFtpProxy(KwExecContext& ctxt, KwStringRef& r_proxy);
void KwNetworkSetFtpProxy(KwExecContext& ctxt, KwStringRef proxy);
// Splits an FTP proxy setting at its first ":": the host before it; no port part gives 80, a
// whole decimal number up to 65535 gives that port, anything else keeps x_port as it was.
void KwNetworkParseFtpProxy(const char* text, size_t length, std::string& r_host,
                            uint16_t& x_port);
