// This build's factory table. Its one row keeps the name scripts and modules ask for; on this
// host WebKitGTK is the engine behind it, in the browser library that the first request loads,
// and where no browser engine is built in (the Windows build) its creator makes nothing and every
// factory request answers false.
#include "browser-factories.h"

#ifdef ORVANE_BROWSER_WEBKIT
#include "webkit-browser.h"

#include "foundation-native-library.h"
#endif

namespace {
#ifdef ORVANE_BROWSER_WEBKIT
bool CreateWebKitFactory(KwBrowserFactory*& r_instance) {
    r_instance = nullptr;
    auto create = reinterpret_cast<decltype(&KwWebKitFactoryCreate)>(
        KwSCompanionLibraryFindSymbol(KW_BROWSER_LIBRARY, KW_BROWSER_LIBRARY_ENTRY));
    return create != nullptr && create(r_instance);
}
constexpr auto kCreator = CreateWebKitFactory;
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
