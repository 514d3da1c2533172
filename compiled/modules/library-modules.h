// The standard-library modules of the compiled language: their images, the starts and stops of
// their native libraries, and what their native functions share.
//
// Every native function is exported with C linkage under the name its image binds, and reports
// failure by leaving an error pending; it then stores no out value and returns nothing. In
// parameters lend their values; an out parameter receives a new reference, and an in-out one
// drops its old reference when it takes a new one.
#pragma once

#include "compiled-images.h"
#include "foundation.h"

extern "C" {

extern const KwScriptModuleImage kKwForeignModuleImage;
extern const KwScriptModuleImage kKwListModuleImage;
extern const KwScriptModuleImage kKwLogicModuleImage;
extern const KwScriptModuleImage kKwArithmeticModuleImage;
extern const KwScriptModuleImage kKwBinaryModuleImage;
extern const KwScriptModuleImage kKwStringModuleImage;
extern const KwScriptModuleImage kKwTypeModuleImage;
extern const KwScriptModuleImage kKwArrayModuleImage;
extern const KwScriptModuleImage kKwByteModuleImage;
extern const KwScriptModuleImage kKwCharModuleImage;
extern const KwScriptModuleImage kKwCodeunitModuleImage;
extern const KwScriptModuleImage kKwBitwiseModuleImage;
extern const KwScriptModuleImage kKwDateModuleImage;
extern const KwScriptModuleImage kKwFileModuleImage;
extern const KwScriptModuleImage kKwMathModuleImage;
extern const KwScriptModuleImage kKwMathFoundationModuleImage;
extern const KwScriptModuleImage kKwSortModuleImage;
extern const KwScriptModuleImage kKwStreamModuleImage;
extern const KwScriptModuleImage kKwSystemModuleImage;
extern const KwScriptModuleImage kKwTypeConvertModuleImage;

// The foreign module's native string types and its error type; the math module's error type.
bool KwForeignModuleInitialize();
void KwForeignModuleFinalize();
bool KwMathModuleInitialize();
void KwMathModuleFinalize();
}

// What the native functions share.

// The generic error with the reason; always false.
inline bool KwLibraryThrow(const char* reason) { return KwErrorThrowGeneric(KwSTR(reason)); }

// An out or in-out slot takes the new reference, dropping what it held.
template <typename T, typename U> inline void KwLibraryAssign(T*& x_slot, U* value) {
    static_assert(sizeof(T) == sizeof(U), "a value reference of the same kind or the base");
    KwValueRelease(x_slot);
    x_slot = value;
}

// An immutable copy of a mutable value, taking the value over; null with the error pending.
template <typename T> inline T* KwLibraryFinish(T* value) {
    KwValueRef copy;
    if (KwValueCopyAndRelease(value, copy))
        return static_cast<T*>(copy);
    KwValueRelease(value);
    return nullptr;
}

// The language's chunk rules over a length: a range (Start to Finish) and a single index, as
// 0-based start and count; false, with "chunk index out of range" pending, outside the rules.
bool KwLibraryResolveRange(uindex_t length, int32_t first, int32_t last, uindex_t& r_start,
                           uindex_t& r_count);
inline bool KwLibraryResolveIndex(uindex_t length, int32_t index, uindex_t& r_start,
                                  uindex_t& r_count) {
    return KwLibraryResolveRange(length, index, index, r_start, r_count);
}
// The part of a unit sequence that an offset search covers, by the search indices' rules: after
// the index-th unit (0 up to the length), or before it (1 up to length + 1, and 0 for the whole
// sequence when whole_before_zero). False with "chunk index out of range" pending otherwise.
bool KwLibraryResolveSearchAfter(uindex_t length, int32_t index, uindex_t& r_start,
                                 uindex_t& r_count);
bool KwLibraryResolveSearchBefore(uindex_t length, int32_t index, bool whole_before_zero,
                                  uindex_t& r_start, uindex_t& r_count);

// The iterator slots of repeats (optional pointers, which travel as value references): the
// pointer the slot holds, null for nothing; and storing one (null stores nothing).
void* KwLibraryIteratorPointer(KwValueRef slot);
bool KwLibrarySetIteratorPointer(KwValueRef& x_slot, void* pointer);

// A number value, or null with the error pending.
KwNumberRef KwLibraryReal(double value);
KwNumberRef KwLibraryInteger(int32_t value);
