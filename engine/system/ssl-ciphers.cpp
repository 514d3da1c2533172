// Block ciphers, RSA and the cipher-name list over the system's OpenSSL.
#include "system/ssl-ciphers.h"

#include "foundation-system.h"
#include "foundation.h"
#include "system/ssl-library.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A password encryption puts a 16-byte header before its ciphertext: these eight characters, then
// the eight salt bytes. The array also holds a terminating zero, so the length is a constant of
// its own and not the array's size.
constexpr char kSaltMagic[] = "Salted__";
constexpr size_t kSaltMagicLength = 8;
constexpr size_t kSaltLength = 8;
constexpr size_t kHeaderLength = kSaltMagicLength + kSaltLength;
// Caps the requested key at 256 bytes; the check comes before the cipher is looked up.
constexpr uint32_t kMaxKeyBits = 2048;

// " (SSL error: <reason>)" for the oldest queued error, or nothing when none is queued.
std::string SslReasonSuffix() {
    std::string reason = KwSslTakeErrorReason();
    return reason.empty() ? reason : " (SSL error: " + reason + ")";
}

// The length is checked before the copy because a shorter value would be read past its end. The
// data value is released whether or not it was whole.
bool RandomSalt(uint8_t r_salt[kSaltLength]) {
    KwDataRef random;
    if (!KwSRandomData(kSaltLength, random))
        return false;
    bool whole = KwDataGetLength(random) == kSaltLength;
    if (whole)
        memcpy(r_salt, KwDataGetBytePtr(random), kSaltLength);
    KwValueRelease(random);
    return whole;
}

// Frees the context on every return path of the cipher call. The library must be initialized
// before one is made, and it must not be copied, since both copies would free the same context.
struct CipherContext {
    EVP_CIPHER_CTX* context = KwSsl().EVP_CIPHER_CTX_new();
    ~CipherContext() { KwSsl().EVP_CIPHER_CTX_free(context); }
};

// Runs the prepared context over the input, after the header, into r_output.
bool RunCipher(EVP_CIPHER_CTX* context, const char* input, size_t length, std::string& r_output,
               std::string& r_error) {
    const KwSslLibrary& ssl = KwSsl();
    // Output is appended from here, so a header already in r_output stays. For 20 bytes with a
    // 16-byte block after a 16-byte header, the string grows to 52, the update writes 16, the
    // final call 16, and the trim leaves 48.
    size_t start = r_output.size();
    size_t block = size_t(std::max(1, ssl.EVP_CIPHER_CTX_get_block_size(context)));
    r_output.resize(start + length + block);
    auto* out = reinterpret_cast<unsigned char*>(r_output.data()) + start;
    size_t written = 0;
    // EVP_CipherUpdate takes an int count: a large input goes in slices.
    constexpr size_t kSlice = size_t(1) << 30;
    // The step recomputes the slice from the same done the body used, so both agree. Empty input
    // skips the loop, yet the final call below still runs and gives a padded cipher its one block.
    for (size_t done = 0; done < length; done += std::min(kSlice, length - done)) {
        int slice = int(std::min(kSlice, length - done));
        int count = 0;
        if (ssl.EVP_CipherUpdate(context, out + written, &count,
                                 reinterpret_cast<const unsigned char*>(input) + done,
                                 slice) != 1) {
            r_error = SslReasonSuffix();
            return false;
        }
        written += size_t(count);
    }
    int count = 0;
    // Encrypting writes the last padded block here; decrypting checks and strips the padding, so a
    // wrong key often shows only now. On failure r_output keeps its enlarged size, and the caller
    // clears it.
    if (ssl.EVP_CipherFinal_ex(context, out + written, &count) != 1) {
        r_error = SslReasonSuffix();
        return false;
    }
    r_output.resize(start + written + size_t(count));
    return true;
}

} // namespace

// The context is initialized twice: first with the cipher alone, so that the key length can still
// be changed, then with key and IV once both are settled. In between, the key is either derived
// from a password or copied as given.
bool KwSslCipher(const KwSslCipherRequest& request, std::string& r_output, std::string& r_error) {
    r_output.clear();
    r_error.clear();
    if (!KwSslInitialize()) {
        r_error = "ssl library not found";
        return false;
    }
    const KwSslLibrary& ssl = KwSsl();
    // Errors left in the queue by earlier calls would otherwise be reported as the reason for a
    // failure here.
    ssl.ERR_clear_error();
    if (request.key_bits > kMaxKeyBits)
        return false;
    const EVP_CIPHER* cipher = ssl.EVP_get_cipherbyname(request.cipher_name.c_str());
    if (cipher == nullptr) {
        r_error = "invalid cipher name";
        return false;
    }
    CipherContext holder;
    EVP_CIPHER_CTX* context = holder.context;
    int encrypt = request.decrypt ? 0 : 1;
    if (context == nullptr ||
        ssl.EVP_CipherInit_ex(context, cipher, nullptr, nullptr, nullptr, encrypt) != 1) {
        // A name OpenSSL knows whose implementation is not loaded (a legacy cipher without the
        // legacy module) cannot run either.
        r_error = "invalid cipher name" + SslReasonSuffix();
        return false;
    }
    // A cipher of fixed key length refuses another: it keeps its own, which a key must then have.
    if (request.key_bits != 0 &&
        ssl.EVP_CIPHER_CTX_set_key_length(context, int(request.key_bits / 8)) != 1)
        ssl.ERR_clear_error();
    // Read back from the context, not from the request: asking for 128 bits of aes-256-cbc is
    // refused and leaves 32 here, so a raw key of 16 bytes is then rejected.
    size_t key_length = size_t(ssl.EVP_CIPHER_CTX_get_key_length(context));
    // The key derivation fills the cipher's own key length and the rest stays zero; the buffer
    // holds whichever is longer, so no set key length writes past it.
    std::vector<unsigned char> key(
        std::max(key_length, size_t(ssl.EVP_CIPHER_get_key_length(cipher))), 0);
    std::vector<unsigned char> iv(
        std::max(size_t(EVP_MAX_IV_LENGTH), size_t(ssl.EVP_CIPHER_CTX_get_iv_length(context))), 0);

    const char* input = request.data;
    size_t length = request.length;
    if (request.is_password) {
        // Starts as zeros, so a given salt of three bytes is followed by five zero bytes; one
        // longer than eight is cut.
        uint8_t salt[kSaltLength] = {};
        bool salted = true;
        // Worked out even when the caller gives a salt: that salt wins over the stored one, but
        // the header must still be skipped below. The length test comes first so that the
        // comparison stays inside the input.
        bool has_header = request.decrypt && length >= kHeaderLength &&
                          memcmp(input, kSaltMagic, kSaltMagicLength) == 0;
        if (request.salt != nullptr)
            memcpy(salt, request.salt->data(), std::min(kSaltLength, request.salt->size()));
        else if (has_header)
            memcpy(salt, input + kSaltMagicLength, kSaltLength);
        else if (request.decrypt)
            salted = false; // data without a header and no salt was encrypted without one
        else if (!RandomSalt(salt)) {
            r_error = "error: could not get random bytes";
            return false;
        }
        if (has_header) {
            input += kHeaderLength;
            length -= kHeaderLength;
        }
        // The digest (MD5) and the count of 1 are not recorded in the header, so changing either
        // would make existing encrypted data undecryptable. This fills the IV as well as the key.
        if (ssl.EVP_BytesToKey(
                cipher, ssl.EVP_md5(), salted ? salt : nullptr,
                reinterpret_cast<const unsigned char*>(request.key_or_password.data()),
                int(request.key_or_password.size()), 1, key.data(), iv.data()) <= 0) {
            r_error = SslReasonSuffix();
            return false;
        }
        // The salt is stored even when the caller supplied it, so decryption needs only the
        // password. Output made with a raw key has no header.
        if (!request.decrypt) {
            r_output.reserve(kHeaderLength + length + EVP_MAX_BLOCK_LENGTH);
            r_output.append(kSaltMagic, kSaltMagicLength);
            r_output.append(reinterpret_cast<const char*>(salt), kSaltLength);
        }
    } else {
        if (request.key_or_password.size() != key_length) {
            r_error = "invalid keystring for specified keysize";
            return false;
        }
        memcpy(key.data(), request.key_or_password.data(), key_length);
    }
    // Comes after the derivation so that a given IV replaces the derived one. A shorter one
    // replaces only the leading bytes: the rest stays derived for a password, or zero for a raw
    // key.
    if (request.iv != nullptr)
        memcpy(iv.data(), request.iv->data(),
               std::min(size_t(EVP_MAX_IV_LENGTH), request.iv->size()));
    // The null cipher keeps the one chosen earlier, together with the key length set on it.
    if (ssl.EVP_CipherInit_ex(context, nullptr, nullptr, key.data(), iv.data(), encrypt) != 1) {
        r_error = SslReasonSuffix();
        return false;
    }
    if (!RunCipher(context, input, length, r_output, r_error)) {
        r_output.clear();
        return false;
    }
    return true;
}

namespace {

// Holds two separate references: EVP_PKEY_get1_RSA returns one of its own, so both must be freed.
struct PemKey {
    EVP_PKEY* key = nullptr;
    RSA* rsa = nullptr;
    ~PemKey() {
        if (rsa != nullptr)
            KwSsl().RSA_free(rsa);
        if (key != nullptr)
            KwSsl().EVP_PKEY_free(key);
    }
};

// A public key is read as a bare key or from a certificate; the passphrase is always given, so
// that OpenSSL never asks for one on the terminal.
EVP_PKEY* ReadPemKey(bool public_key, const std::string& pem, const std::string& passphrase) {
    const KwSslLibrary& ssl = KwSsl();
    EVP_PKEY* key = nullptr;
    for (int attempt = 0; attempt < (public_key ? 2 : 1) && key == nullptr; attempt++) {
        // Made anew for each attempt, because the first one has already consumed the text. It
        // reads pem in place without copying, so pem must outlive it.
        BIO* bio = ssl.BIO_new_mem_buf(pem.data(), int(pem.size()));
        if (bio == nullptr)
            return nullptr;
        // With a null callback, OpenSSL takes this pointer as a zero-terminated passphrase, so a
        // passphrase ends at its first zero byte.
        void* phrase = const_cast<char*>(passphrase.c_str());
        if (!public_key) {
            key = ssl.PEM_read_bio_PrivateKey(bio, nullptr, nullptr, phrase);
        } else if (attempt == 0) {
            key = ssl.PEM_read_bio_PUBKEY(bio, nullptr, nullptr, phrase);
        } else if (X509* certificate = ssl.PEM_read_bio_X509_AUX(bio, nullptr, nullptr, phrase)) {
            // The key returned is a reference of its own and outlives the certificate freed next.
            key = ssl.X509_get_pubkey(certificate);
            ssl.X509_free(certificate);
        }
        ssl.BIO_free(bio);
        if (key != nullptr)
            ssl.ERR_clear_error(); // the failed first attempt's errors are no reason
    }
    return key;
}

// Must run before anything else clears the error queue, since the suffix is taken from it.
bool RsaFail(const char* text, std::string& r_error) {
    r_error = text + SslReasonSuffix();
    return false;
}

} // namespace

// Handles a single RSA block with PKCS #1 padding, with no splitting of longer data. What one half
// of the key pair encrypts, the other half decrypts.
bool KwSslRsa(bool encrypt, bool public_key, const std::string& data, const std::string& key_pem,
              const std::string& passphrase, std::string& r_output, std::string& r_error) {
    r_output.clear();
    r_error.clear();
    if (!KwSslInitialize()) {
        r_error = "error: ssl library initialization failed";
        return false;
    }
    const KwSslLibrary& ssl = KwSsl();
    ssl.ERR_clear_error();
    PemKey key;
    key.key = ReadPemKey(public_key, key_pem, passphrase);
    if (key.key == nullptr)
        return RsaFail("error: invalid key", r_error);
    key.rsa = ssl.EVP_PKEY_get1_RSA(key.key);
    if (key.rsa == nullptr)
        return RsaFail("error: not an RSA key", r_error);
    size_t size = size_t(ssl.RSA_size(key.rsa));
    if (encrypt && data.size() >= size - 11)
        return RsaFail("error: message too large", r_error);
    // Ciphertext is exactly as long as the modulus: 256 bytes for a 2048-bit key.
    if (!encrypt && data.size() != size)
        return RsaFail("error: invalid message size", r_error);
    // The modulus size bounds every result; decrypted data is shorter and is trimmed to the
    // returned count at the end.
    r_output.resize(size);
    auto* from = reinterpret_cast<const unsigned char*>(data.data());
    auto* to = reinterpret_cast<unsigned char*>(r_output.data());
    int count = int(data.size());
    int written;
    if (encrypt)
        written = public_key ? ssl.RSA_public_encrypt(count, from, to, key.rsa, RSA_PKCS1_PADDING)
                             : ssl.RSA_private_encrypt(count, from, to, key.rsa, RSA_PKCS1_PADDING);
    else
        written = public_key ? ssl.RSA_public_decrypt(count, from, to, key.rsa, RSA_PKCS1_PADDING)
                             : ssl.RSA_private_decrypt(count, from, to, key.rsa, RSA_PKCS1_PADDING);
    // Only a negative count is a failure; zero is a valid result, an empty message.
    if (written < 0) {
        r_output.clear();
        return RsaFail("error: SSL operation failed", r_error);
    }
    r_output.resize(size_t(written));
    return true;
}

namespace {

// Called by OpenSSL once per registered name, with the string being built as list. Names not
// starting with a lower-case letter are skipped, which drops upper-case spellings such as
// AES-128-CBC. A line reads "aes-128-cbc,128", or the name alone when no cipher is found for it.
void AddCipherName(const OBJ_NAME* name, void* list) {
    if (name->name == nullptr || name->name[0] < 'a' || name->name[0] > 'z')
        return;
    std::string& text = *static_cast<std::string*>(list);
    if (!text.empty())
        text += '\n';
    text += name->name;
    if (const EVP_CIPHER* cipher = KwSsl().EVP_get_cipherbyname(name->name))
        text += "," + std::to_string(KwSsl().EVP_CIPHER_get_key_length(cipher) * 8);
}

} // namespace

bool KwSslCipherNames(std::string& r_list, std::string& r_error) {
    r_list.clear();
    r_error.clear();
    if (!KwSslInitialize()) {
        r_error = KwSslErrorText();
        return true;
    }
    // The callback runs before this call returns, so passing the address of r_list is enough. The
    // names arrive sorted.
    KwSsl().OBJ_NAME_do_all_sorted(OBJ_NAME_TYPE_CIPHER_METH, AddCipherName, &r_list);
    return true;
}

// KwSslDigest is given no buffer size, so this constant is what callers can size their buffer by;
// it must match OpenSSL's largest digest.
static_assert(kKwSslDigestMaxSize == EVP_MAX_MD_SIZE);

// r_digest needs room for the digest's full length, which is not reported back: md5 writes 16
// bytes, sha256 writes 32. An unknown name gives false with nothing written.
bool KwSslDigest(const char* digest_name, const void* bytes, size_t length, uint8_t* r_digest) {
    if (!KwSslInitialize())
        return false;
    const KwSslLibrary& ssl = KwSsl();
    const EVP_MD* digest = ssl.EVP_get_digestbyname(digest_name);
    unsigned int size = 0;
    return digest != nullptr &&
           ssl.EVP_Digest(bytes, length, r_digest, &size, digest, nullptr) == 1;
}
