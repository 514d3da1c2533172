// The words of a command line, split as a shell splits its words but without a shell: nothing in
// the line is expanded, substituted or run, so a ";", "|", "$" or "*" is only a character of its
// word.
#pragma once

#include <string>
#include <vector>

// Words are separated by spaces, tabs and line ends. Within a word, text in single quotes is kept
// as it stands; text in double quotes is kept with a backslash taking the next '"', '\\', '$' or
// '`' as itself; elsewhere a backslash takes the next character as itself. Quotes join what they
// hold to the word around them, and '' alone is an empty word. False, with no words, when a quote
// is not closed or the line ends in a lone backslash.
bool KwCommandLineSplit(const std::string& line, std::vector<std::string>& r_words);
