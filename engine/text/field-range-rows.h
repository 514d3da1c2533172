// The tables of the field's range rows (chunk types 1 and 2), chained below the field's own
// table, and the conversions their rows of optional numbers and booleans share.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
struct KwObjectPropertyTable;

// Characters, then paragraphs, then the text forms and computed properties of a range; the last
// chains to the object table.
extern const KwObjectPropertyTable kKwFieldCharacterRowTable;
extern const KwObjectPropertyTable kKwFieldParagraphRowTable;
extern const KwObjectPropertyTable kKwFieldTextFormRowTable;
// The exported text forms: HTML, RTF and plain text with labels of the whole text, between the
// field's own table and the character rows; HTML and RTF of a range, after its text forms.
extern const KwObjectPropertyTable kKwFieldExportRowTable;
extern const KwObjectPropertyTable kKwFieldRangeExportRowTable;

// An optional whole number of a script value: r_has false for empty, else the number. False with
// the status error when it is none, or outside [minimum, maximum] (453).
bool KwFieldRangeReadOptionalInt(KwExecContext& ctxt, KwValueRef value, int32_t minimum,
                                 int32_t maximum, bool& r_has, int32_t& r_number);
// An optional boolean: r_has false for empty; false with the status error for anything but true
// or false.
bool KwFieldRangeReadOptionalBool(KwExecContext& ctxt, KwValueRef value, bool& r_has,
                                  bool& r_on);
// The answer of an optional number or boolean: empty (null) without a value.
bool KwFieldRangeAnswerInt(bool has, int32_t number, KwValueRef& r_value);
void KwFieldRangeAnswerBool(bool has, bool on, KwValueRef& r_value);
