// The message commands: send and call, which deliver a message text, dispatch, insert, cancel,
// and the inter-application reply and request.
#pragma once

#include <cstdint>

#include "script/statement.h"

// "send message [to object] [in delay]", "send script text [to object]", "call message [of
// object]", and the program form "send message to program name [with event] [without reply]".
class KwSend : public KwStatement {
  public:
    explicit KwSend(bool is_send) : is_send_(is_send) {}
    ~KwSend() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

    bool isScript() const { return is_script_; }
    bool toProgram() const { return to_program_; }
    uint32_t getDelayUnit() const { return delay_unit_; }

  private:
    uint32_t parseProgram(KwScriptTokenizer& sp);

    KwExpression* message_ = nullptr;
    class KwChunk* target_ = nullptr; // the receiving object; null: the sender's own
    KwExpression* program_event_ = nullptr;
    KwExpression* program_or_delay_ = nullptr;
    uint32_t delay_unit_ = kKwDelayUnitTicks;
    bool to_program_ = false;
    bool want_reply_ = true;
    bool is_send_;
    bool is_script_ = false;
};

// "dispatch [function|command] name [to object] [with parameters]": a variable parameter is
// passed by reference. "it" tells whether the call was handled, passed or not handled.
class KwDispatch : public KwStatement {
  public:
    ~KwDispatch() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
    bool isFunction() const { return is_function_; }

  private:
    KwExpression* message_ = nullptr;
    class KwChunk* target_ = nullptr; // null: the running object
    KwParameter* parameters_ = nullptr;
    bool is_function_ = false;
};

// "insert [the] script of object into front|back".
class KwInsert : public KwStatement {
  public:
    ~KwInsert() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    class KwChunk* object_ = nullptr;
    bool front_ = false;
};

// "cancel id": the pending message with that id goes. "cancel printing" cancels the print job.
class KwCancel : public KwStatement {
  public:
    ~KwCancel() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* message_id_ = nullptr;
};

// "reply [error] text [with keyword k]": the answer to an event from another program. This
// system has no such events, so the result becomes "not supported".
class KwReply : public KwStatement {
  public:
    ~KwReply() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* reply_ = nullptr;
    KwExpression* keyword_ = nullptr;
    bool is_error_ = false;
};

// "request ae part [with keyword k]" or "request expression from [program] name": "it" becomes
// empty and the result "not supported", as this system has no events between programs.
class KwRequest : public KwStatement {
  public:
    ~KwRequest() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* message_ = nullptr;
    KwExpression* program_or_keyword_ = nullptr;
    uint32_t event_part_ = 0; // 0: the program form
};
