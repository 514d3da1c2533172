// The script error lists: parse and execution errors as lines of text that scripts read back.
#pragma once

#include "base/legacy-value-string.h"
#include "foundation.h"

class KwScriptTokenizer;

// The engine's error-lock count: code that must not report errors raises it around its work, and
// while it is above zero no list takes a line. The interface reset returns it to 0.
extern uint32_t Kwerrorlock;

// One error a line: "code,line,column" or "code,line,column,token". A list takes a new line while
// it holds at most kMaxLinesBeforeFull lines, so it never holds more than 1025; the position of the
// first error that had a line is kept apart.
class KwScriptErrorList {
  public:
    static constexpr uint16_t kMaxLinesBeforeFull = 1024;

    KwScriptErrorList();
    ~KwScriptErrorList();
    KwScriptErrorList(const KwScriptErrorList&) = delete;
    KwScriptErrorList& operator=(const KwScriptErrorList&) = delete;

    // The token (null for none) is cut before its first line feed.
    void add(uint16_t code, uint32_t line, uint32_t column, KwStringRef token);
    void addValue(uint16_t code, uint32_t line, uint32_t column, KwValueRef token) {
        KwStringRef text = nullptr;
        if (token != nullptr && !KwLegacyValueToString(token, text))
            text = nullptr;
        add(code, line, column, text);
        if (text != nullptr)
            KwValueRelease(text);
    }
    void addAt(uint16_t code, uint32_t line, uint32_t column);
    // At the token just read: the column is the one after it less its length, but at least 1.
    void addAfterToken(uint16_t code, uint32_t line, uint32_t column_after, KwStringRef token);
    // At the tokenizer's line and error column, the current token as the hint; defined with the
    // tokenizer.
    void addAtTokenizer(uint16_t code, const KwScriptTokenizer& tokenizer);
    void addCString(uint16_t code, uint32_t line, uint32_t column, const char* token);
    void addUnsigned(uint16_t code, uint32_t line, uint32_t column, uint32_t number);

    // Moves the other list's lines after this one's (as far as this one takes lines) and empties
    // the other: a failure that began in another list is read whole from this one.
    void takeLinesOf(KwScriptErrorList& other);

    // Empties the list and lowers the suppressed flag; clearing the execution errors also lets go
    // of the object where the last one arose (Kwerrorobject).
    void clear();
    // The text becomes a copy of the given one; count and position stay.
    void setText(KwStringRef text, bool suppressed);
    bool copyAsString(KwStringRef& r_string) const;
    void getPosition(uint32_t& r_line, uint32_t& r_column) const;
    uint16_t getCount() const { return count_; }
    bool isSuppressed() const { return suppressed_; }

  private:
    void addLine(uint16_t code, uint32_t line, uint32_t column, KwStringRef token);

    KwStringRef text_ = nullptr; // mutable; null only when memory ran out
    uint32_t first_line_ = 0;    // 0: no error with a line yet
    uint32_t first_column_ = 0;
    uint16_t count_ = 0;
    bool suppressed_ = false;
};
