// The grammar of encrypt, decrypt and secure, and of the security functions.
#include "script/script_run_support.h"

#include <gtest/gtest.h>

namespace {

// Checks the grammar by parsing alone: no statement is run, so a word such as x, c or k needs no
// value. Both tests keep their statements in a table and pass them one by one to parse. The first
// wants an empty list back for each accepted form; the second looks up one code at a fixed place
// from the end of the list, with codeOf removing what follows it.
class SecurityCommands : public ScriptRunTest {
  protected:
    static Strings parse(const std::string& body) { return HandlerBodyParseErrors(body, true); }
    // Cuts a hint off at the first colon, so "535:to" gives "535"; a line without a colon comes
    // back whole, since find then yields npos.
    static std::string codeOf(const std::string& line) { return line.substr(0, line.find(':')); }
};

TEST_F(SecurityCommands, EveryFormParses) {
    const char* kStatements[] = {
        "encrypt x using \"aes-256-cbc\" with password p",
        "encrypt x using \"aes-256-cbc\" with p",
        "decrypt x using c with password p and salt s",
        "decrypt x using c with password p and salt s and iv v at 256 bit",
        "encrypt x using c with password p and iv v",
        "encrypt x using c with key k",
        "encrypt x using c with key k and iv v at 128 bit",
        "encrypt x using rsa with public key k",
        "decrypt x using rsa with private key k and passphrase p",
        "secure socket s",
        "secure socket s with verification",
        "secure socket s with verification for host h",
        "secure socket s without verification",
        "put randomBytes(4) & the randomBytes of 4 & the cipherNames & cipherNames() into x",
        "set the sslCertificates to x",
    };
    for (const char* statement : kStatements) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(parse(statement), Strings{});
    }
}

// Most statements break off one word further than the one before, so a code is tied to the clause
// that is missing. A code may serve several places: 469 answers a salt after a key and also a bare
// "and".
TEST_F(SecurityCommands, EachClauseHasItsCode) {
    const struct {
        const char* statement;
        const char* code;
    } kCases[] = {
        {"encrypt", "463"},
        {"encrypt x", "460"},
        {"encrypt x using", "464"},
        {"encrypt x using c", "461"},
        {"encrypt x using c with", "465"},
        {"encrypt x using c with key", "465"},
        {"encrypt x using c with key k and salt s", "469"}, // a salt goes with a password only
        {"encrypt x using c with password p and", "469"},
        {"encrypt x using c with password p and salt", "466"},
        {"encrypt x using c with password p and salt s and", "469"},
        {"encrypt x using c with password p and iv", "467"},
        {"encrypt x using c with password p at", "468"},
        {"encrypt x using c with password p at 128", "462"},
        {"encrypt x using rsa with", "469"},
        {"encrypt x using rsa with public", "469"},
        {"encrypt x using rsa with public key", "465"},
        {"encrypt x using rsa with public key k and", "469"},
        {"encrypt x using rsa with private key k and passphrase", "465"},
        {"secure", "539"},
        {"secure file f", "539"},
        {"secure socket", "540"},
        {"secure socket s with", "541"},
        {"secure socket s with verification for", "549"},
        {"secure socket s with verification for host", "548"},
        {"secure socket s without", "541"},
    };
    // The code wanted is third from the end, before the two that close the list: of 114, 419, 166,
    // 165 it would be 419. The size check must come first, because with fewer than three lines the
    // unsigned subtraction would wrap round.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.statement);
        Strings lines = parse(c.statement);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(codeOf(lines[lines.size() - 3]), c.code);
    }
}

} // namespace
