// The "there is" operator: whether a file, folder, process or object exists.
#pragma once

#include "script/expression.h"

class KwChunk;

// "there is [not] [a] <kind> <operand>" or "there is [not] [a] <object reference>". The parse
// reads the whole phrase (kKwParseRightOperandRead): a kind word's operand becomes the right
// operand; an object reference is held as a chunk of its own, and the right operand is then a
// bare node that is never evaluated. Both are owned.
class KwThereIsOperator : public KwExpression {
  public:
    // The kind words, by their ids.
    enum Kind : uint32_t {
        kKindNone = 0, // an object reference
        kKindFolder = 1, // "folder" and "directory"
        kKindFile = 2,
        kKindProcess = 3,
        kKindUrl = 4, // tested as a folder
    };

    KwThereIsOperator();
    ~KwThereIsOperator() override;

    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    bool negated_ = false;
    uint32_t kind_ = kKindNone;
    KwChunk* object_ = nullptr;
};

// The Interface module's object test: whether the reference names an object. Errors of the
// resolution are not listed and leave the status normal.
void KwInterfaceEvalThereIsAnObject(KwExecContext& ctxt, KwChunk* reference, bool& r_result);
void KwInterfaceEvalThereIsNotAnObject(KwExecContext& ctxt, KwChunk* reference, bool& r_result);
