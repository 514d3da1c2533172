// The script tokenizer: reads script text one token at a time, keeping lines and columns.
#include "script/script-tokenizer.h"

#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "script/keyword-lookup.h"
#include "script/parse-errors.h"
#include "script/script-char-classes.h"

static bool isLineEndUnit(unichar_t unit) {
    return unit == '\n' || unit == '\r';
}

KwScriptTokenizer::KwScriptTokenizer(KwStringRef script) {
    adoptText(script);
}

KwScriptTokenizer::KwScriptTokenizer(KwObject* object, KwHandlerList* handler_list,
                                     KwStringRef script)
    : m_object(object), m_handler_list(handler_list), m_start_column(1), m_line(1), m_column(1) {
    adoptText(script);
}

KwScriptTokenizer::KwScriptTokenizer(const KwExecContext& ctxt, KwStringRef script)
    : m_object(ctxt.getObject()), m_handler_list(ctxt.getHandlerList()),
      m_handler(ctxt.getHandler()) {
    adoptText(script);
}

KwScriptTokenizer::KwScriptTokenizer(const KwExecContext& ctxt)
    : KwScriptTokenizer(ctxt, kKwEmptyString) {}

KwScriptTokenizer::KwScriptTokenizer(const KwScriptTokenizer& other) {
    *this = other;
}

KwScriptTokenizer& KwScriptTokenizer::operator=(const KwScriptTokenizer& other) {
    if (this == &other)
        return *this;
    KwDataRef text = KwValueRetain(other.m_text);
    KwNameRef token_name =
        other.m_token_name != nullptr ? KwValueRetain(other.m_token_name) : nullptr;
    if (m_text != nullptr)
        KwValueRelease(m_text);
    if (m_token_name != nullptr)
        KwValueRelease(m_token_name);
    m_object = other.m_object;
    m_handler_list = other.m_handler_list;
    m_handler = other.m_handler;
    m_text = text;
    m_units = other.m_units;
    m_length = other.m_length;
    m_cursor = other.m_cursor;
    m_token_start = other.m_token_start;
    m_previous_token_start = other.m_previous_token_start;
    m_token_text = other.m_token_text;
    m_token_length = other.m_token_length;
    m_token_name = token_name;
    m_start_column = other.m_start_column;
    m_line = other.m_line;
    m_column = other.m_column;
    m_token_type = other.m_token_type;
    m_codepoint = other.m_codepoint;
    m_width = other.m_width;
    return *this;
}

KwScriptTokenizer::~KwScriptTokenizer() {
    if (m_token_name != nullptr)
        KwValueRelease(m_token_name);
    KwValueRelease(m_text);
}

// When the copy cannot be made (the foundation's error is then pending) the text is empty, so
// every read answers end of script rather than touching missing text.
void KwScriptTokenizer::adoptText(KwStringRef script) {
    static const unichar_t kEmptyText[1] = {0};
    m_text = KwValueRetain(kKwEmptyData);
    m_units = kEmptyText;
    m_length = 0;
    unichar_t* units;
    uindex_t count;
    if (KwStringConvertToUnicode(script, units, count)) { // count + 1 units, the last zero
        KwDataRef text;
        if (KwDataCreateWithBytesAndRelease(reinterpret_cast<uint8_t*>(units),
                                            (count + 1) * sizeof(unichar_t), text)) {
            KwValueRelease(m_text);
            m_text = text;
            m_units = reinterpret_cast<const unichar_t*>(KwDataGetBytePtr(text));
            m_length = count;
        } else {
            KwMemoryDeallocate(units);
        }
    }
    decode();
}

void KwScriptTokenizer::decode() {
    unichar_t unit = m_units[m_cursor];
    m_codepoint = unit;
    m_width = 1;
    if (KwUnicodeIsLeadSurrogate(unit) && m_cursor + 1 < m_length &&
        KwUnicodeIsTrailSurrogate(m_units[m_cursor + 1])) {
        m_codepoint = KwUnicodeSurrogatesToCodepoint(unit, m_units[m_cursor + 1]);
        m_width = 2;
    }
}

// Moves past the current code point; never beyond the zero unit that ends the copy.
void KwScriptTokenizer::advance() {
    if (m_cursor >= m_length)
        return;
    m_cursor += m_width;
    m_column += m_width;
    decode();
}

void KwScriptTokenizer::advanceUnits(uindex_t count) {
    while (count-- > 0)
        advance();
}

void KwScriptTokenizer::advanceOnLineTo(uindex_t end) {
    m_column += end - m_cursor;
    m_cursor = end;
    decode();
}

codepoint_t KwScriptTokenizer::peek() const {
    return m_cursor < m_length ? m_units[m_cursor + m_width] : 0;
}

// At a line end: consumes it (CR LF as one) and starts the next line.
void KwScriptTokenizer::consumeLineEnd() {
    bool crlf = m_units[m_cursor] == '\r' && m_units[m_cursor + 1] == '\n';
    m_cursor += crlf ? 2 : 1;
    m_line += 1;
    m_column = 1;
    decode();
}

// Puts the cursor at another offset, keeping the line and column true even when the move
// crosses line ends (stepping back over a line end must not count it twice when it is read again).
void KwScriptTokenizer::moveTo(uindex_t target) {
    uindex_t low = target < m_cursor ? target : m_cursor;
    uindex_t high = target < m_cursor ? m_cursor : target;
    uint32_t line_ends = 0;
    for (uindex_t i = low; i < high; ++i)
        if (isLineEndUnit(m_units[i]) &&
            !(m_units[i] == '\r' && i + 1 < high && m_units[i + 1] == '\n'))
            ++line_ends;
    if (line_ends == 0) {
        m_column =
            target < m_cursor ? m_column - (m_cursor - target) : m_column + (target - m_cursor);
    } else {
        m_line = target < m_cursor ? m_line - line_ends : m_line + line_ends;
        uindex_t line_start = target;
        while (line_start > 0 && !isLineEndUnit(m_units[line_start - 1]))
            --line_start;
        m_column = (line_start == 0 ? m_start_column : 1) + (target - line_start);
    }
    m_cursor = target;
    decode();
}

KwParseStatus KwScriptTokenizer::skipLineComment() {
    while (m_codepoint != 0 && KwScriptCharClass(m_codepoint) != kKwCharClassLineEnd)
        advance();
    return m_codepoint == 0 ? kKwParseEndOfScript : kKwParseEndOfLine;
}

// At "/*": moves past the closing "*/", or, when the text ends first, stays where it began.
bool KwScriptTokenizer::skipBlockComment() {
    uindex_t start = m_cursor;
    uint32_t line = m_line, column = m_column;
    advanceUnits(2);
    for (;;) {
        if (m_codepoint == 0) {
            m_cursor = start;
            m_line = line;
            m_column = column;
            decode();
            return false;
        }
        if (m_codepoint == '*' && peek() == '/') {
            advanceUnits(2);
            return true;
        }
        if (KwScriptCharClass(m_codepoint) == kKwCharClassLineEnd)
            consumeLineEnd();
        else
            advance();
    }
}

KwParseStatus KwScriptTokenizer::skipSpacesAndComments() {
    for (;;) {
        switch (KwScriptCharClass(m_codepoint)) {
        case kKwCharClassSpace:
            advance();
            break;
        case kKwCharClassEndOfText:
            return kKwParseEndOfScript;
        case kKwCharClassLineEnd:
        case kKwCharClassSeparator:
            return kKwParseEndOfLine;
        case kKwCharClassComment:
            return skipLineComment();
        case kKwCharClassMinus:
            if (peek() != '-')
                return kKwParseOk;
            return skipLineComment();
        case kKwCharClassOperator:
            if (m_codepoint != '/')
                return kKwParseOk;
            if (peek() == '/')
                return skipLineComment();
            if (peek() != '*')
                return kKwParseOk;
            if (!skipBlockComment()) {
                // The cursor is back at the comment's start: the error points at it.
                Kwparsingerrors.addAt(kKwParseErrorUnclosedComment, m_line, m_column);
                return kKwParseError;
            }
            break;
        case kKwCharClassContinuation:
            while (m_codepoint != 0 && KwScriptCharClass(m_codepoint) != kKwCharClassLineEnd)
                advance();
            if (m_codepoint == 0)
                return kKwParseEndOfScript;
            consumeLineEnd();
            break;
        default:
            return kKwParseOk;
        }
    }
}

void KwScriptTokenizer::clearToken() {
    m_token_length = 0;
    if (m_token_name != nullptr)
        KwValueRelease(m_token_name);
    m_token_name = nullptr;
}

static bool isHexLetterOrX(codepoint_t c) {
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'x' || c == 'X';
}

static bool continuesIdentifier(codepoint_t c) {
    KwCharClass char_class = KwScriptCharClass(c);
    return char_class == kKwCharClassIdentifier || char_class == kKwCharClassNumber ||
           char_class == kKwCharClassQuestion ||
           (char_class == kKwCharClassUnclassified && c != 0 && KwUnicodeIsIdentifierContinue(c));
}

// Whether a code point of the class may be white space, a comment or the line's end: only then
// is there anything to skip before a token ("--" and "//" start comments, and "/*"; the "/"
// is tested on its own).
static bool mayPrecedeToken(KwCharClass char_class) {
    constexpr uint32_t kSkippedClasses =
        1u << kKwCharClassSpace | 1u << kKwCharClassEndOfText | 1u << kKwCharClassLineEnd |
        1u << kKwCharClassSeparator | 1u << kKwCharClassComment | 1u << kKwCharClassMinus |
        1u << kKwCharClassContinuation;
    return (kSkippedClasses >> char_class & 1) != 0;
}

// The end of a run of number characters from start: digits, points, hexadecimal letters and
// "x", and an exponent's "e" with its sign. All are ASCII, one unit each; the zero unit that
// ends the text stops the run.
static uindex_t numberRunEnd(const unichar_t* units, uindex_t start) {
    uindex_t end = start;
    for (;;) {
        unichar_t unit = units[end];
        if (unit >= 0x80)
            return end;
        if (unit == 'e' || unit == 'E') {
            end += 1;
            if (units[end] == '+' || units[end] == '-')
                end += 1;
        } else if (KwScriptCharClass(unit) == kKwCharClassNumber || isHexLetterOrX(unit)) {
            end += 1;
        } else {
            return end;
        }
    }
}

// The end of a run of operator characters from start. Each is a code point of one unit (the wide
// ones lie in the BMP, and a surrogate unit is of no operator's class, as its pair's code point
// is not), so the units' classes are the code points'. A comment's "//" or "/*" ends the run: no
// operator holds either, and the comment is skipped before the next token.
static uindex_t operatorRunEnd(const unichar_t* units, uindex_t start) {
    uindex_t end = start;
    while (KwScriptCharClass(units[end]) == kKwCharClassOperator &&
           !(units[end] == '/' && (units[end + 1] == '/' || units[end + 1] == '*')))
        end += 1;
    return end;
}

// The token scans below are out of line, so that next() needs no frame of their size for the
// operators and numbers that most tokens are.
[[gnu::noinline]] void KwScriptTokenizer::scanWord() {
    if (m_codepoint == '$' && peek() == '#') {
        advanceUnits(2);
        return;
    }
    while (continuesIdentifier(m_codepoint))
        advance();
}

[[gnu::noinline]] bool KwScriptTokenizer::scanQuotedText() {
    while (m_codepoint != '"') {
        if (m_codepoint == 0 || KwScriptCharClass(m_codepoint) == kKwCharClassLineEnd) {
            m_token_length = m_cursor - m_token_text; // the text so far is the error's hint
            Kwparsingerrors.addAtTokenizer(kKwParseErrorUnclosedQuote, *this);
            return false;
        }
        if (m_backslash_mode && m_codepoint == '\\' && peek() != 0 &&
            KwScriptCharClass(peek()) != kKwCharClassLineEnd)
            advance();
        advance();
    }
    return true;
}

KwParseStatus KwScriptTokenizer::next(uint32_t& r_type) {
    clearToken();
    KwCharClass char_class = KwScriptCharClass(m_codepoint);
    if (mayPrecedeToken(char_class) || m_codepoint == '/') {
        KwParseStatus skipped = skipSpacesAndComments();
        if (skipped != kKwParseOk) {
            m_token_text = m_cursor;
            return skipped;
        }
        char_class = KwScriptCharClass(m_codepoint);
    }

    uint32_t type = char_class;
    if (char_class == kKwCharClassQuestion ||
        (char_class == kKwCharClassUnclassified && KwUnicodeIsIdentifierStart(m_codepoint)))
        type = kKwCharClassIdentifier;

    if (m_cursor != m_token_start) {
        m_previous_token_start = m_token_start;
        m_token_start = m_cursor;
    }
    if (type == kKwCharClassQuote)
        advance();
    m_token_text = m_cursor;

    switch (type) {
    case kKwCharClassOperator:
        advanceOnLineTo(operatorRunEnd(m_units, m_cursor));
        break;
    case kKwCharClassNumber:
        advanceOnLineTo(numberRunEnd(m_units, m_cursor));
        break;
    case kKwCharClassIdentifier:
        scanWord();
        break;
    case kKwCharClassQuote:
        if (!scanQuotedText())
            return kKwParseError;
        break;
    default:
        advance();
        break;
    }

    m_token_length = m_cursor - m_token_text;
    if (type == kKwCharClassQuote)
        advance(); // the closing quote
    m_token_type = type;
    r_type = type;
    return kKwParseOk;
}

KwParseStatus KwScriptTokenizer::nextSkippingLineEnds(uint32_t& r_type) {
    KwParseStatus status;
    while ((status = next(r_type)) == kKwParseEndOfLine)
        skipToEndOfLine();
    return status;
}

KwParseStatus KwScriptTokenizer::skipToEndOfLine() {
    bool in_quotes = false;
    for (;;) {
        if (m_codepoint == 0)
            return kKwParseEndOfScript;
        if (KwScriptCharClass(m_codepoint) == kKwCharClassLineEnd) {
            consumeLineEnd();
            m_token_start = m_cursor;
            return kKwParseOk;
        }
        if (m_codepoint == '"')
            in_quotes = !in_quotes;
        else if (m_codepoint == ';' && !in_quotes) {
            advance();
            return kKwParseOk;
        }
        advance();
    }
}

KwParseStatus KwScriptTokenizer::backup() {
    moveTo(m_cursor != m_token_start ? m_token_start : m_previous_token_start);
    clearToken();
    return kKwParseOk;
}

KwNameRef KwScriptTokenizer::tokenName() const {
    if (m_token_length == 0)
        return kKwEmptyName;
    if (m_token_name == nullptr &&
        !KwNameCreateWithChars(m_units + m_token_text, m_token_length, m_token_name)) {
        m_token_name = nullptr;
        return kKwEmptyName;
    }
    return m_token_name;
}

KwStringRef KwScriptTokenizer::tokenString() const {
    return KwNameGetString(tokenName());
}

bool KwScriptTokenizer::copyTokenText(KwStringRef& r_text) const {
    return KwStringCreateWithChars(m_units + m_token_text, m_token_length, r_text);
}

// The token as the single-byte text the tables hold; false when it cannot be a table word.
bool KwScriptTokenizer::tokenAsBytes(char* buffer, size_t capacity, size_t& r_length) const {
    if (m_token_length == 0 || m_token_length > capacity)
        return false;
    const unichar_t* units = m_units + m_token_text;
    bool ascii = true;
    for (uindex_t i = 0; i < m_token_length; ++i) {
        ascii = ascii && units[i] < 0x80;
        buffer[i] = char(units[i]);
    }
    r_length = m_token_length;
    if (ascii)
        return true;
    // Rare (the comparison symbols): the foundation's conversion, at the cost of an allocation.
    char* utf8;
    uindex_t byte_count;
    if (!KwStringConvertToUTF8(tokenString(), utf8, byte_count))
        return false;
    bool fits = byte_count <= capacity;
    if (fits) {
        for (uindex_t i = 0; i < byte_count; ++i)
            buffer[i] = utf8[i];
        r_length = byte_count;
    }
    KwMemoryDeallocate(utf8);
    return fits;
}

const KwKeywordRow* KwScriptTokenizer::lookupWord(uint32_t sub_table) const {
    char buffer[kKwKeywordMaxLength];
    size_t length;
    if (!tokenAsBytes(buffer, sizeof buffer, length))
        return nullptr;
    return KwKeywordFind(sub_table, std::string_view(buffer, length));
}

KwParseStatus KwScriptTokenizer::lookup(uint32_t sub_table, const KwKeywordRow*& r_row) const {
    if (m_token_type == kKwCharClassQuote)
        return kKwParseNotFound;
    const KwKeywordRow* row =
        m_token_length == 1 && m_units[m_token_text] < 0x80 // an operator, most often
            ? KwKeywordFindCharacter(sub_table, static_cast<unsigned char>(m_units[m_token_text]))
            : lookupWord(sub_table);
    if (row == nullptr)
        return kKwParseNotFound;
    r_row = row;
    return kKwParseOk;
}

static bool canBeKeyword(uint32_t type) {
    return type == kKwCharClassOperator || type == kKwCharClassMinus ||
           type == kKwCharClassLeftParen || type == kKwCharClassRightParen ||
           type == kKwCharClassIdentifier;
}

KwParseStatus KwScriptTokenizer::skipToken(uint32_t sub_table, uint32_t token_type, uint32_t id) {
    uint32_t type;
    KwParseStatus status = next(type);
    if (status != kKwParseOk)
        return status;
    const KwKeywordRow* row;
    if (canBeKeyword(type) && lookup(sub_table, row) == kKwParseOk &&
        row->token_type == token_type && (id == 0 || row->id == id))
        return kKwParseOk;
    backup();
    return kKwParseNotFound;
}

const KwScriptConstant* KwScriptTokenizer::findBuiltinConstant() const {
    if (m_token_type == kKwCharClassQuote)
        return nullptr;
    char buffer[kKwKeywordMaxLength];
    size_t length;
    if (!tokenAsBytes(buffer, sizeof buffer, length))
        return nullptr;
    return KwScriptConstantFind(std::string_view(buffer, length));
}

bool KwScriptTokenizer::constantString(KwStringRef& r_string) const {
    const KwScriptConstant* constant = findBuiltinConstant();
    return constant != nullptr && KwScriptConstantCopyString(*constant, r_string);
}

bool KwScriptTokenizer::tokenIs(const char* word) const {
    char buffer[kKwKeywordMaxLength];
    size_t length;
    return tokenAsBytes(buffer, sizeof buffer, length) &&
           KwKeywordCompare(std::string_view(buffer, length), word) == 0;
}
