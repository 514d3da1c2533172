// The "C" locale of the library's locale-independent printf and strtod: the run time has no
// locale objects that printf takes, so the calling thread's own locale is made "C" for numbers
// for the life of the call.
#include "foundation-c-locale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
class CLocaleScope {
  public:
    CLocaleScope() : m_mode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
        const char* current = setlocale(LC_NUMERIC, nullptr);
        m_previous = current != nullptr ? current : "C";
        setlocale(LC_NUMERIC, "C");
    }
    ~CLocaleScope() {
        setlocale(LC_NUMERIC, m_previous.c_str());
        _configthreadlocale(m_mode);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

  private:
    int m_mode;
    std::string m_previous;
};
} // namespace

int KwCLocaleFormatV(char* buffer, size_t size, const char* format, va_list arguments) {
    CLocaleScope scope;
    return std::vsnprintf(buffer, size, format, arguments);
}

double KwCLocaleParseReal(const char* text, char** r_end) {
    CLocaleScope scope;
    return std::strtod(text, r_end);
}
