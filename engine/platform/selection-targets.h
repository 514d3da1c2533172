// The rules by which a clipboard's representations meet another program's selection targets:
// the names offered for each representation, the representation that answers a target, the
// representations shown for the targets another program offers, and the reading of the bytes it
// hands over. Free of any display connection, so that a host and the tests share them.
#pragma once

#include <string>
#include <vector>

// The representation name of UTF-8 text, which the text targets of older programs also answer.
inline constexpr const char kKwSelectionUtf8TextName[] = "text/plain;charset=utf-8";

// The targets a representation answers, its own name first: UTF-8 text also as "UTF8_STRING",
// "STRING" (Latin-1), "TEXT" and "text/plain".
std::vector<std::string> KwSelectionTargetsOfName(const std::string& name);

// What answers a target: the representation, and whether its UTF-8 text goes as Latin-1.
struct KwSelectionAnswer {
    std::string name;
    std::string type; // the type the bytes go under: the target, or UTF8_STRING for "TEXT"
    bool latin1 = false;
};
// False when no representation among the names answers the target.
bool KwSelectionAnswerForTarget(const std::vector<std::string>& names, const std::string& target,
                                KwSelectionAnswer& r_answer);

// A representation shown for another program's contents and the target its bytes are read from.
struct KwSelectionOffer {
    std::string name;
    std::string target;
};
// One offer a target: the text targets become the one UTF-8 text representation, read from the
// best of them (UTF-8 first, then Latin-1); the protocol's own targets (TARGETS, MULTIPLE,
// TIMESTAMP and the like) and text in other encodings are no representations.
std::vector<KwSelectionOffer> KwSelectionOffersOfTargets(const std::vector<std::string>& targets);

// The bytes another program handed over for the target under the type, as the representation
// keeps them: Latin-1 text becomes UTF-8, one terminating zero of text goes, HTML in UTF-16 (with
// its byte-order mark) becomes UTF-8.
std::string KwSelectionDecodeTarget(const std::string& target, const std::string& type,
                                    std::string bytes);

// UTF-8 as Latin-1: characters beyond it, and malformed bytes, become "?".
std::string KwSelectionLatin1FromUtf8(const std::string& utf8);
