// The arithmetic commands add, subtract, multiply and divide, which change a container in place.
#pragma once

#include <cstdint>

#include "script/statement.h"

class KwChunk;
class KwVariableRef;
struct KwExecValue;
struct KwArithmeticCommandForm;

// The shape the four share: an amount, a destination (a variable with any array keys, or a chunk
// such as "item 2 of x") and the command's form, which gives its grammar order, its codes and its
// Math operations. A number changes by a number, every element of an array by a number, or an
// array by an array key by key.
class KwArithmeticCommand : public KwStatement {
  public:
    ~KwArithmeticCommand() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  protected:
    explicit KwArithmeticCommand(const KwArithmeticCommandForm& form) : form_(form) {}

  private:
    uint32_t parseOperand(KwScriptTokenizer& sp);
    uint32_t parseDestination(KwScriptTokenizer& sp);
    uint32_t parsePreposition(KwScriptTokenizer& sp);
    // The destination, a variable holding a number, changed by the amount in place; false, with
    // nothing done, for any other destination.
    bool changeHeldNumber(KwExecContext& ctxt, double amount);
    // A number changed by a number, both held in place: the usual pass of a loop, run without
    // an exec value. False, with nothing done, for everything the general run must handle.
    bool execOnNumbers(KwExecContext& ctxt);
    // Any amount and destination: arrays, text, parameters, elements, chunks.
    void execGeneral(KwExecContext& ctxt);
    void storeIntoChunk(KwExecContext& ctxt, KwExecValue& x_result);

    const KwArithmeticCommandForm& form_;
    KwExpression* operand_ = nullptr;
    KwVariableRef* destination_ = nullptr;
    KwChunk* chunk_destination_ = nullptr; // in place of destination_
    // Set at parse when the amount is a number written in the script, or a variable name.
    bool amount_is_constant_ = false;
    double constant_amount_ = 0;
    KwVariableRef* amount_variable_ = nullptr; // operand_ itself, lent
};

// "add amount [to] destination"
class KwAdd : public KwArithmeticCommand {
  public:
    KwAdd();
};

// "subtract amount [from] destination"
class KwSubtract : public KwArithmeticCommand {
  public:
    KwSubtract();
};

// "multiply destination [by] amount"
class KwMultiply : public KwArithmeticCommand {
  public:
    KwMultiply();
};

// "divide destination [by] amount"
class KwDivide : public KwArithmeticCommand {
  public:
    KwDivide();
};
