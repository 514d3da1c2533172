// The expression parser: operators placed by precedence, groups, commas and the depth limit.
#include "script/expression-parser.h"

#include "base/script-error-globals.h"
#include "base/syntax-services.h"
#include "script/literals.h"
#include "script/operator-ranks.h"
#include "script/parse-errors.h"
#include "script/script-char-classes.h"

#include <algorithm>
#include <new>

// The levels taken by the parses that are running further out: a node's own parse (a function's
// parameters, an operator's operands, a variable's keys) starts a new parseExpression, whose tree
// hangs below that node. One engine thread parses, so one counter serves.
static uint32_t s_enclosing_depth = 0;

KwParseStatus KwScriptTokenizer::parseExpression(bool single_factor, bool commas_as_operators,
                                                 KwExpression*& r_root) {
    KwExpressionParser parser(*this, single_factor, commas_as_operators);
    return parser.run(r_root);
}

KwExpressionParser::KwExpressionParser(KwScriptTokenizer& sp, bool single_factor,
                                       bool commas_as_operators)
    : m_sp(sp), m_base_depth(s_enclosing_depth), m_single_factor(single_factor),
      m_commas_as_operators(commas_as_operators), m_commas_outside_groups(commas_as_operators) {}

KwExpressionParser::~KwExpressionParser() {
    delete m_root; // only a failed parse leaves one here
    if (m_number_text != nullptr)
        KwValueRelease(m_number_text);
}

KwParseStatus KwExpressionParser::run(KwExpression*& r_root) {
    r_root = nullptr;
    uint32_t type;
    KwParseStatus status = m_sp.next(type);
    if (status == kKwParseError)
        return kKwParseError;
    if (status != kKwParseOk) {
        fail(kKwParseErrorIncomplete);
        return kKwParseError;
    }
    for (;;) {
        Step result = step(type);
        if (result == kFailed)
            return kKwParseError;
        if (result == kDone)
            break;
        if (m_single_factor && !m_need_operand && m_parentheses == 0)
            break;
        status = m_sp.next(type);
        if (status == kKwParseError)
            return kKwParseError;
        if (status != kKwParseOk) { // the line or the script ends, and stays unread
            if (m_need_operand) {
                fail(kKwParseErrorIncomplete);
                return kKwParseError;
            }
            if (m_parentheses > 0) {
                fail(kKwParseErrorUnclosedParenthesis);
                return kKwParseError;
            }
            break;
        }
    }
    r_root = m_root;
    m_root = nullptr;
    return kKwParseOk;
}

KwExpressionParser::Step KwExpressionParser::step(uint32_t type) {
    if (m_need_operand || type == kKwCharClassOperator || type == kKwCharClassMinus ||
        type == kKwCharClassRightParen) {
        switch (type) {
        case kKwCharClassNumber:
            return number();
        case kKwCharClassQuote:
            return textLiteral();
        case kKwCharClassComma: {
            if (m_commas_as_operators)
                return fail(kKwParseErrorOperandExpected);
            // An empty operand before the comma: "f(,2)" passes an empty first parameter.
            KwExpression* empty = newLiteral(KwValueRetain(kKwEmptyString));
            if (empty == nullptr)
                return fail(kKwParseErrorBadFactor);
            empty->initPosition(m_sp);
            Step attached = attachOperand(empty);
            if (attached != kContinue)
                return attached;
            m_sp.backup();
            return kDone;
        }
        default:
            return keyword(type);
        }
    }

    if (type == kKwCharClassComma) {
        if (!m_commas_as_operators) {
            m_sp.backup();
            return kDone;
        }
        KwExpression* comma = new (std::nothrow) KwCommaOperator();
        if (comma == nullptr)
            return fail(kKwParseErrorBadFactor);
        comma->initPosition(m_sp);
        m_need_operand = true;
        return insertBinary(comma);
    }
    const KwKeywordRow* row;
    if (type == kKwCharClassIdentifier &&
        m_sp.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk &&
        (row->token_type == kKwTokenTypeUnaryOperator ||
         row->token_type == kKwTokenTypeBinaryOperator))
        return operatorKeyword(*row);
    if (m_parentheses > 0)
        return fail(kKwParseErrorBadContinuation);
    m_sp.backup();
    return kDone;
}

KwExpressionParser::Step KwExpressionParser::operatorKeyword(const KwKeywordRow& row) {
    switch (row.token_type) {
    case kKwTokenTypeUnaryOperator:
        return unaryOperator(row.id, false);
    case kKwTokenTypeBinaryOperator:
        if (m_need_operand)
            return fail(kKwParseErrorOperandExpected);
        return binaryOperator(row.id);
    case kKwTokenTypePlusMinus: {
        KwExpression* current = m_spine.empty() ? nullptr : m_spine.back().node;
        bool unary = current == nullptr ||
                     (current->getRank() == kKwRankOpenGroup && current->getRight() == nullptr) ||
                     (current->getLeft() != nullptr && current->getRight() == nullptr);
        if (unary)
            return unaryOperator(row.id, true);
        if (m_need_operand)
            return fail(kKwParseErrorOperandExpected);
        return binaryOperator(row.id);
    }
    case kKwTokenTypeLeftParen:
        return openGroup();
    case kKwTokenTypeRightParen:
        return closeGroup();
    default:
        m_sp.backup();
        return fail(kKwParseErrorBadFactor);
    }
}

KwExpressionParser::Step KwExpressionParser::unaryOperator(uint32_t id, bool plus_minus) {
    // After a whole operand there is nothing for a prefix operator to apply to ("1 not 2").
    if (!m_need_operand)
        return fail(kKwParseErrorOperandPresent);
    uint32_t parsed;
    KwExpression* node = newParsedOperator(id, parsed);
    if (node == nullptr)
        return kFailed;
    if (plus_minus)
        node->setRank(kKwRankUnary);
    Step attached = attachUnary(node);
    m_need_operand = plus_minus || parsed != kKwParseRightOperandRead;
    return attached;
}

KwExpressionParser::Step KwExpressionParser::binaryOperator(uint32_t id) {
    uint32_t parsed;
    KwExpression* node = newParsedOperator(id, parsed);
    if (node == nullptr)
        return kFailed;
    Step inserted = insertBinary(node);
    if (inserted != kContinue)
        return inserted;
    m_need_operand = parsed != kKwParseRightOperandRead;
    if (!m_need_operand) {
        // The operator read what follows it itself ("is a number"): the operand it tests is
        // its right one, and nothing stands on its left.
        node->setRight(node->getLeft());
        node->setLeft(nullptr);
        uint32_t height = m_spine.back().left_height;
        m_spine.pop_back();
        push(node, 0);
        m_tail = height;
    }
    return checkDepth();
}

KwExpression* KwExpressionParser::newParsedOperator(uint32_t id, uint32_t& r_parsed) {
    KwExpression* node = Kwsyntaxservices.newOperator(id);
    if (node == nullptr) {
        fail(kKwParseErrorBadFactor);
        return nullptr;
    }
    if (!parseNested(node, false, r_parsed) || r_parsed == kKwParseError) { // it has reported
        delete node;
        return nullptr;
    }
    return node;
}

KwExpressionParser::Step KwExpressionParser::openGroup() {
    KwExpression* node = Kwsyntaxservices.newOperator(1);
    if (node == nullptr)
        return fail(kKwParseErrorBadFactor);
    node->initPosition(m_sp);
    node->setRank(kKwRankOpenGroup);
    Step attached = attachUnary(node);
    if (attached != kContinue)
        return attached;
    m_parentheses += 1;
    m_commas_as_operators = true;
    m_need_operand = true;
    return kContinue;
}

KwExpressionParser::Step KwExpressionParser::closeGroup() {
    if (m_parentheses == 0) {
        if (m_need_operand)
            return fail(kKwParseErrorIncomplete);
        m_sp.backup();
        return kDone;
    }
    // Not the current node's right operand: "there is a file f" holds its operands itself.
    if (m_need_operand)
        return fail(kKwParseErrorIncomplete);
    size_t group = m_spine.size() - 1;
    while (m_spine[group].node->getRank() != kKwRankOpenGroup)
        group -= 1; // an open group is on the spine while the depth is above 0
    uint32_t height = subtreeHeight(group);
    KwExpression* node = m_spine[group].node;
    node->setRank(kKwRankFactor);
    m_parentheses -= 1;
    if (m_parentheses == 0)
        m_commas_as_operators = m_commas_outside_groups;
    if (group == 0) { // the group is the whole tree so far: it stays the current node
        m_spine.resize(1);
        m_tail = height - 1;
        return kContinue;
    }
    m_spine.resize(group);
    m_tail = height;
    return kContinue;
}

// Tree building.

void KwExpressionParser::push(KwExpression* node, uint32_t left_height) {
    // A left operand that is itself an operator is evaluated in this node's own frame, as one
    // link of a chain: it adds no level.
    if (node->isChainLink() && node->getLeft()->isChainLink() && left_height > 0)
        left_height -= 1;
    uint32_t level = uint32_t(m_spine.size()) + 1; // nodes on the path down to this one
    uint32_t through = level + left_height;
    uint32_t above = m_spine.empty() ? 0 : m_spine.back().prefix_height;
    m_spine.push_back({node, left_height, std::max(above, through)});
    m_tail = 0;
}

// Height of the subtree whose root is the spine entry at index.
uint32_t KwExpressionParser::subtreeHeight(size_t index) const {
    uint32_t height = uint32_t(m_spine.size() - index) + m_tail;
    for (size_t k = index; k < m_spine.size(); ++k)
        height = std::max(height, uint32_t(k - index + 1) + m_spine[k].left_height);
    return height;
}

KwExpressionParser::Step KwExpressionParser::attachOperand(KwExpression* node) {
    m_need_operand = false;
    m_the = false;
    return attachRight(node, false);
}

KwExpressionParser::Step KwExpressionParser::attachUnary(KwExpression* node) {
    return attachRight(node, true);
}

KwExpressionParser::Step KwExpressionParser::attachRight(KwExpression* node, bool joins_spine) {
    if (m_spine.empty()) {
        m_root = node;
        push(node, 0);
        return checkDepth();
    }
    KwExpression* current = m_spine.back().node;
    if (current->getRight() != nullptr)
        return failDeleting(node, kKwParseErrorOperandPresent);
    current->setRight(node);
    if (joins_spine)
        push(node, 0);
    else
        m_tail = 1; // a leaf: the current node's right operand is one level high
    return checkDepth();
}

// The binary node steps in as the target's right operand, with the old one as its left.
static void TakeRightOperand(KwExpression* target, KwExpression* node) {
    node->setLeft(target->getRight());
    target->setRight(node);
}

KwExpressionParser::Step KwExpressionParser::insertBinary(KwExpression* node) {
    if (m_spine.empty())
        return failDeleting(node, kKwParseErrorNoLeftOperand);
    uint32_t rank = node->getRank();
    KwExpression* current = m_spine.back().node;
    if (rank > current->getRank()) { // binds tighter: takes the current node's right operand
        TakeRightOperand(current, node);
        push(node, m_tail);
        return checkDepth();
    }
    // Left-associative operators climb past their own rank; the right-associative power stops
    // below the nearest power, whose right operand it takes.
    bool right_associative = rank == kKwRankPower;
    size_t reached = m_spine.size() - 1;
    while (reached > 0 && (right_associative ? m_spine[reached - 1].node->getRank() > rank
                                             : m_spine[reached - 1].node->getRank() >= rank))
        reached -= 1;
    KwExpression* target = m_spine[reached].node;
    if (right_associative && target->getRank() == kKwRankPower) {
        // "2 ^ 3 ^ 1 ^ 2" is 2 ^ (3 ^ (1 ^ 2)).
        uint32_t height = reached + 1 < m_spine.size() ? subtreeHeight(reached + 1) : m_tail;
        TakeRightOperand(target, node);
        m_spine.resize(reached + 1);
        push(node, height);
        return checkDepth();
    }
    // Reaching the root (every link of a long chain does) takes the whole tree as its left
    // operand, whose height the spine keeps.
    uint32_t height = reached == 0 ? treeHeight() : subtreeHeight(reached);
    // The spine is the path down from the root, so the target's parent is the entry above it.
    KwExpression* parent = reached > 0 ? m_spine[reached - 1].node : nullptr;
    node->setLeft(target);
    if (parent != nullptr)
        parent->setRight(node);
    else
        m_root = node;
    m_spine.resize(reached);
    push(node, height);
    return checkDepth();
}

bool KwExpressionParser::enterNested(uint32_t& r_saved) {
    uint32_t level = m_base_depth + uint32_t(m_spine.size()) + 1;
    if (level > kKwExpressionMaxDepth) {
        fail(kKwParseErrorBadFactor);
        return false;
    }
    r_saved = s_enclosing_depth;
    s_enclosing_depth = level;
    return true;
}

void KwExpressionParser::leaveNested(uint32_t saved) {
    s_enclosing_depth = saved;
}

bool KwExpressionParser::parseNested(KwExpression* node, bool the_flag, uint32_t& r_parsed,
                                     bool quietly) {
    uint32_t saved;
    if (!enterNested(saved))
        return false;
    if (quietly)
        Kwerrorlock += 1;
    r_parsed = node->parse(m_sp, the_flag);
    if (quietly)
        Kwerrorlock -= 1;
    leaveNested(saved);
    return true;
}

KwExpressionParser::Step KwExpressionParser::fail(uint16_t code) {
    Kwparsingerrors.addAtTokenizer(code, m_sp);
    return kFailed;
}

KwExpressionParser::Step KwExpressionParser::failDeleting(KwExpression* node, uint16_t code) {
    delete node;
    return fail(code);
}
