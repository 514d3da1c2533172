// The name an imported clip or EPS object takes from the file it was read from.
#include "controls/imported-name.h"

bool KwImportedNameFromPath(KwStringRef path, KwNameRef& r_name) {
    uindex_t slash = 0;
    if (!KwStringLastIndexOfChar(path, '/', UINT32_MAX, kKwStringOptionExact, slash))
        return KwNameCreate(path, r_name);
    KwStringRef last = nullptr;
    if (!KwStringCopySubstring(path, slash + 1, KwStringGetLength(path) - slash - 1, last))
        return false;
    return KwNameCreateAndRelease(last, r_name);
}
