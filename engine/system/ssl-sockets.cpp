// SSL sockets: the certificate authorities, the peer check and the non-blocking TLS transport.
#include "system/ssl-sockets.h"

#include "system/socket-calls.h"
#include "system/socket-headers.h"
#include "system/socket-transport.h"
#include "system/ssl-library.h"
#include "system/system-paths.h"
#include "system/utf8-strings.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include <filesystem>
#include <new>
#include <system_error>

KwStringRef Kwsslcertificates = nullptr;

namespace {

constexpr int kMaxChainDepth = 9;

// Set by the verification callback and the host check, read by the failed handshake: why the
// peer was refused. Engine thread only.
std::string s_pending_error;

std::string NameLine(X509_NAME* name) {
    char text[257] = "";
    KwSsl().X509_NAME_oneline(name, text, sizeof text);
    return text;
}

int VerifyPeer(int passed, X509_STORE_CTX* store) {
    if (passed == 1)
        return 1;
    const KwSslLibrary& ssl = KwSsl();
    X509* certificate = ssl.X509_STORE_CTX_get_current_cert(store);
    int error = ssl.X509_STORE_CTX_get_error(store);
    std::string issuer = certificate ? NameLine(ssl.X509_get_issuer_name(certificate)) : "";
    std::string subject = certificate ? NameLine(ssl.X509_get_subject_name(certificate)) : "";
    char text[1024];
    snprintf(
        text, sizeof text,
        "-Error with certificate at depth: %i\n  issuer   = %s\n  subject  = %s\n  err %i:%s\n",
        ssl.X509_STORE_CTX_get_error_depth(store), issuer.c_str(), subject.c_str(), error,
        ssl.X509_verify_cert_error_string(error));
    s_pending_error = text;
    return 0;
}

// A path of UTF-8 text, as OpenSSL takes its file names on every host.
std::filesystem::path PathOf(const std::string& text) {
    return std::u8string(text.begin(), text.end());
}

std::string TextOf(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool EndsWithPem(const std::string& name) {
    return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".pem") == 0;
}

// A file of certificates, or every ".pem" file of a folder.
bool LoadAuthorities(SSL_CTX* context, const char* path) {
    const KwSslLibrary& ssl = KwSsl();
    std::error_code error;
    if (!std::filesystem::is_directory(PathOf(path), error))
        return ssl.SSL_CTX_load_verify_locations(context, path, nullptr) == 1;
    // Stepped with error codes: the folder is outside input, and a failure is an answer here.
    for (std::filesystem::directory_iterator entry(PathOf(path), error), end;
         !error && entry != end; entry.increment(error)) {
        std::string name = TextOf(entry->path().filename());
        std::error_code kind;
        if (!EndsWithPem(name) || entry->is_directory(kind))
            continue;
        std::string file = std::string(path) + "/" + name;
        if (ssl.SSL_CTX_load_verify_locations(context, file.c_str(), nullptr) != 1)
            return false;
    }
    return !error;
}

// The authorities of "sslcertificates", line by line, or the system's when it is empty.
bool LoadCertificates(SSL_CTX* context, std::string& r_error) {
    KwSystemCString setting(Kwsslcertificates);
    std::string lines = setting ? setting.c_str() : "";
    if (lines.empty()) {
        if (KwSslLoadDefaultAuthorities(context))
            return true;
        r_error = "Error loading default CAs";
        return false;
    }
    size_t start = 0;
    while (start <= lines.size()) {
        size_t end = lines.find('\n', start);
        std::string line = lines.substr(start, end == std::string::npos ? end : end - start);
        start = end == std::string::npos ? lines.size() + 1 : end + 1;
        if (line.empty())
            continue;
        KwStringRef text = nullptr, path = nullptr;
        bool resolved =
            KwStringCreateWithSystemText(line.c_str(), text) && KwS_resolvepath(text, path);
        KwSystemCString absolute(resolved ? path : nullptr);
        std::string shown = absolute ? absolute.c_str() : line;
        KwValueRelease(text);
        KwValueRelease(path);
        if (!absolute || !LoadAuthorities(context, absolute.c_str())) {
            r_error = "Error loading CA file and/or directory " + shown;
            return false;
        }
    }
    return true;
}

bool IsNumericAddress(const std::string& host) {
    unsigned char address[16];
    return inet_pton(AF_INET, host.c_str(), address) == 1 ||
           inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// The oldest queued OpenSSL error, or the C error number's form the plain sockets use.
std::string FailureText(int error_number) {
    std::string text = KwSslErrorText();
    if (!text.empty())
        return text;
    char form[64];
    snprintf(form, sizeof form, "Error %d on socket", error_number);
    return form;
}

class SslTransport : public KwSocketTransport {
  public:
    SslTransport(int descriptor, bool verify, std::string host)
        : descriptor_(descriptor), verify_(verify), host_(std::move(host)) {}
    ~SslTransport() override {
        const KwSslLibrary& ssl = KwSsl();
        if (ssl_ != nullptr) {
            if (state_ == kSecured)
                ssl.SSL_shutdown(ssl_); // a close notice, as far as it goes without waiting
            ssl.SSL_free(ssl_);
        }
        if (context_ != nullptr) {
            ssl.SSL_CTX_free(context_);
            ssl.ERR_clear_error();
        }
    }

    int64_t receive(char* buffer, size_t size, std::string& r_error) override {
        wants_ = kWantsNothing;
        if (!handshakeDone(r_error))
            return -1;
        int got = KwSsl().SSL_read(ssl_, buffer, int(size > INT_MAX ? INT_MAX : size));
        if (got > 0)
            return got;
        return stalled(got, r_error);
    }

    int64_t send(const char* bytes, size_t count, std::string& r_error) override {
        wants_ = kWantsNothing;
        if (!handshakeDone(r_error))
            return r_error.empty() ? 0 : -1;
        int sent = KwSsl().SSL_write(ssl_, bytes, int(count > INT_MAX ? INT_MAX : count));
        if (sent > 0)
            return sent;
        int64_t outcome = stalled(sent, r_error);
        return outcome < 0 && r_error.empty() ? 0 : outcome;
    }

    bool waitsToWrite(bool for_write) const override {
        return wants_ == kWantsNothing ? for_write : wants_ == kWantsWrite;
    }

  private:
    enum State : uint8_t { kPending, kSecured, kFailed };
    enum Wants : uint8_t { kWantsNothing, kWantsRead, kWantsWrite };

    // The outcome of an SSL call that moved no bytes: -1 with r_error empty when it waits for the
    // descriptor, 0 when the peer closed the session, -1 with r_error when it failed.
    int64_t stalled(int answer, std::string& r_error) {
        int error = KwSsl().SSL_get_error(ssl_, answer);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            wants_ = error == SSL_ERROR_WANT_WRITE ? kWantsWrite : kWantsRead;
            return -1;
        }
        wants_ = kWantsNothing;
        if (error == SSL_ERROR_ZERO_RETURN)
            return 0;
        state_ = kFailed;
        r_error = FailureText(error == SSL_ERROR_SYSCALL ? KwSNetLastError().number : error);
        return -1;
    }

    // Runs the handshake as far as the descriptor lets it: true once the session is secured;
    // false with r_error empty while it goes on, or with r_error once it failed.
    bool handshakeDone(std::string& r_error) {
        if (state_ == kSecured)
            return true;
        if (state_ == kFailed) {
            r_error = failure_;
            return false;
        }
        if (ssl_ == nullptr && !start(r_error))
            return fail(r_error);
        const KwSslLibrary& ssl = KwSsl();
        s_pending_error.clear();
        int answer = ssl.SSL_connect(ssl_);
        if (answer != 1) {
            if (stalled(answer, r_error) < 0 && r_error.empty())
                return false;
            if (!s_pending_error.empty())
                r_error = s_pending_error;
            else if (r_error.empty())
                r_error = "Error 32 on socket"; // the peer ended the stream in the handshake
            return fail(r_error);
        }
        if (verify_ && !peerNamesHost()) {
            r_error = s_pending_error;
            return fail(r_error);
        }
        state_ = kSecured;
        return true;
    }

    bool start(std::string& r_error) {
        const KwSslLibrary& ssl = KwSsl();
        context_ = KwSslClientContextCreate(verify_, r_error);
        if (context_ == nullptr)
            return false;
        ssl_ = ssl.SSL_new(context_);
        if (ssl_ == nullptr || ssl.SSL_set_fd(ssl_, descriptor_) != 1) {
            r_error = FailureText(12);
            return false;
        }
        ssl.SSL_set_connect_state(ssl_);
        // The server name a client sends is a host name: never a numeric address.
        if (!host_.empty() && !IsNumericAddress(host_))
            ssl.SSL_ctrl(ssl_, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                         const_cast<char*>(host_.c_str()));
        return true;
    }

    bool fail(const std::string& reason) {
        state_ = kFailed;
        failure_ = reason;
        return false;
    }

    bool peerNamesHost() {
        const KwSslLibrary& ssl = KwSsl();
        X509* certificate = ssl.SSL_get1_peer_certificate(ssl_);
        bool matches = certificate != nullptr && KwSslCertificateMatchesHost(certificate, host_);
        if (certificate != nullptr)
            ssl.X509_free(certificate);
        int result = matches ? int(ssl.SSL_get_verify_result(ssl_)) : X509_V_ERR_HOSTNAME_MISMATCH;
        if (IsNumericAddress(host_) && result == X509_V_ERR_HOSTNAME_MISMATCH)
            result = X509_V_ERR_IP_ADDRESS_MISMATCH;
        if (result == X509_V_OK)
            return true;
        s_pending_error = ssl.X509_verify_cert_error_string(result);
        return false;
    }

    int descriptor_;
    bool verify_;
    std::string host_;
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
    State state_ = kPending;
    Wants wants_ = kWantsNothing;
    std::string failure_;
};

// The host a socket name names: before its first ":", or before its first "|" when it has none.
std::string SocketHost(const std::string& name) {
    size_t colon = name.find(':');
    return name.substr(0, colon != std::string::npos ? colon : name.find('|'));
}

} // namespace

bool KwSslCertificateMatchesHost(X509* certificate, const std::string& host) {
    const KwSslLibrary& ssl = KwSsl();
    if (host.empty())
        return false;
    if (IsNumericAddress(host))
        return ssl.X509_check_ip_asc(certificate, host.c_str(), 0) == 1;
    return ssl.X509_check_host(certificate, host.data(), host.size(),
                               X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) == 1;
}

SSL_CTX* KwSslClientContextCreate(bool verify, std::string& r_error) {
    if (!KwSslInitialize()) {
        r_error = "cannot load SSL library";
        return nullptr;
    }
    const KwSslLibrary& ssl = KwSsl();
    SSL_CTX* context = ssl.SSL_CTX_new(ssl.TLS_client_method());
    if (context == nullptr) {
        r_error = FailureText(12);
        return nullptr;
    }
    if (!LoadCertificates(context, r_error)) {
        ssl.SSL_CTX_free(context);
        ssl.ERR_clear_error();
        return nullptr;
    }
    ssl.SSL_CTX_set_verify(context, verify ? SSL_VERIFY_PEER : SSL_VERIFY_NONE,
                           verify ? VerifyPeer : nullptr);
    ssl.SSL_CTX_set_verify_depth(context, kMaxChainDepth);
    return context;
}

bool KwSSecureSocket(KwSocket& socket, bool verify, const std::string& host_name) {
    if (socket.transport != nullptr)
        return true;
    std::string host = verify && !host_name.empty() ? host_name : SocketHost(socket.name);
    socket.transport = new (std::nothrow) SslTransport(socket.descriptor, verify, host);
    return socket.transport != nullptr;
}
