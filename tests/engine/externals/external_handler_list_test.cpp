// External libraries: one shared object per library whoever loads it, initialised by its first
// handler list and finalised by its last; handler names kept once whatever their case.
#include "engine_test_support.h"
#include "externals/external.h"
#include "system/system-interface.h"

#include "foundation-native-library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <memory>

namespace {

// The test externals, by this host's library names.
const std::string kCallbacksName = std::string("testcallbacks") + kKwSNativeLibraryExtension;
const std::string kVersionedName = std::string("testversioned") + kKwSNativeLibraryExtension;
const char* const kCallbacks = kCallbacksName.c_str();
const char* const kVersioned = kVersionedName.c_str();
// A library that loads but is no external: the extension module's.
#ifdef _WIN32
const char* const kPlainLibrary = "extension-resources/code/win-x86/mylib.dll";
#else
const char* const kPlainLibrary = "extension-resources/code/linux-x86_64/mylib.so";
#endif

std::string Fixture(const char* name) {
    return std::string(ORVANE_SCRIPT_FIXTURES) + "/" + name;
}

// A counter the test library exports, read only while the library is loaded (-1 otherwise).
int Counter(const char* library, const char* counter) {
#ifdef _WIN32
    HMODULE handle = GetModuleHandleA(library); // a loaded library is known by its file name
    auto* value = handle != nullptr ? reinterpret_cast<int*>(GetProcAddress(handle, counter)) : nullptr;
    return value != nullptr ? *value : -1;
#else
    void* handle = dlopen(Fixture(library).c_str(), RTLD_NOW | RTLD_NOLOAD);
    int* value = handle != nullptr ? static_cast<int*>(dlsym(handle, counter)) : nullptr;
    int count = value != nullptr ? *value : -1;
    if (handle != nullptr)
        dlclose(handle);
    return count;
#endif
}

class ExternalHandlerLists : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(KwS_initialize()); }
    void TearDown() override {
        KwExternalDestroyAll();
        KwS_finalize();
    }
    static bool Load(KwExternalHandlerList& list, const std::string& path) {
        Owned<__KwString> text(MakeString(path.c_str()));
        return list.load(text.get());
    }
    static std::string Handlers(const KwExternalHandlerList& list, uint32_t type) {
        Owned<__KwString> names;
        EXPECT_TRUE(list.listHandlers(type, names.out()));
        return TextOf(names.get());
    }
    static bool Has(const KwExternalHandlerList& list, const char* name, uint32_t type) {
        Owned<__KwName> key(MakeName(name));
        return list.hasHandler(key.get(), type);
    }
};

TEST_F(ExternalHandlerLists, ListsOfOneLibraryShareItAndTheLastOneFinalisesIt) {
    const std::string path = Fixture(kVersioned);
    auto first = std::make_unique<KwExternalHandlerList>();
    auto second = std::make_unique<KwExternalHandlerList>();
    ASSERT_TRUE(Load(*first, path));
    int initialized = Counter(kVersioned, "test_versioned_initializations");
    int finalized = Counter(kVersioned, "test_versioned_finalizations");
    ASSERT_TRUE(Load(*second, path));
    EXPECT_EQ(Counter(kVersioned, "test_versioned_initializations"), initialized);
    first.reset();
    EXPECT_EQ(Counter(kVersioned, "test_versioned_finalizations"), finalized);
    second.reset();
    EXPECT_EQ(Counter(kVersioned, "test_versioned_finalizations"), finalized + 1);
    // The library stays loaded: a new list starts it again.
    KwExternalHandlerList third;
    ASSERT_TRUE(Load(third, path));
    EXPECT_EQ(Counter(kVersioned, "test_versioned_initializations"), initialized + 1);
}

TEST_F(ExternalHandlerLists, TheFirstLibraryKeepsANameWhateverItsCase) {
    KwExternalHandlerList list;
    ASSERT_TRUE(Load(list, Fixture(kCallbacks)));
    ASSERT_TRUE(Load(list, Fixture(kVersioned)));
    // "ADD" of the versioned library loses to the callback library's "add".
    EXPECT_TRUE(Has(list, "Add", KwExternal::kHandlerFunction));
    EXPECT_FALSE(Has(list, "add", KwExternal::kHandlerCommand));
    std::string functions = Handlers(list, KwExternal::kHandlerFunction);
    EXPECT_EQ(functions.find("ADD"), std::string::npos) << functions;
    EXPECT_NE(functions.find("add"), std::string::npos) << functions;
    Owned<__KwString> packages;
    ASSERT_TRUE(list.listExternals(packages.out()));
    EXPECT_EQ(TextOf(packages.get()), "testcallbacks\ntestversioned");
}

TEST_F(ExternalHandlerLists, ALibraryOfferingBothInterfacesSpeaksTheVersionedOne) {
    KwExternalHandlerList list;
    ASSERT_TRUE(Load(list, Fixture(kVersioned)));
    EXPECT_TRUE(Has(list, "fetchInteger", KwExternal::kHandlerFunction));
    EXPECT_FALSE(Has(list, "fromTable", KwExternal::kHandlerFunction));
    EXPECT_EQ(Handlers(list, KwExternal::kHandlerCommand), "setIt");
}

TEST_F(ExternalHandlerLists, TheCallbackLibraryIsPreparedThroughItsEntryPoints) {
    KwExternalHandlerList list;
    ASSERT_TRUE(Load(list, Fixture(kCallbacks)));
    EXPECT_EQ(Counter(kCallbacks, "test_callbacks_versions_set"), 4);
    EXPECT_EQ(Counter(kCallbacks, "test_callbacks_security_configured"), 1);
    // The native "add" gives way to its UTF-8 twin; the name is listed once.
    std::string functions = Handlers(list, KwExternal::kHandlerFunction);
    EXPECT_EQ(functions.find("add"), functions.rfind("add")) << functions;
}

TEST_F(ExternalHandlerLists, PathsThatDoNotLoadOrOfferNoInterfaceAreRefused) {
    KwExternalHandlerList list;
    EXPECT_FALSE(Load(list, Fixture("nosuch.so")));
    EXPECT_FALSE(Load(list, Fixture(kPlainLibrary)));
    EXPECT_TRUE(list.isEmpty());
    Owned<__KwString> packages;
    ASSERT_TRUE(list.listExternals(packages.out()));
    EXPECT_EQ(TextOf(packages.get()), "");
}

} // namespace
