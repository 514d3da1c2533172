// This build's factory table. Its one row keeps the name scripts and modules ask for; no browser
// engine is built in yet, so its creator makes nothing and every factory request answers false.
#include "browser-factories.h"

namespace {
bool CreateNoFactory(KwBrowserFactory*& r_instance) {
    r_instance = nullptr;
    return false;
}

KwBrowserFactoryEntry s_factories[] = {
    {"CEF", nullptr, CreateNoFactory},
    {nullptr, nullptr, nullptr},
};
} // namespace

KwBrowserFactoryEntry* KwBrowserFactoryTable() {
    return s_factories;
}
