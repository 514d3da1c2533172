// The start and stop commands: the stacks in use as libraries, and the targets this system has not.
#pragma once

#include <cstdint>

#include "script/statement.h"

class KwChunk;

// "start using stack s" or "start using name" ("library s" is "start using s"), and "stop
// using" (also "release using") the same ways. "start session" and "stop session" fail with 749
// when they run; "stop recording" and "stop drag" do nothing; "stop moving object" ends its move
// where it stands. Fonts, players and background editing come with their subsystems: their forms
// are refused as not built yet.
class KwStart : public KwStatement {
  public:
    // library: the word was "library", which reads as "start using".
    explicit KwStart(bool library) : KwStart(true, library ? uint32_t(kTargetUsing) : 0) {}
    ~KwStart() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

    // The words of the start and stop targets (keyword sub-table 26).
    enum : uint32_t {
        kTargetDrag = 1,
        kTargetMoving = 3,
        kTargetRecording = 6,
        kTargetSession = 7,
        kTargetUsing = 8,
    };

  protected:
    KwStart(bool is_start, uint32_t target) : is_start_(is_start), target_(target) {}

  private:
    uint32_t parseUsing(KwScriptTokenizer& sp);
    uint32_t refuseAsNotBuilt(KwScriptTokenizer& sp);
    void execUsing(KwExecContext& ctxt);
    void execStopMoving(KwExecContext& ctxt);

    bool is_start_;
    uint32_t target_;
    KwChunk* object_ = nullptr;
    KwExpression* stack_name_ = nullptr;
};

// "stop" and "release": the same grammar over the same targets.
class KwStop : public KwStart {
  public:
    KwStop() : KwStart(false, 0) {}
};
