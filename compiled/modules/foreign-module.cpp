// The foreign module: the names of the native scalar types, and the three zero-terminated string
// types whose values are buffers of native, UTF-16 or UTF-8 text.
#include "library-modules.h"

#include <cstring>
#include <initializer_list>

namespace {

KwTypeInfoRef s_native_cstring = nullptr;
KwTypeInfoRef s_wstring = nullptr;
KwTypeInfoRef s_utf8_string = nullptr;
KwTypeInfoRef s_null_in_zstring_error = nullptr;

// The contents of every string type: one pointer to a buffer of the foundation's allocator, ending
// in a zero unit, or null.
void*& BufferOf(void* contents) { return *static_cast<void**>(contents); }
void* BufferOf(const void* contents) { return *static_cast<void* const*>(contents); }

// The units of a buffer before its terminator.
template <typename Unit> size_t UnitsBefore(const void* buffer) {
    const Unit* units = static_cast<const Unit*>(buffer);
    size_t count = 0;
    while (units[count] != 0)
        count++;
    return count;
}

bool Initialize(void* contents) {
    BufferOf(contents) = nullptr;
    return true;
}

void Finalize(void* contents) {
    KwMemoryDeallocate(BufferOf(contents));
    BufferOf(contents) = nullptr;
}

bool Defined(void* contents) { return BufferOf(contents) != nullptr; }

bool Move(const void* source, void* target) {
    BufferOf(target) = BufferOf(source);
    return true;
}

template <typename Unit> bool Copy(const void* source, void* target) {
    const void* buffer = BufferOf(source);
    if (buffer == nullptr)
        return Initialize(target);
    void* copy;
    if (!KwMemoryAllocateCopy(buffer, (UnitsBefore<Unit>(buffer) + 1) * sizeof(Unit), copy))
        return false;
    BufferOf(target) = copy;
    return true;
}

// A null buffer equals only itself: the very same stored value.
template <typename Unit> bool Equal(const void* left, const void* right, bool& r_equal) {
    const void* left_buffer = BufferOf(left);
    const void* right_buffer = BufferOf(right);
    if (left == right || left_buffer == nullptr || right_buffer == nullptr) {
        r_equal = left == right;
        return true;
    }
    size_t length = UnitsBefore<Unit>(left_buffer);
    r_equal = length == UnitsBefore<Unit>(right_buffer) &&
              std::memcmp(left_buffer, right_buffer, length * sizeof(Unit)) == 0;
    return true;
}

template <typename Unit> bool Hash(const void* contents, hash_t& r_hash) {
    const void* buffer = BufferOf(contents);
    r_hash = buffer == nullptr ? 0 : KwHashBytes(buffer, UnitsBefore<Unit>(buffer) * sizeof(Unit));
    return true;
}

// Import and export by encoding: the string of a buffer, and a new buffer of a string.
struct Encoding {
    bool (*import)(const void* buffer, KwStringRef& r_string);
    bool (*export_)(KwStringRef string, void*& r_buffer);
};

bool ImportNative(const void* buffer, KwStringRef& r_string) {
    return KwStringCreateWithNativeChars(static_cast<const char_t*>(buffer),
                                         uindex_t(UnitsBefore<char>(buffer)), r_string);
}
bool ImportUTF16(const void* buffer, KwStringRef& r_string) {
    return KwStringCreateWithWString(static_cast<const unichar_t*>(buffer), r_string);
}
bool ImportUTF8(const void* buffer, KwStringRef& r_string) {
    return KwStringCreateWithBytes(static_cast<const uint8_t*>(buffer),
                                   uindex_t(UnitsBefore<char>(buffer)), kKwStringEncodingUTF8,
                                   false, r_string);
}

bool ExportNative(KwStringRef string, void*& r_buffer) {
    char_t* chars;
    uindex_t count;
    if (!KwStringConvertToNative(string, chars, count))
        return false;
    r_buffer = chars;
    return true;
}
bool ExportUTF16(KwStringRef string, void*& r_buffer) {
    unichar_t* units;
    if (!KwStringConvertToWString(string, units))
        return false;
    r_buffer = units;
    return true;
}
bool ExportUTF8(KwStringRef string, void*& r_buffer) {
    char* bytes;
    if (!KwStringConvertToUTF8String(string, bytes))
        return false;
    r_buffer = bytes;
    return true;
}

constexpr Encoding kNative = {ImportNative, ExportNative};
constexpr Encoding kUTF16 = {ImportUTF16, ExportUTF16};
constexpr Encoding kUTF8 = {ImportUTF8, ExportUTF8};

template <const Encoding& E> bool Import(void* contents, bool release, KwValueRef& r_value) {
    KwStringRef string;
    if (!E.import(BufferOf(contents), string))
        return false;
    if (release)
        Finalize(contents);
    r_value = string;
    return true;
}

template <const Encoding& E> bool Export(KwValueRef value, bool release, void* contents) {
    KwStringRef string;
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeString)
        string = static_cast<KwStringRef>(value);
    else if (KwValueGetTypeCode(value) == kKwValueTypeCodeName)
        string = KwNameGetString(static_cast<KwNameRef>(value));
    else
        return KwErrorCreateAndThrow(
            kKwForeignExportErrorTypeInfo, "type", static_cast<KwValueRef>(KwValueGetTypeInfo(value)),
            "reason", static_cast<KwValueRef>(KwSTR("not a string")), nullptr);
    uindex_t zero;
    if (KwStringFirstIndexOfChar(string, 0, 0, kKwStringOptionExact, zero))
        return KwErrorCreateAndThrow(s_null_in_zstring_error, nullptr);
    void* buffer;
    if (!E.export_(string, buffer))
        return false;
    BufferOf(contents) = buffer;
    if (release)
        KwValueRelease(value);
    return true;
}

constexpr uint32_t kPointerLayout[] = {kKwForeignPrimitiveTypePointer};

template <typename Unit, const Encoding& E> KwForeignTypeDescriptor Descriptor() {
    return {sizeof(void*), kKwNullTypeInfo, kKwStringTypeInfo, kPointerLayout, 1,
            Initialize,    Finalize,        Defined,           Move,           Copy<Unit>,
            Equal<Unit>,   Hash<Unit>,      Import<E>,         Export<E>,      nullptr};
}

bool CreateStringType(const char* name, const KwForeignTypeDescriptor& descriptor,
                      KwTypeInfoRef& r_type) {
    return KwNamedForeignTypeInfoCreate(KwNAME(name), &descriptor, r_type);
}

constexpr KwScriptImageType kTypes[] = {
    {"Pointer", "foreign KwForeignPointerTypeInfo"},
    {"UInt32", "foreign KwForeignUIntTypeInfo"},
    {"Int32", "foreign KwForeignIntTypeInfo"},
    {"UIntSize", "foreign KwForeignSizeTypeInfo"},
    {"IntSize", "foreign KwForeignSSizeTypeInfo"},
    {"Float32", "foreign KwForeignFloatTypeInfo"},
    {"Float64", "foreign KwForeignDoubleTypeInfo"},
    {"CBool", "foreign KwForeignBoolTypeInfo"},
    {"CInt", "Int32"},
    {"OVInt", "Int32"},
    {"OVIndex", "Int32"},
    {"CUInt", "UInt32"},
    {"OVUInt", "UInt32"},
    {"OVUIndex", "UInt32"},
    {"CFloat", "Float32"},
    {"CDouble", "Float64"},
    {"ZStringNative", "foreign KwNativeCStringTypeInfo"},
    {"ZStringUTF16", "foreign KwWStringTypeInfo"},
    {"ZStringUTF8", "foreign KwUTF8StringTypeInfo"},
};

} // namespace

extern "C" {

const KwScriptModuleImage kKwForeignModuleImage = {"com.orvane.foreign", kTypes, {}, {}, {}};

KwTypeInfoRef KwNativeCStringTypeInfo() { return s_native_cstring; }
KwTypeInfoRef KwWStringTypeInfo() { return s_wstring; }
KwTypeInfoRef KwUTF8StringTypeInfo() { return s_utf8_string; }

bool KwForeignModuleInitialize() {
    return CreateStringType("com.orvane.foreign.NativeCString", Descriptor<char, kNative>(),
                            s_native_cstring) &&
           CreateStringType("com.orvane.foreign.WString", Descriptor<unichar_t, kUTF16>(),
                            s_wstring) &&
           CreateStringType("com.orvane.foreign.UTF8String", Descriptor<char, kUTF8>(),
                            s_utf8_string) &&
           KwNamedErrorTypeInfoCreate(
               KwNAME("com.orvane.foreign.NullInZStringError"), KwNAME("foreign"),
               KwSTR("cannot export char U+0000 in nul-terminated string buffer"),
               s_null_in_zstring_error);
}

void KwForeignModuleFinalize() {
    for (KwTypeInfoRef* type : {&s_native_cstring, &s_wstring, &s_utf8_string,
                                &s_null_in_zstring_error}) {
        KwValueRelease(*type);
        *type = nullptr;
    }
}
}
