// The play and prepare commands: audio clips, video clips and players played and controlled
// (pause, resume, stop, step), video clips readied, and images decoded ahead of use.
#pragma once

#include "script/statement.h"

#include <cstdint>

class KwChunk;

class KwPlay : public KwStatement {
  public:
    // is_prepare: the word was "prepare".
    explicit KwPlay(bool is_prepare) : is_prepare_(is_prepare) {}
    ~KwPlay() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    uint32_t parseClipClauses(KwScriptTokenizer& sp);
    // The first operation flag set in the order given, else play.
    uint32_t operation(bool pause_first) const;
    void execPrepareImage(KwExecContext& ctxt);

    bool is_prepare_;
    KwExpression* clip_ = nullptr;
    KwExpression* tempo_ = nullptr;
    KwExpression* location_ = nullptr;
    KwExpression* options_ = nullptr;
    KwChunk* stack_ = nullptr; // the stack after "of", or the image prepared
    bool audio_ = false, video_ = false, player_ = false;
    bool pause_ = false, resume_ = false, step_forward_ = false, step_back_ = false;
    bool looping_ = false, stop_ = false, prepare_image_ = false, prepare_image_file_ = false;
    uint32_t owner_kind_ = 46; // card; 45 for a background
    uint32_t name_kind_ = 28;  // by name or number; 27 by id
};
