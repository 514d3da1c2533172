// Name-to-address and address-to-name look-ups that do not freeze the engine: each runs on a
// thread of its own and reports back on the engine thread, where the sockets' poll runs the
// completions. A caller continues at once and is called back later, or waits while the engine
// serves events.
#pragma once

#include <cstddef>
#include <string>

struct sockaddr;

// Called on the engine thread once per address found (ok true, is_last on the last), until it
// answers false; or once with ok false and is_last true when nothing was found.
typedef bool (*KwResolveCallback)(void* context, bool ok, bool is_last, const sockaddr* address,
                                  size_t length);
// Called on the engine thread with the name (or the numeric text) of an address.
typedef void (*KwReverseResolveCallback)(void* context, bool ok, const std::string& text);

// IPv4 addresses of the host (and the service's port, when given). Non-blocking: true when the
// look-up started. Blocking: waits for it, the engine serving events, and answers whether it
// found anything; the callbacks have run when it returns.
bool KwResolveName(const std::string& host, const std::string& service, int flags, bool blocking,
                   KwResolveCallback callback, void* context);
// The numeric text of the address at once (without look_up_name), or its host name looked up on
// a thread.
bool KwResolveAddress(const sockaddr* address, size_t length, bool look_up_name, bool blocking,
                      KwReverseResolveCallback callback, void* context);
// The blocking form of KwResolveAddress.
bool KwAddressToText(const sockaddr* address, size_t length, bool look_up_name,
                     std::string& r_text);

// Runs work(data) on a new thread, then completion(data) on the engine thread. False when no
// thread can be started; nothing runs then.
bool KwRunOnThreadThenNotify(void (*work)(void*), void (*completion)(void*), void* data);
// The engine thread's side: runs the completions of the work that has finished; true when any ran.
bool KwResolverDispatch();
// Readable while a completion waits: the sockets' poll watches it.
int KwResolverWakeDescriptor();
