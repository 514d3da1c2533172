// "choose", "reset" and "resolve": the current tool, the cursors, settings and templates put back
// to their defaults, and an image found by name or id relative to an object.
#pragma once

#include "script/statement.h"

class KwChunk;

// "choose [the] <tool word>... [tool]" or "choose [the] <expression> [tool]".
class KwChoose : public KwStatement {
  public:
    ~KwChoose() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
    uint32_t getToolId() const { return tool_id_; }
    bool hasToolExpression() const { return tool_ != nullptr; }

  private:
    uint32_t tool_id_ = 0;
    KwExpression* tool_ = nullptr;
};

// "reset [the] cursors|paint|printing|template<kind>": the display reloads its cursors, a
// template is put back to its class's defaults, the paint and print settings to theirs.
class KwReset : public KwStatement {
  public:
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
    uint32_t getTarget() const { return target_; }

  private:
    uint32_t target_ = 0;
};

// "resolve image [id] <name or id> relative to <object>".
class KwResolve : public KwStatement {
  public:
    ~KwResolve() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
    bool byId() const { return by_id_; }

  private:
    KwExpression* name_or_id_ = nullptr;
    KwChunk* object_ = nullptr;
    bool by_id_ = false;
};
