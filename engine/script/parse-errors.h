// The parse error codes: the first number of each line on the parse error list.
#pragma once

#include <cstdint>

enum KwParseErrorCode : uint16_t {
    kKwParseErrorBadChunk = 109,
    kKwParseErrorNoFunctionClass = 110, // a function or operator without a node class in this build
    kKwParseErrorOperandExpected = 112,
    kKwParseErrorOperandPresent = 113,
    kKwParseErrorIncomplete = 114,
    kKwParseErrorNoLeftOperand = 115,
    kKwParseErrorUnclosedParenthesis = 116,
    kKwParseErrorBadFactor = 117,
    kKwParseErrorBadNumberOrUndeclared = 118,
    kKwParseErrorBadContinuation = 119,
    kKwParseErrorBadParam = 122,          // a parameter of a function form does not parse
    kKwParseErrorNoOf = 123,              // the the-form needs "of"
    kKwParseErrorNoLeftParen = 124,       // the function form needs "("
    kKwParseErrorNoRightParen = 125,      // too many parameters, or the text ends inside the list
    kKwParseErrorBadParamSeparator = 126,
    kKwParseErrorBadFunctionCall = 143,
    kKwParseErrorStatementNotBuilt = 166, // a command without a statement class in this build
    kKwParseErrorBadParameter = 265,      // a call's parameter, reported at its start
    kKwParseErrorUnclosedComment = 267,
    kKwParseErrorUnclosedQuote = 268,
    kKwParseErrorBadProperty = 297,
    kKwParseErrorBadChunkList = 391,      // a chunk does not parse, or nothing follows "and"
    kKwParseErrorBadDelay = 392,          // the expression after "in" does not parse
    kKwParseErrorBadModifierKey = 393,    // not a modifier key word, or nothing after a comma
    kKwParseErrorBadStatementParam = 394, // a parameter does not parse, or nothing after a comma
    kKwParseErrorBadHandlerCall = 395,
    kKwParseErrorBadListSeparator = 396,  // anything but a comma after a key word or parameter
    kKwParseErrorNoModifierKey = 397,
    kKwParseErrorChunkListEnd = 398,      // a chunk followed by anything but "and"
    kKwParseErrorAfterStatementParam = 399, // the tokenizer fails after a parameter
    kKwParseErrorBadArrayKey = 442,       // a 256th key, or a key that does not parse
    kKwParseErrorNoClosingBracket = 443,
    kKwParseErrorNoWith = 473, // "begins" or "ends" not followed by "with"
};
