// A process locale whose decimal point is a comma, for the tests that number text ignores it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#ifdef _WIN32
// Windows' run-time library has every locale built in, named in English.
inline bool UseDecimalCommaLocale() {
    return std::setlocale(LC_NUMERIC, "German_Germany.1252") != nullptr;
}
#else
// Sets LC_NUMERIC to the German locale, looked for in the folder as well when one is given.
inline bool SetGermanNumbers(const std::string& folder) {
    if (!folder.empty())
        setenv("LOCPATH", folder.c_str(), 1);
    bool set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    if (!folder.empty())
        unsetenv("LOCPATH");
    return set;
}

// A locale whose decimal point is a comma: the installed one, else one compiled once per machine
// into the temporary folder (in a scratch folder first, then renamed into place, so that runs at
// the same time never read a half-written one); false when neither works.
inline bool UseDecimalCommaLocale() {
    if (SetGermanNumbers(""))
        return true;
    std::string folder = testing::TempDir() + "orvane-locales";
    // The C library remembers a locale it failed to find, so the folder is only tried once it
    // holds one.
    if (access((folder + "/de_DE.UTF-8").c_str(), F_OK) == 0)
        return SetGermanNumbers(folder); // compiled by an earlier run
    std::string scratch = folder + "/de_DE.UTF-8." + std::to_string(getpid());
    // The compiler answers non-zero for mere warnings, so only the result tells.
    std::string command = "command -v localedef >/dev/null && mkdir -p " + folder +
                          " && { localedef -i de_DE -f UTF-8 " + scratch +
                          " >/dev/null 2>&1; mv -T " + scratch + " " + folder +
                          "/de_DE.UTF-8 2>/dev/null || rm -rf " + scratch + "; }";
    if (std::system(command.c_str()) == -1)
        return false;
    return SetGermanNumbers(folder);
}
#endif
