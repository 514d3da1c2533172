// Joining arguments into a Windows command line: each word must come back whole when the line is
// split by the start-up code's rules, which this test applies independently.
#include "system/windows-command-line.h"

#include <gtest/gtest.h>

namespace {
// The start-up code's splitting: 2n backslashes before a quote give n and toggle quoting, 2n+1
// give n and a literal quote; other backslashes are literal; blanks outside quotes separate.
std::vector<std::u16string> Split(const std::u16string& line) {
    std::vector<std::u16string> words;
    std::u16string word;
    bool quoted = false, in_word = false;
    for (size_t i = 0; i < line.size();) {
        char16_t c = line[i];
        if (c == u'\\') {
            size_t count = 0;
            while (i < line.size() && line[i] == u'\\')
                count++, i++;
            if (i < line.size() && line[i] == u'"') {
                word.append(count / 2, u'\\');
                if (count % 2 == 1) {
                    word += u'"';
                    i++;
                }
            } else {
                word.append(count, u'\\');
            }
            in_word = true;
            continue;
        }
        if (c == u'"') {
            quoted = !quoted;
            in_word = true;
        } else if ((c == u' ' || c == u'\t') && !quoted) {
            if (in_word)
                words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
        i++;
    }
    if (in_word)
        words.push_back(word);
    return words;
}
} // namespace

TEST(WindowsCommandLine, EveryWordComesBackWhole) {
    std::vector<std::vector<std::u16string>> cases = {
        {u"program.exe", u"plain"},
        {u"C:\\Program Files\\tool.exe", u"two words"},
        {u"a", u""},
        {u"say \"hi\""},
        {u"ends with\\"},
        {u"C:\\folder\\"},
        {u"\\\\\"", u"\\\"\\"},
        {u"tab\there", u"new\nline"},
        {u"& | < > ^ %PATH%"},
    };
    for (const auto& words : cases)
        EXPECT_EQ(Split(KwWindowsCommandLineJoin(words)), words);
    EXPECT_EQ(KwWindowsCommandLineJoin({u"a", u"b c"}), u"a \"b c\"");
    EXPECT_EQ(KwWindowsCommandLineJoin({u"C:\\dir\\"}), u"C:\\dir\\"); // bare: no quote follows
}
