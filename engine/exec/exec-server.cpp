// The Server module's answers in an engine that serves no web requests.
#include "exec/exec-server.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/global-properties.h"

namespace {

enum : uint32_t {
    kPropertyErrorMode = 196,
    kPropertyOutputTextEncoding = 201,
    kPropertyOutputLineEndings = 202,
    kPropertySessionSavePath = 203,
    kPropertySessionLifetime = 204,
    kPropertySessionCookieName = 205,
    kPropertySessionId = 206,
};

constexpr KwEnumTypeRow kErrorModeRows[] = {
    {"", 0, true},        {"quiet", 1, false},   {"stderr", 3, false},
    {"inline", 2, false}, {"debugger", 4, true},
};
constexpr KwEnumTypeRow kOutputLineEndingRows[] = {
    {"lf", 0, false}, {"cr", 1, false}, {"crlf", 2, false}};
constexpr KwEnumTypeRow kOutputTextEncodingRows[] = {
    {"windows-1252", 1, false}, {"windows", 1, false}, {"macintosh", 2, false},
    {"macroman", 2, false},     {"mac", 2, false},     {"iso-8859-1", 3, false},
    {"linux", 3, false},        {"utf-8", 4, false},   {"utf8", 4, false},
    {"native", 1, false},
};

template <size_t N>
constexpr KwEnumTypeInfo EnumType(const char* name, const KwEnumTypeRow (&rows)[N]) {
    return {name, uint32_t(N), rows};
}
constexpr KwEnumTypeInfo kErrorMode = EnumType("Server.ErrorMode", kErrorModeRows);
constexpr KwEnumTypeInfo kOutputLineEndings =
    EnumType("Server.OutputLineEndings", kOutputLineEndingRows);
constexpr KwEnumTypeInfo kOutputTextEncoding =
    EnumType("Server.OutputTextEncoding", kOutputTextEncodingRows);

// What a server would have answered before a script changed anything; a change is accepted and
// forgotten, since there is no response for it to shape.
template <int32_t answer> void getFixedEnum(KwExecContext&, const void*, int32_t& r_value) {
    r_value = answer;
}
void setIgnoredEnum(KwExecContext&, const void*, int32_t) {}
void getNoText(KwExecContext&, const void*, KwStringRef& r_value) {
    r_value = KwValueRetain(kKwEmptyString);
}
void setIgnoredText(KwExecContext&, const void*, KwStringRef) {}
void getNoLifetime(KwExecContext&, const void*, uint32_t& r_value) {
    r_value = 0;
}
void setIgnoredLifetime(KwExecContext&, const void*, uint32_t) {}

template <int32_t answer>
constexpr KwPropertyInfo fixedEnumRow(uint32_t id, const KwEnumTypeInfo& type) {
    return {id,
            false,
            kKwPropertyTypeEnum,
            &type,
            KwPropertyAccess(getFixedEnum<answer>),
            KwPropertyAccess(setIgnoredEnum),
            false,
            false,
            0};
}
constexpr KwPropertyInfo noTextRow(uint32_t id) {
    return {id,
            false,
            kKwPropertyTypeString,
            nullptr,
            KwPropertyAccess(getNoText),
            KwPropertyAccess(setIgnoredText),
            false,
            false,
            0};
}

// Sorted by id.
const KwPropertyInfo kServerProperties[] = {
    fixedEnumRow<0>(kPropertyErrorMode, kErrorMode),
    fixedEnumRow<1>(kPropertyOutputTextEncoding, kOutputTextEncoding),
    fixedEnumRow<2>(kPropertyOutputLineEndings, kOutputLineEndings),
    noTextRow(kPropertySessionSavePath),
    {kPropertySessionLifetime, false, kKwPropertyTypeUInt32, nullptr,
     KwPropertyAccess(getNoLifetime), KwPropertyAccess(setIgnoredLifetime), false, false, 0},
    noTextRow(kPropertySessionCookieName),
    noTextRow(kPropertySessionId),
};

} // namespace

void KwServerExecInclude(KwExecContext& ctxt, KwStringRef, bool is_require) {
    ctxt.throwError(is_require ? kKwExecErrorRequire : kKwExecErrorInclude);
}

const KwPropertyInfo* KwServerPropertyInfoLookup(uint32_t property, bool effective, bool keyed) {
    return KwGlobalPropertyRowFind(kServerProperties, property, effective, keyed);
}
