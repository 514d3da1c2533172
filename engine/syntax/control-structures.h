// The control structures: if, repeat and switch with their statement lists, and the transfers.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation.h"
#include "script/statement.h"

class KwVariableRef;

// "if c then ... else ... end if" in its one-line and block forms. Owns its condition and lists.
class KwIf : public KwStatement {
  public:
    ~KwIf() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

    KwStatement* getThenStatements() const { return then_statements_; }
    KwStatement* getElseStatements() const { return else_statements_; }

  private:
    KwExpression* condition_ = nullptr;
    KwStatement* then_statements_ = nullptr;
    KwStatement* else_statements_ = nullptr;
};

// Every loop form; the parse fills the parts its form uses. Owns its expressions, its variable
// reference and its body.
class KwRepeat : public KwStatement {
  public:
    KwRepeat();
    ~KwRepeat() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

    uint32_t getForm() const { return form_; }
    uint32_t getUnit() const { return unit_; }
    double getDefaultStep() const { return default_step_; }
    KwStatement* getBody() const { return body_; }

  private:
    uint32_t parseHeader(KwScriptTokenizer& sp);
    uint32_t parseFor(KwScriptTokenizer& sp);
    uint32_t parseWith(KwScriptTokenizer& sp);
    uint32_t parseVariable(KwScriptTokenizer& sp, uint16_t missing);
    uint32_t parseBody(KwScriptTokenizer& sp);

    uint32_t form_; // a KwRepeatForm; forever until the parse says otherwise
    uint32_t unit_ = 0; // a repeat-unit id for for-each loops, else 0
    double default_step_ = 1;
    KwExpression* start_ = nullptr;
    KwExpression* main_ = nullptr; // the count, the condition, the end value or the container
    KwExpression* step_ = nullptr;
    KwVariableRef* variable_ = nullptr;
    KwStatement* body_ = nullptr;
};

// "switch [value]" with case and default lines over one flat list of statements, so that a
// matching case falls through the cases after it.
class KwSwitch : public KwStatement {
  public:
    ~KwSwitch() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    struct Case {
        KwExpression* expression;
        uint32_t start; // the index of its first statement
    };
    KwExpression* value_ = nullptr; // none: the cases are compared with "true"
    std::vector<Case> cases_;
    KwStatement* statements_ = nullptr;
    int32_t default_start_ = -1;
};

// "exit repeat", "exit switch", "exit to top" and "exit <handler>".
class KwExit : public KwStatement {
  public:
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
    uint32_t getCode() const { return code_; }

  private:
    uint32_t code_ = 0; // the completion status it gives; exit all sets Kwexitall instead
};

// "next repeat".
class KwNextRepeat : public KwStatement {
  public:
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
};

// "pass <handler>" and "pass <handler> to top".
class KwPass : public KwStatement {
  public:
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
    bool passesToTop() const { return to_top_; }

  private:
    bool to_top_ = false;
};

// "break": leaves the switch.
class KwBreak : public KwStatement {
  public:
    void exec(KwExecContext& ctxt) override;
};
