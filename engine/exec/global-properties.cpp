// The rows of the global property table and the accessors they forward to.
#include "exec/global-properties.h"

#include "exec/exec-context.h"
#include "exec/exec-date-time.h"
#include "exec/exec-files.h"
#include "exec/exec-math.h"
#include "exec/exec-network.h"
#include "exec/exec-security.h"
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

// Kept for the whole engine, not per run.
void getTwelveHourTime(KwExecContext& ctxt, const void*, bool& r_value) {
    KwDateTimeGetTwelveTime(ctxt, r_value);
}
void setTwelveHourTime(KwExecContext& ctxt, const void*, bool value) {
    KwDateTimeSetTwelveTime(ctxt, value);
}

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

// A property of the engine as a whole, which takes no key: its routine in the row's form.
template <typename Value, void (*Get)(KwExecContext&, Value&)>
void getGlobal(KwExecContext& ctxt, const void*, Value& r_value) { Get(ctxt, r_value); }
template <typename Value, void (*Set)(KwExecContext&, Value)>
void setGlobal(KwExecContext& ctxt, const void*, Value value) { Set(ctxt, value); }

constexpr KwPropertyInfo row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter, const void* type_info = nullptr) {
    return {id, false, type, type_info, getter, setter, false, false, 0};
}

#define KW_ROW(id, type, name) row(id, type, KwPropertyAccess(get##name), KwPropertyAccess(set##name))
#define KW_FILES_ROW(id, type, value, name)                                                       \
    row(id, type, KwPropertyAccess(getGlobal<value, KwFilesGet##name>),                          \
        KwPropertyAccess(setGlobal<value, KwFilesSet##name>))
#define KW_FOLDER_ROW(id, name)                                                                   \
    row(id, kKwPropertyTypeString, KwPropertyAccess(getGlobal<KwStringRef, KwFilesGet##name>),   \
        nullptr)
#define KW_NETWORK_ROW(id, type, value, name)                                                     \
    row(id, type, KwPropertyAccess(getGlobal<value, KwNetworkGet##name>),                        \
        KwPropertyAccess(setGlobal<value, KwNetworkSet##name>))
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
    KW_FILES_ROW(kKwGlobalPropertyDefaultFolder, kKwPropertyTypeString, KwStringRef, CurrentFolder),
    KW_ROW(kKwGlobalPropertyTwelveHourTime, kKwPropertyTypeBool, TwelveHourTime),
    KW_FILES_ROW(kKwGlobalPropertyShellCommand, kKwPropertyTypeString, KwStringRef, ShellCommand),
    KW_FILES_ROW(kKwGlobalPropertyUMask, kKwPropertyTypeUInt16, uint32_t, UMask),
    KW_FILES_ROW(kKwGlobalPropertyFileType, kKwPropertyTypeString, KwStringRef, FileType),
    KW_FILES_ROW(kKwGlobalPropertySerialControlString, kKwPropertyTypeString, KwStringRef,
                 SerialControlString),
    KW_FILES_ROW(kKwGlobalPropertyHideConsoleWindows, kKwPropertyTypeBool, bool,
                 HideConsoleWindows),
    KW_NETWORK_ROW(kKwGlobalPropertyFtpProxy, kKwPropertyTypeString, KwStringRef, FtpProxy),
    KW_NETWORK_ROW(kKwGlobalPropertyHttpHeaders, kKwPropertyTypeString, KwStringRef, HttpHeaders),
    KW_NETWORK_ROW(kKwGlobalPropertyHttpProxy, kKwPropertyTypeString, KwStringRef, HttpProxy),
    KW_NETWORK_ROW(kKwGlobalPropertySocketTimeoutInterval, kKwPropertyTypeDouble, double,
                   SocketTimeout),
    KW_NETWORK_ROW(kKwGlobalPropertyDefaultNetworkInterface, kKwPropertyTypeString, KwStringRef,
                   DefaultNetworkInterface),
    row(kKwGlobalPropertyNetworkInterfaces, kKwPropertyTypeString,
        KwPropertyAccess(getGlobal<KwStringRef, KwNetworkGetNetworkInterfaces>), nullptr),
    row(kKwGlobalPropertySslCertificates, kKwPropertyTypeString,
        KwPropertyAccess(getGlobal<KwStringRef, KwSecurityGetSslCertificates>),
        KwPropertyAccess(setGlobal<KwStringRef, KwSecuritySetSslCertificates>)),
    row(kKwGlobalPropertyRandomSeed, kKwPropertyTypeInt32,
        KwPropertyAccess(getGlobal<int32_t, KwMathGetRandomSeed>),
        KwPropertyAccess(setGlobal<int32_t, KwMathSetRandomSeed>)),
    KW_FOLDER_ROW(kKwGlobalPropertyEngineFolder, EngineFolder),
    KW_FOLDER_ROW(kKwGlobalPropertyTemporaryFolder, TemporaryFolder),
    KW_FOLDER_ROW(kKwGlobalPropertyDocumentsFolder, DocumentsFolder),
    KW_FOLDER_ROW(kKwGlobalPropertyDesktopFolder, DesktopFolder),
    KW_FOLDER_ROW(kKwGlobalPropertyHomeFolder, HomeFolder),
    KW_NETWORK_ROW(kKwGlobalPropertyAllowDatagramBroadcasts, kKwPropertyTypeBool, bool,
                   AllowDatagramBroadcasts),
};
#undef KW_NETWORK_ROW
#undef KW_FOLDER_ROW
#undef KW_FILES_ROW
#undef KW_ROW
} // namespace

const KwPropertyInfo* KwGlobalPropertyInfoLookup(uint32_t property, bool effective, bool keyed) {
    return KwGlobalPropertyRowFind(kGlobalProperties, property, effective, keyed);
}
