// Text between code pages and UTF-16, by number or by the engine's language, through ICU's
// converters on every host: the same tables, whichever system asks.
#include "system/code-page-text.h"

#include <cstdio>
#include <unicode/ucnv.h>

namespace {

// The engine's language codes and the Windows language identifiers they stand for; the first
// row of an identifier is its code when read backwards.
struct LanguageRow {
    uint32_t code;
    uint32_t identifier;
};
constexpr LanguageRow kLanguages[] = {
    {0, 1033},  {1, 1033},  {2, 1041},  {3, 1028},  {5, 1025},  {7, 1049},
    {8, 1055},  {9, 1026},  {11, 1045}, {10, 1058}, {6, 1037},  {12, 1032},
    {4, 1042},  {14, 1054}, {13, 2052}, {17, 1024},
};

// The ANSI code page of each language identifier; 0 is the user's own character set.
struct CodePageRow {
    uint32_t identifier;
    uint32_t codepage;
};
constexpr CodePageRow kCodePages[] = {
    {1033, 1252}, {1041, 932},  {1028, 950},  {1025, 1256}, {1049, 1251},
    {1055, 1254}, {1026, 1251}, {1045, 1250}, {1058, 1251}, {1037, 1255},
    {1032, 1253}, {1042, 949},  {1054, 874},  {2052, 936},
};

uint32_t CodePageOfLanguage(uint32_t language) {
    uint32_t identifier = 0;
    for (const LanguageRow& row : kLanguages)
        if (row.code == language) {
            identifier = row.identifier;
            break;
        }
    for (const CodePageRow& row : kCodePages)
        if (row.identifier == identifier)
            return row.codepage;
    return 0;
}

// A converter for a Windows code page number (0: the user's own); null when ICU has none.
class CodePageConverter {
  public:
    explicit CodePageConverter(uint32_t codepage) {
        UErrorCode status = U_ZERO_ERROR;
        if (codepage == 0) {
            m_converter = ucnv_open(nullptr, &status);
            return;
        }
        for (const char* form : {"windows-%u", "cp%u"}) {
            char name[32];
            snprintf(name, sizeof name, form, codepage);
            status = U_ZERO_ERROR;
            m_converter = ucnv_open(name, &status);
            if (U_SUCCESS(status))
                return;
            m_converter = nullptr;
        }
    }
    ~CodePageConverter() {
        if (m_converter != nullptr)
            ucnv_close(m_converter);
    }
    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;
    UConverter* get() const { return m_converter; }

  private:
    UConverter* m_converter = nullptr;
};

} // namespace

uint32_t KwCodePageConvertByLanguage(const void* input, uint32_t length, void* output,
                                     uint32_t capacity, uint32_t direction, uint32_t language) {
    CodePageConverter converter(CodePageOfLanguage(language));
    if (converter.get() == nullptr)
        return 0;
    bool measuring = output == nullptr || capacity == 0;
    if (measuring) {
        output = nullptr;
        capacity = 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t produced;
    if (direction == kKwConvertToCodePage)
        produced = ucnv_fromUChars(converter.get(), static_cast<char*>(output), int32_t(capacity),
                                   static_cast<const UChar*>(input), int32_t(length / 2), &status);
    else
        produced = 2 * ucnv_toUChars(converter.get(), static_cast<UChar*>(output),
                                     int32_t(capacity / 2), static_cast<const char*>(input),
                                     int32_t(length), &status);
    if (measuring && status == U_BUFFER_OVERFLOW_ERROR)
        return uint32_t(produced); // the size a buffer needs
    return U_SUCCESS(status) ? uint32_t(produced) : 0; // too small an output fails
}

// Engine code pages: below 1024 none; up to 65535 the Macintosh code pages from 10000 (the
// number + 8976); from 65536 the system code page of the number - 65536.
bool KwCodePageConvertToUnicode(uint32_t codepage, const void* input, uint32_t length,
                                void* output, uint32_t& x_capacity, uint32_t& r_produced) {
    r_produced = 0;
    if (length == 0 || codepage < 1024)
        return true;
    CodePageConverter converter(codepage < 65536 ? codepage + 8976 : codepage - 65536);
    if (converter.get() == nullptr)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = ucnv_toUChars(converter.get(), nullptr, 0, static_cast<const char*>(input),
                                   int32_t(length), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return false;
    if (x_capacity / 2 < uint32_t(needed)) {
        r_produced = uint32_t(needed) * 2;
        return false;
    }
    status = U_ZERO_ERROR;
    int32_t units = ucnv_toUChars(converter.get(), static_cast<UChar*>(output),
                                  int32_t(x_capacity / 2), static_cast<const char*>(input),
                                  int32_t(length), &status);
    if (U_FAILURE(status))
        return false;
    r_produced = uint32_t(units) * 2;
    return true;
}
