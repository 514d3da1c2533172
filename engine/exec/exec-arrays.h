// The Arrays module: keys and the array tests, split and combine, union and intersect, extents,
// the matrix functions, and the filter of keys or elements.
#pragma once

#include "base/exec-errors.h"
#include "foundation.h"

class KwExecContext;

// Every operation takes the context first and reports failure through it (a numbered execution
// error at the context's position and the status error, or the status alone where no code is
// listed); a failed operation leaves its out untouched. Operands are lent; results belong to the
// caller. Keys are looked up without regard to case while the context's options say so.

// The keys joined by line feeds, in the array's iteration order.
void KwArraysEvalKeys(KwExecContext& ctxt, KwArrayRef array, KwStringRef& r_result);
// Only an array with an element is an array here.
void KwArraysEvalIsAnArray(KwExecContext& ctxt, KwValueRef value, bool& r_result);
void KwArraysEvalIsNotAnArray(KwExecContext& ctxt, KwValueRef value, bool& r_result);
void KwArraysEvalIsAmongTheKeysOf(KwExecContext& ctxt, KwNameRef key, KwArrayRef array,
                                  bool& r_result);
void KwArraysEvalIsNotAmongTheKeysOf(KwExecContext& ctxt, KwNameRef key, KwArrayRef array,
                                     bool& r_result);

// Pieces between delimiters become elements 1, 2, ...; with a key delimiter (or null for none)
// each piece is a key and its element.
void KwArraysExecSplit(KwExecContext& ctxt, KwStringRef string, KwStringRef delimiter,
                       KwStringRef key_delimiter, KwArrayRef& r_result);
// Rows at the row delimiter, cells at the column delimiter: element i holds column i, its cells
// joined by the row delimiter.
void KwArraysExecSplitByColumn(KwExecContext& ctxt, KwStringRef string, KwArrayRef& r_result);
// Every piece a key whose element is true.
void KwArraysExecSplitAsSet(KwExecContext& ctxt, KwStringRef string, KwStringRef delimiter,
                            KwArrayRef& r_result);

// The elements (with a key delimiter, key, delimiter and element) in the order of the keys' texts
// by code unit, so 10 comes before 2.
void KwArraysExecCombine(KwExecContext& ctxt, KwArrayRef array, KwStringRef delimiter,
                         KwStringRef key_delimiter, KwStringRef& r_result);
void KwArraysExecCombineByRow(KwExecContext& ctxt, KwArrayRef array, KwStringRef& r_result);
// The inverse of split by column; keys that are not 1, 2, ... n give the empty string.
void KwArraysExecCombineByColumn(KwExecContext& ctxt, KwArrayRef array, KwStringRef& r_result);
// The keys in iteration order.
void KwArraysExecCombineAsSet(KwExecContext& ctxt, KwArrayRef array, KwStringRef delimiter,
                              KwStringRef& r_result);

// Union keeps the left's elements and adds the right's missing keys; intersect keeps the left's
// keys that the right has. The recursive forms combine nested arrays under shared keys likewise.
void KwArraysEvalUnion(KwExecContext& ctxt, KwValueRef left, KwValueRef right,
                       KwValueRef& r_result);
void KwArraysEvalIntersect(KwExecContext& ctxt, KwValueRef left, KwValueRef right,
                           KwValueRef& r_result);
void KwArraysEvalUnionRecursive(KwExecContext& ctxt, KwValueRef left, KwValueRef right,
                                KwValueRef& r_result);
void KwArraysEvalIntersectRecursive(KwExecContext& ctxt, KwValueRef left, KwValueRef right,
                                    KwValueRef& r_result);

// For keys that are all comma-separated integer tuples of one length, a line "min,max" for each
// position; otherwise empty.
void KwArraysEvalExtents(KwExecContext& ctxt, KwArrayRef array, KwStringRef& r_result);
// Matrices are arrays keyed "r,c" filling a rectangle with numbers.
void KwArraysEvalTransposeMatrix(KwExecContext& ctxt, KwArrayRef array, KwArrayRef& r_result);
void KwArraysEvalMatrixMultiply(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                                KwArrayRef& r_result);
void KwArraysEvalVectorDotProduct(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                                  double& r_result);

// The array as data: with a version ("major.minor[.patch]") below 7.0 the legacy nested form
// after the byte 5, from 7.0 on or with no version (null) the stack-file value after the byte 6.
// A version no stack file has (below 2.4, above 8.0.9 other than 8.1) is error 632.
void KwArraysEvalArrayEncode(KwExecContext& ctxt, KwArrayRef array, KwStringRef version,
                             KwDataRef& r_result);
// The reverse: a first byte 2 is the empty array, below 6 the legacy form, else the value form.
// Empty, damaged or cut data, or a value that is no array, fails with no code.
void KwArraysEvalArrayDecode(KwExecContext& ctxt, KwDataRef data, KwArrayRef& r_result);

// A copy of the array without the entries whose key (keys set) or element does not match, or with
// without set, does. A regular expression that does not compile is error 301.
void KwArraysExecFilterWildcard(KwExecContext& ctxt, KwArrayRef source, KwStringRef pattern,
                                bool without, bool keys, KwArrayRef& r_result);
void KwArraysExecFilterRegex(KwExecContext& ctxt, KwArrayRef source, KwStringRef pattern,
                             bool without, bool keys, KwArrayRef& r_result);
