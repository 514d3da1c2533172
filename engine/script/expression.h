// The base class of every expression node, and the parameter forms that function classes parse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>

#include "exec/exec-value.h"
#include "script/operator-ranks.h"
#include "script/parse-status.h"

class KwExecContext;
class KwScriptTokenizer;
struct KwContainer;
class KwVariable;
class KwVariableRef;
class KwParameter;

// An operator's parse answers this (beside kKwParseOk and kKwParseError) when it has read its
// right-hand side itself.
inline constexpr uint32_t kKwParseRightOperandRead = 5;

// The most parameters the array forms take.
inline constexpr uint32_t kKwParamArrayCapacity = 7;

// A node of an expression tree. The node owns its left and right operands and deletes them with
// itself. Line and column are where the node begins (0 until its parse records them). Every class
// the factories and parsers make overrides eval. A script can hold millions of nodes, so a node
// keeps no link to its parent (the parser knows the path it is building) and its members are
// ordered to leave the tail free for a derived class's small members. Nodes come from the
// expression node pool (slots aligned to 8 bytes: a node class that needs more alignment
// declares its own allocation); under the address sanitizer each is a heap block of its own, so
// that the sanitizer sees every node's lifetime. A node may have other owners (a number the
// parser writes once for all its repeats): only an operand has them, each owner lets go of it
// when it dies, and the last one deletes it.
class KwExpression {
  public:
    KwExpression() = default;
    KwExpression(const KwExpression&) = delete;
    KwExpression& operator=(const KwExpression&) = delete;
    virtual ~KwExpression();

    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* node, std::size_t size) noexcept;

    // the_flag: "the" came just before this factor. Answers kKwParseError (already reported),
    // kKwParseOk, or for an operator kKwParseRightOperandRead. Default: record the position.
    virtual uint32_t parse(KwScriptTokenizer& sp, bool the_flag);
    // Default: a message on standard error; the value is left untouched.
    virtual void eval(KwExecContext& ctxt, KwExecValue& r_value);
    // The container the node stands for (a variable with its keys); default: not a container.
    // The container belongs to the caller.
    virtual bool evalContainer(KwExecContext& ctxt, KwContainer*& r_container);
    // The variable the node names; default none.
    virtual KwVariable* evalVariable(KwExecContext& ctxt);
    // The node as a variable reference, lent; default none.
    virtual KwVariableRef* getVariableReference();
    // The node's value as a real, for an evaluation that asks for one, by a quicker way than
    // converting the value: r_done tells whether the node took it (then the answer is exactly
    // what the converted value would be, and false means it failed with the context in error).
    // Default: not taken, nothing evaluated.
    virtual bool evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done);
    // The same where the number is the very value eval would give (a double, not a text that
    // reads as it), for a caller that takes the value itself. Default: not taken.
    virtual bool evalNumberDirectly(KwExecContext& ctxt, double& r_number, bool& r_done);
    // The node's answer as a condition ("if", "repeat while"), where the node can give it without
    // making a value (a comparison of two numbers read where they lie): exactly what evaluating
    // it and testing the answer would give. False when not taken, nothing evaluated then.
    // Default: not taken.
    virtual bool evalConditionDirectly(KwExecContext& ctxt, bool& r_answer);
    // The node's value for an arithmetic operand: what eval gives, or a double where the node
    // reads its text in place as the very number converting that text would give. Default: eval.
    virtual void evalPreferringNumber(KwExecContext& ctxt, KwExecValue& r_value);
    // The number arithmetic always reads from the node, known without evaluating it (a literal's
    // number); default: false, the node must be evaluated.
    virtual bool getLiteralNumber(double& r_number) const;
    // Takes native text a node joined in its own buffer, lent for the call, so that no string is
    // made of it: true when it used the characters. number: when the text is one number's alone,
    // the number it reads back as, which a stored text may remember; else null.
    using TextTaker = bool (*)(void* taker, KwExecContext& ctxt, const char_t* chars,
                               uindex_t count, const double* number);
    // As the context's evaluation, except that a node joining native text (a join of "&") first
    // offers it to the taker: true when it took it, and then r_value stays none. Default: the
    // evaluation, nothing offered.
    virtual bool evalOfferingText(KwExecContext& ctxt, TextTaker take, void* taker,
                                  KwExecValue& r_value);

    // Records the tokenizer's error position (line, and the previous token's column).
    void initPosition(const KwScriptTokenizer& sp);

    uint32_t getLine() const { return line; }
    uint32_t getColumn() const { return column; }
    uint32_t getRank() const { return rank; }
    void setRank(uint32_t new_rank) { rank = uint16_t(new_rank); }
    KwExpression* getLeft() const { return left; }
    KwExpression* getRight() const { return right; }
    // These hand the node over to this one (or take none); whatever was there is not deleted, so
    // the expression parser can move operands between nodes.
    void setLeft(KwExpression* node) { left = node; }
    void setRight(KwExpression* node) { right = node; }
    // One more owner of this node, as another node's operand; false when it can take no more.
    bool addOwner() {
        if (other_owners == UINT16_MAX)
            return false;
        other_owners += 1;
        return true;
    }
    // A binary operator holding its left operand. A chain of them down the left operands
    // ("1 + 2 + 3 ...") evaluates in a loop, so its length costs no native stack.
    bool isChainLink() const {
        return left != nullptr && rank >= kKwRankOr && rank <= kKwRankPower;
    }
    // A link that evaluates the links below it itself, in a loop of its own: a chain evaluation
    // treats it as its lowest link. Default: no.
    virtual bool evaluatesItsChain() { return false; }

    // Evaluates and, unless the status is then a failure (0, 10, 11), converts to the kind asked.
    // No error code of its own; on failure r_value is none.
    static void evalTyped(KwExpression* expr, KwExecContext& ctxt, KwExecType type,
                          KwExecValue& r_value);
    // Deletes count operands from the last to the first, skipping empty slots, and empties them.
    static void freeExpressions(KwExpression** exprs, uint32_t count);

    // The parameter forms. Each reads from just after the function word and answers kKwParseOk or
    // kKwParseError. The array form leaves what it stored for its caller to delete, whatever it
    // answers; every other form, on failure, deletes what it parsed and leaves its outs untouched.
    // "(", then up to 7 comma-separated expressions, then ")".
    static KwParseStatus parseParamArray(KwScriptTokenizer& sp,
                                         KwExpression* (&r_params)[kKwParamArrayCapacity],
                                         uint32_t& r_count);
    static KwParseStatus parseNoParams(KwScriptTokenizer& sp);
    // the-form: nothing, or "of" and a whole expression; else a list of 0 or 1 (none when 0).
    static KwParseStatus parseOptionalParam(KwScriptTokenizer& sp, KwExpression*& r_param,
                                            bool the_flag);
    // the-form: "of" and one factor; else a list of exactly 1.
    static KwParseStatus parseOneParam(KwScriptTokenizer& sp, KwExpression*& r_param,
                                       bool the_flag);
    // the-form as parseOneParam (r_second untouched); else a list of 1 or 2.
    static KwParseStatus parseOneOrTwoParams(KwScriptTokenizer& sp, KwExpression*& r_first,
                                             KwExpression*& r_second, bool the_flag);
    static KwParseStatus parseTwoParams(KwScriptTokenizer& sp, KwExpression*& r_first,
                                        KwExpression*& r_second);
    // The third out is untouched when only two are given.
    static KwParseStatus parseTwoOrThreeParams(KwScriptTokenizer& sp, KwExpression*& r_first,
                                               KwExpression*& r_second, KwExpression*& r_third);
    static KwParseStatus parseThreeParams(KwScriptTokenizer& sp, KwExpression*& r_first,
                                          KwExpression*& r_second, KwExpression*& r_third);
    // The fifth out is untouched when only four are given.
    static KwParseStatus parseFourOrFiveParams(KwScriptTokenizer& sp, KwExpression*& r_first,
                                               KwExpression*& r_second, KwExpression*& r_third,
                                               KwExpression*& r_fourth, KwExpression*& r_fifth);
    static KwParseStatus parseSixParams(KwScriptTokenizer& sp, KwExpression*& r_first,
                                        KwExpression*& r_second, KwExpression*& r_third,
                                        KwExpression*& r_fourth, KwExpression*& r_fifth,
                                        KwExpression*& r_sixth);
    // At least minimum and at most outs.size() (itself at most 7) parameters; outs past the
    // parsed count are set to none. Example: parseParams(sp, 1, {&m_source, &m_count}).
    static KwParseStatus parseParams(KwScriptTokenizer& sp, uint32_t minimum,
                                     std::initializer_list<KwExpression**> outs);
    // "(", then any number of comma-separated KwParameter nodes, then ")". A comma just before
    // ")" adds one more parameter without an expression. The list belongs to the caller; r_first
    // is untouched on failure.
    static KwParseStatus parseParamList(KwScriptTokenizer& sp, KwParameter*& r_first);

  protected:
    KwExpression* left = nullptr;
    KwExpression* right = nullptr;
    uint32_t line = 0;
    uint32_t column = 0;
    uint16_t rank = kKwRankFactor;

  private:
    uint16_t other_owners = 0; // owners beside the one that frees it
};
