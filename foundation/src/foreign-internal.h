// The foreign value record and the foreign module's internal entry points.
#pragma once

#include "foundation-foreign.h"
#include "typeinfo-internal.h"

struct KwForeignValueRecord : __KwForeignValue {
    KwTypeInfoRef type; // as the creator named it (a named type stays named)
};

// Contents start at a boundary that suits every native scalar.
constexpr size_t kKwForeignContentsOffset = (sizeof(KwForeignValueRecord) + 15) & ~size_t(15);

// Throws an error whose reason is a literal, through one of the error module's reason throwers.
bool KwErrorThrowWithCReason(bool (*thrower)(KwStringRef reason), const char* reason);

// Fails with the export error of the type and the reason.
bool KwForeignThrowExportError(KwTypeInfoRef type, const char* reason);

bool KwForeignBuiltinTypesCreate();
void KwForeignBuiltinTypesRelease();
