// The operator factory: operator ids to their node classes and precedence ranks.
#include "script/expression.h"
#include "script/operator-ranks.h"
#include "script/placeholder-syntax.h"
#include "syntax/arithmetic-operators.h"
#include "syntax/bitwise-operators.h"
#include "syntax/comparison-operators.h"
#include "syntax/is-operator.h"
#include "syntax/logical-operators.h"
#include "syntax/string-operators.h"
#include "syntax/syntax-factories.h"
#include "syntax/there-is-operator.h"

namespace {

// Sorted by id. The operator classes fill in their creators here as they are built; until then
// an operator makes a placeholder that refuses to parse.
constexpr KwSyntaxOperatorRow kKwSyntaxOperatorClasses[] = {
    {1, "KwGrouping", kKwRankOpenGroup, KwSyntaxMake<KwGrouping, KwExpression>},
    {2, "KwNot", kKwRankUnary, KwSyntaxMake<KwNot, KwExpression>},
    {3, "KwBitNot", kKwRankUnary, KwSyntaxMake<KwBitNot, KwExpression>},
    {4, "KwPower", kKwRankPower, KwSyntaxMake<KwPower, KwExpression>},
    {5, "KwThere", kKwRankUnary, KwSyntaxMake<KwThereIsOperator, KwExpression>},
    {6, "KwTimes", kKwRankMultiplication, KwSyntaxMake<KwTimes, KwExpression>},
    {7, "KwOver", kKwRankMultiplication, KwSyntaxMake<KwOver, KwExpression>},
    {8, "KwDiv", kKwRankMultiplication, KwSyntaxMake<KwDiv, KwExpression>},
    {9, "KwMod", kKwRankMultiplication, KwSyntaxMake<KwMod, KwExpression>},
    {10, "KwPlus", kKwRankAddition, KwSyntaxMake<KwPlus, KwExpression>},
    {11, "KwMinus", kKwRankAddition, KwSyntaxMake<KwMinus, KwExpression>},
    {12, "KwConcat", kKwRankConcat, KwSyntaxMake<KwConcat, KwExpression>},
    {13, "KwConcatSpace", kKwRankConcat, KwSyntaxMake<KwConcatSpace, KwExpression>},
    {14, "KwLessThan", kKwRankComparison, KwSyntaxMake<KwLessThan, KwExpression>},
    {15, "KwLessThanOrEqual", kKwRankComparison, KwSyntaxMake<KwLessThanOrEqual, KwExpression>},
    {16, "KwGreaterThanOrEqual", kKwRankComparison,
     KwSyntaxMake<KwGreaterThanOrEqual, KwExpression>},
    {17, "KwGreaterThan", kKwRankComparison, KwSyntaxMake<KwGreaterThan, KwExpression>},
    {18, "KwContains", kKwRankComparison, KwSyntaxMake<KwContains, KwExpression>},
    {19, "KwNotEqual", kKwRankEquality, KwSyntaxMake<KwNotEqual, KwExpression>},
    {20, "KwEqual", kKwRankEquality, KwSyntaxMake<KwEqual, KwExpression>},
    {21, "KwIs", kKwRankEquality, KwSyntaxMake<KwIsOperator, KwExpression>},
    {22, "KwBitAnd", kKwRankBitAnd, KwSyntaxMake<KwBitAnd, KwExpression>},
    {23, "KwBitXor", kKwRankBitXor, KwSyntaxMake<KwBitXor, KwExpression>},
    {24, "KwBitOr", kKwRankBitOr, KwSyntaxMake<KwBitOr, KwExpression>},
    {25, "KwAnd", kKwRankAnd, KwSyntaxMake<KwAnd, KwExpression>},
    {26, "KwOr", kKwRankOr, KwSyntaxMake<KwOr, KwExpression>},
    {27, "KwWrap", kKwRankMultiplication, KwSyntaxMake<KwWrap, KwExpression>},
    {28, "KwBeginsWith", kKwRankComparison, KwSyntaxMake<KwBeginsWith, KwExpression>},
    {29, "KwEndsWith", kKwRankComparison, KwSyntaxMake<KwEndsWith, KwExpression>},
};

} // namespace

// Finds the row for the id, lets its creator build the node, then stamps the row's precedence rank
// on it. Id 4, for example, gives a KwPower node ranked kKwRankPower. Rows are ordered by id, so
// position says nothing about precedence: id 27, KwWrap, sits near the end yet shares the rank of
// KwTimes, id 6. The node comes back as a raw pointer that nothing here keeps, and a null result
// has to be expected because allocation uses nothrow.
KwExpression* KwSyntaxNewOperator(uint32_t id) {
    const KwSyntaxOperatorRow* row = KwSyntaxFindRow(kKwSyntaxOperatorClasses, id);
    // An id without a row gives a bare KwExpression, not null, and returns before setRank, so that
    // node keeps the rank its own constructor gave it.
    if (row == nullptr)
        return new (std::nothrow) KwExpression;
    // The placeholder carries the id and the row's class name, so a row with a null creator still
    // yields a node that can be ranked like the others.
    KwExpression* node = row->create != nullptr
                             ? row->create(id)
                             : new (std::nothrow) KwPlaceholderExpression(id, row->class_name, 0);
    // The rank goes on after construction, so the table has the last word for nodes made here.
    // KwThereIsOperator also sets kKwRankUnary itself, which agrees with row 5.
    if (node != nullptr)
        node->setRank(row->rank);
    return node;
}

// Answers from the table's text, which need not match the C++ class: rows 5 and 21 say "KwThere"
// and "KwIs" while their creators build KwThereIsOperator and KwIsOperator.
const char* KwSyntaxOperatorClassName(uint32_t id) {
    return KwSyntaxRowClassName(kKwSyntaxOperatorClasses, id);
}
