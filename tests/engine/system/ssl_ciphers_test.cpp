// Block ciphers, RSA and the cipher names over the system's OpenSSL, checked against the openssl
// command-line tool, which reads and writes the same stored forms independently.
#include "ssl_test_support.h"
#include "system/ssl-ciphers.h"
#include "system/ssl-library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The older ciphers live in OpenSSL 3's legacy provider, for its command-line tool too.
std::string EncCommand(const std::string& cipher) {
    // Naming a provider on the command line stops the tool from loading its default one by itself,
    // so both are named: without the second, the AES ciphers and MD5 would be missing. The result
    // is only a prefix, to which callers append the direction, the key or password, and the files.
    return "openssl enc -" + cipher + " -provider legacy -provider default";
}

// An error text comes back beside the output, so a test can stream it into a failed assertion or
// compare it exactly.
struct CipherRun {
    bool done;
    std::string output, error;
};

// Makes one KwSslCipher call. The defaults stand for what a caller leaves out: a null salt lets
// encryption draw a random one, a null IV means zeros, and zero key bits keep the cipher's own key
// length.
CipherRun Cipher(bool decrypt, const std::string& cipher, const std::string& data,
                 const std::string& key_or_password, bool is_password,
                 const std::string* salt = nullptr, const std::string* iv = nullptr,
                 uint32_t key_bits = 0) {
    KwSslCipherRequest request;
    request.decrypt = decrypt;
    request.cipher_name = cipher;
    // Only a pointer and a length are passed, so the string must outlive the call, and data
    // holding zero bytes goes through whole.
    request.data = data.data();
    request.length = data.size();
    request.key_or_password = key_or_password;
    // Chooses how the string before it is used: a password is turned into a key with the salt, and
    // encryption puts a header before its output; a key is used byte for byte, with the IV and no
    // header.
    request.is_password = is_password;
    request.salt = salt;
    request.iv = iv;
    request.key_bits = key_bits;
    CipherRun run;
    run.done = KwSslCipher(request, run.output, run.error);
    return run;
}

// Checks three directions for each cipher: our output against the tool's byte for byte, then ours
// decrypted by the tool, then the tool's decrypted by us. The last two need no fixed salt, since
// the header carries it.
TEST(SslCiphers, PasswordEncryptionIsOpensslEncWithMd5) {
    const struct {
        const char* cipher;
        // The lengths try the padding. In CBC mode the empty text still yields one block of 16
        // bytes, and 1000 bytes, already whole blocks of 8, grow to 1008. The counter mode adds
        // nothing, so ten bytes stay ten.
        std::string plain;
        // Each salt is exactly eight bytes with no zero byte among them, because the conversion to
        // std::string below stops at the first zero.
        const char* salt;
    } kCases[] = {
        {"aes-256-cbc", "abc", "saltsalt"},
        {"aes-128-cbc", "", "\x01\x02\x03\x04\x05\x06\x07\x08"},
        {"des-ede3-cbc", std::string(1000, 'x'), "12345678"},
        {"bf-cbc", "hello, world", "abcdefgh"},
        {"aes-256-ctr", "ten bytes!", "zzzzzzzz"},
    };
    SslFolder folder;
    folder.write("password", "secret");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.cipher);
        std::string salt = c.salt;
        CipherRun encrypted = Cipher(false, c.cipher, c.plain, "secret", true, &salt);
        ASSERT_TRUE(encrypted.done) << encrypted.error;
        folder.write("plain", c.plain);
        // Given a salt, the tool writes no header.
        ASSERT_TRUE(folder.run(EncCommand(c.cipher) + " -md md5 -S " + Hex(salt) +
                               " -pass file:password -in plain -out expected"));
        EXPECT_EQ(encrypted.output.substr(0, 16), "Salted__" + salt);
        // The ciphertext proper starts at byte 16, after eight bytes of marker and eight of salt.
        // Comparing inside EXPECT_TRUE keeps binary data out of a failure's message.
        EXPECT_TRUE(encrypted.output.substr(16) == folder.read("expected"));

        // A random salt each time; the header carries it to the tool, and the tool's to us.
        CipherRun random = Cipher(false, c.cipher, c.plain, "secret", true);
        ASSERT_TRUE(random.done);
        EXPECT_EQ(random.output.substr(0, 8), "Salted__");
        folder.write("ours", random.output);
        ASSERT_TRUE(folder.run(EncCommand(c.cipher) +
                               " -d -md md5 -pass file:password -in ours -out back"));
        EXPECT_EQ(folder.read("back"), c.plain);
        // With no -S the tool draws its own salt and writes the header, so decrypting its file
        // shows that the salt is read from the data and not passed in.
        ASSERT_TRUE(folder.run(EncCommand(c.cipher) +
                               " -md md5 -pass file:password -in plain -out theirs"));
        CipherRun decrypted = Cipher(true, c.cipher, folder.read("theirs"), "secret", true);
        ASSERT_TRUE(decrypted.done) << decrypted.error;
        EXPECT_EQ(decrypted.output, c.plain);
    }
}

TEST(SslCiphers, AbcWithAPasswordIsAHeaderAndOneBlock) {
    CipherRun encrypted = Cipher(false, "aes-256-cbc", "abc", "pw", true);
    ASSERT_TRUE(encrypted.done);
    // The header takes 16 bytes, and the three bytes of text are padded to one AES block of 16.
    EXPECT_EQ(encrypted.output.size(), 32u);
    CipherRun decrypted = Cipher(true, "aes-256-cbc", encrypted.output, "pw", true);
    EXPECT_EQ(decrypted.output, "abc");
    // Two runs draw two salts.
    EXPECT_NE(Cipher(false, "aes-256-cbc", "abc", "pw", true).output.substr(8, 8),
              encrypted.output.substr(8, 8));
}

// A header needs 16 bytes, the marker and a whole salt. These ten start with the marker but have
// room for only two bytes of salt, so they count as plain ciphertext.
TEST(SslCiphers, ShortDataBeginningSaltedIsNoHeader) {
    // A stream cipher shows it: the ten bytes are all decrypted, with a key derived without salt,
    // as the tool does for data encrypted without one.
    SslFolder folder;
    folder.write("password", "pw");
    folder.write("data", "Salted__ab");
    ASSERT_TRUE(folder.run(EncCommand("aes-256-ctr") +
                           " -d -nosalt -md md5 -pass file:password -in data -out expected"));
    CipherRun decrypted = Cipher(true, "aes-256-ctr", "Salted__ab", "pw", true);
    ASSERT_TRUE(decrypted.done) << decrypted.error;
    EXPECT_EQ(decrypted.output, folder.read("expected"));
    // A counter mode keeps the length, so ten bytes out prove that none were stripped as a header.
    // A block cipher would only have failed on the odd length.
    EXPECT_EQ(decrypted.output.size(), 10u);
}

TEST(SslCiphers, AShortSaltIsFilledWithZeros) {
    // The explicit length of 8 matters: built from the literal alone, the string would end at the
    // first zero and equal the short salt, and the test would compare a thing with itself.
    std::string short_salt = "ab", full_salt("ab\0\0\0\0\0\0", 8);
    CipherRun short_run = Cipher(false, "aes-128-cbc", "data", "pw", true, &short_salt);
    CipherRun full_run = Cipher(false, "aes-128-cbc", "data", "pw", true, &full_salt);
    ASSERT_TRUE(short_run.done);
    EXPECT_EQ(short_run.output, full_run.output);
    // The header holds the filled salt, not the two bytes given, so whoever decrypts derives the
    // key from the same eight bytes.
    EXPECT_EQ(short_run.output.substr(8, 8), full_salt);
}

// With a key in place of a password there is no header, so the whole output must equal the tool's
// file.
TEST(SslCiphers, KeyEncryptionIsOpensslEncWithKeyAndIv) {
    const struct {
        const char* cipher;
        std::string key;
        const char* iv; // null: none given, a zeroed IV
    } kCases[] = {
        {"aes-128-cbc", "0123456789abcdef", nullptr},
        {"aes-256-cbc", std::string(32, 'k'), "initialvector123"},
        {"aes-128-cbc", "0123456789abcdef", "short"}, // over a zeroed IV
        {"des-ede3-cbc", std::string(24, 'd'), "12345678"},
    };
    SslFolder folder;
    folder.write("plain", "the quick brown fox");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.cipher);
        std::string iv = c.iv != nullptr ? c.iv : "";
        CipherRun encrypted = Cipher(false, c.cipher, "the quick brown fox", c.key, false, nullptr,
                                     c.iv != nullptr ? &iv : nullptr);
        ASSERT_TRUE(encrypted.done) << encrypted.error;
        std::string full_iv = iv;
        // The tool is given the IV as it should look after filling: "short" becomes its five bytes
        // and eleven zeros, and a missing IV sixteen zeros. For des-ede3-cbc, whose IV is eight
        // bytes, the tool ignores the excess.
        full_iv.resize(16, '\0');
        ASSERT_TRUE(folder.run(EncCommand(c.cipher) + " -K " + Hex(c.key) + " -iv " + Hex(full_iv) +
                               " -in plain -out expected"));
        EXPECT_EQ(encrypted.output, folder.read("expected"));
        // Decryption gets the IV as the caller gave it, short or null, so the filling must work
        // alike in both directions.
        CipherRun decrypted = Cipher(true, c.cipher, encrypted.output, c.key, false, nullptr,
                                     c.iv != nullptr ? &iv : nullptr);
        EXPECT_EQ(decrypted.output, "the quick brown fox");
    }
}

// A key must have exactly the length in force, which the size sets only for ciphers of variable
// length: 256 bits make bf-cbc take 32 bytes. For aes-256-cbc a 16-byte key fails even with 128
// bits asked, as 32 bytes are still needed.
TEST(SslCiphers, AKeySizeSetsAVariableKeyLength) {
    std::string key(32, 'b');
    CipherRun encrypted = Cipher(false, "bf-cbc", "data", key, false, nullptr, nullptr, 256);
    ASSERT_TRUE(encrypted.done) << encrypted.error;
    EXPECT_EQ(Cipher(true, "bf-cbc", encrypted.output, key, false, nullptr, nullptr, 256).output,
              "data");
    // Without the size the cipher keeps its own key length of 16 bytes.
    EXPECT_EQ(Cipher(false, "bf-cbc", "data", key, false).error,
              "invalid keystring for specified keysize");
    // The longest key a size names, past the length a key buffer of the cipher's own would hold.
    std::string long_key(256, 'r');
    // 2048 bits are 256 bytes of key. Reading the data back with the same key and size shows that
    // the long key is accepted in both directions.
    CipherRun rc4 = Cipher(false, "rc4", "data", long_key, false, nullptr, nullptr, 2048);
    ASSERT_TRUE(rc4.done) << rc4.error;
    EXPECT_EQ(Cipher(true, "rc4", rc4.output, long_key, false, nullptr, nullptr, 2048).output,
              "data");
    // A fixed-length cipher keeps its own length whatever size is asked.
    EXPECT_EQ(
        Cipher(false, "aes-256-cbc", "data", std::string(16, 'a'), false, nullptr, nullptr, 128)
            .error,
        "invalid keystring for specified keysize");
}

TEST(SslCiphers, FailuresAndTheirTexts) {
    // A fixed salt: with a random one, a wrong password gives valid padding once in 256 runs.
    const std::string salt = "01234567";
    std::string good = Cipher(false, "aes-128-cbc", "data", "right", true, &salt).output;
    // The calls run while this table is built, so the loop below only inspects finished results.
    // The ten digits have no header and are therefore all ciphertext, which is no multiple of 16.
    // A size of 4096 bits fails with an empty error text.
    const struct {
        const char* what;
        CipherRun run;
        const char* error;
    } kCases[] = {
        {"unknown cipher", Cipher(false, "no-such-cipher", "abc", "pw", true),
         "invalid cipher name"},
        {"key of the wrong length", Cipher(false, "aes-128-cbc", "abc", "short", false),
         "invalid keystring for specified keysize"},
        {"key size past 2048 bits",
         Cipher(false, "aes-128-cbc", "abc", "pw", true, nullptr, nullptr, 4096), ""},
        {"wrong password", Cipher(true, "aes-128-cbc", good, "wrong", true),
         " (SSL error: bad decrypt)"},
        {"data not of whole blocks", Cipher(true, "aes-128-cbc", "0123456789", "k", true),
         " (SSL error: wrong final block length)"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.run.done);
        EXPECT_EQ(c.run.error, c.error);
        // A failure must leave nothing in the output, even where decryption had begun, as with the
        // wrong password.
        EXPECT_EQ(c.run.output, "");
    }
}

// Each line of the list is a name, a comma and the key length in bits, such as "aes-256-cbc,256".
TEST(SslCiphers, CipherNamesAreSortedWithTheirKeyBits) {
    std::string list, error;
    ASSERT_TRUE(KwSslCipherNames(list, error));
    EXPECT_EQ(error, "");
    std::vector<std::string> lines;
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    // An empty line fails here too, since its first character reads as a zero byte.
    for (const std::string& line : lines)
        EXPECT_TRUE(line[0] >= 'a' && line[0] <= 'z') << line;
    for (const char* name :
         {"aes-256-cbc,256", "aes-128-cbc,128", "des-ede3-cbc,192", "bf-cbc,128"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), name), lines.end()) << name;
}

// Either library may be the missing one. When the second is missing the first has a valid name,
// yet its handle must be null afterwards, so a failed load leaves nothing half bound and the same
// structure can be loaded again.
TEST(SslLibrary, AMissingLibraryBindsNothing) {
    KwSslLibrary library;
    EXPECT_FALSE(KwSslLibraryLoad("libno-such-crypto", kKwSslSslLibrary, library));
    EXPECT_FALSE(KwSslLibraryLoad(kKwSslCryptoLibrary, "libno-such-ssl", library));
    EXPECT_EQ(library.crypto_handle, nullptr);
    EXPECT_EQ(library.SSL_read, nullptr);
    ASSERT_TRUE(KwSslLibraryLoad(kKwSslCryptoLibrary, kKwSslSslLibrary, library));
    EXPECT_NE(library.SSL_read, nullptr);
    KwSslLibraryUnload(library);
}

#ifdef _WIN32
// The DLLs are taken from the program's own folder by their full path: a DLL of the asked name in
// the current folder, which the ordinary search would take, is never loaded.
TEST(SslLibrary, ADllInTheCurrentFolderIsNeverLoaded) {
    SslFolder folder;
    const std::string planted = "orvane-planted-crypto.dll";
    std::string beside = KwSslLibraryLocation(kKwSslCryptoLibrary);
    // The planted file is a copy of the real library, so it could be loaded if it were found: the
    // refusal below comes from where it lies, not from what it holds.
    ASSERT_TRUE(CopyFileA(beside.c_str(), folder.file(planted).c_str(), TRUE)) << beside;
    char saved[MAX_PATH + 1] = {};
    ASSERT_NE(GetCurrentDirectoryA(sizeof saved, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.file("").c_str()));
    KwSslLibrary library;
    EXPECT_FALSE(KwSslLibraryLoad(planted.c_str(), kKwSslSslLibrary, library));
    // Asks Windows itself whether a module of that name is in the process, which a false result
    // from the load alone would not tell.
    EXPECT_EQ(GetModuleHandleA(planted.c_str()), nullptr);
    // The real ones load from beside the program, with the legacy module in its folder there.
    ASSERT_TRUE(KwSslLibraryLoad(kKwSslCryptoLibrary, kKwSslSslLibrary, library));
    char loaded[MAX_PATH + 1] = {};
    GetModuleFileNameA(static_cast<HMODULE>(library.crypto_handle), loaded, sizeof loaded);
    EXPECT_EQ(std::string(loaded), beside);
    EXPECT_NE(GetFileAttributesA((KwSslModulesFolder() + "\\legacy.dll").c_str()),
              INVALID_FILE_ATTRIBUTES);
    KwSslLibraryUnload(library);
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    SetCurrentDirectoryA(saved);
}
#endif

// Keys made once by the tool: an RSA pair, the private key under a passphrase, a certificate of
// the public key, and a key that is no RSA key.
class SslRsa : public testing::Test {
  protected:
    // Runs once before the first test of the suite, as key generation is slow. The private key
    // must come first: the public key, the locked copy and the certificate are all made from it.
    static void SetUpTestSuite() {
        folder_ = new SslFolder;
        ASSERT_TRUE(folder_->run("openssl genrsa -out private.pem 2048"));
        ASSERT_TRUE(folder_->run("openssl rsa -in private.pem -pubout -out public.pem"));
        ASSERT_TRUE(folder_->run("openssl rsa -in private.pem -aes128 -passout pass:phrase "
                                 "-out locked.pem"));
        ASSERT_TRUE(folder_->run("openssl req -new -x509 -key private.pem -subj /CN=rsa "
                                 "-days 2 -out certificate.pem"));
        ASSERT_TRUE(folder_->run("openssl genpkey -algorithm EC -pkeyopt "
                                 "ec_paramgen_curve:P-256 -out ec.pem"));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // Gives the PEM text itself, which is what KwSslRsa takes, while the tool's commands name the
    // files.
    static std::string key(const char* name) { return folder_->read(name); }

    struct RsaRun {
        bool done;
        std::string output, error;
    };
    // The two flags make four operations: encrypt with the public key, decrypt with the private
    // one, sign with the private one (encrypt true), and recover the signed text with the public
    // one (encrypt false).
    static RsaRun rsa(bool encrypt, bool public_key, const std::string& data,
                      const std::string& pem, const std::string& passphrase = "") {
        RsaRun run;
        run.done = KwSslRsa(encrypt, public_key, data, pem, passphrase, run.output, run.error);
        return run;
    }

    // Shared by all tests of the suite, so a test writes its own input files before it reads or
    // passes them on: "cipher" is used by two tests.
    static SslFolder* folder_;
};

SslFolder* SslRsa::folder_ = nullptr;

TEST_F(SslRsa, PublicEncryptionIsReadByTheTool) {
    std::string message(244, 'm'); // the most a 2048-bit key takes
    RsaRun encrypted = rsa(true, true, message, key("public.pem"));
    ASSERT_TRUE(encrypted.done) << encrypted.error;
    // An RSA result is as long as the modulus, 2048 / 8 = 256 bytes, whatever the message's
    // length.
    EXPECT_EQ(encrypted.output.size(), 256u);
    // The padding is random, so two encryptions of one message differ and can't be compared; the
    // tool decrypts ours instead.
    folder_->write("cipher", encrypted.output);
    ASSERT_TRUE(folder_->run("openssl pkeyutl -decrypt -inkey private.pem -in cipher -out plain"));
    EXPECT_EQ(folder_->read("plain"), message);
    EXPECT_EQ(rsa(true, true, std::string(245, 'm'), key("public.pem")).error,
              "error: message too large");
}

TEST_F(SslRsa, TheToolsEncryptionIsDecryptedWithEachPrivateKeyForm) {
    folder_->write("message", "a secret");
    ASSERT_TRUE(
        folder_->run("openssl pkeyutl -encrypt -pubin -inkey public.pem -in message -out cipher"));
    std::string cipher = folder_->read("cipher");
    EXPECT_EQ(rsa(false, false, cipher, key("private.pem")).output, "a secret");
    EXPECT_EQ(rsa(false, false, cipher, key("locked.pem"), "phrase").output, "a secret");
    RsaRun wrong = rsa(false, false, cipher, key("locked.pem"), "wrong");
    EXPECT_FALSE(wrong.done);
    // Only the start is compared, by rfind at position 0, because the rest is OpenSSL's own text.
    EXPECT_EQ(wrong.error.rfind("error: invalid key (SSL error: ", 0), 0u) << wrong.error;
}

// The message is signed as it stands, with no digest, so the public key gives back the text and
// not just a yes or no.
TEST_F(SslRsa, APrivateKeySignsWhatThePublicKeyRecovers) {
    RsaRun signed_run = rsa(true, false, "signed text", key("private.pem"));
    ASSERT_TRUE(signed_run.done) << signed_run.error;
    folder_->write("signature", signed_run.output);
    ASSERT_TRUE(folder_->run("openssl pkeyutl -verifyrecover -pubin -inkey public.pem "
                             "-in signature -out recovered"));
    EXPECT_EQ(folder_->read("recovered"), "signed text");
    EXPECT_EQ(rsa(false, true, signed_run.output, key("public.pem")).output, "signed text");
    // The public key of a certificate serves as well.
    EXPECT_EQ(rsa(false, true, signed_run.output, key("certificate.pem")).output, "signed text");
}

TEST_F(SslRsa, RefusedKeysAndMessages) {
    // The EC key serves two rows: read as a public key it isn't accepted at all, while read as a
    // private key it parses and is then refused for its type. A private-key message must be 256
    // bytes, so "short" stops at the size check.
    const struct {
        const char* what;
        RsaRun run;
        const char* error_start;
    } kCases[] = {
        {"no key", rsa(true, true, "x", "not a key"), "error: invalid key"},
        {"a private key read as public", rsa(true, true, "x", key("ec.pem")), "error: invalid key"},
        {"not RSA", rsa(true, false, "x", key("ec.pem")), "error: not an RSA key"},
        {"decrypting a short message", rsa(false, false, "short", key("private.pem")),
         "error: invalid message size"},
        {"decrypting what was not encrypted",
         rsa(false, false, std::string(256, 'x'), key("private.pem")),
         "error: SSL operation failed"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.run.done);
        EXPECT_EQ(c.run.error.rfind(c.error_start, 0), 0u) << c.run.error;
    }
}

} // namespace
