// "answer" and "ask": a message with buttons, a question with an answer field, or one of the
// system dialogs (file, folder, colour, printer, page setup, visual effect, recording settings),
// each with an optional title ("titled") and optionally shown as a sheet ("as sheet").
#pragma once

#include "script/statement.h"

#include <vector>

// The operands a file dialog reads: the default file, then a filter or a list of types.
struct KwFileDialogOperands {
    KwExpression* initial = nullptr;
    KwExpression* filter = nullptr;
    std::vector<KwExpression*> types;
    ~KwFileDialogOperands();
};

// The form is a dialog word's id, or 21 for "page setup".
class KwAnswer : public KwStatement {
  public:
    ~KwAnswer() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    uint16_t form_ = 0;
    KwExpression* title_ = nullptr;
    bool sheet_ = false;
    KwExpression* first_ = nullptr; // the message, the prompt or the initial colour
    KwFileDialogOperands file_;     // the default file or folder, the filter and the types
    std::vector<KwExpression*> buttons_;
};

// The form: 0, 4, 7, 11 and 14 ask a question, 1 and 8 a password (1 shows it), 5 a file.
class KwAsk : public KwStatement {
  public:
    ~KwAsk() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    uint16_t form_ = 11;
    KwExpression* title_ = nullptr;
    bool sheet_ = false;
    KwExpression* question_ = nullptr; // the question or the prompt
    KwExpression* answer_ = nullptr;   // the default answer
    bool hint_ = false;
    KwFileDialogOperands file_;
};
