// Learning an operand's shape.
#include "syntax/numeric-operator.h"

#include <typeinfo>

#include "syntax/operator-common.h"

KwOperandShape KwOperandShapeOf(KwExpression* operand) {
    double number;
    if (operand->getLiteralNumber(number))
        return KwOperandShape::kLiteral;
    KwVariableRef* reference = operand->getVariableReference();
    // A chunk answers its variable's reference too, but its value is no variable's.
    if (reference == nullptr || static_cast<KwExpression*>(reference) != operand)
        return KwOperandShape::kNever;
    // A derived reference (a deferred variable's) answers its own evalVariable.
    if (typeid(*reference) != typeid(KwVariableRef))
        return KwOperandShape::kGeneral;
    return reference->isRunSlot() ? KwOperandShape::kRunSlot : KwOperandShape::kVariable;
}
