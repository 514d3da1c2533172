// Code pages over ICU's converters, by the Windows code page numbers.
#include "system/code-pages.h"

#include <cstdio>
#include <unicode/ucnv.h>

namespace {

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

// A converter for a Windows code page number (0: the user's own); null when ICU has none.
class CodePageConverter {
  public:
    // Tries two ICU spellings in turn: 1252 is looked up as windows-1252 and, if that fails, as
    // cp1252. Failure is not reported here; get() then returns null, which callers must test.
    explicit CodePageConverter(uint32_t codepage) {
        UErrorCode status = U_ZERO_ERROR;
        if (codepage == 0) {
            m_converter = ucnv_open(nullptr, &status);
            return;
        }
        for (const char* form : {"windows-%u", "cp%u"}) {
            char name[32];
            snprintf(name, sizeof name, form, codepage);
            // ICU calls do nothing when the status they are given already holds a failure, so
            // without this reset the second name could not open.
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
    // The destructor closes the converter, so a copy would close it a second time.
    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;
    UConverter* get() const { return m_converter; }

  private:
    UConverter* m_converter = nullptr;
};

// A measuring call (no room) overflows by design; any other failure is one.
int32_t Produced(int32_t count, UErrorCode status, uint32_t capacity) {
    if (capacity == 0 && status == U_BUFFER_OVERFLOW_ERROR)
        return count;
    // An exactly full buffer is a success: ICU only warns that no terminator fitted. Five units
    // into capacity 5 return 5, into capacity 4 return -1.
    return U_SUCCESS(status) ? count : -1;
}

} // namespace

int32_t KwCodePageToUTF16(uint32_t codepage, const char* bytes, uint32_t length, char16_t* r_units,
                          uint32_t capacity) {
    CodePageConverter converter(codepage);
    // ICU takes signed lengths and reads -1 as "up to the terminator", so larger values are
    // refused before the casts below.
    if (converter.get() == nullptr || length > INT32_MAX || capacity > INT32_MAX)
        return -1;
    UErrorCode status = U_ZERO_ERROR;
    int32_t count = ucnv_toUChars(converter.get(), capacity == 0 ? nullptr : r_units,
                                  int32_t(capacity), bytes, int32_t(length), &status);
    return Produced(count, status, capacity);
}

// Characters the code page lacks do not fail the call: a newly opened ICU converter writes its
// substitution character for them.
int32_t KwCodePageFromUTF16(uint32_t codepage, const char16_t* units, uint32_t count, char* r_bytes,
                            uint32_t capacity) {
    CodePageConverter converter(codepage);
    if (converter.get() == nullptr || count > INT32_MAX || capacity > INT32_MAX)
        return -1;
    UErrorCode status = U_ZERO_ERROR;
    int32_t bytes = ucnv_fromUChars(converter.get(), capacity == 0 ? nullptr : r_bytes,
                                    int32_t(capacity), units, int32_t(count), &status);
    return Produced(bytes, status, capacity);
}

// Matches the whole identifier: 1041 gives 932, while an unlisted one gives 0, which the
// conversions above take as the default converter.
uint32_t KwCodePageOfLanguage(uint32_t identifier) {
    for (const CodePageRow& row : kCodePages)
        if (row.identifier == identifier)
            return row.codepage;
    return 0;
}
