// The object table's rows of custom property sets: the current set, the set list, keys, arrays.
#include "exec/exec-context.h"
#include "objects/object-properties.h"
#include "objects/object.h"

namespace {
// Keys and arrays each fill two rows with the same number, one plain and one keyed, so these
// numbers don't identify a row on their own.
enum : uint32_t {
    kPropertyCustomPropertySet = 362,
    kPropertyCustomPropertySets = 363,
    kPropertyCustomKeys = 648,
    kPropertyCustomProperties = 649,
};

// The set a row names: its index for a keyed row, else the empty name, which stands for the
// current set.
KwNameRef setOf(const void* target, bool keyed) {
    // The target may be read as a part index only for a keyed row, so the flag has to match the
    // row the accessor is registered in.
    return keyed ? static_cast<const KwObjectPartIndexRef*>(target)->index : kKwEmptyName;
}

void getSetName(KwExecContext&, const void* target, KwStringRef& r_value) {
    // The object lends its name, so the string is retained for the caller. Nothing here can fail,
    // which is why the context goes unused.
    r_value = KwValueRetain(KwNameGetString(KwObjectOfTarget(target).getCustomPropertySetName()));
}
void setSetName(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwNameRef name;
    bool done = KwNameCreate(value, name);
    if (done) {
        // The name is needed only during the call, as a set that is created retains its own
        // reference. It is released whether or not the call succeeds.
        done = KwObjectOfTarget(target).setCustomPropertySetName(name);
        KwValueRelease(name);
    }
    KwPropertyAccessorCheck(ctxt, done);
}
void getSetNames(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    KwPropertyAccessorCheck(ctxt, KwObjectOfTarget(target).copyCustomPropertySetNames(r_value));
}
void setSetNames(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwPropertyAccessorCheck(ctxt, KwObjectOfTarget(target).setCustomPropertySetNames(value));
}

// The flag is a template argument because a row stores a plain accessor: each value of keyed gives
// a function of its own, and the two share this body.
template <bool keyed> void getKeys(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    KwPropertyAccessorCheck(ctxt,
                            KwObjectOfTarget(target).copyCustomKeys(setOf(target, keyed), r_value));
}
template <bool keyed> void setKeys(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwPropertyAccessorCheck(ctxt,
                            KwObjectOfTarget(target).setCustomKeys(setOf(target, keyed), value));
}
template <bool keyed> void getArray(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    KwObject& object = KwObjectOfTarget(target);
    KwPropertyAccessorCheck(ctxt, object.copyCustomProperties(setOf(target, keyed), r_value));
}
// The value is passed on as it is, whatever its type; the object decides that anything but an
// array empties the set.
template <bool keyed> void setArray(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwObject& object = KwObjectOfTarget(target);
    KwPropertyAccessorCheck(ctxt, object.setCustomProperties(setOf(target, keyed), value));
}

// The set list is read and written as text, one name a line, which is what the set list
// operations take.
const KwPropertyInfo kCustomSetRows[] = {
    KwObjectPropertyRow(kPropertyCustomPropertySet, kKwPropertyTypeString, KwPropertyAccess(getSetName),
                        KwPropertyAccess(setSetName)),
    KwObjectPropertyRow(kPropertyCustomPropertySets, kKwPropertyTypeString, KwPropertyAccess(getSetNames),
                        KwPropertyAccess(setSetNames)),
    KwObjectPropertyRow(kPropertyCustomKeys, kKwPropertyTypeString, KwPropertyAccess(getKeys<false>),
                        KwPropertyAccess(setKeys<false>)),
    KwObjectPropertyRow(kPropertyCustomKeys, kKwPropertyTypeString, KwPropertyAccess(getKeys<true>),
                        KwPropertyAccess(setKeys<true>), nullptr, true),
    KwObjectPropertyRow(kPropertyCustomProperties, kKwPropertyTypeAny, KwPropertyAccess(getArray<false>),
                        KwPropertyAccess(setArray<false>)),
    KwObjectPropertyRow(kPropertyCustomProperties, kKwPropertyTypeAny, KwPropertyAccess(getArray<true>),
                        KwPropertyAccess(setArray<true>), nullptr, true),
};
} // namespace

// Points to the identity table and adds the rows above. The count is worked out from the array, so
// a new row needs no change here.
const KwObjectPropertyTable kKwObjectPropertyTable = {
    &kKwObjectIdentityPropertyTable, uint32_t(sizeof kCustomSetRows / sizeof kCustomSetRows[0]),
    kCustomSetRows};
