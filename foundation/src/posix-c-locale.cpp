// The "C" locale of the library's locale-independent printf and strtod, as a locale object.
#include "foundation-c-locale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

// Made once and kept for the life of the process: locale objects are cheap and immutable.
static locale_t CLocale() {
    static locale_t s_c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return s_c_locale;
}

// Switches the calling thread to the "C" locale for the life of the scope.
namespace {
class CLocaleScope {
  public:
    CLocaleScope() : m_previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

  private:
    locale_t m_previous;
};
} // namespace

int KwCLocaleFormatV(char* buffer, size_t size, const char* format, va_list arguments) {
    CLocaleScope scope;
    return std::vsnprintf(buffer, size, format, arguments);
}

double KwCLocaleParseReal(const char* text, char** r_end) {
    return strtod_l(text, r_end, CLocale());
}
