// "import" and "export": new images from picture files and snapshots, and pictures of images
// and snapshots written into files and containers in a format, with a palette and metadata.
#pragma once

#include "script/statement.h"

class KwChunk;

// The snapshot clause the two commands share: "from rect <r> [of|on ...]", "from stack|window
// <id> [of|on] [display <name>]", "from <object> [with|without effects]", then "at size <s>".
struct KwSnapshotClause {
    ~KwSnapshotClause();
    KwExpression* rectangle = nullptr;
    KwExpression* window = nullptr;
    KwExpression* display = nullptr;
    KwChunk* object = nullptr;
    KwExpression* size = nullptr;
    bool effects = false;
};

class KwExport : public KwStatement {
  public:
    ~KwExport() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    uint32_t format_ = 0;
    uint32_t source_ = 0;
    KwSnapshotClause snapshot_;
    KwExpression* file_ = nullptr;
    KwExpression* mask_file_ = nullptr;
    uint32_t palette_kind_ = 0;
    KwExpression* palette_colors_ = nullptr;
    KwExpression* color_count_ = nullptr;
    KwChunk* object_ = nullptr;
    KwChunk* destination_ = nullptr;
    KwExpression* metadata_ = nullptr;
};

class KwImport : public KwStatement {
  public:
    ~KwImport() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    uint32_t format_ = 0;
    KwSnapshotClause snapshot_;
    KwExpression* file_ = nullptr;
    KwExpression* mask_file_ = nullptr;
    KwChunk* container_ = nullptr;
};
