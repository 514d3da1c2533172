// The commands that act on running script as a whole: do and debugdo, assert and quit.
#pragma once

#include <cstdint>

#include "script/statement.h"

// "do script [in caller|in browser|as language]", and "debugdo" with the same clauses.
class KwDo : public KwStatement {
  public:
    explicit KwDo(bool debug) : flags_(debug ? kFlagDebug : 0) {}
    ~KwDo() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

    bool inCaller() const { return (flags_ & kFlagInCaller) != 0; }
    bool inBrowser() const { return (flags_ & kFlagInBrowser) != 0; }

  private:
    enum : uint8_t { kFlagInBrowser = 1, kFlagDebug = 2, kFlagInCaller = 4 };
    KwExpression* script_ = nullptr;
    KwExpression* language_ = nullptr;
    uint8_t flags_;
};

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
