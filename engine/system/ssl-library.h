// The system's OpenSSL (libcrypto and libssl), loaded on first use and bound function by function,
// so that the engine runs, with "ssl library not found" from its secure operations, where it is
// missing.
#pragma once

// The table below takes its function types from the library's own declarations; the RSA calls
// the engine's stored forms rely on are among those OpenSSL 3 marks deprecated.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <string>

// Every function the engine calls, by the name the library exports it under. Where OpenSSL 3
// turned a name into a macro (SSL_get_peer_certificate, EVP_CIPHER_CTX_key_length,
// EVP_CIPHER_CTX_block_size, EVP_CIPHER_key_length, SSL_set_tlsext_host_name), the real function
// behind it is bound.
#define KW_SSL_CRYPTO_FUNCTIONS(X)                                                                 \
    X(ERR_get_error)                                                                               \
    X(ERR_clear_error)                                                                             \
    X(ERR_error_string_n)                                                                          \
    X(ERR_reason_error_string)                                                                     \
    X(OSSL_PROVIDER_load)                                                                          \
    X(OSSL_PROVIDER_unload)                                                                        \
    X(OSSL_PROVIDER_set_default_search_path)                                                       \
    X(BIO_new_mem_buf)                                                                             \
    X(BIO_free)                                                                                    \
    X(PEM_read_bio_PUBKEY)                                                                         \
    X(PEM_read_bio_X509_AUX)                                                                       \
    X(PEM_read_bio_PrivateKey)                                                                     \
    X(X509_get_pubkey)                                                                             \
    X(X509_free)                                                                                   \
    X(d2i_X509)                                                                                    \
    X(d2i_X509_CRL)                                                                                \
    X(X509_CRL_free)                                                                               \
    X(X509_STORE_add_cert)                                                                         \
    X(X509_STORE_add_crl)                                                                          \
    X(X509_get_subject_name)                                                                       \
    X(X509_get_issuer_name)                                                                        \
    X(X509_NAME_oneline)                                                                           \
    X(X509_check_host)                                                                             \
    X(X509_check_ip_asc)                                                                           \
    X(X509_verify_cert_error_string)                                                               \
    X(X509_STORE_CTX_get_current_cert)                                                             \
    X(X509_STORE_CTX_get_error_depth)                                                              \
    X(X509_STORE_CTX_get_error)                                                                    \
    X(EVP_PKEY_get1_RSA)                                                                           \
    X(EVP_PKEY_free)                                                                               \
    X(RSA_size)                                                                                    \
    X(RSA_public_encrypt)                                                                          \
    X(RSA_private_encrypt)                                                                         \
    X(RSA_public_decrypt)                                                                          \
    X(RSA_private_decrypt)                                                                         \
    X(RSA_free)                                                                                    \
    X(EVP_get_cipherbyname)                                                                        \
    X(EVP_CIPHER_get_key_length)                                                                   \
    X(EVP_CIPHER_CTX_new)                                                                          \
    X(EVP_CIPHER_CTX_free)                                                                         \
    X(EVP_CipherInit_ex)                                                                           \
    X(EVP_CIPHER_CTX_set_key_length)                                                               \
    X(EVP_CIPHER_CTX_get_key_length)                                                               \
    X(EVP_CIPHER_CTX_get_block_size)                                                               \
    X(EVP_CIPHER_CTX_get_iv_length)                                                                \
    X(EVP_md5)                                                                                     \
    X(EVP_get_digestbyname)                                                                        \
    X(EVP_Digest)                                                                                  \
    X(EVP_BytesToKey)                                                                              \
    X(EVP_CipherUpdate)                                                                            \
    X(EVP_CipherFinal_ex)                                                                          \
    X(OBJ_NAME_do_all_sorted)

#define KW_SSL_SSL_FUNCTIONS(X)                                                                    \
    X(OPENSSL_init_ssl)                                                                            \
    X(TLS_client_method)                                                                           \
    X(SSL_CTX_new)                                                                                 \
    X(SSL_CTX_free)                                                                                \
    X(SSL_CTX_set_verify)                                                                          \
    X(SSL_CTX_set_verify_depth)                                                                    \
    X(SSL_CTX_load_verify_locations)                                                               \
    X(SSL_CTX_set_default_verify_paths)                                                            \
    X(SSL_CTX_get_cert_store)                                                                      \
    X(SSL_new)                                                                                     \
    X(SSL_free)                                                                                    \
    X(SSL_set_fd)                                                                                  \
    X(SSL_set_connect_state)                                                                       \
    X(SSL_connect)                                                                                 \
    X(SSL_read)                                                                                    \
    X(SSL_write)                                                                                   \
    X(SSL_get_error)                                                                               \
    X(SSL_shutdown)                                                                                \
    X(SSL_ctrl)                                                                                    \
    X(SSL_get1_peer_certificate)                                                                   \
    X(SSL_get_verify_result)

struct KwSslLibrary {
#define KW_SSL_MEMBER(name) decltype(&::name) name = nullptr;
    KW_SSL_CRYPTO_FUNCTIONS(KW_SSL_MEMBER)
    KW_SSL_SSL_FUNCTIONS(KW_SSL_MEMBER)
#undef KW_SSL_MEMBER
    void* crypto_handle = nullptr;
    void* ssl_handle = nullptr;
};

// The two library files as each host names them.
#ifdef _WIN32
constexpr const char* kKwSslCryptoLibrary = "libcrypto-3.dll";
constexpr const char* kKwSslSslLibrary = "libssl-3.dll";
#else
constexpr const char* kKwSslCryptoLibrary = "libcrypto.so.3";
constexpr const char* kKwSslSslLibrary = "libssl.so.3";
#endif
// How OpenSSL starts. On Windows it reads no configuration file: the one its build names is a
// folder of the build machine, which on another machine is a path on whatever drive is current,
// where anyone could put a file that loads modules of their own. Here the system's is read.
#ifdef _WIN32
constexpr uint64_t kKwSslInitOptions = OPENSSL_INIT_NO_LOAD_CONFIG;
#else
constexpr uint64_t kKwSslInitOptions = 0;
#endif

// Where a library of that file name is loaded from. On Windows it is the program's own folder,
// where the build puts OpenSSL's DLLs, by its full path: the ordinary search also looks in the
// current folder and along PATH, and would take a DLL of that name planted beside a document.
// Here it is the name alone, for the system's library search. Empty when it cannot be told.
std::string KwSslLibraryLocation(const char* name);
// The folder of OpenSSL's modules (the legacy provider) beside the program on Windows: the one
// built into the library names a folder of the machine that built it. Empty here, where the
// system's OpenSSL knows its own.
std::string KwSslModulesFolder();
// Adds the system's default certificate authorities to the context's store: on Windows those of
// the system's store of root certificates that are valid now (OpenSSL's own default folders name
// folders of the machine that built it), here OpenSSL's default folders. False when they cannot
// be read or added.
bool KwSslLoadDefaultAuthorities(SSL_CTX* context);

// Opens the two libraries, by the file names above at their locations, and binds every function
// of the table: false (with nothing left open) when a library or a function is missing.
bool KwSslLibraryLoad(const char* crypto_name, const char* ssl_name, KwSslLibrary& r_library);
void KwSslLibraryUnload(KwSslLibrary& x_library);

// Loads the system's OpenSSL 3 and starts it, once: true when it is ready. Every secure operation
// asks first. It stays loaded: OpenSSL 3 frees its own state at process exit and cannot be
// started again once unloaded.
bool KwSslInitialize();
// The started library; only valid after KwSslInitialize answered true.
const KwSslLibrary& KwSsl();

// "ssl library not found" when the library cannot be started; otherwise the oldest queued
// OpenSSL error (taken off the queue, at most 255 characters), or empty.
std::string KwSslErrorText();
// The reason of the oldest queued error, taken off the queue with the rest of it, or empty.
std::string KwSslTakeErrorReason();
