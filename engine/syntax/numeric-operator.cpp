// Learning an operand's shape.
#include "syntax/numeric-operator.h"

#include <typeinfo>

#include "script/literals.h"
#include "syntax/operator-common.h"

KwOperandShape KwOperandShapeOf(KwExpression* operand) {
    // A link of a chain ("1 + 2" below "+ 3") is an operator: never a literal or a variable.
    if (operand->isChainLink())
        return KwOperandShape::kNever;
    // A literal's number never changes: the two kinds of literal are read where they keep it.
    double number;
    if (operand->getLiteralNumber(number)) {
        if (typeid(*operand) == typeid(KwUnquotedLiteral))
            return KwOperandShape::kWrittenNumber;
        if (typeid(*operand) == typeid(KwLiteral))
            return KwOperandShape::kConstantNumber;
        return KwOperandShape::kLiteral;
    }
    KwVariableRef* reference = KwWholeVariableReferenceOf(operand);
    if (reference == nullptr) // no link: never a chain's held outcome, so it evaluates itself
        return KwOperandShape::kEvaluated;
    // A derived reference (a deferred variable's) answers its own evalVariable.
    if (typeid(*reference) != typeid(KwVariableRef))
        return KwOperandShape::kGeneral;
    return reference->isRunSlot() ? KwOperandShape::kRunSlot : KwOperandShape::kVariable;
}
