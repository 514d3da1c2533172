// Representations and selection targets: aliases, answers, offers and the bytes handed over.
#include "platform/selection-targets.h"

#include "foundation.h"

#include <algorithm>
#include <array>

namespace {
// The text targets that UTF-8 text answers, after its own name; the reading side prefers them
// in the order of kTextTargetsRead.
constexpr std::array<const char*, 4> kTextAliases = {"UTF8_STRING", "STRING", "TEXT",
                                                     "text/plain"};
constexpr std::array<const char*, 4> kTextTargetsRead = {
    kKwSelectionUtf8TextName, "UTF8_STRING", "text/plain;charset=UTF-8", "STRING"};
// Targets of the protocol itself, or of text whose encoding the engine does not read.
constexpr std::array<const char*, 12> kNoRepresentation = {
    "TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "DELETE", "INSERT_SELECTION",
    "INSERT_PROPERTY", "TEXT", "COMPOUND_TEXT", "text/plain", "UTF8_STRING", "STRING"};

bool IsOneOf(const std::string& name, const auto& names) {
    return std::any_of(std::begin(names), std::end(names),
                       [&name](const char* each) { return name == each; });
}

bool IsTextTarget(const std::string& target) {
    return IsOneOf(target, kTextTargetsRead) || target == "TEXT" || target == "text/plain";
}

bool StartsWith(const std::string& bytes, const char* prefix) {
    return bytes.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// UTF-16 with its byte-order mark as UTF-8; the bytes unchanged when they have no mark or do not
// decode.
std::string Utf8FromMarkedUtf16(const std::string& bytes) {
    KwStringEncoding encoding;
    if (StartsWith(bytes, "\xFF\xFE"))
        encoding = kKwStringEncodingUTF16LE;
    else if (StartsWith(bytes, "\xFE\xFF"))
        encoding = kKwStringEncodingUTF16BE;
    else
        return bytes;
    KwStringRef text = nullptr;
    KwDataRef utf8 = nullptr;
    std::string result = bytes;
    if (KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()) + 2,
                                uindex_t((bytes.size() - 2) & ~size_t(1)), encoding, false, text) &&
        KwStringEncode(text, kKwStringEncodingUTF8, false, utf8))
        result.assign(reinterpret_cast<const char*>(KwDataGetBytePtr(utf8)),
                      KwDataGetLength(utf8));
    else if (KwErrorRef error = nullptr; KwErrorCatch(error)) // kept as it came
        KwValueRelease(error);
    KwValueRelease(text);
    KwValueRelease(utf8);
    return result;
}
} // namespace

std::vector<std::string> KwSelectionTargetsOfName(const std::string& name) {
    std::vector<std::string> targets{name};
    if (name == kKwSelectionUtf8TextName)
        targets.insert(targets.end(), kTextAliases.begin(), kTextAliases.end());
    return targets;
}

bool KwSelectionAnswerForTarget(const std::vector<std::string>& names, const std::string& target,
                                KwSelectionAnswer& r_answer) {
    for (const std::string& name : names) {
        std::vector<std::string> targets = KwSelectionTargetsOfName(name);
        if (std::find(targets.begin(), targets.end(), target) == targets.end())
            continue;
        r_answer.name = name;
        r_answer.type = target == "TEXT" ? "UTF8_STRING" : target;
        r_answer.latin1 = target == "STRING";
        return true;
    }
    return false;
}

std::vector<KwSelectionOffer> KwSelectionOffersOfTargets(const std::vector<std::string>& targets) {
    std::vector<KwSelectionOffer> offers;
    for (const char* text : kTextTargetsRead)
        if (std::find(targets.begin(), targets.end(), text) != targets.end()) {
            offers.push_back({kKwSelectionUtf8TextName, text});
            break;
        }
    for (const std::string& target : targets) {
        bool shown = std::any_of(offers.begin(), offers.end(),
                                 [&target](const auto& offer) { return offer.name == target; });
        if (!shown && !IsTextTarget(target) && !IsOneOf(target, kNoRepresentation) &&
            !target.empty())
            offers.push_back({target, target});
    }
    return offers;
}

std::string KwSelectionDecodeTarget(const std::string& target, const std::string& type,
                                    std::string bytes) {
    if (target == "text/html")
        bytes = Utf8FromMarkedUtf16(bytes);
    if (!IsTextTarget(target) && target != "text/html")
        return bytes;
    if (!bytes.empty() && bytes.back() == '\0')
        bytes.pop_back();
    if (type != "STRING")
        return bytes;
    std::string utf8;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            utf8 += char(c);
        } else {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::string KwSelectionLatin1FromUtf8(const std::string& utf8) {
    std::string latin1;
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        bool complete = i + length <= utf8.size();
        for (size_t k = 1; complete && k < length; k++)
            complete = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        if (c < 0x80)
            latin1 += char(c);
        else if (length == 2 && complete && c >= 0xC2 && c <= 0xC3)
            latin1 += char(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
        else
            latin1 += '?';
        i += complete ? length : 1;
    }
    return latin1;
}
