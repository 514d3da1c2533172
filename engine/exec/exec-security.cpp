// The Security module over the system layer's SSL and cipher routines.
#include "exec/exec-security.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "foundation-system.h"
#include "system/sockets.h"
#include "system/ssl-ciphers.h"
#include "system/ssl-library.h"
#include "system/ssl-sockets.h"
#include "system/utf8-strings.h"

#include <string>

namespace {

std::string Bytes(KwDataRef data) {
    if (data == nullptr)
        return "";
    return std::string(reinterpret_cast<const char*>(KwDataGetBytePtr(data)),
                       KwDataGetLength(data));
}

std::string NameText(KwNameRef name) {
    if (name == nullptr)
        return "";
    KwSystemCString text(KwNameGetString(name));
    return text ? text.c_str() : "";
}

// The outcome of a cipher or RSA call: its output into "it", or its text into the result. A
// failure without a text leaves both as they are.
void GiveOutcome(KwExecContext& ctxt, bool done, const std::string& output,
                 const std::string& error) {
    if (!done) {
        if (!error.empty())
            ctxt.setTheResultToCString(error.c_str());
        return;
    }
    KwDataRef data;
    if (!KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(output.data()),
                               uindex_t(output.size()), data)) {
        ctxt.throwError(kKwExecErrorOutOfMemory);
        return;
    }
    ctxt.setItToValue(data);
    KwValueRelease(data);
}

void BlockCipher(KwExecContext& ctxt, bool decrypt, KwDataRef data, KwNameRef cipher,
                 KwDataRef key_or_password, bool is_password, KwDataRef salt, KwDataRef iv,
                 uint32_t key_bits) {
    ctxt.setTheResultToEmpty();
    std::string salt_bytes = Bytes(salt), iv_bytes = Bytes(iv);
    KwSslCipherRequest request;
    request.decrypt = decrypt;
    request.cipher_name = NameText(cipher);
    request.data = reinterpret_cast<const char*>(KwDataGetBytePtr(data));
    request.length = KwDataGetLength(data);
    request.key_or_password = Bytes(key_or_password);
    request.is_password = is_password;
    request.salt = salt != nullptr ? &salt_bytes : nullptr;
    request.iv = iv != nullptr ? &iv_bytes : nullptr;
    request.key_bits = key_bits;
    std::string output, error;
    bool done = KwSslCipher(request, output, error);
    GiveOutcome(ctxt, done, output, error);
}

void Rsa(KwExecContext& ctxt, bool encrypt, KwDataRef data, bool is_public, KwDataRef key,
         KwDataRef passphrase) {
    ctxt.setTheResultToEmpty();
    std::string output, error;
    bool done =
        KwSslRsa(encrypt, is_public, Bytes(data), Bytes(key), Bytes(passphrase), output, error);
    GiveOutcome(ctxt, done, output, error);
}

} // namespace

void KwSecurityEvalRandomBytes(KwExecContext& ctxt, uint32_t count, KwDataRef& r_bytes) {
    if (!KwSslInitialize()) {
        ctxt.throwError(kKwExecErrorRandomBytesNoSsl);
        return;
    }
    if (!KwSRandomData(count, r_bytes)) {
        KwErrorRef error;
        if (KwErrorCatch(error))
            KwValueRelease(error);
        r_bytes = KwValueRetain(kKwEmptyData);
        ctxt.setTheResultToCString("error: could not get random bytes");
        return;
    }
    ctxt.setTheResultToEmpty();
}

void KwSecurityEvalCipherNames(KwExecContext& ctxt, KwStringRef& r_names) {
    std::string list, error;
    KwSslCipherNames(list, error);
    if (!error.empty())
        ctxt.setTheResultToCString(error.c_str());
    if (!KwStringCreateWithSystemBytes(list.data(), list.size(), r_names))
        ctxt.throwError(kKwExecErrorOutOfMemory);
}

void KwSecurityEvalEncrypt(KwExecContext& ctxt, KwStringRef, KwStringRef& r_result) {
    r_result = nullptr;
    ctxt.setStatus(kKwExecStatusError);
}

void KwSecurityExecBlockEncryptWithPassword(KwExecContext& ctxt, KwDataRef data, KwNameRef cipher,
                                            KwDataRef password, KwDataRef salt, KwDataRef iv,
                                            uint32_t key_bits) {
    BlockCipher(ctxt, false, data, cipher, password, true, salt, iv, key_bits);
}

void KwSecurityExecBlockDecryptWithPassword(KwExecContext& ctxt, KwDataRef data, KwNameRef cipher,
                                            KwDataRef password, KwDataRef salt, KwDataRef iv,
                                            uint32_t key_bits) {
    BlockCipher(ctxt, true, data, cipher, password, true, salt, iv, key_bits);
}

void KwSecurityExecBlockEncryptWithKey(KwExecContext& ctxt, KwDataRef data, KwNameRef cipher,
                                       KwDataRef key, KwDataRef iv, uint32_t key_bits) {
    BlockCipher(ctxt, false, data, cipher, key, false, nullptr, iv, key_bits);
}

void KwSecurityExecBlockDecryptWithKey(KwExecContext& ctxt, KwDataRef data, KwNameRef cipher,
                                       KwDataRef key, KwDataRef iv, uint32_t key_bits) {
    BlockCipher(ctxt, true, data, cipher, key, false, nullptr, iv, key_bits);
}

void KwSecurityExecRsaEncrypt(KwExecContext& ctxt, KwDataRef data, bool is_public, KwDataRef key,
                              KwDataRef passphrase) {
    Rsa(ctxt, true, data, is_public, key, passphrase);
}

void KwSecurityExecRsaDecrypt(KwExecContext& ctxt, KwDataRef data, bool is_public, KwDataRef key,
                              KwDataRef passphrase) {
    Rsa(ctxt, false, data, is_public, key, passphrase);
}

void KwSecurityExecSecureSocket(KwExecContext& ctxt, KwNameRef socket, bool verify,
                                KwNameRef host) {
    uint32_t index;
    if (!KwSocketsFind(NameText(socket), index)) {
        ctxt.setTheResultToCString("socket is not open");
        return;
    }
    if (!KwSSecureSocket(*KwOpenSockets[index], verify, NameText(host))) {
        ctxt.throwError(kKwExecErrorOutOfMemory);
        return;
    }
    ctxt.setTheResultToEmpty();
}

void KwSecurityGetSslCertificates(KwExecContext&, KwStringRef& r_value) {
    r_value = KwValueRetain(Kwsslcertificates != nullptr ? Kwsslcertificates : kKwEmptyString);
}

void KwSecuritySetSslCertificates(KwExecContext&, KwStringRef value) {
    KwStringRef kept = KwValueRetain(value);
    KwValueRelease(Kwsslcertificates);
    Kwsslcertificates = kept;
}
