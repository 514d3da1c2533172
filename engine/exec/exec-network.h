// The Network module's sockets: open, close, read and write by name, the address functions and
// the list of open sockets. Results as the Files module gives them: an outcome a script may
// handle is a text in the result; a denied network access adds 680.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;

void KwNetworkExecOpenSocket(KwExecContext& ctxt, KwNameRef name, bool datagram);
void KwNetworkExecCloseSocket(KwExecContext& ctxt, KwNameRef name);
// A blocking read: it gets the bytes; the result is "eof" when the stream ended first, or
// "timeout" when nothing came for the socket time-out. A count read with a terminator
// (",", "\n" or " " for items, lines and words) reads that many of them.
void KwNetworkExecReadFromSocketFor(KwExecContext& ctxt, KwNameRef name, uint32_t count,
                                    uint32_t unit);
void KwNetworkExecReadFromSocketUntil(KwExecContext& ctxt, KwNameRef name,
                                      KwStringRef terminator);
void KwNetworkExecWriteToSocket(KwExecContext& ctxt, KwNameRef name, KwValueRef data);

// "not an open socket" (as the answer) for a name that is none.
void KwNetworkEvalHostAddress(KwExecContext& ctxt, KwStringRef socket, KwStringRef& r_address);
void KwNetworkEvalPeerAddress(KwExecContext& ctxt, KwStringRef socket, KwStringRef& r_address);
void KwNetworkEvalHostName(KwExecContext& ctxt, KwStringRef& r_name);
void KwNetworkEvalOpenSockets(KwExecContext& ctxt, KwStringRef& r_list);

// "socketTimeoutInterval" in milliseconds; below 1 it becomes 1 millisecond.
void KwNetworkGetSocketTimeout(KwExecContext& ctxt, double& r_milliseconds);
void KwNetworkSetSocketTimeout(KwExecContext& ctxt, double milliseconds);
