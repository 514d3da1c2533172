// Block ciphers by name with a key or a password, RSA with keys in PEM text, and the list of cipher
// names, over the system's OpenSSL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct KwSslCipherRequest {
    bool decrypt = false;
    std::string cipher_name;
    const char* data = nullptr;
    size_t length = 0;
    // A password, from which the key and the IV are derived, or the key itself.
    std::string key_or_password;
    bool is_password = false;
    const std::string* salt = nullptr; // password only; null when none was given
    const std::string* iv = nullptr;   // null when none was given
    uint32_t key_bits = 0;             // 0: the cipher's own key length
};

// The cipher over the data. A password encryption begins with "Salted__" and the 8-byte salt (a
// given salt, or 8 bytes of the system's random source), and its key and IV are derived from the
// salt and password as OpenSSL's EVP_BytesToKey does with MD5 and one iteration; a decryption that
// begins with that header takes its salt from it unless one is given. A key without an IV runs
// with a zeroed IV. Stored data of other engines depends on both.
// False with r_error: "ssl library not found", "invalid cipher name", "invalid keystring for
// specified keysize", " (SSL error: <reason>)"; false with r_error empty for a key size above
// 2048 bits, or a failed run of the cipher without a reason.
bool KwSslCipher(const KwSslCipherRequest& request, std::string& r_output, std::string& r_error);

// RSA with PKCS #1 v1.5 padding; the key is a public or a private key in PEM text, the passphrase
// unlocks an encrypted private key (empty when none is given). A private key encrypts by signing
// and a public key decrypts what it signed. False with r_error: "error: ssl library
// initialization failed", "error: invalid key", "error: not an RSA key", "error: message too
// large", "error: invalid message size", "error: SSL operation failed", each followed by
// " (SSL error: <reason>)" when OpenSSL gives one.
bool KwSslRsa(bool encrypt, bool public_key, const std::string& data, const std::string& key_pem,
              const std::string& passphrase, std::string& r_output, std::string& r_error);

// The cipher names whose first letter is lower case, sorted, one a line: "name,bits" (its key
// length) for a name that resolves to a cipher. False with r_error when the library cannot start.
bool KwSslCipherNames(std::string& r_list, std::string& r_error);

// The longest digest OpenSSL writes (its EVP_MAX_MD_SIZE).
constexpr size_t kKwSslDigestMaxSize = 64;

// The digest of the bytes by OpenSSL's digest of that name ("MD5", "SHA1"), written to r_digest
// (room for kKwSslDigestMaxSize bytes); false when the library cannot start or does not know it.
bool KwSslDigest(const char* digest_name, const void* bytes, size_t length, uint8_t* r_digest);
