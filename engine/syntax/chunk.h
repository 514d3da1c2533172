// The chunk expression: a reference to part of a text, to an object, or to text of an object.
#pragma once

#include "exec/chunk-marking.h"
#include "objects/exec-interface-object-text.h"
#include "objects/object-and-part.h"
#include "script/expression.h"

class KwObject;
class KwVariableRef;

// The chunk words' ids beside the text types (chunk-marking.h): the object types, whose codes are
// the object type codes, and the url words.
enum KwChunkObjectType : uint32_t {
    kKwChunkTypeUrl = 30,
    kKwChunkTypeUrlHeader = 31,
    kKwChunkTypeStack = 41,
    kKwChunkTypeAudioClip = 43,
    kKwChunkTypeVideoClip = 44,
    kKwChunkTypeBackground = 45,
    kKwChunkTypeCard = 46,
    kKwChunkTypeMarked = 47, // the plural word "marked", as in "the number of marked cards"
    kKwChunkTypeGroup = 48,
    kKwChunkTypeControl = 49, // any control
    kKwChunkTypeButton = 50,
    kKwChunkTypeMenu = 51,
    kKwChunkTypeField = 60,
};

// The forms of a reference: the ordinal codes themselves (9-25), or these.
enum KwChunkForm : uint32_t {
    kKwChunkFormThis = 10,
    kKwChunkFormId = 27,         // the chunk word followed by "id"
    kKwChunkFormExpression = 28, // a number or a name
    kKwChunkFormRange = 29,      // start "to" end, text chunks only
};

// What a chunk stands for besides its references.
enum KwChunkSourceKind : uint32_t {
    kKwChunkSourcePlain = 0,
    kKwChunkSourceDestination = 1, // a destination not resolved yet
    kKwChunkSourceVariable = 2,
    kKwChunkSourceExpression = 3,
    kKwChunkSourceMe = 4,
    kKwChunkSourceMenuObject = 5,
    kKwChunkSourceTarget = 6,
    kKwChunkSourceTemplateFirst = 7, // to 18: the template objects
    kKwChunkSourceTemplateLast = 18,
    kKwChunkSourceSelectedObject = 20,
    kKwChunkSourceTopStack = 22,
    kKwChunkSourceClickStack = 23,
    kKwChunkSourceMouseStack = 24,
    kKwChunkSourceFunction = 25, // a chunk or object function: functionId says which
    kKwChunkSourceOwner = 26,
    kKwChunkSourceThisMe = 27,
};

// One reference of a chunk: its type, its form and its expressions (owned).
struct KwChunkRef {
    uint32_t form = 0;
    uint32_t chunk_type = 0;
    uint32_t qualifier = 0; // 45 or 46 for "background button 2", "card field 1"
    KwExpression* start = nullptr;
    KwExpression* end = nullptr;
    KwChunkRef* next = nullptr; // of a chained list; deleted with the list, not by the node
    // Whether start and end are written as numbers ("item 3", "line 2 to 4"), found when the
    // reference is first marked: such numbers are read once, not evaluated each time.
    enum : uint8_t { kNumbersUnknown, kNumbersLiteral, kNumbersEvaluated };
    uint8_t numbers = kNumbersUnknown;
    int32_t literal_start = 0;
    int32_t literal_end = 0;

    KwChunkRef() = default;
    KwChunkRef(const KwChunkRef&) = delete;
    KwChunkRef& operator=(const KwChunkRef&) = delete;
    ~KwChunkRef();
};

// The characters a delete takes out of a variable: its chunk, one delimiter included.
struct KwChunkDeletion {
    KwVariableRef* variable = nullptr; // the chunk's, lent
    uindex_t start = 0;
    uindex_t end = 0;
};

class KwChunk : public KwExpression {
  public:
    static constexpr uint32_t kTextLevels = kKwChunkTypeByte - kKwChunkTypeLine + 1;

    explicit KwChunk(bool is_destination);
    ~KwChunk() override;

    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    // The chunk's text: a string, data for byte chunks, or the source's own value when no text
    // level applies.
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
    KwVariableRef* getVariableReference() override;
    // A text chunk that is a whole number is read in place, without copying it out first.
    bool evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) override;
    void evalPreferringNumber(KwExecContext& ctxt, KwExecValue& r_value) override;

    // Object references (chunk-object-reference.cpp). On failure the output is none and, except
    // for a chunk that names no object at all, an error is on the context.
    void evalObjectReference(KwExecContext& ctxt, KwObjectAndPart& r_object, bool allow_indirect);
    // As above; no object sets the status to error (no code of its own) and answers false.
    bool getObjectOrThrow(KwExecContext& ctxt, KwObjectAndPart& r_object, bool allow_indirect);

    // The number of chunks or objects of the type in this chunk; false with the context in error.
    bool count(KwExecContext& ctxt, uint32_t chunk_type, uint32_t qualifier, uindex_t& r_count);

    // Writes the value into the marked chunk of the destination variable, or of the text of the
    // object the chunk names (a field, button, image or clip): prepositions 1 "after", 4 "before",
    // 7 "into". Puts into urls and the text of objects belong to their own modules.
    bool put(KwExecContext& ctxt, uint32_t preposition, KwValueRef value);
    // The object the chunk names and the chunk of its text, its range marked in the object's
    // text (which r_range holds); a chunk without text levels means the whole object. False with
    // the context in error (77 when there is no object, 94 for one without text).
    // For a delete, the range takes one delimiter in (include_delimiter).
    bool markObjectText(KwExecContext& ctxt, bool pad_missing, bool include_delimiter,
                        KwObjectTextChunk& r_chunk, KwChunkTextRange& r_range);
    // As above for an object already found.
    bool markTextOfObject(KwExecContext& ctxt, const KwObjectAndPart& found, bool pad_missing,
                          bool include_delimiter, KwObjectTextChunk& r_chunk,
                          KwChunkTextRange& r_range);
    // The chunk of an object's text as a delete takes it out, for a field or an object whose
    // text a put changes; r_chunk.padded is the text marked, retained for the caller. False with
    // the context in error.
    bool markObjectTextDeletion(KwExecContext& ctxt, KwObjectTextChunk& r_chunk);
    // The destination variable's value, marked: its chunk for a put (missing lines and items
    // filled in) or for a delete (one delimiter taken in). False with the context in error.
    bool markVariable(KwExecContext& ctxt, bool pad_missing, bool include_delimiter,
                      KwChunkTextRange& r_range);
    // The destination variable's chunk as a delete takes it out (chunk-deletion.cpp). False
    // with the context in error.
    bool markDeletion(KwExecContext& ctxt, KwChunkDeletion& r_deletion);
    // Narrows the range through every text level, coarsest first.
    bool markForEval(KwExecContext& ctxt, KwChunkTextRange& x_range);
    bool markWithOptions(KwExecContext& ctxt, bool pad_missing, bool include_delimiter,
                         KwChunkTextRange& x_range);

    bool hasUrl() const { return url_ != nullptr; }
    bool hasNoTextChunk() const;
    bool hasNoObjectPart() const;
    bool hasStringChunk() const;
    bool isTextChunk() const;
    bool isPlainVariable() const;
    bool isVariableChunk() const;
    bool isLineChunkOnly() const;
    // The finest text level, item reported before the word-level types; 0 when none.
    uint32_t getTextChunkType() const;
    // Takes over the text levels other has, dropping this chunk's of the same types.
    void adoptTextChunks(KwChunk& other);

    uint32_t getSourceKind() const { return source_kind_; }
    uint32_t getFunctionId() const { return function_id_; }
    bool isMarked() const { return (flags_ & kFlagMarked) != 0; }
    const KwChunkRef* getTextLevel(uint32_t chunk_type) const {
        return levels_[chunk_type - kKwChunkTypeLine];
    }
    KwObject* getMeObject() const { return me_object_; }

    // Chunk lists ("hide button 1 and field 2"): the next chunk is not owned by this one.
    KwChunk* getNextChunk() const { return next_; }
    void setNextChunk(KwChunk* chunk) { next_ = chunk; }
    // Deletes first and every chunk after it.
    static void deleteList(KwChunk* first);

  private:
    enum : uint8_t {
        kFlagMarked = 1 << 0,
        kFlagAdopted = 1 << 1,
    };
    class Parser;
    friend class Parser;
    struct Resolver;
    friend struct Resolver;

    // Stores the reference by its type; false (and the reference dropped) for a type no chunk
    // holds.
    bool store(KwChunkRef* reference);
    bool putIntoObject(KwExecContext& ctxt, uint32_t preposition, KwValueRef value);
    bool countObjects(KwExecContext& ctxt, uint32_t chunk_type, uint32_t qualifier,
                      uindex_t& r_count);
    bool markLevels(KwExecContext& ctxt, bool for_eval, bool pad_missing, bool include_delimiter,
                    KwChunkTextRange& x_range);
    // The first and last chunk numbers of an expression or range reference.
    static bool evalChunkNumbers(KwExecContext& ctxt, KwChunkRef& level, int32_t& r_first,
                                 int32_t& r_last);
    // The same when literals or variables holding numbers give them, with nothing evaluated;
    // false otherwise.
    static bool readChunkNumbersInPlace(KwExecContext& ctxt, KwChunkRef& level, int32_t& r_first,
                                        int32_t& r_last);
    // eval, with a text part that is a whole number given as that number when asked.
    void evalText(KwExecContext& ctxt, bool number_in_place, KwExecValue& r_value);
    // The text of the url a reference names.
    bool evalUrl(KwExecContext& ctxt, KwStringRef& r_url);
    // The value the text levels apply to, for eval: false with the context in error.
    bool evalHeldValue(KwExecContext& ctxt, KwExecValue& r_value);
    // The held value (taken over) as text, or data for byte chunks, marked through the levels.
    bool markHeldValue(KwExecContext& ctxt, KwExecValue& x_held, KwChunkTextRange& r_range);
    // A line or item of a plain variable holding text, numbered by literals or variables holding
    // numbers, marked in the text the variable holds, as evaluating the variable and marking its
    // value would mark it; r_done false, nothing done, for every other chunk or value.
    bool markVariableTextInPlace(KwExecContext& ctxt, KwChunkTextRange& r_range, bool& r_done);
    // The source's text marked through the levels, for eval; a chunk without text levels gives
    // the source's whole value in r_whole instead, and answers false as a failure does.
    bool markText(KwExecContext& ctxt, KwChunkTextRange& r_range, KwExecValue& r_whole);
    // The marked text copied out as the chunk's value.
    static void copyMarked(KwExecContext& ctxt, const KwChunkTextRange& range,
                           KwExecValue& r_value);

    KwChunkRef* url_ = nullptr;
    KwChunkRef* stacks_ = nullptr; // outermost first
    KwChunkRef* background_ = nullptr;
    KwChunkRef* card_ = nullptr;
    KwChunkRef* groups_ = nullptr;  // outermost first
    KwChunkRef* objects_ = nullptr; // controls and clips, outermost first
    KwChunkRef* elements_ = nullptr;
    KwChunkRef* levels_[kTextLevels] = {};
    // Bit i set for each level held in levels_[i], so that marking visits only those.
    uint32_t level_mask_ = 0;
    KwExpression* source_ = nullptr;
    KwVariableRef* dest_variable_ = nullptr;
    KwObject* me_object_ = nullptr;
    uint32_t source_kind_;
    uint32_t function_id_ = 0;
    uint8_t flags_ = 0;
    KwChunk* next_ = nullptr;
};

// One chunk of a command's or function's clause into r_chunk (the caller's); when it does not
// parse, the clause's own code is added after the chunk's and r_chunk is left as it was.
KwParseStatus KwChunkParseClause(KwScriptTokenizer& sp, bool is_destination, uint16_t code,
                                 KwChunk*& r_chunk);

// Chunk expressions joined by "and": the body of KwStatement::parseChunkList (script/statement.h).
KwParseStatus KwChunkParseList(KwScriptTokenizer& sp, KwChunk*& r_first, bool chunk_flag);

// The text into, before or after the marked chunk of a field's or another object's text
// (chunk-object-text.cpp); failures leave an error on the context.
void KwPutIntoObjectText(KwExecContext& ctxt, KwStringRef text, uint32_t preposition,
                         const KwObjectTextChunk& chunk);
