// The commands that load and unload extensions: load extension and unload extension.
#pragma once

#include <cstdint>

#include "script/statement.h"

// "load extension from file|data source [with resource path folder]". The URL form of load is not
// built: it is refused when parsed.
class KwLoad : public KwStatement {
  public:
    enum : uint8_t { kFlagExtension = 1 << 0, kFlagResourcePath = 1 << 1, kFlagFromData = 1 << 2 };
    ~KwLoad() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
    uint8_t getFlags() const { return flags_; }

  private:
    KwExpression* source_ = nullptr;
    KwExpression* resource_path_ = nullptr;
    uint8_t flags_ = 0;
};

// "unload extension name". The URL form is refused when parsed, as load's is.
class KwUnload : public KwStatement {
  public:
    ~KwUnload() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* name_ = nullptr;
};
