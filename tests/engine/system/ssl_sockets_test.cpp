// The peer checks of SSL sockets: host names against certificates as RFC 6125 has them, and the
// certificate authorities a context loads.
#include "foundation-native-library.h"
#include "ssl_test_support.h"
#include "system/ssl-library.h"
#include "system/ssl-sockets.h"
#include "system/system-interface.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
// After windows.h, whose types it uses:
#include <wincrypt.h>
#endif

namespace {

// A self-signed certificate with the subject's common name and, when given, alternative names.
std::string MakeCertificate(const SslFolder& folder, const std::string& name,
                            const std::string& common_name, const std::string& alternative_names) {
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + name +
                          ".key -out " + name + ".pem -days 2 -subj /CN=" + common_name;
    if (!alternative_names.empty())
        command += " -addext subjectAltName=" + alternative_names;
    EXPECT_TRUE(folder.run(command)) << command;
    return folder.read(name + ".pem");
}

X509* ReadCertificate(const std::string& pem) {
    const KwSslLibrary& ssl = KwSsl();
    BIO* bio = ssl.BIO_new_mem_buf(pem.data(), int(pem.size()));
    X509* certificate = ssl.PEM_read_bio_X509_AUX(bio, nullptr, nullptr, nullptr);
    ssl.BIO_free(bio);
    return certificate;
}

TEST(SslHostCheck, NamesMatchAsTheStandardSays) {
    ASSERT_TRUE(KwSslInitialize());
    SslFolder folder;
    const struct {
        const char* common_name;
        const char* alternative_names;
        const char* host;
        bool matches;
    } kCases[] = {
        // A star is the whole left-most label, and stands for exactly one label.
        {"x", "DNS:*.example.com", "www.example.com", true},
        {"x", "DNS:*.example.com", "WWW.Example.COM", true},
        {"x", "DNS:*.example.com", "a.b.example.com", false},
        {"x", "DNS:*.example.com", "example.com", false},
        {"x", "DNS:w*.example.com", "www.example.com", false}, // no star inside a label
        {"x", "DNS:www.*.com", "www.example.com", false},
        // The common name counts only when there are no DNS names.
        {"host.example.com", "", "host.example.com", true},
        {"host.example.com", "", "other.example.com", false},
        {"host.example.com", "DNS:other.example.com", "host.example.com", false},
        {"host.example.com", "DNS:other.example.com", "other.example.com", true},
        // A numeric host matches the certificate's addresses only.
        {"127.0.0.1", "", "127.0.0.1", false},
        {"x", "IP:127.0.0.1", "127.0.0.1", true},
        {"x", "IP:127.0.0.1", "127.0.0.2", false},
        {"x", "DNS:localhost", "", false},
    };
    int index = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.alternative_names) + " " + c.common_name + " / " + c.host);
        std::string pem = MakeCertificate(folder, "c" + std::to_string(index++), c.common_name,
                                          c.alternative_names);
        X509* certificate = ReadCertificate(pem);
        ASSERT_NE(certificate, nullptr);
        EXPECT_EQ(KwSslCertificateMatchesHost(certificate, c.host), c.matches);
        KwSsl().X509_free(certificate);
    }
}

// The authorities' paths resolve through the system layer, which Windows needs running for it.
class SslAuthorities : public testing::Test {
  protected:
    void SetUp() override {
        started_ = Kwsysteminterface == nullptr;
        if (started_) {
            ASSERT_TRUE(KwS_initialize());
        }
    }
    void TearDown() override {
        KwValueRelease(Kwsslcertificates);
        Kwsslcertificates = nullptr;
        if (started_)
            KwS_finalize();
    }
    void setAuthorities(const std::string& lines) {
        KwValueRelease(Kwsslcertificates);
        Kwsslcertificates = nullptr;
        ASSERT_TRUE(KwStringCreateWithCString(lines.c_str(), Kwsslcertificates));
    }
    // Whether a context can be made, and its error.
    static std::string contextError() {
        std::string error;
        ssl_ctx_st* context = KwSslClientContextCreate(true, error);
        if (context != nullptr)
            KwSsl().SSL_CTX_free(context);
        return context != nullptr ? "made" : error;
    }
    bool started_ = false;
};

TEST_F(SslAuthorities, FilesFoldersAndTheSystemsOwn) {
    SslFolder folder;
    MakeCertificate(folder, "ca", "TestCA", "");
    std::filesystem::create_directories(folder.file("authorities/inner.pem"));
    folder.write("authorities/ONE.PEM", folder.read("ca.pem"));
    folder.write("authorities/notes.txt", "not a certificate\n");
    EXPECT_EQ(contextError(), "made"); // the system's authorities
    setAuthorities(folder.file("ca.pem"));
    EXPECT_EQ(contextError(), "made");
    setAuthorities(folder.file("authorities") + "\n\n" + folder.file("ca.pem"));
    EXPECT_EQ(contextError(), "made");
    setAuthorities(folder.file("ca.pem") + "\n" + folder.file("missing.pem"));
    EXPECT_EQ(contextError(),
              "Error loading CA file and/or directory " + folder.file("missing.pem"));
    setAuthorities(folder.file("ca.key")); // a file without certificates
    EXPECT_EQ(contextError(), "Error loading CA file and/or directory " + folder.file("ca.key"));
}

#ifdef _WIN32
// The system's store of root certificates: what is valid now of it, counted by the system.
size_t ValidRootEntries() {
    HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
    size_t count = 0;
    for (PCCERT_CONTEXT c = nullptr; (c = CertEnumCertificatesInStore(store, c)) != nullptr;)
        count += CertVerifyTimeValidity(nullptr, c->pCertInfo) == 0;
    for (PCCRL_CONTEXT c = nullptr; (c = CertEnumCRLsInStore(store, c)) != nullptr;)
        count += CertVerifyCRLTimeValidity(nullptr, c->pCrlInfo) == 0;
    CertCloseStore(store, 0);
    return count;
}

// OpenSSL's default folders are the build machine's; the defaults are the system's root store,
// every entry of it that is valid now.
TEST_F(SslAuthorities, TheDefaultsAreTheSystemsRootStore) {
    ASSERT_TRUE(KwSslInitialize());
    using Objects = void* (*)(X509_STORE*);
    using Count = int (*)(const void*);
    auto objects = reinterpret_cast<Objects>(
        KwSNativeLibraryFindSymbol(KwSsl().crypto_handle, "X509_STORE_get0_objects"));
    auto count = reinterpret_cast<Count>(
        KwSNativeLibraryFindSymbol(KwSsl().crypto_handle, "OPENSSL_sk_num"));
    ASSERT_TRUE(objects != nullptr && count != nullptr);
    SSL_CTX* context = KwSsl().SSL_CTX_new(KwSsl().TLS_client_method());
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(KwSslLoadDefaultAuthorities(context));
    size_t expected = ValidRootEntries();
    EXPECT_GT(expected, 0u) << "the system's store holds root certificates";
    EXPECT_EQ(size_t(count(objects(KwSsl().SSL_CTX_get_cert_store(context)))), expected);
    KwSsl().SSL_CTX_free(context);
}
#endif

} // namespace
