// The Filters module: text and data in other forms (gzip, base64, digests, Mac and ISO bytes, URLs).
#pragma once

#include "foundation.h"

class KwExecContext;

// Every operation takes the context first; a failure lists the code given beside it, or sets the
// status to error with no code. Operands are lent; results belong to the caller.

// A gzip member of the data (115 when it cannot be made), and the data of one (141 when the data
// is no gzip member, 142 when its stream is damaged).
void KwFiltersEvalCompress(KwExecContext& ctxt, KwDataRef data, KwDataRef& r_result);
void KwFiltersEvalDecompress(KwExecContext& ctxt, KwDataRef data, KwDataRef& r_result);
// Base64 in lines of 72 characters, and back.
void KwFiltersEvalBase64Encode(KwExecContext& ctxt, KwDataRef data, KwStringRef& r_result);
void KwFiltersEvalBase64Decode(KwExecContext& ctxt, KwStringRef text, KwDataRef& r_result);
// The 16 bytes of the MD5 digest, and the 20 of the SHA-1 digest.
// The digests take the bytes where they stand, so that a caller can lend a text's own bytes.
void KwFiltersEvalMD5Digest(KwExecContext& ctxt, const void* bytes, size_t length,
                            KwDataRef& r_result);
void KwFiltersEvalSHA1Digest(KwExecContext& ctxt, const void* bytes, size_t length,
                             KwDataRef& r_result);
// Each byte from ISO 8859-1 to Mac OS Roman and back, through the tables that old stack files'
// text is read with; characters one set lacks are parked on control codes, so that a round trip
// keeps 247 of the 256 bytes.
void KwFiltersEvalIsoToMac(KwExecContext& ctxt, KwDataRef data, KwDataRef& r_result);
void KwFiltersEvalMacToIso(KwExecContext& ctxt, KwDataRef data, KwDataRef& r_result);
// The text's native bytes in URL form: letters, digits and "*-._" as they are, a space as "+", a
// line feed as "%0D%0A", every other byte as "%" and two upper-case hexadecimal digits. Decoding
// reads "%" and two characters as a byte (a character that is no digit, or missing, as 0), drops
// decoded carriage returns, reads "+" as a space and a carriage return, with a line feed after
// it or without, as one line feed.
void KwFiltersEvalUrlEncode(KwExecContext& ctxt, KwStringRef text, KwStringRef& r_result);
void KwFiltersEvalUrlDecode(KwExecContext& ctxt, KwStringRef text, KwStringRef& r_result);

// Text as UTF-16 data in host order, and back. With a language ("japanese", "russian", "utf8"...;
// a name the table lacks is "ansi"), data of its character set becomes UTF-16 data, and back.
void KwFiltersEvalUniEncode(KwExecContext& ctxt, KwStringRef string, KwDataRef& r_result);
void KwFiltersEvalUniDecode(KwExecContext& ctxt, KwDataRef data, KwStringRef& r_result);
void KwFiltersEvalUniEncodeFromLanguage(KwExecContext& ctxt, KwDataRef data, KwNameRef language,
                                        KwDataRef& r_result);
void KwFiltersEvalUniDecodeToLanguage(KwExecContext& ctxt, KwDataRef data, KwNameRef language,
                                      KwDataRef& r_result);

// Values packed by a format of letters, each optionally followed by "{encoding}" (u and U) and a
// count (digits, or "*" for all that is left): a A text padded with zeros or spaces, b B bits, h H
// hexadecimal digits, c C s S i I n m N M integers of 1, 2 and 4 bytes (n m N M big-endian), f d
// reals, u U encoded text, x zero bytes. 49 for a bad letter, digit or number or a count that
// takes the data past 2^26 bytes, 50 for too few values.
void KwFiltersEvalBinaryEncode(KwExecContext& ctxt, KwStringRef format, KwValueRef* values,
                               uint32_t count, KwDataRef& r_result);
// The reverse into the slots (each set to a new value or left null, slot_count of them, one for
// each letter, and one for each further value of a numeric letter's count), r_stored the values
// stored. A letter whose field runs past the data's end stores nothing; an x passes over its
// slot. 45 for too few slots, 46 for an unknown letter, 47 for no data or too few slots for a
// letter's values; on failure every slot is null.
void KwFiltersEvalBinaryDecode(KwExecContext& ctxt, KwStringRef format, KwDataRef data,
                               KwValueRef* r_slots, uint32_t slot_count, int32_t& r_stored);
