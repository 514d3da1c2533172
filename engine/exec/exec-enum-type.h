// Enumerated property types: the record of accepted words and their values, and its text form.
#pragma once

#include "exec/exec-value.h"

class KwExecContext;

// A row with not_parsed set is written out but never accepted from text. Several rows may share a
// value (the first names it) and a row may have the empty name.
struct KwEnumTypeRow {
    const char* name;
    int32_t value;
    bool not_parsed;
};

struct KwEnumTypeInfo {
    const char* name;
    uint32_t row_count;
    const KwEnumTypeRow* rows;
};

// The name of the first row with the value, as a string; a value no row has leaves r_value as it
// was and is no error.
void KwExecFormatEnum(KwExecContext& ctxt, const KwEnumTypeInfo& type, int32_t value,
                      KwExecValue& r_value);
// Consumes the exec value. The first accepted row whose name equals its text, case and form
// ignored, gives the value; no such row adds error 855 at the context's position.
void KwExecParseEnum(KwExecContext& ctxt, const KwEnumTypeInfo& type, KwExecValue& x_value,
                     int32_t& r_value);
// The same for a lent value; false, the status error, when it names no row or does not convert.
bool KwExecParseEnumValue(KwExecContext& ctxt, const KwEnumTypeInfo& type, KwValueRef value,
                          int32_t& r_value);
