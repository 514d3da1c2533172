// Fuzz target: arbitrary bytes as the outside data the security routines decode: encrypted
// payloads (with or without a salted header) decrypted with a password or a key, and PEM text
// read as an RSA key.
// First byte: the form (0 decrypt with a password, 1 decrypt with a key, 2 a private PEM key,
// 3 a public PEM key); second: the cipher (of four) or the passphrase's length; the rest is the
// payload or the key text.
#include "fuzz-support.h"
#include "system/ssl-ciphers.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartFoundation();
    if (size < 2)
        return 0;
    static const char* const kCiphers[] = {"aes-256-cbc", "aes-128-ctr", "des-ede3-cbc", "bf-cbc"};
    uint8_t form = data[0] % 4;
    std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string output, error;
    if (form < 2) {
        KwSslCipherRequest request;
        request.decrypt = true;
        request.cipher_name = kCiphers[data[1] % 4];
        request.data = rest.data();
        request.length = rest.size();
        request.key_or_password = form == 0 ? "password" : std::string(32, 'k');
        request.is_password = form == 0;
        request.key_bits = form == 0 ? 0 : 256;
        if (KwSslCipher(request, output, error))
            FuzzRequire(output.size() <= rest.size());
        else
            FuzzRequire(output.empty());
        // What the payload decrypts to, encrypted again, decrypts back to it.
        if (form == 0 && !output.empty()) {
            std::string again, back;
            request.decrypt = false;
            request.data = output.data();
            request.length = output.size();
            FuzzRequire(KwSslCipher(request, again, error));
            request.decrypt = true;
            request.data = again.data();
            request.length = again.size();
            FuzzRequire(KwSslCipher(request, back, error) && back == output);
        }
        return 0;
    }
    size_t phrase_length = data[1] < rest.size() ? data[1] : rest.size();
    std::string passphrase = rest.substr(0, phrase_length);
    std::string pem = rest.substr(phrase_length);
    bool public_key = form == 3;
    if (KwSslRsa(true, public_key, "message", pem, passphrase, output, error))
        FuzzRequire(error.empty() && !output.empty());
    else
        FuzzRequire(error.rfind("error: ", 0) == 0 && output.empty());
    return 0;
}
