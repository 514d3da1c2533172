// Helpers of the syntax tests: a tokenizer over a line of script, and the codes on an error list.
#pragma once

#include "../error_list_text.h"
#include "../exec/exec_test_support.h"
#include "runtime/script-error-globals.h"
#include "script/script-tokenizer.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// A tokenizer over one line of script, as the handler-list parser reads it; the error lists are
// emptied first so that a test sees only its own errors.
struct ScriptLine {
    explicit ScriptLine(const char* script) : text(MakeString(script)), sp(nullptr, nullptr, text.get()) {
        Kwparsingerrors.clear();
        Kwexecutionerrors.clear();
    }
    // The next token's text, or "" at the end of the line.
    std::string nextToken() {
        uint32_t type;
        return sp.next(type) == kKwParseOk ? TextOf(sp.tokenString()) : std::string();
    }
    Owned<__KwString> text;
    KwScriptTokenizer sp;
};

// The codes of a list, innermost first; the hint of each line after its code when asked.
inline std::vector<std::string> ErrorLines(const KwScriptErrorList& list, bool with_hint = false) {
    std::vector<std::string> lines;
    std::istringstream in(ErrorListText(list));
    for (std::string line; std::getline(in, line);) {
        if (line.empty())
            continue;
        std::string code = line.substr(0, line.find(','));
        if (with_hint) {
            size_t third = line.find(',', line.find(',', line.find(',') + 1) + 1);
            code += third == std::string::npos ? "" : ":" + line.substr(third + 1);
        }
        lines.push_back(code);
    }
    return lines;
}

inline std::vector<std::string> ParseErrors(bool with_hint = false) {
    return ErrorLines(Kwparsingerrors, with_hint);
}
