// The host's system: text between code pages and UTF-16, by number or by the engine's language.
#include "system/code-pages.h"
#include "system/host-system.h"

namespace {

// The engine's language codes and the Windows language identifiers they stand for; the first
// row of an identifier is its code when read backwards.
struct LanguageRow {
    uint32_t code;
    uint32_t identifier;
};
constexpr LanguageRow kLanguages[] = {
    {0, 1033},  {1, 1033},  {2, 1041}, {3, 1028},  {5, 1025}, {7, 1049},  {8, 1055},  {9, 1026},
    {11, 1045}, {10, 1058}, {6, 1037}, {12, 1032}, {4, 1042}, {14, 1054}, {13, 2052}, {17, 1024},
};

// 0 for a code not in the table.
uint32_t LanguageIdentifier(uint32_t language) {
    for (const LanguageRow& row : kLanguages)
        if (row.code == language)
            return row.identifier;
    return 0;
}

} // namespace

// With no output (or no room) the count a buffer needs comes back; too small an output fails.
uint32_t KwHostSystem::convertTextByLanguage(const void* input, uint32_t length, void* output,
                                             uint32_t capacity, uint32_t direction,
                                             uint32_t language) {
    uint32_t codepage = KwCodePageOfLanguage(LanguageIdentifier(language));
    if (output == nullptr)
        capacity = 0;
    if (direction == kKwConvertToCodePage) {
        int32_t bytes = KwCodePageFromUTF16(codepage, static_cast<const char16_t*>(input),
                                            length / 2, static_cast<char*>(output), capacity);
        return bytes < 0 ? 0 : uint32_t(bytes);
    }
    int32_t units = KwCodePageToUTF16(codepage, static_cast<const char*>(input), length,
                                      static_cast<char16_t*>(output), capacity / 2);
    return units < 0 ? 0 : 2 * uint32_t(units);
}

// Engine code pages: below 1024 none; up to 65535 the Macintosh code pages from 10000 (the
// number + 8976); from 65536 the system code page of the number - 65536.
bool KwHostSystem::convertToUnicode(uint32_t codepage, const void* input, uint32_t length,
                                    void* output, uint32_t& x_capacity, uint32_t& r_produced) {
    r_produced = 0;
    if (length == 0 || codepage < 1024)
        return true;
    uint32_t system_codepage = codepage < 65536 ? codepage + 8976 : codepage - 65536;
    const char* bytes = static_cast<const char*>(input);
    int32_t needed = KwCodePageToUTF16(system_codepage, bytes, length, nullptr, 0);
    if (needed < 0)
        return false;
    if (x_capacity / 2 < uint32_t(needed)) {
        r_produced = uint32_t(needed) * 2;
        return false;
    }
    int32_t units = KwCodePageToUTF16(system_codepage, bytes, length,
                                      static_cast<char16_t*>(output), x_capacity / 2);
    if (units < 0)
        return false;
    r_produced = uint32_t(units) * 2;
    return true;
}
