// The words of a command line, split without a shell.
#include "system/command-words.h"

namespace {

// Splits a command line into words in one pass from left to right, gathering each word until a
// separator or the end of the line. A backslash or quote adds to the word being gathered, so a"b
// c"d is the single word ab cd.
bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool EscapesInDoubleQuotes(char c) {
    return c == '"' || c == '\\' || c == '$' || c == '`';
}

} // namespace

bool KwCommandLineSplit(const std::string& line, std::vector<std::string>& r_words) {
    r_words.clear();
    std::string word;
    bool in_word = false; // quotes make a word even when they hold nothing
    for (size_t at = 0; at < line.size(); at++) {
        char c = line[at];
        if (IsSeparator(c)) {
            if (in_word)
                r_words.push_back(std::move(word));
            word.clear();
            in_word = false;
            continue;
        }
        in_word = true;
        if (c == '\\') {
            if (++at == line.size())
                break;
            word += line[at];
        } else if (c == '\'') {
            size_t close = line.find('\'', at + 1);
            if (close == std::string::npos)
                break;
            word.append(line, at + 1, close - at - 1);
            // Stops on the closing quote, and the loop's own step moves past it.
            at = close;
        } else if (c == '"') {
            for (at++; at < line.size() && line[at] != '"'; at++) {
                if (line[at] == '\\' && at + 1 < line.size() && EscapesInDoubleQuotes(line[at + 1]))
                    at++;
                word += line[at];
            }
            if (at == line.size())
                break;
        } else {
            word += c;
        }
        // Stores a word that runs to the end of the line, as no separator follows to do it.
        // Unfinished quotes and backslashes break out earlier, with in_word still set, and so
        // reach the failing exit.
        if (at + 1 == line.size()) {
            r_words.push_back(std::move(word));
            return true;
        }
    }
    if (!in_word)
        return true;
    r_words.clear(); // an open quote or a lone backslash at the end
    return false;
}
