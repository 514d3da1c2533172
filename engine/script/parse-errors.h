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
    kKwParseErrorModifierNotTaken = 144, // a modifier before a function that takes none
    kKwParseErrorModifierBadWord = 145,  // after a modifier or a folder word, a word it does not take
    kKwParseErrorModifierNothing = 146,  // nothing after a modifier or a folder word
    kKwParseErrorConstantValue = 56, // a constant's value is no literal, or missing after "="
    kKwParseErrorConstantNoValue = 57, // "constant k" without "="
    kKwParseErrorDoScript = 83, // the script expression of do does not parse
    kKwParseErrorBadTransferTarget = 97,  // exit or exit to with a word it does not take
    kKwParseErrorNoTransferTarget = 98,   // exit to with nothing after it
    kKwParseErrorBadGlobalName = 148,
    kKwParseErrorScriptToken = 163,       // the tokenizer fails outside handlers
    kKwParseErrorScriptLineEnd = 164,     // the script ends while passing a line end outside handlers
    kKwParseErrorBadHandler = 165,        // a handler does not parse, or private before a bad word
    kKwParseErrorBadStatement = 166,      // a statement of a handler does not parse (also a
                                          // command without a statement class in this build)
    kKwParseErrorEndWrongName = 167,
    kKwParseErrorHandlerEndsAfterLine = 168,
    kKwParseErrorBadHandlerName = 169,
    kKwParseErrorBadHandlerParameters = 170, // also more than 65535 of them
    kKwParseErrorHandlerHeaderEnds = 171,
    kKwParseErrorBadDeclaration = 172,
    kKwParseErrorBadStatementStart = 173, // not a word, or the script ends inside the handler
    kKwParseErrorEndNoName = 174,
    kKwParseErrorNoHandlerName = 175,
    kKwParseErrorMisplacedControlWord = 176,
    kKwParseErrorIfCondition = 184,
    kKwParseErrorIfLineEnd = 185,
    kKwParseErrorIfStatement = 186,
    kKwParseErrorIfToken = 187,
    kKwParseErrorIfBadToken = 188,
    kKwParseErrorIfNoThen = 189,
    kKwParseErrorIfMisplaced = 190, // a keyword out of place, or end not followed by if
    kKwParseErrorLocalValue = 218, // a local's initial value is no literal
    kKwParseErrorBadLocalName = 219, // also catch without a usable name, or a second catch
    kKwParseErrorAlreadyDeclared = 220,
    kKwParseErrorBadParameter = 265,      // a call's parameter, reported at its start
    kKwParseErrorNextNoWord = 255,
    kKwParseErrorNextNotRepeat = 256,
    kKwParseErrorUnclosedComment = 267,
    kKwParseErrorUnclosedQuote = 268,
    kKwParseErrorBadPass = 269,
    kKwParseErrorPropertyObject = 290,      // the object after "of" does not parse
    kKwParseErrorPropertyKey = 291,         // a bad key, or no closing bracket, of a property
    kKwParseErrorModifierProperty = 292,    // a modifier before a property other than name or id
    kKwParseErrorNumberNoContainer = 293,   // the number of a text chunk with nothing after it
    kKwParseErrorPropertyNoObject = 294,    // nothing where the object should follow
    kKwParseErrorPropertyNothing = 295,     // nothing after "the" (or "the effective")
    kKwParseErrorPropertyNotAProperty = 296, // a known word after "the" that names no property
    kKwParseErrorBadProperty = 297,
    kKwParseErrorNumberBadWord = 298,       // the number of a text chunk followed by another word
    kKwParseErrorRepeatStatement = 319,
    kKwParseErrorRepeatClause = 320,
    kKwParseErrorRepeatForeverLineEnd = 321,
    kKwParseErrorRepeatBadForm = 322,
    kKwParseErrorRepeatSkipLine = 323,
    kKwParseErrorRepeatMisplaced = 325,
    kKwParseErrorRepeatToken = 326, // also the script ending before end repeat
    kKwParseErrorRepeatEndValue = 327,
    kKwParseErrorRepeatStartValue = 328, // also the step
    kKwParseErrorRepeatVariable = 330,
    kKwParseErrorRepeatDown = 331,
    kKwParseErrorRepeatNoEquals = 332,
    kKwParseErrorRepeatNoIn = 333,
    kKwParseErrorRepeatBadToken = 334,
    kKwParseErrorRepeatEquals = 335,
    kKwParseErrorRepeatBadPreposition = 336,
    kKwParseErrorRepeatNoTo = 337,
    kKwParseErrorRepeatNoVariable = 338,
    kKwParseErrorRepeatEnd = 339,
    kKwParseErrorBadChunkList = 391,      // a chunk does not parse, or nothing follows "and"
    kKwParseErrorBadDelay = 392,          // the expression after "in" does not parse
    kKwParseErrorBadModifierKey = 393,    // not a modifier key word, or nothing after a comma
    kKwParseErrorBadStatementParam = 394, // a parameter does not parse, or nothing after a comma
    kKwParseErrorBadHandlerCall = 395,
    kKwParseErrorBadListSeparator = 396,  // anything but a comma after a key word or parameter
    kKwParseErrorNoModifierKey = 397,
    kKwParseErrorChunkListEnd = 398,      // a chunk followed by anything but "and"
    kKwParseErrorAfterStatementParam = 399, // the tokenizer fails after a parameter; also
                                            // neither a comma nor a line end after a declaration
    kKwParseErrorThrowValue = 419,
    kKwParseErrorTryStatement = 425, // also a control word out of place
    kKwParseErrorTryToken = 426,
    kKwParseErrorTryBadToken = 427,
    kKwParseErrorTryEnd = 428, // end not followed by try, or the script ends after the try line
    kKwParseErrorSwitchMisplaced = 409, // also a case expression
    kKwParseErrorSwitchValue = 410,
    kKwParseErrorSwitchStatement = 411,
    kKwParseErrorSwitchToken = 412,
    kKwParseErrorSwitchBadToken = 413,
    kKwParseErrorSwitchEnd = 414,
    kKwParseErrorBadArrayKey = 442,       // a 256th key, or a key that does not parse
    kKwParseErrorNoClosingBracket = 443,
    kKwParseErrorGlobalIsVariable = 555, // with explicit variables on
    kKwParseErrorPassInPrivate = 472,
    kKwParseErrorNoWith = 473, // "begins" or "ends" not followed by "with"
    kKwParseErrorDuplicateParameter = 493,
};
