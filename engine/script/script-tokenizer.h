// The script tokenizer: its own copy of script text, the cursor's line and column, the last tokens.
#pragma once

#include "foundation.h"
#include "script/keyword-tables.h"
#include "script/parse-status.h"
#include "script/script-constants.h"

class KwObject;
class KwHandlerList;
class KwHandler;
class KwExecContext;

// Every parser works on one tokenizer and reports its errors at the tokenizer's position. A copy
// shares the text and serves as a look-ahead: assigning it back restores every field.
class KwScriptTokenizer {
  public:
    // Script text given at run time: no object or handler list; line 0, column 0.
    explicit KwScriptTokenizer(KwStringRef script);
    // Script text run in a context (do, value, send): its object, handler list and handler;
    // line 0, column 0.
    KwScriptTokenizer(const KwExecContext& ctxt, KwStringRef script);
    // No text at all: every read answers end of script.
    explicit KwScriptTokenizer(const KwExecContext& ctxt);
    // A script as the handler-list parser reads it: line 1, column 1.
    KwScriptTokenizer(KwObject* object, KwHandlerList* handler_list, KwStringRef script);
    KwScriptTokenizer(const KwScriptTokenizer& other);
    KwScriptTokenizer& operator=(const KwScriptTokenizer& other);
    ~KwScriptTokenizer();

    KwObject* object() const { return m_object; }
    KwHandlerList* handlerList() const { return m_handler_list; }
    KwHandler* handler() const { return m_handler; }
    // The handler-list parser sets it when it starts a handler's statements.
    void setHandler(KwHandler* handler) { m_handler = handler; }

    // kKwParseOk with the token's type (a KwCharClass), kKwParseEndOfLine (the line end or ";" is
    // left unread), kKwParseEndOfScript, or kKwParseError for an unclosed comment (267, at the
    // comment's start) or quote (268), already on the parse error list unless errors are locked.
    KwParseStatus next(uint32_t& r_type);
    KwParseStatus nextSkippingLineEnds(uint32_t& r_type);
    // Past the rest of the line and its line end, or past the next ";" outside quotes.
    KwParseStatus skipToEndOfLine();
    // To the start of the last token, or of the one before when already there: two steps at most.
    KwParseStatus backup();

    uint32_t getLine() const { return m_line; }
    // Numbers the lines still to be read from this line on: text run for a statement (do) reports
    // its lines from the statement's own.
    void setLine(uint32_t line) { m_line = line; }
    // While on, a backslash in a quoted literal keeps the character after it in the literal, so
    // that a quote after a backslash does not end it (the patterns of format and matchText).
    void setBackslashMode(bool on) { m_backslash_mode = on; }
    uint32_t getColumn() const { return m_column; }
    // Where errors and statements are placed: the column of the previous token's start, at least 1.
    // After stepping back twice and reading again, the previous token start can lie past the
    // cursor: the distance is then negative and the column is that of the later position. Inline:
    // every node records it.
    uint32_t errorColumn() const {
        int64_t column = int64_t(m_column) - (int64_t(m_cursor) - int64_t(m_previous_token_start));
        return column > 0 ? uint32_t(column) : 1;
    }
    uint32_t tokenType() const { return m_token_type; }
    // A quoted literal's units between its quotes; 0 after stepping back.
    uindex_t tokenLength() const { return m_token_length; }
    // Where the token's text begins in the script: after the opening quote of a literal.
    uindex_t tokenTextStart() const { return m_token_text; }
    KwNameRef tokenName() const;
    KwStringRef tokenString() const;
    // Compares the token with a word, ignoring ASCII case.
    bool tokenIs(const char* word) const;
    // The token's units (lent, valid while the tokenizer lives), whether they are exactly the
    // given ones, and a new text of them. None makes the token's name (a number's parse reads its
    // text without one).
    const unichar_t* tokenUnits() const { return m_units + m_token_text; }
    bool tokenHasUnits(const unichar_t* units, uindex_t length) const {
        if (length != m_token_length)
            return false;
        for (uindex_t i = 0; i < length; ++i) // a number's few units: no call to compare them
            if (units[i] != m_units[m_token_text + i])
                return false;
        return true;
    }
    bool copyTokenText(KwStringRef& r_text) const;

    // The row of the sub-table naming the token, or kKwParseNotFound; a quoted literal names none.
    KwParseStatus lookup(uint32_t sub_table, const KwKeywordRow*& r_row) const;
    // Reads a token and keeps it when it is a word of that token type and id (0: any id) of the
    // sub-table; otherwise steps back over it and answers kKwParseNotFound.
    KwParseStatus skipToken(uint32_t sub_table, uint32_t token_type, uint32_t id);
    // One expression from the next token on (defined with the expression parser). Single factor
    // stops after the first whole operand; commas as operators joins "a, b" into one text. Answers
    // kKwParseOk and the tree (the caller's), or kKwParseError after reporting, r_root then null.
    KwParseStatus parseExpression(bool single_factor, bool commas_as_operators,
                                  class KwExpression*& r_root);
    // Variable lookups of a word (defined with the variables): kKwParseOk and a new reference
    // (the caller's), or kKwParseNotFound. Inside a handler its lookup answers (ending with its
    // handler list's), else the handler list's; with neither nothing is found. The create forms
    // add a missing variable as a local of the handler, else a script local (its own name as the
    // value for the implicit form); kKwParseError, nothing reported, when they can't.
    KwParseStatus findVariable(KwNameRef name, class KwVariableRef*& r_ref);
    KwParseStatus findOrCreateVariable(KwNameRef name, KwValueRef initial_value,
                                       class KwVariableRef*& r_ref);
    KwParseStatus findOrCreateImplicitVariable(KwNameRef name, class KwVariableRef*& r_ref);
    const KwScriptConstant* findBuiltinConstant() const;
    // The constant the last token names (defined with the constant literals): inside a handler
    // the handler's declared constants, then its script's, and then the built-in ones; a quoted
    // literal names none. kKwParseOk and a new literal (the caller's), kKwParseNotFound, or
    // kKwParseError when memory runs out.
    KwParseStatus lookupConstant(class KwExpression*& r_literal) const;
    // Whether the last token names a declared or built-in constant, as lookupConstant finds them.
    bool isConstantName() const;
    bool constantString(KwStringRef& r_string) const;

  private:
    void adoptText(KwStringRef script);
    void decode();
    void advance();
    void advanceUnits(uindex_t count);
    // Past units already scanned up to end: each a code point of its own on the cursor's line.
    void advanceOnLineTo(uindex_t end);
    codepoint_t peek() const;
    void consumeLineEnd();
    void moveTo(uindex_t target);
    KwParseStatus skipLineComment();
    bool skipBlockComment();
    KwParseStatus skipSpacesAndComments();
    // Past a word's characters (the cursor on its first), and past a quoted literal's text up to
    // its closing quote: false, reported, when the line or the text ends first.
    void scanWord();
    bool scanQuotedText();
    void clearToken();
    bool tokenAsBytes(char* buffer, size_t capacity, size_t& r_length) const;
    // lookup's row for a token longer than one ASCII character; null when none.
    const KwKeywordRow* lookupWord(uint32_t sub_table) const;

    KwObject* m_object = nullptr; // whose script this is, or the running context's object
    KwHandlerList* m_handler_list = nullptr;
    KwHandler* m_handler = nullptr; // the handler being parsed or run; none outside handlers
    uindex_t m_cursor = 0;
    uindex_t m_token_start = 0;
    uindex_t m_previous_token_start = 0; // lets a parser step back twice
    uindex_t m_token_text = 0;           // a quoted literal's text begins after its opening quote
    uindex_t m_token_length = 0;
    mutable KwNameRef m_token_name = nullptr; // made on first request, dropped by the next read
    uint32_t m_start_column = 0;              // the first line's column starts here, later ones at 1
    uint32_t m_line = 0;                      // 32 bits: scripts run past 65535 lines and columns
    uint32_t m_column = 0;
    uint32_t m_token_type = 0;
    bool m_backslash_mode = false;
    uindex_t m_length = 0; // code units, not counting the zero unit that ends the copy
    KwDataRef m_text = nullptr; // owns the UTF-16 copy; copies of the tokenizer share it
    const unichar_t* m_units = nullptr; // into m_text, so every read can stop at the zero unit
    codepoint_t m_codepoint = 0;        // at the cursor
    uindex_t m_width = 1;               // 2 for a surrogate pair
};

// Whether the text reads as exactly one token, starting at its first character and as long as the
// whole text. Errors are locked out (Kwerrorlock) while it tokenises.
bool KwIsSingleToken(KwStringRef string);
// The property id of the property word that the text's first token is (with whole, its only
// token); 0 when it is no property word.
uint32_t KwPropertyWordOfText(KwStringRef text, bool whole);
