// The rows of the global property table and the accessors they forward to.
#include "exec/global-properties.h"

#include "exec/exec-context.h"
#include "exec/exec-type-records.h"

namespace {
// The execution context's own settings: each run of script starts with the defaults and a
// handler's changes last as long as the handler.
void getCaseSensitive(KwExecContext& ctxt, const void*, bool& r_value) { r_value = ctxt.getCaseSensitive(); }
void setCaseSensitive(KwExecContext& ctxt, const void*, bool value) { ctxt.setCaseSensitive(value); }
void getFormSensitive(KwExecContext& ctxt, const void*, bool& r_value) { r_value = ctxt.getFormSensitive(); }
void setFormSensitive(KwExecContext& ctxt, const void*, bool value) { ctxt.setFormSensitive(value); }
void getConvertOctals(KwExecContext& ctxt, const void*, bool& r_value) { r_value = ctxt.getConvertOctals(); }
void setConvertOctals(KwExecContext& ctxt, const void*, bool value) { ctxt.setConvertOctals(value); }
void getWholeMatches(KwExecContext& ctxt, const void*, bool& r_value) { r_value = ctxt.getWholeMatches(); }
void setWholeMatches(KwExecContext& ctxt, const void*, bool value) { ctxt.setWholeMatches(value); }
void getUseSystemDate(KwExecContext& ctxt, const void*, bool& r_value) { r_value = ctxt.getUseSystemDate(); }
void setUseSystemDate(KwExecContext& ctxt, const void*, bool value) { ctxt.setUseSystemDate(value); }
void getUseUnicode(KwExecContext& ctxt, const void*, bool& r_value) { r_value = ctxt.getUseUnicode(); }
void setUseUnicode(KwExecContext& ctxt, const void*, bool value) { ctxt.setUseUnicode(value); }

void getCenturyCutOff(KwExecContext& ctxt, const void*, int32_t& r_value) {
    r_value = ctxt.getCenturyCutOff();
}
void setCenturyCutOff(KwExecContext& ctxt, const void*, int32_t value) {
    ctxt.setCenturyCutOff(uint16_t(value));
}

void getItemDelimiter(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    r_value = KwValueRetain(ctxt.getItemDelimiter());
}
void setItemDelimiter(KwExecContext& ctxt, const void*, KwStringRef value) { ctxt.setItemDelimiter(value); }
void getColumnDelimiter(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    r_value = KwValueRetain(ctxt.getColumnDelimiter());
}
void setColumnDelimiter(KwExecContext& ctxt, const void*, KwStringRef value) {
    ctxt.setColumnDelimiter(value);
}
void getLineDelimiter(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    r_value = KwValueRetain(ctxt.getLineDelimiter());
}
void setLineDelimiter(KwExecContext& ctxt, const void*, KwStringRef value) { ctxt.setLineDelimiter(value); }
void getRowDelimiter(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    r_value = KwValueRetain(ctxt.getRowDelimiter());
}
void setRowDelimiter(KwExecContext& ctxt, const void*, KwStringRef value) { ctxt.setRowDelimiter(value); }

void getNumberFormat(KwExecContext& ctxt, const void*, void* r_record) {
    *static_cast<KwNumberFormat*>(r_record) = ctxt.getNumberFormat();
}
void setNumberFormat(KwExecContext& ctxt, const void*, const void* record) {
    ctxt.setNumberFormat(*static_cast<const KwNumberFormat*>(record));
}

constexpr KwPropertyInfo row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter, const void* type_info = nullptr) {
    return {id, false, type, type_info, getter, setter, false, false, 0};
}

#define KW_ROW(id, type, name) row(id, type, KwPropertyAccess(get##name), KwPropertyAccess(set##name))
const KwPropertyInfo kGlobalProperties[] = {
    KW_ROW(kKwGlobalPropertyCaseSensitive, kKwPropertyTypeBool, CaseSensitive),
    KW_ROW(kKwGlobalPropertyFormSensitive, kKwPropertyTypeBool, FormSensitive),
    KW_ROW(kKwGlobalPropertyCenturyCutOff, kKwPropertyTypeInt16, CenturyCutOff),
    KW_ROW(kKwGlobalPropertyConvertOctals, kKwPropertyTypeBool, ConvertOctals),
    KW_ROW(kKwGlobalPropertyItemDelimiter, kKwPropertyTypeString, ItemDelimiter),
    KW_ROW(kKwGlobalPropertyColumnDelimiter, kKwPropertyTypeString, ColumnDelimiter),
    KW_ROW(kKwGlobalPropertyLineDelimiter, kKwPropertyTypeString, LineDelimiter),
    KW_ROW(kKwGlobalPropertyRowDelimiter, kKwPropertyTypeString, RowDelimiter),
    row(kKwGlobalPropertyNumberFormat, kKwPropertyTypeCustom, KwPropertyAccess(getNumberFormat),
        KwPropertyAccess(setNumberFormat), &kKwCustomNumberFormat),
    KW_ROW(kKwGlobalPropertyWholeMatches, kKwPropertyTypeBool, WholeMatches),
    KW_ROW(kKwGlobalPropertyUseSystemDate, kKwPropertyTypeBool, UseSystemDate),
    KW_ROW(kKwGlobalPropertyUseUnicode, kKwPropertyTypeBool, UseUnicode),
};
#undef KW_ROW
} // namespace

const KwPropertyInfo* KwGlobalPropertyInfoLookup(uint32_t property, bool effective, bool keyed) {
    return KwGlobalPropertyRowFind(kGlobalProperties, property, effective, keyed);
}
