// The commands that load and unload extensions and URLs.
#pragma once

#include <cstdint>

#include "script/statement.h"

// "load extension from file|data source [with resource path folder]", or "load [url] url [with
// [message] message]", which a library answers ("loadURL").
class KwLoad : public KwStatement {
  public:
    enum : uint8_t { kFlagExtension = 1 << 0, kFlagResourcePath = 1 << 1, kFlagFromData = 1 << 2 };
    ~KwLoad() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
    uint8_t getFlags() const { return flags_; }

  private:
    void execUrl(KwExecContext& ctxt);

    KwExpression* source_ = nullptr;     // the extension's source, or the URL
    KwExpression* resource_path_ = nullptr; // or the URL's message
    uint8_t flags_ = 0;
};

// "unload extension name", or "unload [url] url" ("unloadURL").
class KwUnload : public KwStatement {
  public:
    ~KwUnload() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* name_ = nullptr;
    bool extension_ = false;
};
