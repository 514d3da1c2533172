// httpProxyForURL: the proxy for a URL as a proxy auto-config script decides it. The script runs
// in a JavaScript environment that the display connection makes (on this host there is none, so
// the answer is empty); it is kept between calls until another script replaces it.
#pragma once

#include "foundation.h"

class KwExecContext;

// The kept script's "__FindProxyForURL" for the URL and its host; empty without a script.
void KwNetworkEvalHTTPProxyForURL(KwExecContext& ctxt, KwStringRef url, KwStringRef host,
                                  KwStringRef& r_proxy);
// Drops the kept script, runs this one (empty: none) with "__dnsResolve" and "__myIpAddress"
// defined for it, keeps it when it ran, and then answers as above. Secure mode denies it as it
// denies other languages (697) and the network (680).
void KwNetworkEvalHTTPProxyForURLWithPAC(KwExecContext& ctxt, KwStringRef url, KwStringRef host,
                                         KwStringRef script, KwStringRef& r_proxy);
// At shutdown, before the display connection closes.
void KwNetworkReleaseProxyScript();
