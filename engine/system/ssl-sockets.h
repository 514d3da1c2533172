// SSL on the socket table's connections: the certificate authorities they trust, the check of the
// peer's certificate and host name, and the transport a secured socket's bytes pass through.
#pragma once

#include "foundation.h"
#include "system/sockets.h"

#include <string>

// OpenSSL's own types (X509, SSL_CTX), named without its headers.
struct x509_st;
struct ssl_ctx_st;

// "sslcertificates": certificate files and folders (of ".pem" files), one a line, that SSL
// sockets trust; null or empty for the system's certificate authorities.
extern KwStringRef Kwsslcertificates;

// Marks an open plain socket to be secured: the TLS handshake runs at its next read or write.
// With verify, the peer's certificate must chain to a trusted authority and name the host (the
// host name given, or else the socket name's host). A socket already secured stays as it is.
// False only when there is no memory for the session: the socket then stays plain.
bool KwSSecureSocket(KwSocket& socket, bool verify, const std::string& host_name);

// The standard host check (RFC 6125, as OpenSSL's X509_check_host makes it): a numeric address
// against the certificate's IP entries; a name against its DNS names, a "*" only as the whole
// left-most label and the common name only when there are no DNS names.
bool KwSslCertificateMatchesHost(x509_st* certificate, const std::string& host);

// A context of the TLS client method trusting the authorities of "sslcertificates" (or the
// system's), verifying the peer when asked, with a chain depth of at most 9. Null with r_error:
// "Error loading CA file and/or directory <path>", "Error loading default CAs", or
// "cannot load SSL library".
ssl_ctx_st* KwSslClientContextCreate(bool verify, std::string& r_error);
