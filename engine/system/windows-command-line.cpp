// Command lines as a Windows program's start-up code splits them into arguments.
#include "system/windows-command-line.h"

namespace {
void AppendQuoted(const std::u16string& word, std::u16string& x_line) {
    x_line += u'"';
    size_t backslashes = 0;
    for (char16_t c : word) {
        if (c == u'\\') {
            backslashes++;
            continue;
        }
        // Backslashes count only before a quote: there each stands for half of a doubled pair.
        x_line.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
        backslashes = 0;
        x_line += c;
    }
    x_line.append(2 * backslashes, u'\\'); // before the closing quote
    x_line += u'"';
}

void AppendWord(const std::u16string& word, std::u16string& x_line) {
    if (!word.empty() && word.find_first_of(u" \t\n\v\"") == std::u16string::npos)
        x_line += word;
    else
        AppendQuoted(word, x_line);
}
} // namespace

std::u16string KwWindowsCommandLineJoin(const std::vector<std::u16string>& words) {
    std::u16string line;
    for (const std::u16string& word : words) {
        if (!line.empty())
            line += u' ';
        AppendWord(word, line);
    }
    return line;
}

std::u16string KwWindowsCommandLineQuote(const std::u16string& word) {
    std::u16string quoted;
    AppendQuoted(word, quoted);
    return quoted;
}
