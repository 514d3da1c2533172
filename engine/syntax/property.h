// The property reference node: "the" [effective] property [of object], custom properties, the
// number form and the modifier forms of a few functions; and the store the set command calls.
#pragma once

#include "script/expression.h"

class KwObject;
class KwVariableRef;

// The part of an object's text a property target names ("the textFont of word 2 of field 1"):
// the object, its card part and the range [start, finish) in code units of its text; whole_lines
// when the chunk names lines alone.
struct KwPropertyTextRange {
    KwObject* object = nullptr;
    uint32_t part = 0;
    int32_t start = 0;
    int32_t finish = 0;
    bool whole_lines = false;
};

// How the object after "of" is read and found. Chunk expressions install these; while a slot is
// null an object reference does not parse (290) and a chunk count fails.
struct KwPropertyTargetHooks {
    // The object reference from the next token on: kKwParseOk with the node (the caller's), or
    // kKwParseError after reporting.
    KwParseStatus (*parse)(KwScriptTokenizer& sp, bool the_flag, KwExpression*& r_target);
    // The object the node names and the card or part number given with it; false with the
    // status error. A null target is the current card.
    bool (*resolve)(KwExecContext& ctxt, KwExpression* target, KwObject*& r_object,
                    uint32_t& r_part);
    // The number of chunks of the type (with the qualifier, 45 background or 46 card) in the
    // target, or on the current card or stack for a null target; false with the status error.
    bool (*count)(KwExecContext& ctxt, KwExpression* target, uint32_t chunk_type,
                  uint32_t qualifier, uint32_t& r_count);
    // The range of text the target names, its missing lines and items added to the object's
    // text first when pad_missing: false when it names no text inside an object (the property is
    // the object's own), or with the status error on failure (65 for an object other than a
    // field or button).
    bool (*text_range)(KwExecContext& ctxt, KwExpression* target, bool pad_missing,
                       KwPropertyTextRange& r_range);
};
extern KwPropertyTargetHooks Kwpropertytargethooks;
// The engine's own: objects named by chunk expressions (property-targets.cpp).
extern const KwPropertyTargetHooks kKwChunkPropertyTargets;

// Derived codes of which, beside the property ids of the keyword table.
enum : uint32_t {
    kKwPropertyWhichCustom = 360,     // a custom property named by a word
    kKwPropertyWhichByVariable = 361, // a property named by a variable's value
    kKwPropertyWhichMarked = 402,
    kKwPropertyWhichUrl = 659,
};

class KwProperty : public KwExpression {
  public:
    KwProperty() = default;
    ~KwProperty() override;

    // From the property word (or the word after "the"; the_flag says whether "the" came first).
    // kKwParseNotFound, nothing reported, when the words are no property reference: a word that
    // is no keyword, after "the", not followed by "of"; or a property word without "the", "of"
    // or "(", which names a variable.
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    // The value; on failure the status is error, with 456 (or 422 for a key that does not
    // evaluate) at the node's position.
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
    // Stores the value, consuming it: into the object's property (449 on failure) or into the
    // global property (448 when it has no settable row, as the modifier and number forms never
    // have). On failure the status is error.
    void set(KwExecContext& ctxt, KwExecValue& x_value);

    uint32_t getWhich() const { return which_; }
    bool isGlobal() const { return kind_ == Kind::kGlobal; }

  private:
    enum class Kind : uint8_t { kGlobal, kObject, kFunction, kCount };

    KwParseStatus parseWord(KwScriptTokenizer& sp, bool the_flag, bool& r_done);
    KwParseStatus parseModifier(KwScriptTokenizer& sp, bool& r_done);
    KwParseStatus parseKeyedGlobal(KwScriptTokenizer& sp);
    KwParseStatus parseObjectPart(KwScriptTokenizer& sp, bool the_flag);
    KwParseStatus parseNumberForm(KwScriptTokenizer& sp);
    KwParseStatus parseBracketedIndex(KwScriptTokenizer& sp, uint16_t error);

    // The property and key the node names at run time: which with the index's name, the custom
    // name, or what the variable holds. False with the status error (422 on the list).
    bool resolve(KwExecContext& ctxt, uint32_t& r_which, KwNameRef& r_custom, KwNameRef& r_index);
    bool evalIndex(KwExecContext& ctxt, KwNameRef& r_index);
    bool resolveObject(KwExecContext& ctxt, KwObject*& r_object, uint32_t& r_part);
    // Whether the target names a range of an object's text, whose properties are the range's.
    bool ofTextRange(KwExecContext& ctxt, bool pad_missing, KwPropertyTextRange& r_range);
    bool getOfTextRange(KwExecContext& ctxt, const KwPropertyTextRange& range, uint32_t which,
                        KwNameRef index, KwExecValue& r_value);
    bool setOfTextRange(KwExecContext& ctxt, const KwPropertyTextRange& range, uint32_t which,
                        KwNameRef index, KwExecValue& x_value);
    void evalFunction(KwExecContext& ctxt, KwExecValue& r_value);
    void fail(KwExecContext& ctxt, uint16_t error);

    Kind kind_ = Kind::kGlobal;
    uint32_t chunk_type_ = 0;
    uint32_t chunk_qualifier_ = 0;
    uint32_t which_ = 0;
    KwExpression* target_ = nullptr;
    uint32_t function_ = 0;
    KwVariableRef* variable_ = nullptr;
    bool effective_ = false;
    KwNameRef custom_name_ = nullptr;
    KwExpression* index_ = nullptr;
};
