// Parsing chunk expressions: references from the finest level out, or a source; lists of chunks.
#include "syntax/chunk.h"

#include <cstdio>
#include <new>

#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "script/expression-parser.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "script/variable-ref.h"

namespace {

// How many "owner of" chunks are being parsed inside one another. Each nests one parse (and at
// run time one resolution) in the next, so the nesting is bounded like an expression's depth: a
// script of a thousand "owner of" is a parse error, not a native stack overflow.
uint32_t s_owner_depth = 0;

// The function words that name a text position of a field.
bool IsChunkFunction(uint32_t id) {
    // isTextChunk and isLineChunkOnly in chunk.cpp test some of these ids again by number. An id
    // added here counts there as text and not as a line chunk unless those tests are extended too.
    switch (id) {
    case 27:
    case 28:
    case 29:
    case 31:
    case 34:
    case 57:
    case 58:
    case 61:
    case 73:
    case 79:
    case 80:
    case 81:
    case 83:
    case 134:
    case 135:
    case 138:
    case 140:
    case 143:
    case 193:
    case 194:
    case 195:
    case 196:
    case 198:
        return true;
    default:
        return false;
    }
}

// These are compared with the id of a factor-table row, so each must stay equal to the number the
// keyword table gives its word.
constexpr uint32_t kFunctionMe = 124;
constexpr uint32_t kFunctionMenuObject = 126; // also "menubutton"
constexpr uint32_t kFunctionOwner = 159;
constexpr uint32_t kFunctionSelectedObject = 199;
constexpr uint32_t kFunctionTarget = 219;
constexpr uint32_t kFunctionTemplateFirst = 221;
constexpr uint32_t kFunctionTemplateLast = 232;
constexpr uint32_t kFunctionTopStack = 241;
constexpr uint32_t kFunctionClickStack = 33;
constexpr uint32_t kFunctionMouseStack = 142;

bool IsWord(uint32_t type) {
    return type == kKwCharClassIdentifier;
}

} // namespace

// Frees the two index expressions but not the next reference. A chain therefore has to be walked
// by its owner, as DeleteList does in chunk.cpp.
KwChunkRef::~KwChunkRef() {
    delete start;
    delete end;
}

// The parse's state, as the chunk reads its tokens one at a time.
class KwChunk::Parser {
  public:
    // A true the_flag starts the parse as if a "the" had just been read, so a source factor found
    // first is parsed from one token further back.
    Parser(KwChunk& chunk, KwScriptTokenizer& sp, bool the_flag)
        : c(chunk), sp(sp), saw_the(the_flag) {}

    uint32_t run();

  private:
    // kNext means that a fresh token has been read into type and status and the loop should look
    // at it. A handler that returned kNext without reading would be called again for the same
    // token.
    enum Outcome { kNext, kSucceed, kFail };

    Outcome nonWord();
    Outcome plainWord();
    Outcome theWord();
    Outcome chunkWord(const KwKeywordRow& row);
    Outcome functionWord(uint32_t id);
    Outcome toWord();
    Outcome otherWord();
    Outcome owner();
    // Parses one factor into the source (stepping back twice after "the").
    Outcome sourceFactor(bool commas_as_operators, uint32_t kind);
    // The factor-table row of the next token when it is a word, leaving the cursor where it is.
    const KwKeywordRow* peekWord() {
        // The look-ahead runs on a copy of the tokenizer, so sp does not move. A caller that
        // accepts the word must still consume it with its own call of sp.next.
        KwScriptTokenizer ahead(sp);
        uint32_t next_type;
        const KwKeywordRow* row = nullptr;
        if (ahead.next(next_type) != kKwParseOk || !IsWord(next_type) ||
            ahead.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk)
            return nullptr;
        return row;
    }
    Outcome fail(uint16_t code) {
        Kwparsingerrors.addAtTokenizer(code, sp);
        return kFail;
    }
    // Reads the token after a reference: the end of the script finishes the chunk.
    Outcome readNext();
    bool hasObjectPart() const { return !c.hasNoObjectPart(); }
    bool hasTextLevel() const { return !c.hasNoTextChunk(); }
    bool isDestination() const { return c.source_kind_ == kKwChunkSourceDestination; }

    KwChunk& c;
    KwScriptTokenizer& sp;
    bool saw_the;
    // True while the chunk cannot end yet. A text level leaves it true because it needs something
    // to be taken from, an object reference clears it, and "of" sets it again. In "word 1 of field
    // 2" it turns false at the field.
    bool need_more = true;
    // An ordinal is read before the chunk type it belongs to, so its code waits here until
    // chunkWord builds the reference. 0 means that none is waiting.
    uint32_t pending_ordinal = 0;
    // The type of the reference before this one, or 0 at the start. chunkWord compares against it
    // to keep the order from fine to coarse.
    uint32_t last_type = 0;
    // The reference a following "to" would turn into a range. The chunk owns it, not the parser.
    KwChunkRef* last = nullptr;
    uint32_t type = 0;
    KwParseStatus status = kKwParseOk;
};

// Each call gets a new Parser, so nothing carries over between parses. After a failure the chunk
// may be partly filled, and its destructor frees whatever was stored.
uint32_t KwChunk::parse(KwScriptTokenizer& sp, bool the_flag) {
    return Parser(*this, sp, the_flag).run();
}

uint32_t KwChunk::Parser::run() {
    c.initPosition(sp);
    status = sp.next(type);
    if (status != kKwParseOk) {
        // A tokenizer error is passed up without another entry. Any other status, such as the end
        // of a line, means that no chunk follows, and that is reported here.
        if (status != kKwParseError)
            Kwparsingerrors.addAtTokenizer(kKwParseErrorChunkIncomplete, sp);
        return kKwParseError;
    }
    for (;;) {
        Outcome outcome;
        const KwKeywordRow* row = nullptr;
        // A word that the factor table lacks and a word that names a property are handled alike,
        // since both may be the name of a variable.
        if (!IsWord(type))
            outcome = nonWord();
        else if (sp.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk ||
                 row->token_type == kKwTokenTypeProperty)
            outcome = plainWord();
        else {
            switch (row->token_type) {
            case kKwTokenTypeThe:
                outcome = theWord();
                break;
            case kKwTokenTypeChunk:
                outcome = chunkWord(*row);
                break;
            case kKwTokenTypePreposition:
                // A preposition ends a finished chunk and is stepped back over for the caller to
                // read. While a part is still needed it cannot stand here.
                if (need_more)
                    return fail(kKwParseErrorChunkPreposition), kKwParseError;
                sp.backup();
                outcome = kSucceed;
                break;
            case kKwTokenTypeOf:
                // Something must follow an "of" even when the chunk was complete before it: "card
                // 1" may end the script, but "card 1 of" is reported as incomplete.
                need_more = true;
                outcome = readNext();
                break;
            case kKwTokenTypeIn:
                // "in" works like "of" only while a part is needed, as in "word 1 in field 2".
                // After a complete chunk it belongs to the statement around it and is put back.
                if (need_more)
                    outcome = readNext();
                else {
                    sp.backup();
                    outcome = kSucceed;
                }
                break;
            case kKwTokenTypeFunction:
                outcome = functionWord(row->id);
                break;
            case kKwTokenTypeTo:
                outcome = toWord();
                break;
            case kKwTokenTypePluralChunk:
                if (row->id != kKwChunkTypeMarked)
                    return fail(kKwParseErrorChunkIncomplete), kKwParseError;
                c.flags_ |= kFlagMarked;
                outcome = readNext();
                break;
            default:
                outcome = otherWord();
                break;
            }
        }
        if (outcome == kSucceed)
            return kKwParseOk;
        if (outcome == kFail)
            return kKwParseError;
    }
}

// Running out of tokens is a success only when need_more is false. A tokenizer error fails without
// a further entry.
KwChunk::Parser::Outcome KwChunk::Parser::readNext() {
    status = sp.next(type);
    if (status == kKwParseError)
        return kFail;
    if (status != kKwParseOk) {
        if (need_more)
            return fail(kKwParseErrorChunkIncomplete);
        return kSucceed;
    }
    return kNext;
}

// The token that led here has already been read, so the cursor goes back for the expression parser
// to see it, and once more when a "the" came before it. A kind of 0 leaves source_kind_ as it was.
KwChunk::Parser::Outcome KwChunk::Parser::sourceFactor(bool commas_as_operators, uint32_t kind) {
    sp.backup();
    if (saw_the)
        sp.backup();
    if (sp.parseExpression(true, commas_as_operators, c.source_) != kKwParseOk)
        return fail(kKwParseErrorChunkSource);
    if (kind != 0)
        c.source_kind_ = kind;
    return kSucceed;
}

KwChunk::Parser::Outcome KwChunk::Parser::nonWord() {
    if (!need_more) {
        sp.backup();
        return kSucceed;
    }
    if (hasObjectPart())
        return fail(kKwParseErrorChunkIncomplete);
    // A destination chunk starts with its own source kind, so this test turns away a literal as a
    // destination as well as a second source.
    if (c.source_kind_ != kKwChunkSourcePlain)
        return fail(kKwParseErrorChunkSecondSource);
    saw_the = false; // a literal is not the phrase of a "the" before it
    return sourceFactor(true, kKwChunkSourceExpression);
}

KwChunk::Parser::Outcome KwChunk::Parser::plainWord() {
    if (!need_more) {
        sp.backup();
        return kSucceed;
    }
    // In a destination, a bare word with no object before it must be a variable. In other chunks
    // the word is parsed as one factor, and commas are left to the caller.
    if (isDestination() && !hasObjectPart()) {
        if (saw_the)
            return fail(kKwParseErrorChunkDestination);
        KwNameRef name = sp.tokenName();
        KwVariableRef* ref = nullptr;
        KwParseStatus found = sp.findVariable(name, ref);
        if (found == kKwParseNotFound) {
            // The order of these tests matters: the variable is created last, so that neither
            // explicit variables mode nor the name of a built-in constant leaves a new variable
            // behind.
            if (Kwexplicitvariables || sp.findBuiltinConstant() != nullptr ||
                sp.findOrCreateVariable(name, kKwEmptyString, ref) != kKwParseOk)
                return fail(kKwParseErrorChunkDestination);
        } else if (found != kKwParseOk) {
            return fail(kKwParseErrorChunkDestination);
        }
        // Stored before the keys are parsed, so that the chunk's destructor frees the reference if
        // they fail.
        c.dest_variable_ = ref;
        if (!ref->parseKeys(sp))
            return kFail;
        c.source_kind_ = kKwChunkSourceVariable;
        return kSucceed;
    }
    return sourceFactor(false, kKwChunkSourceExpression);
}

KwChunk::Parser::Outcome KwChunk::Parser::theWord() {
    // "the" is just noted here and the next word decides what it means. Otherwise, with a text
    // level and no object yet, as in "word 1 of the date", the whole phrase is the source and is
    // parsed at once from "the" on.
    if (isDestination() || !hasTextLevel() || hasObjectPart()) {
        saw_the = true;
        return readNext();
    }
    sp.backup();
    if (sp.parseExpression(true, false, c.source_) != kKwParseOk)
        return fail(kKwParseErrorChunkSource);
    return kSucceed;
}

KwChunk::Parser::Outcome KwChunk::Parser::chunkWord(const KwKeywordRow& row) {
    uint32_t code = row.id;
    if (code == kKwChunkFormThis) {
        // "this me" is a source of its own. "me" is consumed only when it really follows; any
        // other word leaves the cursor alone, and "this" goes on to the tests below.
        const KwKeywordRow* next_row = peekWord();
        if (next_row != nullptr && next_row->token_type == kKwTokenTypeFunction &&
            next_row->id == kFunctionMe) {
            uint32_t next_type;
            sp.next(next_type);
            c.source_kind_ = kKwChunkSourceThisMe;
            c.me_object_ = sp.object();
            return kSucceed;
        }
    }
    if (code <= 7 || code == kKwChunkFormId || code == kKwChunkFormExpression)
        return fail(kKwParseErrorChunkBadWord);
    // Past the rejected codes, those up to 25 are forms that wait for their chunk type, and higher
    // ones are chunk types. A "the" before an ordinal belongs to it, so the flag is cleared;
    // otherwise a later source would step back once too often.
    if (code <= 25) {
        pending_ordinal = code;
        saw_the = false;
        return readNext();
    }
    if (last_type != 0 && code > last_type)
        return fail(kKwParseErrorChunkOrder);
    // Only these four types may follow themselves, and store chains them in lists. A text level
    // has a single slot, which store fills without freeing an earlier reference, so a repeated
    // level has to be stopped here.
    if (code == last_type && code != kKwChunkTypeStack && code != kKwChunkTypeGroup &&
        code != kKwChunkTypeControl && code != kKwChunkTypeElement)
        return fail(kKwParseErrorChunkOrder);
    KwChunkRef* reference = new (std::nothrow) KwChunkRef;
    if (reference == nullptr)
        return fail(kKwParseErrorChunkIndex);
    reference->chunk_type = code;
    // In "card field 3" the two words make one reference: its type becomes field and card is kept
    // as the qualifier. last_type is then that of the field, so "of card 2" may still follow.
    if (code == kKwChunkTypeBackground || code == kKwChunkTypeCard) {
        const KwKeywordRow* next_row = peekWord();
        if (next_row != nullptr && next_row->token_type == kKwTokenTypeChunk &&
            next_row->id >= kKwChunkTypeControl && next_row->id <= kKwChunkTypeField) {
            uint32_t next_type;
            sp.next(next_type);
            reference->chunk_type = next_row->id;
            reference->qualifier = code;
        }
    }
    uint32_t chunk_type = reference->chunk_type;
    // After an ordinal there is no index to parse: "first word" is complete with its form, while
    // "word 3" needs the expression read below.
    if (pending_ordinal != 0) {
        reference->form = pending_ordinal;
        pending_ordinal = 0;
    } else {
        reference->form = kKwChunkFormExpression;
        const KwKeywordRow* next_row = peekWord();
        // A property word right after the type, as in "field id 3", is consumed and makes the
        // expression after it an id instead of a number or name.
        if (next_row != nullptr && next_row->token_type == kKwTokenTypeProperty) {
            uint32_t next_type;
            sp.next(next_type);
            reference->form = kKwChunkFormId;
        }
        // Object types take a single factor, so an operator after "field 1" stays with the
        // surrounding expression. Finer types take a whole expression, so "word n + 1 of x" has
        // the index n + 1.
        bool single = chunk_type <= kKwChunkTypeField;
        if (sp.parseExpression(single, false, reference->start) != kKwParseOk) {
            delete reference;
            return fail(kKwParseErrorChunkIndex);
        }
    }
    // On success the chunk owns the reference; when it is refused it still belongs to this method.
    // Clearing the pointer keeps last from naming freed memory, which toWord would write to.
    if (!c.store(reference)) {
        fprintf(stderr, "KwChunk: ERROR bad chunk type %u\n", chunk_type);
        delete reference;
        reference = nullptr;
    }
    last = reference;
    if (chunk_type < kKwChunkTypeLine)
        need_more = false;
    last_type = chunk_type;
    saw_the = false;
    return readNext();
}

KwChunk::Parser::Outcome KwChunk::Parser::owner() {
    c.source_kind_ = kKwChunkSourceOwner;
    bool of = sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeOf, 0) == kKwParseOk;
    if (!of && !saw_the)
        return fail(kKwParseErrorBadProperty);
    // Tested before anything is allocated. The counter is lowered directly after the nested parse,
    // ahead of every return, so a failed parse leaves it balanced for the next script.
    if (s_owner_depth >= kKwExpressionMaxDepth)
        return fail(kKwParseErrorBadObject);
    KwChunk* inner = new (std::nothrow) KwChunk(false);
    if (inner == nullptr)
        return fail(kKwParseErrorBadObject);
    s_owner_depth += 1;
    uint32_t parsed = inner->parse(sp, false);
    s_owner_depth -= 1;
    // Attached before the result is looked at, so that a partly parsed inner chunk is freed along
    // with this one.
    c.source_ = inner;
    if (parsed != kKwParseOk)
        return fail(kKwParseErrorBadObject);
    return kSucceed;
}

KwChunk::Parser::Outcome KwChunk::Parser::functionWord(uint32_t id) {
    // Set for every function word, since the run-time predicates read it, and put back to 0 below
    // when the word turns out to be no chunk source.
    c.function_id_ = id;
    if (IsChunkFunction(id)) {
        if (isDestination() || !hasTextLevel()) {
            c.source_kind_ = kKwChunkSourceFunction;
        } else {
            return sourceFactor(false, 0);
        }
    } else if (id == kFunctionMe) {
        c.source_kind_ = kKwChunkSourceMe;
        c.me_object_ = sp.object();
    } else if (id == kFunctionMenuObject) {
        c.source_kind_ = kKwChunkSourceMenuObject;
    } else if (id == kFunctionTarget) {
        c.source_kind_ = kKwChunkSourceTarget;
    } else if (id >= kFunctionTemplateFirst && id <= kFunctionTemplateLast) {
        // The template ids and the template source kinds run in the same order, so the offset
        // carries over: id 223 gives the first template kind plus 2. Both ranges must be changed
        // together.
        c.source_kind_ = kKwChunkSourceTemplateFirst + (id - kFunctionTemplateFirst);
    } else if (id == kFunctionSelectedObject) {
        c.source_kind_ = kKwChunkSourceSelectedObject;
    } else if (id == kFunctionTopStack) {
        c.source_kind_ = kKwChunkSourceTopStack;
    } else if (id == kFunctionClickStack) {
        c.source_kind_ = kKwChunkSourceClickStack;
    } else if (id == kFunctionMouseStack) {
        c.source_kind_ = kKwChunkSourceMouseStack;
    } else if (id == kFunctionOwner) {
        return owner();
    } else {
        c.function_id_ = 0;
        if (need_more && !isDestination())
            return sourceFactor(false, kKwChunkSourceExpression);
        sp.backup();
        // The word is left for the caller. When a destination still needs a part, this fails
        // without an entry of its own, and KwChunkParseClause or KwChunkParseList adds its code.
        return need_more ? kFail : kSucceed;
    }
    // An optional "()" after the word.
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeLeftParen, 0) == kKwParseOk &&
        sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeRightParen, 0) != kKwParseOk)
        return fail(kKwParseErrorChunkSource);
    return kSucceed;
}

KwChunk::Parser::Outcome KwChunk::Parser::toWord() {
    // "to" makes a range only directly after a text level, as in "word 2 to 4 of x". After an
    // object it belongs to the statement and is put back.
    if (last == nullptr || last_type < kKwChunkTypeLine || last_type > kKwChunkTypeByte) {
        sp.backup();
        return kSucceed;
    }
    // One reference holds one end expression, so "word 1 to 3 to 5" is refused before the first
    // end could be overwritten.
    if (last->form == kKwChunkFormRange)
        return fail(kKwParseErrorChunkSecondRange);
    last->form = kKwChunkFormRange;
    if (sp.parseExpression(false, false, last->end) != kKwParseOk)
        return fail(kKwParseErrorChunkRangeEnd);
    return readNext();
}

KwChunk::Parser::Outcome KwChunk::Parser::otherWord() {
    if (!need_more) {
        sp.backup();
        return kSucceed;
    }
    if (hasObjectPart())
        return fail(kKwParseErrorChunkIncomplete);
    if (c.source_kind_ != kKwChunkSourcePlain)
        return fail(kKwParseErrorChunkSecondSource);
    return sourceFactor(false, kKwChunkSourceExpression);
}

// Returns true when the chunk has taken ownership. On false the reference still belongs to the
// caller.
bool KwChunk::store(KwChunkRef* reference) {
    uint32_t type = reference->chunk_type;
    if (type >= kKwChunkTypeLine && type <= kKwChunkTypeByte) {
        // The slot and the mask bit use the same index, counted from the line level, and must
        // change together: markLevels follows the bits and reads the slots without a null test.
        levels_[type - kKwChunkTypeLine] = reference;
        level_mask_ |= 1u << (type - kKwChunkTypeLine);
        return true;
    }
    // Chained lists keep the outermost first: each new (coarser) reference goes to the front.
    auto push_front = [reference](KwChunkRef*& list) {
        reference->next = list;
        list = reference;
    };
    switch (type) {
    case kKwChunkTypeUrl:
    case kKwChunkTypeUrlHeader:
        delete url_;
        url_ = reference;
        return true;
    case kKwChunkTypeBackground:
        delete background_;
        background_ = reference;
        return true;
    case kKwChunkTypeCard:
        delete card_;
        card_ = reference;
        return true;
    case kKwChunkTypeGroup:
        push_front(groups_);
        return true;
    case kKwChunkTypeElement:
        push_front(elements_);
        return true;
    default:
        break;
    }
    if ((type >= 34 && type <= kKwChunkTypeStack)) {
        push_front(stacks_);
        return true;
    }
    if (type == kKwChunkTypeAudioClip || type == kKwChunkTypeVideoClip ||
        (type >= kKwChunkTypeControl && type <= kKwChunkTypeField)) {
        // Only "control" references chain; another control type replaces the head.
        if (objects_ != nullptr && type != kKwChunkTypeControl) {
            KwChunkRef* old = objects_;
            objects_ = old->next;
            old->next = nullptr;
            delete old;
        }
        push_front(objects_);
        return true;
    }
    return false;
}

// The id of "and" among the binary operators.
static constexpr uint32_t kAndOperatorId = 25;

static bool IsTo(const KwScriptTokenizer& sp) {
    const KwKeywordRow* row;
    return sp.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk &&
           row->token_type == kKwTokenTypeTo && row->id == 11;
}

static bool IsAnd(const KwScriptTokenizer& sp) {
    const KwKeywordRow* row;
    return sp.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk &&
           row->token_type == kKwTokenTypeBinaryOperator && row->id == kAndOperatorId;
}

// Whether the token just read ends the list; an "else" or "to" is stepped back over.
static bool EndsChunkList(KwScriptTokenizer& sp, KwParseStatus status) {
    // The status goes first, because at a line end no word has been read that could be looked up.
    if (KwParseIsLineEnd(status))
        return true;
    if (!KwParseIsElse(sp) && !IsTo(sp))
        return false;
    sp.backup();
    return true;
}

// r_chunk is set only on success, and the caller then owns the chunk. On failure the partly parsed
// chunk is freed and the given code is added for the statement.
KwParseStatus KwChunkParseClause(KwScriptTokenizer& sp, bool is_destination, uint16_t code,
                                 KwChunk*& r_chunk) {
    auto* chunk = new (std::nothrow) KwChunk(is_destination);
    if (chunk == nullptr || chunk->parse(sp, false) != kKwParseOk) {
        delete chunk;
        return KwParseFail(sp, code);
    }
    r_chunk = chunk;
    return kKwParseOk;
}

// An empty list is valid and gives a null r_first. On failure r_first is left untouched and the
// chunks already linked are freed. chunk_flag makes every chunk in the list a destination.
KwParseStatus KwChunkParseList(KwScriptTokenizer& sp, KwChunk*& r_first, bool chunk_flag) {
    uint32_t type;
    KwParseStatus status = sp.next(type);
    if (status == kKwParseError)
        return kKwParseError;
    KwChunk* first = nullptr;
    KwChunk* last = nullptr;
    auto fail = [&](uint16_t code) {
        KwChunk::deleteList(first);
        return KwParseFail(sp, code);
    };
    if (!EndsChunkList(sp, status)) {
        sp.backup();
        for (;;) {
            KwChunk* chunk = new (std::nothrow) KwChunk(chunk_flag);
            if (chunk == nullptr)
                return fail(kKwParseErrorBadChunkList);
            if (chunk->parse(sp, false) != kKwParseOk) {
                // This chunk is not linked yet, so the lambda, which frees the list from first,
                // would not reach it.
                delete chunk;
                return fail(kKwParseErrorBadChunkList);
            }
            (last != nullptr ? last->setNextChunk(chunk) : void(first = chunk));
            last = chunk;
            status = sp.next(type);
            if (status == kKwParseError)
                return fail(kKwParseErrorChunkListEnd);
            if (EndsChunkList(sp, status))
                break;
            if (!IsAnd(sp))
                return fail(kKwParseErrorChunkListEnd);
            // Reads one token ahead so that an "and" with nothing behind it is an error of the
            // list, then steps back to let the next chunk read that token itself.
            status = sp.next(type);
            if (status != kKwParseOk)
                return fail(kKwParseErrorBadChunkList);
            sp.backup();
        }
    }
    r_first = first;
    return kKwParseOk;
}
