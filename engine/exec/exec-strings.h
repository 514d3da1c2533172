// The Strings module: case, numbers and characters, encodings, joins, containment, chunk tests and
// offsets, find and replace, regular-expression matching and replacing, and the filter of text.
#pragma once

#include "base/exec-errors.h"
#include "foundation.h"

class KwExecContext;

// Every operation takes the context first and reports failure through it (a numbered execution
// error at the context's position and the status error, or the status alone where no code is
// listed); a failed operation leaves its out untouched. Operands are lent; results belong to the
// caller. Texts compare under the context's comparison options.

// Case, with the basic locale.
void KwStringsEvalToLower(KwExecContext& ctxt, KwStringRef string, KwStringRef& r_result);
void KwStringsEvalToUpper(KwExecContext& ctxt, KwStringRef string, KwStringRef& r_result);

// Numbers and characters.
// The native character n, or "?" above 255.
void KwStringsEvalNumToNativeChar(KwExecContext& ctxt, uint32_t n, KwStringRef& r_result);
// One unit, a surrogate pair, or U+FFFD past the last code point.
void KwStringsEvalNumToCodepoint(KwExecContext& ctxt, uint32_t n, KwStringRef& r_result);
// With use-Unicode two little-endian bytes of the low 16 bits, else the native character of the
// low 8 bits.
void KwStringsEvalNumToChar(KwExecContext& ctxt, uint32_t n, KwValueRef& r_result);
void KwStringsEvalNumToByte(KwExecContext& ctxt, int32_t n, KwDataRef& r_result);
// The native code of a one-character text; any other length gives 0.
void KwStringsEvalNativeCharToNum(KwExecContext& ctxt, KwStringRef string, uint32_t& r_result);
void KwStringsEvalCodepointToNum(KwExecContext& ctxt, KwStringRef string, uint32_t& r_result);
// A number, or the empty string for empty data.
void KwStringsEvalCharToNum(KwExecContext& ctxt, KwValueRef value, KwValueRef& r_result);
void KwStringsEvalByteToNum(KwExecContext& ctxt, KwStringRef string, int32_t& r_result);

// Unicode forms, encodings and character properties.
void KwStringsEvalNormalizeText(KwExecContext& ctxt, KwStringRef text, KwStringRef form,
                                KwStringRef& r_result);
// The names reduce to letters and digits ("UTF-8" and "utf_8" are "utf8"). "macroman" and
// "iso88591" are known names of codes 2 and 3, which the foundation does not convert.
bool KwStringsLookUpTextEncoding(KwStringRef name, KwStringEncoding& r_encoding);
void KwStringsEvalTextDecode(KwExecContext& ctxt, KwStringRef encoding, KwDataRef data,
                             KwStringRef& r_result);
void KwStringsEvalTextEncode(KwExecContext& ctxt, KwStringRef encoding, KwStringRef string,
                             KwDataRef& r_result);
// A boolean, a property value's name or number, a real, or a string, by the property's kind.
void KwStringsEvalCodepointProperty(KwExecContext& ctxt, KwStringRef character,
                                    KwStringRef property, KwValueRef& r_result);
// "ltr" or "rtl".
void KwStringsEvalBidiDirection(KwExecContext& ctxt, KwStringRef string, KwStringRef& r_result);
// In graphemes.
void KwStringsEvalLength(KwExecContext& ctxt, KwStringRef string, uint32_t& r_result);
void KwStringsEvalIsAscii(KwExecContext& ctxt, KwValueRef value, bool& r_result);
void KwStringsEvalIsNotAscii(KwExecContext& ctxt, KwValueRef value, bool& r_result);

// Joins; one that can't allocate is kKwExecErrorOutOfMemory and sets Kwabortflag.
void KwStringsEvalConcatenate(KwExecContext& ctxt, KwStringRef left, KwStringRef right,
                              KwStringRef& r_result);
// The count texts one after another in one new text, as a chain of "&" joins them.
void KwStringsEvalConcatenateList(KwExecContext& ctxt, const KwStringRef* parts, uindex_t count,
                                  KwStringRef& r_result);
void KwStringsEvalConcatenateWithSpace(KwExecContext& ctxt, KwStringRef left, KwStringRef right,
                                       KwStringRef& r_result);
void KwStringsEvalConcatenateWithComma(KwExecContext& ctxt, KwStringRef left, KwStringRef right,
                                       KwStringRef& r_result);
void KwDataEvalConcatenate(KwExecContext& ctxt, KwDataRef left, KwDataRef right,
                           KwDataRef& r_result);

// Matches count only where they begin and end on grapheme boundaries of the whole. An empty part
// is never contained.
void KwStringsEvalContains(KwExecContext& ctxt, KwStringRef whole, KwStringRef part,
                           bool& r_result);
void KwStringsEvalDoesNotContain(KwExecContext& ctxt, KwStringRef whole, KwStringRef part,
                                 bool& r_result);
void KwStringsEvalBeginsWith(KwExecContext& ctxt, KwStringRef whole, KwStringRef part,
                             bool& r_result);
void KwStringsEvalEndsWith(KwExecContext& ctxt, KwStringRef whole, KwStringRef part,
                           bool& r_result);

// Whether one chunk of the container equals the candidate. Tokens are the script tokenizer's, a
// quoted literal without its quotes.
using KwStringsAmongTest = void (*)(KwExecContext& ctxt, KwStringRef candidate,
                                    KwStringRef container, bool& r_result);
void KwStringsEvalIsAmongTheLinesOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsNotAmongTheLinesOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsAmongTheParagraphsOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsNotAmongTheParagraphsOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsAmongTheSentencesOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsNotAmongTheSentencesOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsAmongTheItemsOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsNotAmongTheItemsOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsAmongTheWordsOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsNotAmongTheWordsOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsAmongTheTrueWordsOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsNotAmongTheTrueWordsOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsAmongTheTokensOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsNotAmongTheTokensOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsAmongTheCharsOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsNotAmongTheCharsOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsAmongTheCodepointsOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsNotAmongTheCodepointsOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsAmongTheCodeunitsOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
void KwStringsEvalIsNotAmongTheCodeunitsOf(KwExecContext&, KwStringRef, KwStringRef, bool&);
// Bytes: false for empty candidate data.
void KwStringsEvalIsAmongTheBytesOf(KwExecContext& ctxt, KwDataRef candidate, KwDataRef container,
                                    bool& r_result);
void KwStringsEvalIsNotAmongTheBytesOf(KwExecContext& ctxt, KwDataRef candidate,
                                       KwDataRef container, bool& r_result);

// Offsets: the number of the chunk holding the needle, counted from the first chunk after the
// skipped ones (that one is 1); 0 when it is not found. With whole matches on, the chunk must
// equal the needle.
using KwStringsOffsetFunction = void (*)(KwExecContext& ctxt, KwStringRef needle,
                                         KwStringRef haystack, uint32_t skip, uint32_t& r_result);
void KwStringsEvalLineOffset(KwExecContext&, KwStringRef, KwStringRef, uint32_t, uint32_t&);
void KwStringsEvalItemOffset(KwExecContext&, KwStringRef, KwStringRef, uint32_t, uint32_t&);
void KwStringsEvalParagraphOffset(KwExecContext&, KwStringRef, KwStringRef, uint32_t, uint32_t&);
void KwStringsEvalSentenceOffset(KwExecContext&, KwStringRef, KwStringRef, uint32_t, uint32_t&);
void KwStringsEvalWordOffset(KwExecContext&, KwStringRef, KwStringRef, uint32_t, uint32_t&);
void KwStringsEvalTrueWordOffset(KwExecContext&, KwStringRef, KwStringRef, uint32_t, uint32_t&);
void KwStringsEvalTokenOffset(KwExecContext&, KwStringRef, KwStringRef, uint32_t, uint32_t&);
void KwStringsEvalCodepointOffset(KwExecContext&, KwStringRef, KwStringRef, uint32_t, uint32_t&);
void KwStringsEvalCodeunitOffset(KwExecContext&, KwStringRef, KwStringRef, uint32_t, uint32_t&);
// Characters: skip counts graphemes, and so does the answer.
void KwStringsEvalOffset(KwExecContext& ctxt, KwStringRef needle, KwStringRef haystack,
                         uint32_t skip, uint32_t& r_result);
void KwStringsEvalByteOffset(KwExecContext& ctxt, KwDataRef needle, KwDataRef haystack,
                             uint32_t skip, uint32_t& r_result);

// Every occurrence of pattern in the mutable target becomes the replacement.
void KwStringsExecReplace(KwExecContext& ctxt, KwStringRef pattern, KwStringRef replacement,
                          KwStringRef target);

// Regular expressions, compiled case-sensitively. The slots (count of them) each receive a new
// string: matchText the text of capture group 1, 2, ... (a 50th slot the whole match), matchChunk
// the first and last grapheme positions of each group, two slots per group; empty for a group
// that took no part. A pattern that does not compile is error 301.
void KwStringsEvalMatchText(KwExecContext& ctxt, KwStringRef string, KwStringRef pattern,
                            KwStringRef* r_slots, uint32_t slot_count, bool& r_matched);
void KwStringsEvalMatchChunk(KwExecContext& ctxt, KwStringRef string, KwStringRef pattern,
                             KwStringRef* r_slots, uint32_t slot_count, bool& r_matched);
// Every non-empty match replaced by the literal replacement; a pattern that does not compile is
// error 501.
void KwStringsEvalReplaceText(KwExecContext& ctxt, KwStringRef string, KwStringRef pattern,
                              KwStringRef replacement, KwStringRef& r_result);

// The values formatted by the format's printf conversions ("%5.2f", "%-3d", "%s", "%*x"...) and
// C escapes ("\n", "\x41", "\101"); 218 for an unknown conversion, a value missing or not of
// the kind its conversion needs, a width or precision past 2^20, or a result past 2^26.
void KwStringsEvalFormat(KwExecContext& ctxt, KwStringRef format, KwValueRef* values,
                         uint32_t count, KwStringRef& r_result);

// The lines (lines set) or items of the source that match the pattern, or with without set those
// that do not, joined again by the delimiter. A regular expression that does not compile is
// error 301.
void KwStringsExecFilterWildcard(KwExecContext& ctxt, KwStringRef source, KwStringRef pattern,
                                 bool without, bool lines, KwStringRef& r_result);
void KwStringsExecFilterRegex(KwExecContext& ctxt, KwStringRef source, KwStringRef pattern,
                              bool without, bool lines, KwStringRef& r_result);
