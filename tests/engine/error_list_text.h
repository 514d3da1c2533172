// The text of a script error list as tests compare it: one "code,line,column[,token]" line each.
#pragma once

#include "exec/exec_test_support.h"
#include "runtime/script-error-list.h"

#include <string>

inline std::string ErrorListText(const KwScriptErrorList& list) {
    Owned<__KwString> text;
    list.copyAsString(text.out());
    return TextOf(text.get());
}
