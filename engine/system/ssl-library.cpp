// The run-time binding of the system's OpenSSL and its error queue.
#include "system/ssl-library.h"

#include "foundation-native-library.h"

#include <cstdlib>

namespace {

KwSslLibrary s_library;
bool s_initialized = false;
OSSL_PROVIDER* s_default_provider = nullptr;
OSSL_PROVIDER* s_legacy_provider = nullptr;

// At exit, before OpenSSL's own clean-up: a provider loaded by hand is not freed by it.
void UnloadProviders() {
    if (s_legacy_provider != nullptr)
        s_library.OSSL_PROVIDER_unload(s_legacy_provider);
    if (s_default_provider != nullptr)
        s_library.OSSL_PROVIDER_unload(s_default_provider);
    s_legacy_provider = s_default_provider = nullptr;
}

template <typename Function> bool Bind(void* handle, const char* name, Function& r_function) {
    r_function = reinterpret_cast<Function>(KwSNativeLibraryFindSymbol(handle, name));
    return r_function != nullptr;
}

} // namespace

bool KwSslLibraryLoad(const char* crypto_name, const char* ssl_name, KwSslLibrary& r_library) {
    r_library = KwSslLibrary{};
    std::string crypto_path = KwSslLibraryLocation(crypto_name);
    std::string ssl_path = KwSslLibraryLocation(ssl_name);
    r_library.crypto_handle =
        crypto_path.empty() ? nullptr : KwSNativeLibraryLoad(crypto_path.c_str());
    r_library.ssl_handle = r_library.crypto_handle != nullptr && !ssl_path.empty()
                               ? KwSNativeLibraryLoad(ssl_path.c_str())
                               : nullptr;
    bool bound = r_library.ssl_handle != nullptr;
#define KW_SSL_BIND_CRYPTO(name)                                                                   \
    bound = bound && Bind(r_library.crypto_handle, #name, r_library.name);
#define KW_SSL_BIND_SSL(name) bound = bound && Bind(r_library.ssl_handle, #name, r_library.name);
    KW_SSL_CRYPTO_FUNCTIONS(KW_SSL_BIND_CRYPTO)
    KW_SSL_SSL_FUNCTIONS(KW_SSL_BIND_SSL)
#undef KW_SSL_BIND_SSL
#undef KW_SSL_BIND_CRYPTO
    if (!bound)
        KwSslLibraryUnload(r_library);
    return bound;
}

void KwSslLibraryUnload(KwSslLibrary& x_library) {
    KwSNativeLibraryUnload(x_library.ssl_handle);
    KwSNativeLibraryUnload(x_library.crypto_handle);
    x_library = KwSslLibrary{};
}

bool KwSslInitialize() {
    if (s_initialized)
        return true;
    if (!KwSslLibraryLoad(kKwSslCryptoLibrary, kKwSslSslLibrary, s_library))
        return false;
    if (s_library.OPENSSL_init_ssl(kKwSslInitOptions, nullptr) != 1) {
        KwSslLibraryUnload(s_library);
        return false;
    }
    // Scripts name the older ciphers too (Blowfish, CAST, DES, RC2, RC4), which OpenSSL 3 keeps
    // in its legacy provider; loading one provider by hand means loading the default one as well.
    // Where the legacy module is not installed those names answer "invalid cipher name" at use.
    std::string modules = KwSslModulesFolder();
    if (!modules.empty())
        s_library.OSSL_PROVIDER_set_default_search_path(nullptr, modules.c_str());
    s_default_provider = s_library.OSSL_PROVIDER_load(nullptr, "default");
    s_legacy_provider = s_library.OSSL_PROVIDER_load(nullptr, "legacy");
    atexit(UnloadProviders);
    s_library.ERR_clear_error();
    s_initialized = true;
    return true;
}

const KwSslLibrary& KwSsl() {
    return s_library;
}

std::string KwSslErrorText() {
    if (!KwSslInitialize())
        return "ssl library not found";
    unsigned long error = s_library.ERR_get_error();
    if (error == 0)
        return "";
    char text[256];
    s_library.ERR_error_string_n(error, text, sizeof text);
    s_library.ERR_clear_error();
    return text;
}

std::string KwSslTakeErrorReason() {
    unsigned long error = s_library.ERR_get_error();
    s_library.ERR_clear_error();
    if (error == 0)
        return "";
    const char* reason = s_library.ERR_reason_error_string(error);
    return reason != nullptr ? reason : "";
}
