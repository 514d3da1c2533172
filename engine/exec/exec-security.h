// The Security module: random bytes, block ciphers with a key or a password, RSA with keys in PEM
// text, the cipher names, the certificate authorities of SSL sockets and securing a socket.
// Results as the commands give them: the output in "it", a failure's text in the result.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;

// Binary data of the system's random source; 720 when the SSL library cannot be started.
void KwSecurityEvalRandomBytes(KwExecContext& ctxt, uint32_t count, KwDataRef& r_bytes);
// One "name,bits" a line.
void KwSecurityEvalCipherNames(KwExecContext& ctxt, KwStringRef& r_names);
// The old two-argument encrypt function: it has no implementation and fails without a code.
void KwSecurityEvalEncrypt(KwExecContext& ctxt, KwStringRef source, KwStringRef& r_result);

// A salt or IV of null was not given. A key size of 0 takes the cipher's own.
void KwSecurityExecBlockEncryptWithPassword(KwExecContext& ctxt, KwDataRef data, KwNameRef cipher,
                                            KwDataRef password, KwDataRef salt, KwDataRef iv,
                                            uint32_t key_bits);
void KwSecurityExecBlockDecryptWithPassword(KwExecContext& ctxt, KwDataRef data, KwNameRef cipher,
                                            KwDataRef password, KwDataRef salt, KwDataRef iv,
                                            uint32_t key_bits);
void KwSecurityExecBlockEncryptWithKey(KwExecContext& ctxt, KwDataRef data, KwNameRef cipher,
                                       KwDataRef key, KwDataRef iv, uint32_t key_bits);
void KwSecurityExecBlockDecryptWithKey(KwExecContext& ctxt, KwDataRef data, KwNameRef cipher,
                                       KwDataRef key, KwDataRef iv, uint32_t key_bits);

void KwSecurityExecRsaEncrypt(KwExecContext& ctxt, KwDataRef data, bool is_public, KwDataRef key,
                              KwDataRef passphrase);
void KwSecurityExecRsaDecrypt(KwExecContext& ctxt, KwDataRef data, bool is_public, KwDataRef key,
                              KwDataRef passphrase);

// "socket is not open" for a name that is none; otherwise the socket is secured at its next read
// or write, verifying the peer (and the host name given, or the socket's host) when asked.
void KwSecurityExecSecureSocket(KwExecContext& ctxt, KwNameRef socket, bool verify, KwNameRef host);

// "sslcertificates".
void KwSecurityGetSslCertificates(KwExecContext& ctxt, KwStringRef& r_value);
void KwSecuritySetSslCertificates(KwExecContext& ctxt, KwStringRef value);
