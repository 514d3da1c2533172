// The proxy auto-config script's environment and the two host functions such scripts call.
#include "exec/exec-proxy-script.h"

#include "base/display-services.h"
#include "base/script-environment.h"
#include "base/secure-mode.h"
#include "exec/exec-context.h"
#include "system/host-names.h"

#include <string>

namespace {

KwScriptEnvironment* Kwproxyenvironment = nullptr;

std::string Utf8(KwStringRef string) {
    char* text = nullptr;
    std::string utf8;
    if (string != nullptr && KwStringConvertToUTF8String(string, text))
        utf8 = text;
    KwMemoryDeallocate(text);
    return utf8;
}

// "__dnsResolve(host)": the host's address, resolved while the engine waits.
bool DnsResolve(const char* const* arguments, uint32_t count, std::string& r_answer) {
    return count >= 1 && arguments[0] != nullptr && KwSDnsResolve(arguments[0], r_answer);
}

// "__myIpAddress()": the machine's address.
bool MyIpAddress(const char* const*, uint32_t, std::string& r_answer) {
    r_answer = KwSMyAddress();
    return !r_answer.empty();
}

KwScriptEnvironment* LoadScript(KwStringRef script) {
    KwStringRef language = nullptr;
    if (Kwdisplayservices.createScriptEnvironment == nullptr ||
        !KwStringCreateWithCString("javascript", language))
        return nullptr;
    KwScriptEnvironment* environment = Kwdisplayservices.createScriptEnvironment(language);
    KwValueRelease(language);
    if (environment == nullptr)
        return nullptr;
    KwStringRef answer = nullptr;
    bool loaded = environment->defineHandler("__dnsResolve", DnsResolve) &&
                  environment->defineHandler("__myIpAddress", MyIpAddress) &&
                  environment->run(Utf8(script).c_str(), answer);
    if (answer != nullptr)
        KwValueRelease(answer);
    if (!loaded) {
        environment->release();
        return nullptr;
    }
    return environment;
}

} // namespace

void KwNetworkEvalHTTPProxyForURL(KwExecContext& ctxt, KwStringRef url, KwStringRef host,
                                  KwStringRef& r_proxy) {
    std::string proxy;
    // Held through the call: __dnsResolve serves events meanwhile, and a handler run then may
    // replace the kept script.
    if (KwScriptEnvironment* environment = Kwproxyenvironment) {
        environment->retain();
        std::string url_text = Utf8(url), host_text = Utf8(host);
        const char* arguments[] = {url_text.c_str(), host_text.c_str()};
        if (!environment->call("__FindProxyForURL", arguments, 2, proxy))
            proxy.clear();
        environment->release();
    }
    if (!KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(proxy.data()), proxy.size(),
                                 kKwStringEncodingUTF8, false, r_proxy))
        ctxt.setStatus(kKwExecStatusError);
}

void KwNetworkEvalHTTPProxyForURLWithPAC(KwExecContext& ctxt, KwStringRef url, KwStringRef host,
                                         KwStringRef script, KwStringRef& r_proxy) {
    // The script is code in another language that looks hosts up: secure mode's categories for
    // both apply, as they do to "do ... as".
    if (!KwSecureModeCheckAlternate(0, 0) || !ctxt.ensureNetworkIsAllowed()) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    KwNetworkReleaseProxyScript();
    if (script != nullptr && !KwStringIsEmpty(script))
        Kwproxyenvironment = LoadScript(script);
    KwNetworkEvalHTTPProxyForURL(ctxt, url, host, r_proxy);
}

void KwNetworkReleaseProxyScript() {
    if (Kwproxyenvironment != nullptr)
        Kwproxyenvironment->release();
    Kwproxyenvironment = nullptr;
}
