// The message commands: send and call, which deliver a message text, and dispatch.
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

// "dispatch [function|command] name [with parameters]": a variable parameter is passed by
// reference. "it" tells whether the call was handled, passed or not handled.
class KwDispatch : public KwStatement {
  public:
    ~KwDispatch() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
    bool isFunction() const { return is_function_; }

  private:
    KwExpression* message_ = nullptr;
    KwParameter* parameters_ = nullptr;
    bool is_function_ = false;
};
