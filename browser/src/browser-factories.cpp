// This build's factory table. Its one row keeps the name scripts and modules ask for; on this
// host WebKitGTK is the engine behind it, and where no browser engine is built in (the Windows
// build) its creator makes nothing and every factory request answers false.
#include "browser-factories.h"

#ifdef ORVANE_BROWSER_WEBKIT
#include "webkit-browser.h"
#endif

namespace {
#ifdef ORVANE_BROWSER_WEBKIT
constexpr auto kCreator = KwWebKitFactoryCreate;
#else
bool CreateNoFactory(KwBrowserFactory*& r_instance) {
    r_instance = nullptr;
    return false;
}
constexpr auto kCreator = CreateNoFactory;
#endif

KwBrowserFactoryEntry s_factories[] = {
    {"CEF", nullptr, kCreator},
    {nullptr, nullptr, nullptr},
};
} // namespace

KwBrowserFactoryEntry* KwBrowserFactoryTable() {
    return s_factories;
}
