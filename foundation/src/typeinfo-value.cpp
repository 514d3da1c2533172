// How type infos behave as values: destruction, hash, equality and description by described kind.
#include "foundation-memory.h"
#include "foundation-name.h"
#include "foundation-string-edit.h"
#include "foundation-string.h"
#include "typeinfo-internal.h"

// Gives type infos their behaviour as values: how they are destroyed, hashed, compared and
// described. KwTypeInfoRegisterKind hands these callbacks to the value dispatch table, and
// KwTypeInfoCreateOfKind calls it before it makes a record. Hash and equality serve interning and
// must change together, since types that compare equal have to hash alike. Both treat referenced
// types as pointers and names as caseless. Destruction gives back the references a record took
// when it was filled.
static void DestroyRecordFields(KwRecordTypeFieldInfo* fields, uindex_t count) {
    for (uindex_t i = 0; i < count; i++) {
        KwValueRelease(fields[i].name);
        KwValueRelease(fields[i].type);
    }
    KwMemoryDeleteArray(fields);
}

static void DestroyHandlerParameters(KwHandlerTypeFieldInfo* parameters, uindex_t count) {
    for (uindex_t i = 0; i < count; i++)
        KwValueRelease(parameters[i].type);
    KwMemoryDeleteArray(parameters);
}

// Only the part that belongs to the record's kind is touched. Builtin kinds hold no references and
// fall to the default; a new kind that holds some needs its own case here.
static void TypeInfoDestroy(KwValueRef value) {
    KwTypeInfoRecord* self = KwTypeInfoRecordOf(static_cast<KwTypeInfoRef>(value));
    switch (KwTypeInfoKindOf(self)) {
    case kKwTypeInfoKindCustom:
        KwValueRelease(self->custom.base);
        break;
    case kKwTypeInfoKindRecord:
        DestroyRecordFields(self->record.fields, self->record.field_count);
        KwValueRelease(self->record.base);
        break;
    case kKwTypeInfoKindHandler:
        DestroyHandlerParameters(self->handler.parameters, self->handler.parameter_count);
        KwValueRelease(self->handler.return_type);
        KwTypeInfoDestroyHandlerLayouts(self);
        break;
    case kKwTypeInfoKindError:
        KwValueRelease(self->error.domain);
        KwValueRelease(self->error.message);
        break;
    case kKwTypeInfoKindForeign:
        KwForeignTypeInfoDestroy(self);
        break;
    case kKwTypeInfoKindOptional:
        KwValueRelease(self->optional.base);
        break;
    case kKwTypeInfoKindAlias:
        KwValueRelease(self->alias.name);
        KwValueRelease(self->alias.target);
        break;
    case kKwTypeInfoKindNamed:
        KwValueRelease(self->named.name);
        KwValueRelease(self->named.bound);
        break;
    default:
        break;
    }
}

// The streaming hash over 32-bit words; a pointer is folded to one word.
namespace {
struct WordHash {
    hash_t value = 0;
    // The running value seeds the next step, so the order of the words counts: the same fields in
    // another order hash differently.
    void add(uint32_t word) { value = KwHashBytesStream(value, &word, sizeof word); }
    void add(const void* pointer) {
        uint64_t bits = reinterpret_cast<uintptr_t>(pointer);
        // Both halves of a 64-bit pointer take part: 0x00007F0012345678 becomes 0x12345678 ^
        // 0x00007F00 = 0x12342978.
        add(uint32_t(bits ^ (bits >> 32)));
    }
    // Names compare caselessly, so they hash by the key that caselessly equal names share.
    void addName(KwNameRef name) {
        add(reinterpret_cast<const void*>(KwNameGetCaselessSearchKey(name)));
    }
};
} // namespace

static hash_t TypeInfoHash(KwValueRef value) {
    KwTypeInfoRecord* self = KwTypeInfoRecordOf(static_cast<KwTypeInfoRef>(value));
    uint32_t kind = KwTypeInfoKindOf(self);
    WordHash hash;
    hash.add(kind);
    switch (kind) {
    // These kinds have no structural equality, so the address is the whole hash and the words
    // added so far are dropped.
    case kKwTypeInfoKindCustom:
    case kKwTypeInfoKindForeign:
        return KwHashPointer(self);
    case kKwTypeInfoKindRecord:
        hash.add(self->record.base);
        hash.add(self->record.field_count);
        for (uindex_t i = 0; i < self->record.field_count; i++) {
            hash.addName(self->record.fields[i].name);
            hash.add(self->record.fields[i].type);
        }
        break;
    // The foreign-handler flag is left out, though HandlerTypesAreEqual compares it. Two handlers
    // that differ only there share a hash but stay unequal, which costs a collision and nothing
    // more.
    case kKwTypeInfoKindHandler:
        hash.add(self->handler.parameter_count);
        hash.add(self->handler.return_type);
        for (uindex_t i = 0; i < self->handler.parameter_count; i++) {
            hash.add(self->handler.parameters[i].type);
            hash.add(uint32_t(self->handler.parameters[i].mode));
        }
        break;
    case kKwTypeInfoKindOptional:
        hash.add(self->optional.base);
        break;
    // The bound type is not hashed and not compared, so binding a name leaves its hash as it was.
    case kKwTypeInfoKindNamed:
        hash.addName(self->named.name);
        break;
    case kKwTypeInfoKindAlias:
        if (self->alias.name == kKwEmptyName) // empty-named aliases stay distinct
            return KwHashPointer(self);
        hash.addName(self->alias.name);
        hash.add(self->alias.target);
        break;
    case kKwTypeInfoKindError:
        hash.add(self->error.domain);
        hash.add(self->error.message);
        break;
    default:
        break;
    }
    return hash.value;
}

static bool RecordTypesAreEqual(const KwTypeInfoRecord* left, const KwTypeInfoRecord* right) {
    // The equal field count also keeps the loop below within both arrays. Base and field types are
    // compared by pointer, without descending into them.
    if (left->record.base != right->record.base ||
        left->record.field_count != right->record.field_count)
        return false;
    // Fields are matched by position: records with the same fields in another order are different
    // types, while Size and size of one type match.
    for (uindex_t i = 0; i < left->record.field_count; i++)
        if (!KwNameIsEqualTo(left->record.fields[i].name, right->record.fields[i].name) ||
            left->record.fields[i].type != right->record.fields[i].type)
            return false;
    return true;
}

static bool HandlerTypesAreEqual(const KwTypeInfoRecord* left, const KwTypeInfoRecord* right) {
    // Only this one bit of the flags is compared; a difference in the others does not separate two
    // handlers.
    if ((left->flags & kKwTypeInfoFlagForeignHandler) !=
            (right->flags & kKwTypeInfoFlagForeignHandler) ||
        left->handler.parameter_count != right->handler.parameter_count ||
        left->handler.return_type != right->handler.return_type)
        return false;
    for (uindex_t i = 0; i < left->handler.parameter_count; i++)
        if (left->handler.parameters[i].type != right->handler.parameters[i].type ||
            left->handler.parameters[i].mode != right->handler.parameters[i].mode)
            return false;
    return true;
}

// Some kinds answer false even when both sides are the same object, so identity has to be settled
// before this is called.
static bool TypeInfoEqual(KwValueRef left_value, KwValueRef right_value) {
    KwTypeInfoRecord* left = KwTypeInfoRecordOf(static_cast<KwTypeInfoRef>(left_value));
    KwTypeInfoRecord* right = KwTypeInfoRecordOf(static_cast<KwTypeInfoRef>(right_value));
    uint32_t kind = KwTypeInfoKindOf(left);
    // The kind decides which part of a record is valid, so it must match before any part is read.
    if (kind != KwTypeInfoKindOf(right))
        return false;
    switch (kind) {
    case kKwTypeInfoKindCustom:
    case kKwTypeInfoKindForeign:
        return false; // identity only
    case kKwTypeInfoKindRecord:
        return RecordTypesAreEqual(left, right);
    case kKwTypeInfoKindHandler:
        return HandlerTypesAreEqual(left, right);
    // Domain and message are compared by pointer, as they are hashed; two separate message objects
    // with the same text make two error types.
    case kKwTypeInfoKindError:
        return left->error.domain == right->error.domain &&
               left->error.message == right->error.message;
    case kKwTypeInfoKindOptional:
        return left->optional.base == right->optional.base;
    case kKwTypeInfoKindAlias:
        return KwNameIsEqualTo(left->alias.name, right->alias.name) &&
               left->alias.target == right->alias.target;
    // Two named types with an empty name are never equal here, although they share a hash.
    // Otherwise the name alone decides, whatever each is bound to.
    case kKwTypeInfoKindNamed:
        return left->named.name != kKwEmptyName && right->named.name != kKwEmptyName &&
               KwNameIsEqualTo(left->named.name, right->named.name);
    // These kinds carry nothing beyond the kind itself, so the same kind is the same type.
    default:
        return true; // builtin kinds and any
    }
}

// An optional type describes its base with "optional " in front.
static bool TypeInfoDescribe(KwValueRef value, KwStringRef& r_description) {
    KwTypeInfoRef type = static_cast<KwTypeInfoRef>(value);
    bool optional = KwTypeInfoIsOptional(type);
    if (optional)
        type = KwTypeInfoRecordOf(type)->optional.base;
    const char* prefix = optional ? "optional " : "";
    // One optional layer is taken off before this test, so an optional of a type named a.b reads
    // "<type: optional a.b>". Any type that is not itself named shows its address, and for an
    // optional that is the address of the base.
    if (KwTypeInfoIsNamed(type))
        return KwStringFormat(r_description, "<type: %s%@>", prefix,
                              KwNameGetString(KwTypeInfoRecordOf(type)->named.name));
    return KwStringFormat(r_description, "<type: %sunnamed[%p]>", prefix, static_cast<void*>(type));
}

void KwTypeInfoRegisterKind() {
    static bool s_registered = false; // the dispatch table outlives every module, so once suffices
    if (s_registered)
        return;
    s_registered = true;
    KwValueRegisterKind(kKwValueTypeCodeTypeInfo, {TypeInfoDestroy, nullptr, TypeInfoEqual,
                                                   TypeInfoHash, TypeInfoDescribe, nullptr});
    KwValueSetCustomCallbacksFetcher(KwCustomTypeInfoGetCallbacks);
}
