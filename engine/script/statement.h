// The base class of every statement (command) node, and the shared clauses commands parse.
#pragma once

#include <cstdint>

#include "script/parse-status.h"

class KwExecContext;
class KwScriptTokenizer;
class KwExpression;
class KwChunk;
class KwParameter;

// Modifier key bits that parseModifierKeys gives.
enum : uint32_t {
    kKwModifierKeyShift = 1,
    kKwModifierKeyControl = 2, // "cmdkey", "commandkey", "controlkey", "ctrlkey"
    kKwModifierKeyOption = 4,  // "altkey", "optionkey"
};

// Delay units that parseDelay gives: the function-word ids of the units.
enum : uint32_t {
    kKwDelayUnitMilliseconds = 129,
    kKwDelayUnitSeconds = 191,
    kKwDelayUnitTicks = 236,
};

// A statement of a handler. Statements of one list are linked through next; whoever holds the
// first owns the whole list and frees it with deleteList (the destructor does not follow next,
// so that long lists free without deep recursion).
class KwStatement {
  public:
    KwStatement() = default;
    KwStatement(const KwStatement&) = delete;
    KwStatement& operator=(const KwStatement&) = delete;
    virtual ~KwStatement() = default;

    // Answers kKwParseOk, or kKwParseError after reporting. Default: record the position.
    virtual uint32_t parse(KwScriptTokenizer& sp);
    // Leaves a completion status in the context. Default: a message on standard error.
    virtual void exec(KwExecContext& ctxt);

    // Records the tokenizer's error position (line, and the previous token's column).
    void initPosition(const KwScriptTokenizer& sp);

    uint32_t getLine() const { return line; }
    uint32_t getColumn() const { return column; }
    KwStatement* getNext() const { return next; }
    void setNext(KwStatement* statement) { next = statement; }

    // Deletes first and every statement after it.
    static void deleteList(KwStatement* first);

    // Chunk expressions joined by "and", up to the line end, "else" or "to" (left unread). Each
    // chunk is made with the chunk flag (a destination). 391: a chunk does not parse or nothing
    // follows "and"; 398: a chunk is followed by anything else. The list is the caller's.
    static KwParseStatus parseChunkList(KwScriptTokenizer& sp, KwChunk*& r_first,
                                        bool chunk_flag);
    // Modifier key words separated by commas, up to the line end or "else"; r_bits gets the
    // kKwModifierKey bits.
    static KwParseStatus parseModifierKeys(KwScriptTokenizer& sp, uint32_t& r_bits);
    // Comma-separated KwParameter nodes up to the line end or "else" (left unread); an empty list
    // is accepted. The list belongs to the caller; r_first is untouched on failure.
    static KwParseStatus parseParameters(KwScriptTokenizer& sp, KwParameter*& r_first);
    // An expression (commas as operators) when the tokens that follow make one; otherwise, with
    // no error recorded, the tokenizer goes back and r_expression stays as it was: the operand is
    // simply absent. The line end and "else" give no operand, so that the command can stand in
    // the then-part of a one-line if.
    static void parseOptionalExpression(KwScriptTokenizer& sp, KwExpression*& r_expression);
    // "in", an expression (commas as operators) and an optional unit (kKwDelayUnit...). Without
    // "in" it succeeds and leaves both outs untouched. The expression belongs to the caller.
    static KwParseStatus parseDelay(KwScriptTokenizer& sp, KwExpression*& r_delay,
                                    uint32_t& r_unit);
    // The unit word after a delay: r_unit gets its kKwDelayUnit, ticks when the next token is
    // no unit (that token is left unread).
    static KwParseStatus parseDelayUnit(KwScriptTokenizer& sp, uint32_t& r_unit);

  protected:
    uint32_t line = 0;
    uint32_t column = 0;
    KwStatement* next = nullptr;
};

// A handler word ("on", "function", ...) at the start of a statement inside a handler: its parse
// fails without a code of its own, leaving the handler parser to report where it stands.
class KwMisplacedHandler : public KwStatement {
  public:
    uint32_t parse(KwScriptTokenizer& sp) override;
};
