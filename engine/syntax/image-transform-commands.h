// "crop", "flip" and "rotate": an image's picture cut to a rectangle, mirrored or turned, and
// the paint selection mirrored or turned.
#pragma once

#include "script/statement.h"

class KwChunk;

// "crop [image] to <rectangle>": without an image nothing happens.
class KwCrop : public KwStatement {
  public:
    ~KwCrop() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwChunk* image_ = nullptr;
    KwExpression* rectangle_ = nullptr;
};

// "flip <direction>" (the paint selection) or "flip <image> <direction>".
class KwFlip : public KwStatement {
  public:
    ~KwFlip() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    uint16_t direction_ = 0; // 1 horizontal, 2 vertical
    KwChunk* image_ = nullptr;
};

// "rotate [<image>] [by] <angle>": without an image, the paint selection.
class KwRotate : public KwStatement {
  public:
    ~KwRotate() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwChunk* image_ = nullptr;
    KwExpression* angle_ = nullptr;
};
