// Command lines as a Windows program's start-up code splits them into arguments.
#pragma once

#include <string>
#include <vector>

// The words joined into one command line that splits back into exactly these words: a word with
// no space, tab or quote stays bare; any other is quoted, with backslashes doubled before a quote
// and before the closing quote.
std::u16string KwWindowsCommandLineJoin(const std::vector<std::u16string>& words);
// The word in quotes whatever it holds, so that it arrives as one argument: backslashes doubled
// before a quote and before the closing quote.
std::u16string KwWindowsCommandLineQuote(const std::u16string& word);
