// Type infos in pickles: aliases, named and optional types, the builtin types and handler types.
#include "foundation-memory.h"
#include "foundation-name.h"
#include "foundation-stream.h"
#include "foundation-typeinfo.h"
#include "foundation-value.h"
#include "pickle-internal.h"

// Record (29) and error (31) type infos carry nothing on the wire, so a reader could not rebuild
// them: both directions refuse them, as they refuse type infos that have no tag at all.

static KwTypeInfoRef BuiltinForTag(uint8_t tag) {
    // Serves both directions: readers map a tag to its constant, and KwPickleWriteTypeInfo tries
    // tag after tag until the constant matches. A builtin added here also needs a tag between the
    // Any and ProperList tags, or it could be read but not written. The result carries no new
    // reference.
    switch (tag) {
    case kKwPickleValueTagAnyTypeInfo:
        return kKwAnyTypeInfo;
    case kKwPickleValueTagNullTypeInfo:
        return kKwNullTypeInfo;
    case kKwPickleValueTagBooleanTypeInfo:
        return kKwBooleanTypeInfo;
    case kKwPickleValueTagNumberTypeInfo:
        return kKwNumberTypeInfo;
    case kKwPickleValueTagNameTypeInfo:
        return kKwNameTypeInfo;
    case kKwPickleValueTagStringTypeInfo:
        return kKwStringTypeInfo;
    case kKwPickleValueTagDataTypeInfo:
        return kKwDataTypeInfo;
    case kKwPickleValueTagArrayTypeInfo:
        return kKwArrayTypeInfo;
    case kKwPickleValueTagProperListTypeInfo:
        return kKwProperListTypeInfo;
    default:
        return nullptr;
    }
}

// The name comes first, then the target as a complete tagged type info, which may itself be an
// alias. The references read here are released again, so r_type is the only one passed on.
static bool ReadAlias(KwStreamRef stream, KwTypeInfoRef& r_type) {
    KwNameRef name;
    if (!KwPickleReadName(stream, name))
        return false;
    KwTypeInfoRef target;
    bool created = KwPickleReadTaggedTypeInfo(stream, target);
    // The target holds a reference only if its read succeeded, so it is released inside the
    // branch, while the name is released on both paths.
    if (created) {
        created = KwAliasTypeInfoCreate(name, target, r_type);
        KwValueRelease(target);
    }
    KwValueRelease(name);
    return created;
}

static bool ReadNamed(KwStreamRef stream, KwTypeInfoRef& r_type) {
    KwNameRef name;
    if (!KwPickleReadName(stream, name))
        return false;
    bool created = KwNamedTypeInfoCreate(name, r_type);
    KwValueRelease(name);
    return created;
}

// The optional tag has been consumed by now; the base follows with a tag of its own.
static bool ReadOptional(KwStreamRef stream, KwTypeInfoRef& r_type) {
    KwTypeInfoRef base;
    if (!KwPickleReadTaggedTypeInfo(stream, base))
        return false;
    bool created = KwOptionalTypeInfoCreate(base, r_type);
    KwValueRelease(base);
    return created;
}

// r_read counts the parameters whose type was read, which tells ReadHandler what to release. If
// the second of three types fails, r_read stays at 1 and only parameters[0].type is released.
static bool ReadParameters(KwStreamRef stream, KwHandlerTypeFieldInfo* parameters, uint32_t count,
                           uint32_t& r_read) {
    for (r_read = 0; r_read < count; r_read++) {
        uint8_t mode;
        // The mode is checked before the cast, so no value past InOut gets into the enum.
        if (!KwStreamReadUInt8(stream, mode) || mode > kKwHandlerTypeFieldModeInOut)
            return false;
        parameters[r_read].mode = KwHandlerTypeFieldMode(mode);
        if (!KwPickleReadTaggedTypeInfo(stream, parameters[r_read].type))
            return false;
    }
    return true;
}

static bool ReadHandler(KwStreamRef stream, KwTypeInfoRef& r_type) {
    uint32_t count;
    void* block;
    if (!KwPickleReadCount(stream, 2, count) || // a mode byte and a tag at least
        !KwPickleAllocateElements(count, sizeof(KwHandlerTypeFieldInfo), block))
        return false;
    auto* parameters = static_cast<KwHandlerTypeFieldInfo*>(block);
    uint32_t read;
    // Starts null because the release below also runs when the parameters fail and no return type
    // has been read.
    KwTypeInfoRef return_type = nullptr;
    // ReadParameters must come first: it sets read, which the cleanup loop needs, and the return
    // type follows the parameters on the wire.
    bool created = ReadParameters(stream, parameters, count, read) &&
                   KwPickleReadTaggedTypeInfo(stream, return_type) &&
                   KwHandlerTypeInfoCreate(parameters, index_t(count), return_type, r_type);
    KwValueRelease(return_type);
    // The cleanup runs on success too, as the references and the block read here stay this
    // function's to free.
    for (uint32_t i = 0; i < read; i++)
        KwValueRelease(parameters[i].type);
    KwMemoryDelete(parameters);
    return created;
}

// Takes a tag that has already been read, so that KwPickleReadValue can dispatch on the same byte.
// On success the caller owns a reference in r_type.
bool KwPickleReadTypeInfo(KwStreamRef stream, uint8_t tag, KwTypeInfoRef& r_type) {
    switch (tag) {
    case kKwPickleValueTagAliasTypeInfo:
        return ReadAlias(stream, r_type);
    case kKwPickleValueTagNamedTypeInfo:
        return ReadNamed(stream, r_type);
    case kKwPickleValueTagOptionalTypeInfo:
        return ReadOptional(stream, r_type);
    case kKwPickleValueTagHandlerTypeInfo:
        return ReadHandler(stream, r_type);
    default:
        if (KwTypeInfoRef builtin = BuiltinForTag(tag)) {
            // Retained so that callers can release a builtin just like a type info created here.
            r_type = KwValueRetain(builtin);
            return true;
        }
        return false;
    }
}

bool KwPickleReadTaggedTypeInfo(KwStreamRef stream, KwTypeInfoRef& r_type) {
    uint8_t tag;
    return KwStreamReadUInt8(stream, tag) && KwPickleReadTypeInfo(stream, tag, r_type);
}

static bool WriteTag(KwStreamRef stream, KwPickleValueTag tag) {
    return KwStreamWriteUInt8(stream, tag);
}

// Follows the order of ReadHandler. A handler with two parameters goes out as tag, 2, mode, type,
// mode, type, return type.
static bool WriteHandler(KwStreamRef stream, KwTypeInfoRef type) {
    uindex_t count = KwHandlerTypeInfoGetParameterCount(type);
    if (!WriteTag(stream, kKwPickleValueTagHandlerTypeInfo) || !KwPickleWriteUInt(stream, count))
        return false;
    for (uindex_t i = 0; i < count; i++)
        if (!KwStreamWriteUInt8(stream, uint8_t(KwHandlerTypeInfoGetParameterMode(type, i))) ||
            !KwPickleWriteTypeInfo(stream, KwHandlerTypeInfoGetParameterType(type, i)))
            return false;
    return KwPickleWriteTypeInfo(stream, KwHandlerTypeInfoGetReturnType(type));
}

// Recurses through aliases, optionals and handlers, so a refusal can come late. For an optional
// record type the optional tag is already in the stream when the base returns false.
bool KwPickleWriteTypeInfo(KwStreamRef stream, KwTypeInfoRef type) {
    if (KwTypeInfoIsAlias(type))
        return WriteTag(stream, kKwPickleValueTagAliasTypeInfo) &&
               KwPickleWriteString(stream, KwNameGetString(KwAliasTypeInfoGetName(type))) &&
               KwPickleWriteTypeInfo(stream, KwAliasTypeInfoGetTarget(type));
    if (KwTypeInfoIsNamed(type))
        return WriteTag(stream, kKwPickleValueTagNamedTypeInfo) &&
               KwPickleWriteString(stream, KwNameGetString(KwNamedTypeInfoGetName(type)));
    if (KwTypeInfoIsOptional(type))
        return WriteTag(stream, kKwPickleValueTagOptionalTypeInfo) &&
               KwPickleWriteTypeInfo(stream, KwOptionalTypeInfoGetBaseTypeInfo(type));
    if (KwTypeInfoIsHandler(type))
        return WriteHandler(stream, type);
    // Finds the builtin by pointer identity. Tags in the range without a builtin give null, which
    // matches no actual type info.
    for (uint8_t tag = kKwPickleValueTagAnyTypeInfo; tag <= kKwPickleValueTagProperListTypeInfo; tag++)
        if (BuiltinForTag(tag) == type)
            return WriteTag(stream, KwPickleValueTag(tag));
    return false; // records, errors and untagged type infos
}
