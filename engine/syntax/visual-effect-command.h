// The visual effect command: "visual [effect] <effect> [words] [with [sound <sound> [and]]
// <name> [id] <value> [and ...]]". The same statement is the effect clause of lock, unlock, show
// and hide.
#pragma once

#include "foundation.h"
#include "script/statement.h"

#include <cstddef>
#include <vector>

struct KwVisualEffectArgument;

class KwVisual : public KwStatement {
  public:
    ~KwVisual() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    // Evaluates the effect, parses its text as effect words too (so that a variable may hold a
    // whole effect), evaluates the arguments and queues the effect.
    void exec(KwExecContext& ctxt) override;

  private:
    // One extra argument: the name as written, whether "id" came before the value, the value.
    struct Argument {
        KwStringRef name = nullptr;
        bool with_id = false;
        KwExpression* value = nullptr;
    };
    KwParseStatus parseWith(KwScriptTokenizer& sp);
    void parseArguments(KwScriptTokenizer& sp);
    bool evalArguments(KwExecContext& ctxt, std::vector<KwVisualEffectArgument>& r_pairs);

    KwExpression* effect_ = nullptr;
    KwExpression* sound_ = nullptr;
    std::vector<Argument> arguments_; // in the order written
    int32_t kind_ = 0;
    int32_t direction_ = 0;
    int32_t speed_ = 32;
    int32_t image_ = 38;
};

// The effect clause of lock, unlock, show and hide: a new statement in r_effect, or the clause's
// error after the statement's own.
KwParseStatus KwVisualParseClause(KwScriptTokenizer& sp, uint16_t error, KwVisual*& r_effect);
