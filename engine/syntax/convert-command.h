// "convert <container or value> [from <format>] to <format>": dates and times between forms.
#pragma once

#include "exec/exec-date-time.h"
#include "script/statement.h"

class KwChunk;

// A container operand is read and written back; any other value converts into "it". A format
// is a code, or a date and a time joined by "and" (exec/exec-date-time.h gives the codes).
class KwConvert : public KwStatement {
  public:
    ~KwConvert() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

    KwDateFormatPair getSource() const { return from_; }
    KwDateFormatPair getTarget() const { return to_; }
    bool hasContainer() const { return container_ != nullptr; }

  private:
    static KwParseStatus parseFormat(KwScriptTokenizer& sp, KwDateFormatPair& r_format);

    KwChunk* container_ = nullptr;
    KwExpression* value_ = nullptr;
    KwDateFormatPair from_ = {};
    KwDateFormatPair to_ = {};
};
