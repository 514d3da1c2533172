// The built-in script constants: words such as "cr", "empty" and "pi" and their values.
#include "script/script-constants.h"

#include "script/keyword-lookup.h"

const KwScriptConstant kKwScriptConstants[kKwScriptConstantCount] = {
    {"arrow", u"29", 2, 29},
    {"backslash", u"\\", 1, kKwScriptConstantNoNumber},
    {"busy", u"6", 1, 6},
    {"clock", u"14", 2, 14},
    {"colon", u":", 1, kKwScriptConstantNoNumber},
    {"comma", u",", 1, kKwScriptConstantNoNumber},
    {"cr", u"\n", 1, kKwScriptConstantNoNumber},
    {"crlf", u"\r\n", 2, kKwScriptConstantNoNumber},
    {"cross", u"7", 1, 7},
    {"done", u"done", 4, kKwScriptConstantNoNumber},
    {"down", u"down", 4, kKwScriptConstantNoNumber},
    {"eight", u"8", 1, 8},
    {"empty", u"", 0, kKwScriptConstantNoNumber},
    {"end", u"\x04", 1, kKwScriptConstantNoNumber},
    {"endoffile", u"\x04", 1, kKwScriptConstantNoNumber},
    {"eof", u"\x04", 1, kKwScriptConstantNoNumber},
    {"false", u"false", 5, kKwScriptConstantNoNumber},
    {"five", u"5", 1, 5},
    {"formfeed", u"\f", 1, kKwScriptConstantNoNumber},
    {"four", u"4", 1, 4},
    {"hand", u"28", 2, 28},
    {"help", u"15", 2, 15},
    {"ibeam", u"9", 1, 9},
    {"left", u"left", 4, kKwScriptConstantNoNumber},
    {"lf", u"\n", 1, kKwScriptConstantNoNumber},
    {"linefeed", u"\n", 1, kKwScriptConstantNoNumber},
    {"nine", u"9", 1, 9},
    {"none", u"0", 1, 0},
    {"null", u"\0", 1, kKwScriptConstantNoNumber},
    {"one", u"1", 1, 1},
    {"pi", u"3.14159265358979323846", 22, 3.141592653589793},
    {"plus", u"13", 2, 13},
    {"quote", u"\"", 1, kKwScriptConstantNoNumber},
    {"return", u"\n", 1, kKwScriptConstantNoNumber},
    {"right", u"right", 5, kKwScriptConstantNoNumber},
    {"scrollbarfactor", u"65535", 5, 65535},
    {"seven", u"7", 1, 7},
    {"six", u"6", 1, 6},
    {"slash", u"/", 1, kKwScriptConstantNoNumber},
    {"space", u" ", 1, kKwScriptConstantNoNumber},
    {"tab", u"\t", 1, kKwScriptConstantNoNumber},
    {"ten", u"10", 2, 10},
    {"three", u"3", 1, 3},
    {"true", u"true", 4, kKwScriptConstantNoNumber},
    {"two", u"2", 1, 2},
    {"up", u"up", 2, kKwScriptConstantNoNumber},
    {"watch", u"14", 2, 14},
    {"zero", u"0", 1, 0},
};

const KwScriptConstant* KwScriptConstantFind(std::string_view word) {
    if (word.empty())
        return nullptr;
    return KwKeywordSearch(kKwScriptConstants, kKwScriptConstantCount, word);
}

bool KwScriptConstantCopyString(const KwScriptConstant& constant, KwStringRef& r_string) {
    return KwStringCreateWithChars(constant.string, constant.length, r_string);
}
