// The engine program.
#include "app/process-entry.h"
#include "platform/platform-services.h"

#ifdef _WIN32
#include <string>
#include <vector>
#include <windows.h>

namespace {

std::string UTF8Of(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(size > 0 ? size : 1), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(size > 0 ? size_t(size - 1) : 0);
    return utf8;
}

// The UTF-8 texts of a null-terminated array, and the pointers to them, null-terminated too.
struct UTF8Array {
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
    explicit UTF8Array(wchar_t** wide) {
        for (wchar_t** each = wide; each != nullptr && *each != nullptr; each++)
            texts.push_back(UTF8Of(*each));
        for (const std::string& text : texts)
            pointers.push_back(text.c_str());
        pointers.push_back(nullptr);
    }
};

} // namespace

// Windows hands over the command line and the environment in UTF-16 (the wide entry point); the
// engine takes them in UTF-8, as this host's do.
int wmain(int argc, wchar_t** argv, wchar_t** envp) {
    KwPlatformInstallServices();
    UTF8Array arguments(argv), environment(envp);
    return KwEngineMain(argc, arguments.pointers.data(), environment.pointers.data());
}
#else
extern char** environ;

int main(int argc, char** argv) {
    KwPlatformInstallServices();
    return KwEngineMain(argc, argv, environ);
}
#endif
