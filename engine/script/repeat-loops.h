// Repeat loops at run time: one pass of a body and its status, and the loop forms.
#pragma once

#include <cstdint>

class KwExecContext;
class KwExpression;
class KwStatement;
class KwVariableRef;

// The loop forms: the ids of the repeat form words.
enum KwRepeatForm : uint32_t {
    kKwRepeatFormEach = 1, // only after "for"
    kKwRepeatFormFor = 2,  // a count, or with a unit a for-each loop
    kKwRepeatFormForever = 3,
    kKwRepeatFormStep = 4,
    kKwRepeatFormUntil = 5,
    kKwRepeatFormWhile = 6,
    kKwRepeatFormWith = 7,
    kKwRepeatFormTimes = 8,
};

// The unit ids of the repeat-unit words that a for-each loop treats apart.
enum KwRepeatUnit : uint32_t {
    kKwRepeatUnitByte = 1,
    kKwRepeatUnitCodepoint = 3,
    kKwRepeatUnitCodeunit = 4,
    kKwRepeatUnitItem = 9,
    kKwRepeatUnitLine = 10,
    kKwRepeatUnitParagraph = 11,
    kKwRepeatUnitToken = 14,
    kKwRepeatUnitSentence = 15,
    kKwRepeatUnitWord = 16, // also "segment"
    kKwRepeatUnitTrueWord = 17,
    kKwRepeatUnitElement = 22,
    kKwRepeatUnitKey = 23,
};

// Each leaves the repeat statement's final status in the context; line and column are the
// repeat statement's.
void KwRepeatForever(KwExecContext& ctxt, KwStatement* body, uint32_t line, uint32_t column);
void KwRepeatUntil(KwExecContext& ctxt, KwStatement* body, KwExpression* condition,
                   uint32_t line, uint32_t column);
void KwRepeatWhile(KwExecContext& ctxt, KwStatement* body, KwExpression* condition,
                   uint32_t line, uint32_t column);
void KwRepeatCount(KwExecContext& ctxt, KwStatement* body, KwExpression* count, uint32_t line,
                   uint32_t column);
// A given step replaces the default one unchanged. The variable never passes the end bound:
// each value is the start plus the passes so far times the step, so fractional steps do not
// drift, and a body that changes the variable restarts the count from its value.
void KwRepeatWithStep(KwExecContext& ctxt, KwStatement* body, KwExpression* step,
                      KwExpression* start, KwExpression* end, KwVariableRef* variable,
                      double default_step, uint32_t line, uint32_t column);
// Over a value taken once; after the last piece the variable holds that piece again (bytes and
// text units), and text that yields no piece empties it.
void KwRepeatForEach(KwExecContext& ctxt, KwStatement* body, KwExpression* container,
                     KwVariableRef* variable, uint32_t unit, uint32_t line, uint32_t column);
