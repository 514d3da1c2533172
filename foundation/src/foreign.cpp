// Foreign values: native contents of a foreign type, their value behaviour and the foreign module.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-name.h"
#include "foundation-string.h"
#include "foreign-internal.h"

#include <cstdio>

KwTypeInfoRef kKwForeignImportErrorTypeInfo = nullptr;
KwTypeInfoRef kKwForeignExportErrorTypeInfo = nullptr;

static KwForeignValueRecord* RecordOf(KwValueRef value) {
    return static_cast<KwForeignValueRecord*>(value);
}

static void* ContentsOf(KwValueRef value) {
    return reinterpret_cast<char*>(value) + kKwForeignContentsOffset;
}

static const KwForeignTypeDescriptor* DescriptorOf(KwValueRef value) {
    return KwForeignTypeInfoGetDescriptor(RecordOf(value)->type);
}

bool KwErrorThrowWithCReason(bool (*thrower)(KwStringRef reason), const char* reason) {
    KwStringRef string;
    if (!KwStringCreateWithCString(reason, string))
        return false;
    thrower(string);
    KwValueRelease(string);
    return false;
}

bool KwForeignThrowExportError(KwTypeInfoRef type, const char* reason) {
    KwStringRef string;
    if (!KwStringCreateWithCString(reason, string))
        return false;
    KwErrorCreateAndThrow(kKwForeignExportErrorTypeInfo, "type", static_cast<KwValueRef>(type),
                          "reason", static_cast<KwValueRef>(string), nullptr);
    KwValueRelease(string);
    return false;
}

static void ForeignValueDestroy(KwValueRef value) {
    if (const KwForeignTypeDescriptor* descriptor = DescriptorOf(value))
        descriptor->finalize(ContentsOf(value));
    KwValueRelease(RecordOf(value)->type);
}

static bool ForeignValueEqual(KwValueRef left, KwValueRef right) {
    // Contents of different types may differ in size: only values of one type compare.
    if (RecordOf(left)->type != RecordOf(right)->type)
        return false;
    bool equal = false;
    return DescriptorOf(left)->equal(ContentsOf(left), ContentsOf(right), equal) && equal;
}

static hash_t ForeignValueHash(KwValueRef value) {
    hash_t hash;
    return DescriptorOf(value)->hash(ContentsOf(value), hash) ? hash : 0;
}

static bool ForeignValueDescribe(KwValueRef value, KwStringRef& r_description) {
    if (auto describe = DescriptorOf(value)->describe)
        return describe(ContentsOf(value), r_description);
    char text[64];
    std::snprintf(text, sizeof text, "<foreign: %p>", static_cast<void*>(value));
    return KwStringCreateWithCString(text, r_description);
}

static KwTypeInfoRef ForeignValueTypeInfo(KwValueRef value) {
    return RecordOf(value)->type;
}

// A record of the type's size whose contents the fill operation sets; freed without finalising
// when the fill fails, since the contents were never made.
template <typename Fill>
static bool CreateFilled(KwTypeInfoRef type, Fill fill, KwForeignValueRef& r_value) {
    const KwForeignTypeDescriptor* descriptor = KwForeignTypeInfoGetDescriptor(type);
    if (descriptor == nullptr)
        return KwErrorThrowWithCReason(KwErrorThrowGeneric, "not a foreign type");
    KwValueRef value;
    if (!KwValueCreateOfKind(kKwValueTypeCodeForeignValue, kKwForeignContentsOffset + descriptor->size, value))
        return false;
    if (!fill(*descriptor, ContentsOf(value))) {
        KwMemoryDelete(value);
        return false;
    }
    RecordOf(value)->type = KwValueRetain(type);
    r_value = static_cast<KwForeignValueRef>(value);
    return true;
}

extern "C" bool KwForeignValueCreate(KwTypeInfoRef type, const void* contents, KwForeignValueRef& r_value) {
    return CreateFilled(
        type,
        [contents](const KwForeignTypeDescriptor& descriptor, void* target) {
            return descriptor.copy(contents, target);
        },
        r_value);
}

extern "C" bool KwForeignValueCreateAndRelease(KwTypeInfoRef type, void* contents, KwForeignValueRef& r_value) {
    return CreateFilled(
        type,
        [contents](const KwForeignTypeDescriptor& descriptor, void* target) {
            return descriptor.move(contents, target);
        },
        r_value);
}

extern "C" bool KwForeignValueExport(KwTypeInfoRef type, KwValueRef value, KwForeignValueRef& r_value) {
    return CreateFilled(
        type,
        [type, value](const KwForeignTypeDescriptor& descriptor, void* target) {
            if (descriptor.doexport == nullptr)
                return KwForeignThrowExportError(type, "not supported");
            return descriptor.doexport(value, false, target);
        },
        r_value);
}

extern "C" void* KwForeignValueGetContentsPtr(KwForeignValueRef value) {
    return ContentsOf(value);
}

static bool CreateErrorType(const char* name, const char* message, KwTypeInfoRef& r_type) {
    KwStringRef message_string;
    if (!KwStringCreateWithCString(message, message_string))
        return false;
    bool created = KwNamedErrorTypeInfoCreate(KwNAME(name), KwNAME("runtime"), message_string, r_type);
    KwValueRelease(message_string);
    return created;
}

bool KwForeignInitialize() {
    KwValueRegisterKind(kKwValueTypeCodeForeignValue,
                        {ForeignValueDestroy, nullptr, ForeignValueEqual, ForeignValueHash,
                         ForeignValueDescribe, ForeignValueTypeInfo});
    return KwForeignBuiltinTypesCreate() &&
           CreateErrorType("orvane.lang.ForeignTypeImportError",
                           "error importing foreign '%{type}' value: %{reason}", kKwForeignImportErrorTypeInfo) &&
           CreateErrorType("orvane.lang.ForeignTypeExportError",
                           "error exporting foreign '%{type}' value: %{reason}", kKwForeignExportErrorTypeInfo);
}

void KwForeignFinalize() {
    KwValueRelease(kKwForeignExportErrorTypeInfo);
    kKwForeignExportErrorTypeInfo = nullptr;
    KwValueRelease(kKwForeignImportErrorTypeInfo);
    kKwForeignImportErrorTypeInfo = nullptr;
    KwForeignBuiltinTypesRelease();
}
