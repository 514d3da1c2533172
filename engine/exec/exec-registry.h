// The Files module's registry functions: reading, writing, deleting and listing registry entries
// by one path through the system interface (the Windows registry; every other host answers "not
// supported"). Secure mode's registry categories deny them with 682; a failure the system
// reports is the result's text with an empty or false answer, and a success empties the result.
#pragma once

#include "foundation.h"

class KwExecContext;

void KwFilesEvalQueryRegistry(KwExecContext& ctxt, KwStringRef key, KwValueRef& r_value);
void KwFilesEvalQueryRegistryWithType(KwExecContext& ctxt, KwStringRef key, KwStringRef& r_type,
                                      KwValueRef& r_value);
// The type names the value's form: "none" stores no value, the string types (string, expandsz,
// link, multisz) text, every other type (and binary) bytes; no or an unknown name is string.
void KwFilesEvalSetRegistry(KwExecContext& ctxt, KwStringRef key, KwValueRef value,
                            bool& r_done);
void KwFilesEvalSetRegistryWithType(KwExecContext& ctxt, KwStringRef key, KwValueRef value,
                                    KwStringRef type, bool& r_done);
void KwFilesEvalDeleteRegistry(KwExecContext& ctxt, KwStringRef key, bool& r_done);
// The sub-keys of the key, one a line.
void KwFilesEvalListRegistry(KwExecContext& ctxt, KwStringRef key, KwStringRef& r_list);
