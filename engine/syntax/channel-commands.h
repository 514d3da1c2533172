// The open and close commands: channels opened and closed by name (files, devices and the kinds
// that join them), and open as a go to a stack.
#pragma once

#include "foundation.h"
#include "script/statement.h"

class KwChunk;

// "open [secure|datagram|elevated] kind [to] name [for [encoding] [text|binary] mode]
// [with [message] message] [with verification [for host host]] [without verification]", or
// "open" followed by what a go command takes. Owns its expressions and the go statement.
class KwOpen : public KwStatement {
  public:
    ~KwOpen() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwParseStatus parseMode(KwScriptTokenizer& sp);
    KwParseStatus parseClauses(KwScriptTokenizer& sp);
    // The file encoding (KwFileTextEncoding) of the encoding clause, or of the text flag.
    bool evalEncoding(KwExecContext& ctxt, uint32_t& r_encoding);
    void openSocket(KwExecContext& ctxt, KwNameRef name);
    // "open printing [with dialog [as sheet]]", "open printing to <destination> <file> [with
    // options <array>]".
    KwParseStatus parsePrinting(KwScriptTokenizer& sp);
    void openPrinting(KwExecContext& ctxt);

    KwExpression* name_ = nullptr;
    KwExpression* encoding_ = nullptr;
    KwStatement* stack_open_ = nullptr;
    uint32_t kind_ = 0;
    uint32_t mode_ = 5; // update
    bool text_mode_ = true;
    // The socket's callback message and the host its certificate is checked against.
    KwExpression* message_ = nullptr;
    KwExpression* host_ = nullptr;
    bool datagram_ = false;
    bool secure_ = false;
    bool verify_ = true;
    bool elevated_ = false;
    // The word after "open printing to", and the options array.
    KwStringRef print_destination_ = nullptr;
    KwExpression* print_options_ = nullptr;
    bool with_dialog_ = false;
    bool as_sheet_ = false;
};

// "close kind name", "close printing", "close stack", and "close" with a window word, which
// closes the default stack.
class KwClose : public KwStatement {
  public:
    ~KwClose() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    void closeStack(KwExecContext& ctxt);

    uint32_t kind_ = 4; // stack
    KwExpression* name_ = nullptr;
    KwChunk* object_ = nullptr; // the stack; none for the default stack
};

// "accept [secure|datagram] [connections] [on] [port] port [with] [message] message [with
// verification] [without verification]": listens on the port for the running object.
class KwAccept : public KwStatement {
  public:
    ~KwAccept() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* port_ = nullptr;
    KwExpression* message_ = nullptr;
    bool datagram_ = false;
    bool secure_ = false;
};
