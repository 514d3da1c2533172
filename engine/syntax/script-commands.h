// The commands that act on running script as a whole: assert, quit, include and require, edit
// and doMenu.
#pragma once

#include <cstdint>

#include "script/statement.h"

class KwChunk;

// "assert [true|false|success|failure] expression": an assertion that does not hold sends
// "assertError" to the object with the handler's name, the line, the column and the object's long
// id.
class KwAssert : public KwStatement {
  public:
    enum Mode : uint8_t { kPlain = 0, kTrue = 1, kFalse = 2, kSuccess = 3, kFailure = 4 };
    ~KwAssert() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
    Mode getMode() const { return mode_; }

  private:
    Mode mode_ = kPlain;
    KwExpression* value_ = nullptr;
};

// "quit [exit code]"; the parse never fails: a code that does not parse is left out.
class KwQuit : public KwStatement {
  public:
    ~KwQuit() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* exit_code_ = nullptr;
};

// "include file" and "require file": the files of a server script, refused here.
class KwInclude : public KwStatement {
  public:
    explicit KwInclude(bool is_require) : is_require_(is_require) {}
    ~KwInclude() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    bool is_require_;
    KwExpression* file_ = nullptr;
};

// "edit [the] script of object [at position]": asks for the object's script editor.
class KwEdit : public KwStatement {
  public:
    ~KwEdit() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwChunk* object_ = nullptr;
    KwExpression* position_ = nullptr;
};

// "doMenu item": runs what the classic menu item did.
class KwDoMenu : public KwStatement {
  public:
    ~KwDoMenu() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* item_ = nullptr;
};
