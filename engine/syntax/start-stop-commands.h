// The start and stop commands: library stacks and private fonts, players, background editing,
// moving objects and recording.
#pragma once

#include <cstdint>

#include "script/statement.h"

class KwChunk;

// "start using stack s", "start using name" ("library s" is "start using s") and "start using
// font file path [globally]"; "start player p" plays it and "start editing group g" edits it in
// place. "stop" (also "release") takes the same targets and "moving", "playing" and
// "recording": "stop editing" without a group ends editing in the default stack, "stop
// playing" without an object stops the current sound, and "stop recording" and "stop drag" do
// nothing. "start session" and "stop session" fail with 749 when they run.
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
        kTargetEditing = 2,
        kTargetMoving = 3,
        kTargetPlayer = 4, // also "me"
        kTargetPlaying = 5,
        kTargetRecording = 6,
        kTargetSession = 7,
        kTargetUsing = 8,
    };

  protected:
    KwStart(bool is_start, uint32_t target) : is_start_(is_start), target_(target) {}

  private:
    uint32_t parseUsing(KwScriptTokenizer& sp);
    uint32_t parseObject(KwScriptTokenizer& sp);
    void execStart(KwExecContext& ctxt);
    void execStop(KwExecContext& ctxt);
    void execUsing(KwExecContext& ctxt);

    bool is_start_;
    uint32_t target_;
    bool globally_ = false;
    KwChunk* object_ = nullptr;
    KwExpression* stack_name_ = nullptr;
    KwExpression* font_file_ = nullptr;
};

// "stop" and "release": the same grammar over the same targets.
class KwStop : public KwStart {
  public:
    KwStop() : KwStart(false, 0) {}
};
