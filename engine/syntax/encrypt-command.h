// "encrypt|decrypt <source> using <cipher> with [key|[password]] <k> [and salt <s>] [and iv <v>]
// [at <bits> bit]" and "... using rsa with public|private key <k> [and passphrase <p>]".
#pragma once

#include "script/statement.h"

// One class for both words; the flag tells decrypt from encrypt. The output goes into "it" and a
// failure's text into the result.
class KwEncrypt : public KwStatement {
  public:
    explicit KwEncrypt(bool is_decrypt) : is_decrypt_(is_decrypt) {}
    ~KwEncrypt() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    enum RsaKeyKind : uint32_t { kRsaPublic = 0, kRsaPrivate = 2 };

    uint32_t parseRsa(KwScriptTokenizer& sp);
    uint32_t parseBlockCipher(KwScriptTokenizer& sp);
    void execRsa(KwExecContext& ctxt);
    void execBlockCipher(KwExecContext& ctxt);

    KwExpression* cipher_ = nullptr;
    KwExpression* source_ = nullptr;
    KwExpression* key_or_password_ = nullptr;
    KwExpression* key_size_ = nullptr;
    KwExpression* salt_ = nullptr;
    KwExpression* iv_ = nullptr;
    bool use_password_ = false;
    bool is_rsa_ = false;
    RsaKeyKind rsa_key_kind_ = kRsaPublic;
    KwExpression* rsa_key_ = nullptr;
    KwExpression* passphrase_ = nullptr;
    bool is_decrypt_;
};
