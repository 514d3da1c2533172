// The commands that move values: put, get and return.
#pragma once

#include <cstdint>

#include "foundation.h"
#include "script/statement.h"
#include "syntax/numeric-operator.h"

class KwConcat;
struct KwExecValue;
class KwVariable;
class KwVariableRef;
enum KwVariableSetMode : uint32_t;

// "put value [into|after|before destination]": into a variable, the message box, or (server
// forms) the output, which this desktop build cannot write.
class KwPut : public KwStatement {
  public:
    ~KwPut() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

    // The form: a preposition (kKwPutOutput, kKwPutAfter, kKwPutBefore, kKwPutInto) or a server
    // output form (15 header to 20 cookie).
    uint32_t getForm() const { return form_; }
    bool isUnicode() const { return (flags_ & kFlagUnicode) != 0; }
    bool toMessageBox() const { return destination_ == nullptr; }

  private:
    enum : uint8_t { kFlagUnicode = 1 };
    uint32_t parseCookie(KwScriptTokenizer& sp);
    // Evaluates the cookie's parts; there is no response to set it on.
    void execCookie(KwExecContext& ctxt);
    uint32_t parseForm(KwScriptTokenizer& sp);
    uint32_t parsePreposition(KwScriptTokenizer& sp);
    // Whether the put goes after or before the destination's value.
    bool editsAround() const;
    // The plain variable such a put may edit in place, with the edit's mode; null otherwise.
    KwVariable* aroundTarget(KwExecContext& ctxt, KwVariableSetMode& r_mode) const;
    // Text after or before the text a plain variable holds editable: the usual pass of a loop
    // building a text, which edits it in place. False, nothing done, for every other store.
    bool putTextInPlace(KwExecContext& ctxt, KwStringRef text);
    // The same for a chain of "&" written there from its own buffer (a KwExpression::TextTaker),
    // and a put into a plain variable holding a text only it holds, rewritten in place.
    static bool putJoinedTextInPlace(void* put, KwExecContext& ctxt, const char_t* chars,
                                     uindex_t count, const double* number);
    // The value, or true when it was a chain of "&" already put in place.
    bool evalValue(KwExecContext& ctxt, KwExecValue& r_value, bool& r_stored);
    // A number into a plain variable that holds a number: stored in place. False, nothing
    // done, for every other store.
    bool putNumberInPlace(KwExecContext& ctxt, double number);

    KwExpression* value_ = nullptr;
    KwStringRef literal_text_ = nullptr; // value_'s text when it is a literal one, lent
    KwConcat* join_value_ = nullptr;      // value_ when it is "&", lent
    KwVariableRef* destination_ = nullptr; // null: the message box or the output
    class KwChunk* chunk_destination_ = nullptr; // a chunk, in place of destination_
    uint8_t form_ = 0;
    uint8_t flags_ = 0;
    // The cookie form's clauses, parsed and kept; its store does nothing here.
    KwExpression* cookie_name_ = nullptr;
    KwExpression* cookie_path_ = nullptr;
    KwExpression* cookie_domain_ = nullptr;
    KwExpression* cookie_expiry_ = nullptr;
    bool secure_ = false;
    bool http_only_ = false;
};

// "get value": the value into "it".
class KwGet : public KwStatement {
  public:
    ~KwGet() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* value_ = nullptr;
};

// "set [the] property [of object] to value": stores the value through the property.
class KwSet : public KwStatement {
  public:
    ~KwSet() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    class KwProperty* property_ = nullptr;
    KwExpression* value_ = nullptr;
};

// "return value [for value|for error]" and "return value with [urlresult] url result": sets the
// result and ends the handler.
class KwReturn : public KwStatement {
  public:
    enum Mode : uint8_t { kPlain = 0, kForValue = 1, kForError = 2, kWithUrlResult = 3 };
    ~KwReturn() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
    Mode getMode() const { return mode_; }

  private:
    bool readHeldNumber(KwExecContext& ctxt, double& r_number);

    KwExpression* value_ = nullptr;
    KwExpression* url_result_ = nullptr;
    Mode mode_ = kPlain;
    KwOperandShape value_shape_ = KwOperandShape::kUnknown; // learnt at the first return
};
