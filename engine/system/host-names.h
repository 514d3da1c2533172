// The network questions scripts ask: the machine's host name and address, the addresses of a
// host and the name of an address, and the addresses of the machine's interfaces.
#pragma once

#include "foundation.h"

#include <string>

class KwObject;

// The machine's host name (at most 64 characters).
std::string KwSHostName();
// The address of the machine's first interface that is up and not a loopback, or "".
std::string KwSMyAddress();
// The host name of an address text (host[:port][|rest]), looked up while the engine serves
// events; "" with r_error "invalid host address" when it has none.
std::string KwSHostAddressToName(const std::string& address, std::string& r_error);
// The addresses of a host (the part of the name before "|"), one per line. Without a message the
// look-up blocks, the engine serving events; with one it runs on, and the message follows to the
// owner with the name and the addresses, and the answer is empty. r_error is "invalid host
// address" when the look-up fails or cannot start.
std::string KwSHostNameToAddress(const std::string& name, KwObject* owner, KwNameRef message,
                                 std::string& r_error);
// The numeric address of a name (with an optional port), resolved while the engine waits.
bool KwSDnsResolve(const std::string& name, std::string& r_address);
// The IPv4 addresses of the machine's interfaces, one per line.
std::string KwSListNetworkInterfaces();
// The object is dying: the look-ups it waits for tell it nothing.
void KwSHostLookupsForgetObject(KwObject* object);
// At shutdown, once the objects are gone: the answers already in are taken and dropped, so that
// no look-up is left holding its record.
void KwSHostLookupsFinalize();
// The look-ups whose message is still to come.
uint32_t KwSHostLookupsPending();
