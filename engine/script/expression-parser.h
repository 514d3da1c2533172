// The expression parser's working state, shared by its operator and factor halves.
#pragma once

#include <vector>

#include "script/expression.h"
#include "script/parse-errors.h"
#include "script/script-tokenizer.h"

class KwVariableRef;

// How deep one expression tree may grow, counting the trees of the expressions nested in its
// nodes (function parameters, keys, operators that read their own operands). Evaluating a tree
// recurses once per level, so this bounds the native stack it needs; a chain of operators down
// the left operands is one level however long (it evaluates in a loop, and trees are deleted
// without recursion).
inline constexpr uint32_t kKwExpressionMaxDepth = 512;

// One call of parseExpression. The tree grows on its right edge: the spine is the path from the
// root to the current node, each with the height of its finished left operand, and the tail is
// the height of the current node's right operand. The tree's height follows from them without
// walking it, so the depth limit costs nothing per token.
class KwExpressionParser {
  public:
    KwExpressionParser(KwScriptTokenizer& sp, bool single_factor, bool commas_as_operators);
    ~KwExpressionParser();
    KwExpressionParser(const KwExpressionParser&) = delete;
    KwExpressionParser& operator=(const KwExpressionParser&) = delete;

    // The tree, or null after the error has been reported (a partial tree is deleted here).
    KwParseStatus run(KwExpression*& r_root);

  private:
    enum Step { kContinue, kDone, kFailed };
    struct SpineEntry {
        KwExpression* node;
        uint32_t left_height;
        uint32_t prefix_height; // the tallest path through this entry or one above it
    };

    Step step(uint32_t type);
    Step operatorKeyword(const KwKeywordRow& row);
    Step unaryOperator(uint32_t id, bool plus_minus);
    Step binaryOperator(uint32_t id);
    // The operator's node after its own parse, with that parse's answer; null once reported.
    KwExpression* newParsedOperator(uint32_t id, uint32_t& r_parsed);
    Step openGroup();
    Step closeGroup();

    // Factors (expression-parser-factors.cpp).
    Step number();
    // The last number's node again, as the current node's operand.
    Step sharedNumber();
    Step textLiteral(); // a quoted literal's text, or a word's
    Step keyword(uint32_t type);
    Step chunk();
    Step property();
    Step propertyReference(bool unknown_word);
    Step function(uint32_t id);
    Step unknownWord(uint32_t type);
    Step functionCall();
    Step identifier();
    // What a function word is when its function form does not parse: a variable, or its text.
    Step wordAfterFunctionForm();
    // The reference's keys, then the reference itself; null (memory ran out) fails as 117.
    Step variableReference(KwVariableRef* ref);
    static KwExpression* newLiteral(KwValueRef value);
    // Parses the node with the the-flag and attaches it; deletes it when either fails, adding
    // the failure code after the node's own errors. A null node (memory ran out) fails as a node
    // that does not parse.
    Step attachFactor(KwExpression* node, uint16_t failure = kKwParseErrorBadFactor);

    // Tree building.
    // A whole operand: the factor is finished, and "the" has been used.
    Step attachOperand(KwExpression* node);
    Step attachUnary(KwExpression* node);
    // Hangs the node as the current node's right operand (or makes it the root). A prefix
    // operator joins the spine to take the operand that follows; an operand stays a leaf.
    Step attachRight(KwExpression* node, bool joins_spine);
    Step insertBinary(KwExpression* node);
    void push(KwExpression* node, uint32_t left_height);
    uint32_t subtreeHeight(size_t index) const;
    // Asked after every token: kept inline.
    uint32_t treeHeight() const {
        if (m_spine.empty())
            return 0;
        uint32_t path = uint32_t(m_spine.size()) + m_tail;
        return m_spine.back().prefix_height > path ? m_spine.back().prefix_height : path;
    }
    Step checkDepth() {
        if (m_base_depth + treeHeight() > kKwExpressionMaxDepth)
            return fail(kKwParseErrorBadFactor);
        return kContinue;
    }
    // Starts a parse one level below the current node, where the expressions it reads count
    // toward the depth: false (reported) when that level is already too deep, else the depth to
    // hand back to leaveNested.
    bool enterNested(uint32_t& r_saved);
    static void leaveNested(uint32_t saved);
    // Runs the node's own parse at that level; quietly lists none of the parse's errors (the
    // depth error still is). False when the level is too deep.
    bool parseNested(KwExpression* node, bool the_flag, uint32_t& r_parsed, bool quietly = false);

    Step fail(uint16_t code);
    Step failDeleting(KwExpression* node, uint16_t code);

    KwScriptTokenizer& m_sp;
    // The text of the last number token, which the literals of that same number share: a line
    // of a million 1s holds one text. Retained.
    KwStringRef m_number_text = nullptr;
    // Its units, so that a token is compared with them in place rather than through the text's
    // accessors, one call a unit.
    std::vector<unichar_t> m_number_units;
    // The literal node of that text, in the tree (lent): the same number written again is that
    // node again, with one more owner, so a line of a million 1s holds one node for them.
    KwExpression* m_number_node = nullptr;
    KwExpression* m_root = nullptr;
    std::vector<SpineEntry> m_spine; // back() is the current node
    uint32_t m_tail = 0;
    uint32_t m_base_depth; // the levels of the enclosing parses
    uint32_t m_parentheses = 0;
    bool m_need_operand = true;
    bool m_the = false;
    bool m_single_factor;
    bool m_commas_as_operators;
    bool m_commas_outside_groups; // the caller's choice, back once the last group closes
};

// The comma operator of a group: both operands as text, joined by one comma.
class KwCommaOperator : public KwExpression {
  public:
    KwCommaOperator();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};
