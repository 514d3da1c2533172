// Property dispatch of objects: the lookup along the class chain, get and set, the typed wrappers.
#include "objects/object-properties.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "objects/object.h"

const KwObjectPropertyTable kKwEmptyPropertyTable = {nullptr, 0, nullptr};

const KwPropertyInfo* KwObjectPropertyInfoLookup(const KwObjectPropertyTable* table,
                                                 uint32_t property, uint32_t chunk_type,
                                                 bool effective, bool is_array) {
    for (; table != nullptr; table = table->parent)
        for (uint32_t i = 0; i < table->count; ++i)
            if (KwPropertyInfoMatches(table->rows[i], property, effective, is_array, chunk_type))
                return &table->rows[i];
    return nullptr;
}

const KwObjectPropertyTable* KwObject::getPropertyTable() const {
    return &kKwObjectPropertyTable;
}

const KwObjectPropertyTable* KwObject::getModePropertyTable() const {
    return &kKwEmptyPropertyTable;
}

namespace {
// The row of the request on the class chain, then on the mode table.
const KwPropertyInfo* findRow(const KwObject& object, uint32_t property, bool effective,
                              bool is_array) {
    const KwPropertyInfo* row =
        KwObjectPropertyInfoLookup(object.getPropertyTable(), property, 0, effective, is_array);
    if (row == nullptr)
        row = KwObjectPropertyInfoLookup(object.getModePropertyTable(), property, 0, effective,
                                         is_array);
    return row;
}

bool isArrayRequest(KwNameRef index) {
    return index != nullptr && !KwNameIsEmpty(index);
}
} // namespace

bool KwObject::getProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, KwNameRef index,
                           bool effective, KwExecValue& r_value) {
    bool is_array = isArrayRequest(index);
    const KwPropertyInfo* row = findRow(*this, property, effective, is_array);
    if (row == nullptr || row->getter == nullptr) {
        Kwexecutionerrors.addAt(kKwExecErrorPropertyNotGettable, 0, 0);
        return false;
    }
    KwObjectPartIndexRef target{this, part, is_array ? index : nullptr};
    KwExecFetchProperty(ctxt, *row, &target, r_value);
    return !ctxt.hasError();
}

bool KwObject::setProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, KwNameRef index,
                           bool effective, KwExecValue value) {
    bool is_array = isArrayRequest(index);
    const KwPropertyInfo* row = findRow(*this, property, effective, is_array);
    if (row == nullptr || row->setter == nullptr) {
        KwExecValueRelease(value);
        Kwexecutionerrors.addAt(kKwExecErrorPropertyNotSettable, 0, 0);
        return false;
    }
    KwObjectPartIndexRef target{this, part, is_array ? index : nullptr};
    KwExecStoreProperty(ctxt, *row, &target, value);
    return !ctxt.hasError();
}

namespace {
// Reads the property and converts it to the kind; r_payload is written only on success.
bool getAs(KwObject& object, KwExecContext& ctxt, uint32_t part, uint32_t property, bool effective,
           KwExecType type, KwExecValuePayload& r_payload) {
    KwExecValue value;
    if (!object.getProperty(ctxt, part, property, nullptr, effective, value))
        return false;
    KwExecValuePayload converted;
    if (!KwExecValueConvert(ctxt, value.type, value.payload, type, converted))
        return false;
    r_payload = converted;
    return true;
}

void setAs(KwObject& object, KwExecContext& ctxt, uint32_t part, uint32_t property, bool effective,
           KwExecValue value) {
    if (!object.setProperty(ctxt, part, property, nullptr, effective, value))
        ctxt.setStatus(kKwExecStatusError);
}

KwExecValue valueOf(KwValueRef value) {
    KwExecValue exec;
    KwExecValueSetValueRef(exec, KwValueRetain(value));
    return exec;
}
} // namespace

void KwObject::getBooleanProperty(KwExecContext& ctxt, uint32_t part, uint32_t property,
                                  bool effective, bool& r_value) {
    KwExecValuePayload payload;
    if (getAs(*this, ctxt, part, property, effective, kKwExecTypeBool, payload))
        r_value = payload.boolValue;
}

void KwObject::setBooleanProperty(KwExecContext& ctxt, uint32_t part, uint32_t property,
                                  bool effective, bool value) {
    KwExecValue exec;
    exec.type = kKwExecTypeBool;
    exec.payload.boolValue = value;
    setAs(*this, ctxt, part, property, effective, exec);
}

void KwObject::getIntegerProperty(KwExecContext& ctxt, uint32_t part, uint32_t property,
                                  bool effective, int32_t& r_value) {
    KwExecValuePayload payload;
    if (getAs(*this, ctxt, part, property, effective, kKwExecTypeInt, payload))
        r_value = payload.intValue;
}

void KwObject::setIntegerProperty(KwExecContext& ctxt, uint32_t part, uint32_t property,
                                  bool effective, int32_t value) {
    KwExecValue exec;
    exec.type = kKwExecTypeInt;
    exec.payload.intValue = value;
    setAs(*this, ctxt, part, property, effective, exec);
}

void KwObject::getUnsignedProperty(KwExecContext& ctxt, uint32_t part, uint32_t property,
                                   bool effective, uint32_t& r_value) {
    KwExecValuePayload payload;
    if (getAs(*this, ctxt, part, property, effective, kKwExecTypeUInt, payload))
        r_value = payload.uintValue;
}

void KwObject::setUnsignedProperty(KwExecContext& ctxt, uint32_t part, uint32_t property,
                                   bool effective, uint32_t value) {
    KwExecValue exec;
    exec.type = kKwExecTypeUInt;
    exec.payload.uintValue = value;
    setAs(*this, ctxt, part, property, effective, exec);
}

void KwObject::getDoubleProperty(KwExecContext& ctxt, uint32_t part, uint32_t property,
                                 bool effective, double& r_value) {
    KwExecValuePayload payload;
    if (getAs(*this, ctxt, part, property, effective, kKwExecTypeDouble, payload))
        r_value = payload.doubleValue;
}

void KwObject::getStringProperty(KwExecContext& ctxt, uint32_t part, uint32_t property,
                                 bool effective, KwStringRef& r_value) {
    KwExecValuePayload payload;
    if (getAs(*this, ctxt, part, property, effective, kKwExecTypeStringRef, payload))
        r_value = payload.stringRef;
}

void KwObject::setStringProperty(KwExecContext& ctxt, uint32_t part, uint32_t property,
                                 bool effective, KwStringRef value) {
    setAs(*this, ctxt, part, property, effective, valueOf(value));
}

void KwObject::getValueProperty(KwExecContext& ctxt, uint32_t part, uint32_t property,
                                bool effective, KwValueRef& r_value) {
    KwExecValuePayload payload;
    if (getAs(*this, ctxt, part, property, effective, kKwExecTypeValueRef, payload))
        r_value = payload.valueRef;
}

void KwObject::setValueProperty(KwExecContext& ctxt, uint32_t part, uint32_t property,
                                bool effective, KwValueRef value) {
    setAs(*this, ctxt, part, property, effective, valueOf(value));
}
