// What the installer commands ask of every host alike.
#include "installer/installer-host.h"

#include "system/utf8-strings.h"

#include <cctype>
#include <string>

bool KwInstallerItemNameIsSafe(KwStringRef item) {
    KwSystemCString name(item);
    if (!name)
        return false;
    std::string text = name.c_str();
    if (text.empty() || text[0] == '/' || text[0] == '\\' ||
        (text.size() >= 2 && std::isalpha(uint8_t(text[0])) && text[1] == ':'))
        return false;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}
