// The encrypt and decrypt commands: their clauses, and the block-cipher or RSA routine they call.
#include "syntax/encrypt-command.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-security.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"

namespace {

// Turns an encrypt or decrypt command into operand expressions that the command object owns, then
// at run time evaluates them and hands the values to a security routine. The parse settles the
// form: the word rsa leads to a key kind, a key and an optional passphrase; otherwise a cipher is
// read, then a key or password with optional salt, iv and key size. Execution follows the flags
// the parse left, so a successful parse must come first. The evaluated values are released at the
// end of the method that made them, whether or not a routine was called.
constexpr uint32_t kWordBit = 0;
constexpr uint32_t kWordIv = 1;
constexpr uint32_t kWordKey = 2;
constexpr uint32_t kWordPassword = 3;
constexpr uint32_t kWordSalt = 4;
constexpr uint32_t kWordUsing = 5;
constexpr uint32_t kWordRsa = 9;
constexpr uint32_t kWordPublic = 10;
constexpr uint32_t kWordPrivate = 11;
constexpr uint32_t kWordPassphrase = 12;
// An id counts only together with its sub-table and token type: 3 is password among the encryption
// words but "at" among the factor table's prepositions. This one belongs to the repeat table, the
// next two to the factor table.
constexpr uint32_t kRepeatWith = 7;
constexpr uint32_t kPrepositionAt = 3;
constexpr uint32_t kOperatorAnd = 25;
// Inclusive: 65535 still reaches the cipher routine, 65536 does not.
constexpr uint32_t kMaxKeySize = 65535;

bool AcceptsWord(KwScriptTokenizer& sp, uint32_t id) {
    return KwParseAccepts(sp, kKwKeywordSubTableEncryption, kKwTokenTypePlain, id);
}

bool AcceptsAnd(KwScriptTokenizer& sp) {
    return KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeBinaryOperator, kOperatorAnd);
}

// A clause's operand: a single factor, so that "and" ends it.
KwParseStatus ParseFactor(KwScriptTokenizer& sp, uint16_t code, KwExpression*& r_expression) {
    return KwParseClauseExpression(sp, true, false, code, r_expression);
}

// Evaluates an optional operand as bytes; null stays null.
bool EvalOptionalData(KwExecContext& ctxt, KwExpression* expression, KwDataRef& r_data) {
    r_data = nullptr;
    return expression == nullptr ||
           ctxt.evalExprAsData(expression, kKwExecErrorEncryptOperand, r_data);
}

} // namespace

// Deleting a null pointer does nothing, so this also fits a command whose parse stopped early or
// took the other form; rsa, for example, leaves cipher_ null.
KwEncrypt::~KwEncrypt() {
    delete cipher_;
    delete source_;
    delete key_or_password_;
    delete key_size_;
    delete salt_;
    delete iv_;
    delete rsa_key_;
    delete passphrase_;
}

uint32_t KwEncrypt::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorEncryptSource, source_) != kKwParseOk)
        return kKwParseError;
    if (!AcceptsWord(sp, kWordUsing))
        return KwParseFail(sp, kKwParseErrorEncryptNoUsing);
    // Tested before the cipher expression, which would otherwise get the word rsa as its own
    // start.
    is_rsa_ = AcceptsWord(sp, kWordRsa);
    if (!is_rsa_ &&
        KwParseClauseExpression(sp, false, true, kKwParseErrorEncryptCipher, cipher_) != kKwParseOk)
        return kKwParseError;
    if (!KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith))
        return KwParseFail(sp, kKwParseErrorEncryptNoWith);
    return is_rsa_ ? parseRsa(sp) : parseBlockCipher(sp);
}

uint32_t KwEncrypt::parseRsa(KwScriptTokenizer& sp) {
    if (AcceptsWord(sp, kWordPublic))
        rsa_key_kind_ = kRsaPublic;
    else if (AcceptsWord(sp, kWordPrivate))
        rsa_key_kind_ = kRsaPrivate;
    else
        return KwParseFail(sp, kKwParseErrorEncryptWord);
    if (!AcceptsWord(sp, kWordKey))
        return KwParseFail(sp, kKwParseErrorEncryptWord);
    if (ParseFactor(sp, kKwParseErrorEncryptKey, rsa_key_) != kKwParseOk)
        return kKwParseError;
    if (!AcceptsAnd(sp))
        return kKwParseOk;
    if (!AcceptsWord(sp, kWordPassphrase))
        return KwParseFail(sp, kKwParseErrorEncryptWord);
    return ParseFactor(sp, kKwParseErrorEncryptKey, passphrase_);
}

uint32_t KwEncrypt::parseBlockCipher(KwScriptTokenizer& sp) {
    // Three spellings, two meanings: "key k" gives false, while "password p" and a plain "p" both
    // give true, since the word password is accepted but not required.
    use_password_ = !AcceptsWord(sp, kWordKey);
    if (use_password_)
        AcceptsWord(sp, kWordPassword);
    if (ParseFactor(sp, kKwParseErrorEncryptKey, key_or_password_) != kKwParseOk)
        return kKwParseError;
    if (AcceptsAnd(sp)) {
        bool iv_follows = true;
        if (AcceptsWord(sp, kWordSalt)) {
            // A salt goes with a password only; the routines that take a key have no parameter for
            // one.
            if (!use_password_)
                return KwParseFail(sp, kKwParseErrorEncryptWord);
            if (ParseFactor(sp, kKwParseErrorEncryptSalt, salt_) != kKwParseOk)
                return kKwParseError;
            // After a salt, a second "and" must bring the iv. With "password p and salt s and iv
            // v" this is true and the iv is read; with "password p and salt s" it is false and the
            // iv is skipped. The order is fixed, as no "and" is looked for after the iv.
            iv_follows = AcceptsAnd(sp);
        }
        if (iv_follows) {
            if (!AcceptsWord(sp, kWordIv))
                return KwParseFail(sp, kKwParseErrorEncryptWord);
            if (ParseFactor(sp, kKwParseErrorEncryptIv, iv_) != kKwParseOk)
                return kKwParseError;
        }
    }
    // Reached with or without the "and" clauses, so "key k at 256 bit" is complete. Once "at" is
    // read, the word bit is required.
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAt)) {
        if (KwParseClauseExpression(sp, false, true, kKwParseErrorEncryptKeySize, key_size_) !=
            kKwParseOk)
            return kKwParseError;
        if (!AcceptsWord(sp, kWordBit))
            return KwParseFail(sp, kKwParseErrorEncryptNoBit);
    }
    return kKwParseOk;
}

void KwEncrypt::exec(KwExecContext& ctxt) {
    // Cleared before any operand is evaluated, so that text left by an earlier command cannot pass
    // for this one's failure.
    ctxt.setTheResultToEmpty();
    if (is_rsa_)
        execRsa(ctxt);
    else
        execBlockCipher(ctxt);
}

void KwEncrypt::execRsa(KwExecContext& ctxt) {
    KwDataRef key = nullptr, passphrase = nullptr, source = nullptr;
    // Evaluation stops at the first operand that fails; those after it keep their null.
    if (ctxt.evalExprAsData(rsa_key_, kKwExecErrorEncryptOperand, key) &&
        ctxt.evalOptionalExprAsDataWithDefault(passphrase_, kKwEmptyData,
                                               kKwExecErrorEncryptOperand, passphrase) &&
        ctxt.evalExprAsData(source_, kKwExecErrorEncryptOperand, source)) {
        bool is_public = rsa_key_kind_ != kRsaPrivate;
        (is_decrypt_ ? KwSecurityExecRsaDecrypt : KwSecurityExecRsaEncrypt)(ctxt, source, is_public,
                                                                            key, passphrase);
    }
    KwValueRelease(key);
    KwValueRelease(passphrase);
    KwValueRelease(source);
}

void KwEncrypt::execBlockCipher(KwExecContext& ctxt) {
    KwNameRef cipher = nullptr;
    KwDataRef key = nullptr, salt = nullptr, iv = nullptr, source = nullptr;
    uint32_t key_size = 0;
    // Without an "at" clause key_size stays 0 and is passed on as 0.
    bool evaluated = ctxt.evalExprAsName(cipher_, kKwExecErrorEncryptOperand, cipher) &&
                     ctxt.evalExprAsData(key_or_password_, kKwExecErrorEncryptOperand, key) &&
                     (key_size_ == nullptr ||
                      ctxt.evalExprAsUInt(key_size_, kKwExecErrorEncryptOperand, key_size));
    // A key size past what any cipher takes ends the command: nothing is set.
    if (evaluated && key_size <= kMaxKeySize && EvalOptionalData(ctxt, salt_, salt) &&
        EvalOptionalData(ctxt, iv_, iv) &&
        ctxt.evalExprAsData(source_, kKwExecErrorEncryptSource, source)) {
        if (use_password_)
            (is_decrypt_ ? KwSecurityExecBlockDecryptWithPassword
                         : KwSecurityExecBlockEncryptWithPassword)(ctxt, source, cipher, key, salt,
                                                                   iv, key_size);
        else
            (is_decrypt_ ? KwSecurityExecBlockDecryptWithKey : KwSecurityExecBlockEncryptWithKey)(
                ctxt, source, cipher, key, iv, key_size);
    }
    KwValueRelease(cipher);
    KwValueRelease(key);
    KwValueRelease(salt);
    KwValueRelease(iv);
    KwValueRelease(source);
}
