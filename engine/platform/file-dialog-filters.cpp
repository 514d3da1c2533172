// The filter lists, initial paths and colour channels of the system dialogs.
#include "platform/file-dialog-filters.h"

#include <algorithm>
#include <cmath>

namespace {
// The texts between the separators, the last one included even when empty.
std::vector<std::string> Split(std::string_view text, std::string_view separators) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find_first_of(separators, start);
        // Neighbouring separators leave an empty text between them, so "a,,b" gives three parts,
        // and an empty input gives one empty part.
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}
} // namespace

KwFileDialogFilterTexts KwFileDialogFilterFromText(std::string_view filter) {
    if (filter.empty())
        return {"All Files (*.*)", "*.*"};
    if (filter.find_first_of("\n,") == std::string_view::npos)
        return {std::string(filter), std::string(filter)};
    return Split(filter, "\n,");
}

KwFileDialogFilterTexts KwFileDialogFilterFromTypes(const std::vector<std::string>& types) {
    KwFileDialogFilterTexts texts;
    for (const std::string& type : types) {
        size_t bar = type.find('|');
        // Without a bar the count is npos and the whole type is the label.
        std::string_view label = std::string_view(type).substr(0, bar);
        // "|txt" is kept, with an empty label, because its bar still brings patterns.
        if (label.empty() && bar == std::string::npos)
            continue;
        std::string patterns;
        // A bar at the very end leaves the patterns empty, which becomes "*.*" below.
        // "Images|png,gif" gives "*.png;*.gif".
        if (bar != std::string::npos && bar + 1 < type.size())
            for (const std::string& extension : Split(std::string_view(type).substr(bar + 1), ","))
                patterns += (patterns.empty() ? "*." : ";*.") + extension;
        texts.emplace_back(label);
        texts.push_back(patterns.empty() ? "*.*" : patterns);
    }
    if (texts.empty())
        return {"All Files", "*.*"};
    return texts;
}

std::string KwFileDialogCaselessPattern(std::string_view pattern) {
    // Taken literally, "*.*" would miss names without a dot on a host that matches patterns
    // strictly.
    if (pattern == "*.*")
        return "*";
    std::string caseless;
    for (char c : pattern) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            // Bit 0x20 is the only difference between the cases of an ASCII letter; other bytes,
            // those of UTF-8 sequences included, are copied as they are.
            char lower = char(c | 0x20);
            caseless += {'[', lower, char(lower - 0x20), ']'};
        } else {
            caseless += c;
        }
    }
    return caseless;
}

KwFileDialogStart KwFileDialogStartOf(std::string_view path, bool names_folder, bool save) {
    if (names_folder)
        return {std::string(path), {}};
    size_t slash = path.rfind('/');
    KwFileDialogStart start;
    // For "/notes.txt" the part before the slash is empty, so the root is named outright. Without
    // a slash the folder stays empty.
    if (slash != std::string_view::npos)
        start.folder = slash == 0 ? "/" : std::string(path.substr(0, slash));
    if (save)
        start.file_name = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
    return start;
}

uint16_t KwColorChannelFromFraction(double fraction) {
    // Clamped before scaling so that the result fits a byte: 0.5 gives 127.5, rounded to 128, then
    // 128 * 257 = 0x8080.
    double byte = std::round(std::clamp(fraction, 0.0, 1.0) * 255);
    return uint16_t(byte * 257);
}
