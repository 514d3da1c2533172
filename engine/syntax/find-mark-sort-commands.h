// "find [mode] <text> [in <field>]"; "mark|unmark all cards | cards where <condition> | cards by
// finding [mode] <text> [in <field>] | <card>"; "sort [marked] [cards | lines | items] [of|in
// <target>] [ascending|descending] [text|binary|numeric|international|datetime] [by <key>]".
#pragma once

#include "script/statement.h"

class KwChunk;

// The find modes: normal, whole, word, characters and string.
enum : uint16_t { kKwFindModeNormal = 1 };

class KwFind : public KwStatement {
  public:
    ~KwFind() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    // Never stops the handler: the result says whether the text was found.
    void exec(KwExecContext& ctxt) override;

  private:
    uint16_t mode_ = kKwFindModeNormal;
    KwExpression* text_ = nullptr;
    KwChunk* field_ = nullptr;
};

// "mark" and "unmark", told apart by the command's id.
class KwMark : public KwStatement {
  public:
    explicit KwMark(uint32_t id);
    ~KwMark() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* condition_ = nullptr;
    KwExpression* find_text_ = nullptr;
    KwChunk* field_ = nullptr;
    KwChunk* card_ = nullptr;
    uint16_t mode_ = kKwFindModeNormal;
    bool mark_;
};

// Orders the cards of a stack (the default stack when no target is named), or the lines or items
// of a container's text; the key expression is evaluated once for each card, line or item.
class KwSort : public KwStatement {
  public:
    ~KwSort() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    static constexpr uint32_t kNoChunkType = 60;

    KwChunk* target_ = nullptr;
    KwExpression* key_ = nullptr;
    uint32_t chunk_type_ = kNoChunkType; // or 46 cards, 47 marked cards, 61 lines, 64 items
    bool ascending_ = true;
    uint32_t type_ = 7; // text; 8 binary, 9 numeric, 10 international, 11 date and time
};
