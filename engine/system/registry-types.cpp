// The registry's value-type names: a name maps to the number of its first row.
#include "system/registry-types.h"

namespace {
struct TypeRow {
    const char* name;
    uint32_t type;
};
constexpr TypeRow kTypes[] = {
    {"binary", 3}, {"dword", 4},   {"dwordlittleendian", 4}, {"dwordbigendian", 5},
    {"expandsz", 2}, {"link", 6},  {"multisz", 7},           {"none", 0},
    {"resourcelist", 8}, {"string", 1}, {"sz", 1},          {"qword", 11},
    {"qwordlittleendian", 11},
};
} // namespace

uint32_t KwRegistryTypeFromName(KwStringRef name) {
    if (name == nullptr)
        return kKwRegistryTypeString;
    for (const TypeRow& row : kTypes)
        if (KwStringIsEqualToCString(name, row.name, kKwStringOptionCaseless))
            return row.type;
    return kKwRegistryTypeString;
}

bool KwRegistryTypeToName(uint32_t type, const char*& r_name) {
    for (const TypeRow& row : kTypes)
        if (row.type == type) {
            r_name = row.name;
            return true;
        }
    r_name = nullptr;
    return false;
}

bool KwRegistryTypeIsText(uint32_t type) {
    return type == kKwRegistryTypeString || type == kKwRegistryTypeExpandString ||
           type == kKwRegistryTypeLink || type == kKwRegistryTypeMultiString;
}
