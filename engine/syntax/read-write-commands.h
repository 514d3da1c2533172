// The read, write and seek commands over the channels that open made, and the standard streams.
#pragma once

#include "foundation.h"
#include "script/statement.h"
#include "syntax/channel-kinds.h"

// Where a file read or write takes place: where the file stands, a position on from there, or
// back from the end.
enum class FilePlace { kHere, kAt, kFromEnd };

// "read from kind [name] [at position] (for amount [unit] | until terminator) [in time-out]",
// the terminator also "no"/"not" and a message word for none. Owns its expressions.
class KwRead : public KwStatement {
  public:
    ~KwRead() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwParseStatus parseCondition(KwScriptTokenizer& sp);
    // The position of a file read: false, with the result set, when it is no position.
    bool evalPosition(KwExecContext& ctxt, FilePlace& r_place, int64_t& r_position);
    void execFor(KwExecContext& ctxt, KwNameRef name, FilePlace place, int64_t position,
                 double timeout);
    void execUntil(KwExecContext& ctxt, KwNameRef name, FilePlace place, int64_t position,
                   double timeout);

    uint32_t kind_ = 0;
    KwExpression* name_ = nullptr;
    uint32_t condition_ = 0; // 2 for, 5 until, 7 a message clause on a kind that takes none
    KwExpression* amount_ = nullptr;
    uint32_t unit_ = 2; // characters
    KwExpression* timeout_ = nullptr;
    uint32_t timeout_unit_ = 0;
    KwExpression* position_or_message_ = nullptr;
    KwChannelNameCache name_cache_;
};

// "write data to kind [name] [at position] [as unit]". Owns its expressions.
class KwWrite : public KwStatement {
  public:
    ~KwWrite() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    void writeToFile(KwExecContext& ctxt, KwStringRef data);
    void writeToProcess(KwExecContext& ctxt, KwStringRef data);

    KwExpression* data_ = nullptr;
    uint32_t kind_ = 0;
    KwExpression* name_ = nullptr;
    uint32_t unit_ = 2; // characters
    KwExpression* position_or_message_ = nullptr;
    KwChannelNameCache name_cache_;
};

// "seek (to | relative | from) position in file name". Owns its expressions.
class KwSeek : public KwStatement {
  public:
    ~KwSeek() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    uint32_t how_ = 0; // 11 to, 10 relative, 5 from
    KwExpression* position_ = nullptr;
    KwExpression* name_ = nullptr;
};
