// The evaluations of textDecode, textEncode, uniDecode and uniEncode, members of the family of
// functions of one or two parameters (two-param-functions.cpp).
#pragma once

#include "script/expression.h"

// Each evaluates its first and second parameter (null when left out) and hands out the answer.
void KwTextDecodeCall(KwExecContext& ctxt, KwExpression* data, KwExpression* encoding,
                      KwExecValue& r_value);
void KwTextEncodeCall(KwExecContext& ctxt, KwExpression* text, KwExpression* encoding,
                      KwExecValue& r_value);
void KwUniDecodeCall(KwExecContext& ctxt, KwExpression* data, KwExpression* language,
                     KwExecValue& r_value);
void KwUniEncodeCall(KwExecContext& ctxt, KwExpression* value, KwExpression* language,
                     KwExecValue& r_value);
