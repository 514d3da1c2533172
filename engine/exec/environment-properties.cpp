// The rows of the engine-wide settings' global properties and their accessors.
#include "exec/environment-properties.h"

#include "base/engine-fiber.h"
#include "base/engine-settings.h"
#include "base/script-run-globals.h"
#include "base/secure-mode.h"
#include "exec/exec-context.h"
#include "exec/exec-type-records.h"
#include "exec/global-properties.h"
#include "system/system-interface.h"

namespace {

// Serves the engine-wide settings from a constant table whose rows tie a property id to a type and
// to the accessors that read and write it. KwEnvironmentPropertyInfoLookup searches the table, and
// the row it returns names the accessors to use. Most accessors work straight on globals, so they
// ignore the context and the object pointer. Secure mode and the security permissions are two
// views of one mask, Kwsecuremode, in which a set bit means a denied category; the setters here
// only add bits to it. The stack limit takes two rows, one for the set value and one for the
// effective value.
enum : uint32_t {
    kPropertyRecursionLimit = 50,
    kPropertyAllowInterrupts = 135,
    kPropertyExplicitVariables = 136,
    kPropertyPreserveVariables = 137,
    kPropertySecureMode = 145,
    kPropertyScriptExecutionErrors = 207,
    kPropertyScriptParsingErrors = 208,
    kPropertyAddress = 212,
    kPropertySecurityPermissions = 618,
    kPropertySecurityCategories = 619,
    kPropertyStackLimit = 620,
};

// Reads back the value last set, which can differ from the limit in effect; that one comes from
// getEffectiveStackLimit.
void getStackLimit(KwExecContext&, const void*, uint32_t& r_value) {
    r_value = Kwstacklimit;
}
void getEffectiveStackLimit(KwExecContext&, const void*, uint32_t& r_value) {
    r_value = Kweffectivestacklimit;
}
void setStackLimit(KwExecContext&, const void*, uint32_t value) {
    Kwstacklimit = value; // the next fiber takes it
}

void getRecursionLimit(KwExecContext&, const void*, uint32_t& r_value) {
    r_value = Kwrecursionlimit;
}
// Goes through KwRecursionLimitSet, whereas the getter reads the global directly; keep the call
// when changing this.
void setRecursionLimit(KwExecContext&, const void*, uint32_t value) {
    KwRecursionLimitSet(value);
}

// Secure mode only tightens: whatever value is set, every category is denied from then on.
void getSecureMode(KwExecContext&, const void*, bool& r_value) {
    // True only when every category bit is set. A mask with some categories denied and others
    // allowed still reads as false.
    r_value = (Kwsecuremode & kKwSecureModeAll) == kKwSecureModeAll;
}
void setSecureMode(KwExecContext&, const void*, bool) {
    Kwsecuremode |= kKwSecureModeAll;
}
void getSecurityCategories(KwExecContext&, const void*, uint32_t& r_value) {
    // The full set of categories, whatever is denied at the moment; the permissions getter tells
    // which of them remain.
    r_value = kKwSecureModeAll;
}
void getSecurityPermissions(KwExecContext&, const void*, uint32_t& r_value) {
    // The mask holds denials, so it is inverted to give what is allowed, then cut to the known
    // categories, since the inversion also sets the bits outside them.
    r_value = ~Kwsecuremode & kKwSecureModeAll;
}
// A category left out of the value is denied; one named in it is not given back.
void setSecurityPermissions(KwExecContext&, const void*, uint32_t value) {
    // With a mask of three categories, 111 in binary, a value of 101 gives 010, so just the middle
    // category becomes denied. A later value of 111 gives 000 and changes nothing.
    Kwsecuremode |= ~value & kKwSecureModeAll;
}

void getAddress(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    // The null test comes first so that a missing system interface counts as a failed read and is
    // not called through.
    KwPropertyAccessorCheck(ctxt,
                            Kwsysteminterface != nullptr && Kwsysteminterface->getAddress(r_value));
}

// Kept for scripts that read them; the errors are reported as they happen instead.
void getEmptyText(KwExecContext&, const void*, KwStringRef& r_value) {
    // Retained because the caller receives a reference of its own, as with any other string
    // getter.
    r_value = KwValueRetain(kKwEmptyString);
}

// A row for a property with no separate effective value. Leaving out the setter gives a null one,
// and type_info is needed just for the set types, which point to their description.
constexpr KwPropertyInfo row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr, const void* type_info = nullptr) {
    return {id, false, type, type_info, getter, setter, false, false, 0};
}
// A row for one half of a property that has both a set and an effective value. The two halves
// share an id and differ in the effective flag, so the lookup needs that flag to choose between
// them.
constexpr KwPropertyInfo effectiveRow(uint32_t id, bool effective, KwPropertyType type,
                                      KwPropertyAccessor getter, KwPropertyAccessor setter) {
    return {id, effective, type, nullptr, getter, setter, true, false, 0};
}

// Sorted by id.
const KwPropertyInfo kEnvironmentProperties[] = {
    row(kPropertyRecursionLimit, kKwPropertyTypeUInt32, KwPropertyAccess(getRecursionLimit),
        KwPropertyAccess(setRecursionLimit)),
    KwGlobalFlagRow<&Kwallowinterrupts>(kPropertyAllowInterrupts),
    KwGlobalFlagRow<&Kwexplicitvariables>(kPropertyExplicitVariables),
    KwGlobalFlagRow<&Kwpreservevariables>(kPropertyPreserveVariables),
    row(kPropertySecureMode, kKwPropertyTypeBool, KwPropertyAccess(getSecureMode),
        KwPropertyAccess(setSecureMode)),
    row(kPropertyScriptExecutionErrors, kKwPropertyTypeString, KwPropertyAccess(getEmptyText)),
    row(kPropertyScriptParsingErrors, kKwPropertyTypeString, KwPropertyAccess(getEmptyText)),
    row(kPropertyAddress, kKwPropertyTypeString, KwPropertyAccess(getAddress)),
    row(kPropertySecurityPermissions, kKwPropertyTypeSet, KwPropertyAccess(getSecurityPermissions),
        KwPropertyAccess(setSecurityPermissions), &kKwSetSecurityCategories),
    row(kPropertySecurityCategories, kKwPropertyTypeSet, KwPropertyAccess(getSecurityCategories),
        nullptr, &kKwSetSecurityCategories),
    effectiveRow(kPropertyStackLimit, false, kKwPropertyTypeUInt32, KwPropertyAccess(getStackLimit),
                 KwPropertyAccess(setStackLimit)),
    effectiveRow(kPropertyStackLimit, true, kKwPropertyTypeUInt32,
                 KwPropertyAccess(getEffectiveStackLimit), nullptr),
};

} // namespace

// The returned pointer refers to the constant table, so the caller has nothing to release.
const KwPropertyInfo* KwEnvironmentPropertyInfoLookup(uint32_t property, bool effective,
                                                      bool keyed) {
    return KwGlobalPropertyRowFind(kEnvironmentProperties, property, effective, keyed);
}
