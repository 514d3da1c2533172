// The peer checks of SSL sockets: host names against certificates as RFC 6125 has them, and the
// certificate authorities a context loads.
#include "ssl_test_support.h"
#include "system/ssl-library.h"
#include "system/ssl-sockets.h"
#include "system/system-interface.h"

#include <gtest/gtest.h>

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

} // namespace
