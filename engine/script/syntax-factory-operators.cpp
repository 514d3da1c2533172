// The operator factory: operator ids to their node classes and precedence ranks.
#include "script/expression.h"
#include "script/placeholder-syntax.h"
#include "script/syntax-factories.h"
#include "syntax/arithmetic-operators.h"
#include "syntax/bitwise-operators.h"
#include "syntax/comparison-operators.h"
#include "syntax/logical-operators.h"
#include "syntax/string-operators.h"

namespace {

// Sorted by id. The operator classes fill in their creators here as they are built; until then
// an operator makes a placeholder that refuses to parse.
constexpr KwSyntaxOperatorRow kKwSyntaxOperatorClasses[] = {
    {1, "KwGrouping", 1, KwSyntaxMake<KwGrouping, KwExpression>},
    {2, "KwNot", 13, KwSyntaxMake<KwNot, KwExpression>},
    {3, "KwBitNot", 13, KwSyntaxMake<KwBitNot, KwExpression>},
    {4, "KwPower", 12, KwSyntaxMake<KwPower, KwExpression>},
    {5, "KwThere", 13, nullptr},
    {6, "KwTimes", 11, KwSyntaxMake<KwTimes, KwExpression>},
    {7, "KwOver", 11, KwSyntaxMake<KwOver, KwExpression>},
    {8, "KwDiv", 11, KwSyntaxMake<KwDiv, KwExpression>},
    {9, "KwMod", 11, KwSyntaxMake<KwMod, KwExpression>},
    {10, "KwPlus", 10, KwSyntaxMake<KwPlus, KwExpression>},
    {11, "KwMinus", 10, KwSyntaxMake<KwMinus, KwExpression>},
    {12, "KwConcat", 9, KwSyntaxMake<KwConcat, KwExpression>},
    {13, "KwConcatSpace", 9, KwSyntaxMake<KwConcatSpace, KwExpression>},
    {14, "KwLessThan", 8, KwSyntaxMake<KwLessThan, KwExpression>},
    {15, "KwLessThanOrEqual", 8, KwSyntaxMake<KwLessThanOrEqual, KwExpression>},
    {16, "KwGreaterThanOrEqual", 8, KwSyntaxMake<KwGreaterThanOrEqual, KwExpression>},
    {17, "KwGreaterThan", 8, KwSyntaxMake<KwGreaterThan, KwExpression>},
    {18, "KwContains", 8, KwSyntaxMake<KwContains, KwExpression>},
    {19, "KwNotEqual", 7, KwSyntaxMake<KwNotEqual, KwExpression>},
    {20, "KwEqual", 7, KwSyntaxMake<KwEqual, KwExpression>},
    {21, "KwIs", 7, nullptr},
    {22, "KwBitAnd", 6, KwSyntaxMake<KwBitAnd, KwExpression>},
    {23, "KwBitXor", 5, KwSyntaxMake<KwBitXor, KwExpression>},
    {24, "KwBitOr", 4, KwSyntaxMake<KwBitOr, KwExpression>},
    {25, "KwAnd", 3, KwSyntaxMake<KwAnd, KwExpression>},
    {26, "KwOr", 2, KwSyntaxMake<KwOr, KwExpression>},
    {27, "KwWrap", 11, KwSyntaxMake<KwWrap, KwExpression>},
    {28, "KwBeginsWith", 8, KwSyntaxMake<KwBeginsWith, KwExpression>},
    {29, "KwEndsWith", 8, KwSyntaxMake<KwEndsWith, KwExpression>},
};

} // namespace

// Turns an operator id into a fresh expression node by looking up its row, calling the row's
// creator and then stamping the row's rank on the result. Id 6, for example, gives a KwTimes with
// rank 11 and id 10 a KwPlus with rank 10. The caller owns the node and must expect null, since
// the allocations here are nothrow.
KwExpression* KwSyntaxNewOperator(uint32_t id) {
    const KwSyntaxOperatorRow* row = KwSyntaxFindRow(kKwSyntaxOperatorClasses, id);
    // An id without a row still yields a node, a plain KwExpression. It returns before setRank, so
    // it keeps whatever rank the base class starts with.
    if (row == nullptr)
        return new (std::nothrow) KwExpression;
    // Rows 5 and 21 have no creator, so they take the placeholder branch, which carries the id and
    // class name along.
    KwExpression* node = row->create != nullptr
                             ? row->create(id)
                             : new (std::nothrow) KwPlaceholderExpression(id, row->class_name, 0);
    // The rank is set here for real nodes and placeholders alike, so the table is the one place to
    // change a precedence. The null test covers an allocation that failed.
    if (node != nullptr)
        node->setRank(row->rank);
    return node;
}

// Reads the same table as the factory, so a name given here matches the row that a node of this id
// is made from.
const char* KwSyntaxOperatorClassName(uint32_t id) {
    return KwSyntaxRowClassName(kKwSyntaxOperatorClasses, id);
}
