// Number lists, tab stops and tab alignments in their text forms.
#include "text/tab-lists.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"

#include <cstdlib>
#include <string>

namespace {
constexpr uint32_t kLargestTab = 65535;
// The position in this array is the alignment code: 0 for left, 1 for center, 2 for right and 3
// for justify.
const char* const kTabAlignNames[] = {"left", "center", "right", "justify"};

bool Answer(const std::string& text, KwStringRef& r_text) {
    return KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                         uindex_t(text.size()), r_text);
}
} // namespace

// Works on a byte copy in which characters from 128 up become '?', which the digit check below
// rejects. On failure r_values holds the numbers read before the bad item, so callers must go by
// the result.
bool KwNumberListParse(KwStringRef text, std::vector<uint32_t>& r_values) {
    std::string bytes;
    uindex_t length = KwStringGetLength(text);
    for (uindex_t i = 0; i < length; i++) {
        unichar_t c = KwStringGetCharAtIndex(text, i);
        bytes.push_back(c < 128 ? char(c) : '?');
    }
    r_values.clear();
    // Blank text has to be caught here, because inside the loop an item without digits is an
    // error, as in "1,,2" or "1,".
    if (bytes.find_first_not_of(" \t") == std::string::npos)
        return true;
    size_t at = 0;
    for (;;) {
        size_t end = bytes.find(',', at);
        std::string item = bytes.substr(at, end == std::string::npos ? end : end - at);
        size_t first = item.find_first_not_of(" \t"), last = item.find_last_not_of(" \t");
        if (first == std::string::npos)
            return false;
        item = item.substr(first, last - first + 1);
        // Blanks around an item were trimmed, but one inside it fails, as in "1 2". At most nine
        // digits keep the value within uint32_t.
        if (item.find_first_not_of("0123456789") != std::string::npos || item.size() > 9)
            return false;
        r_values.push_back(uint32_t(std::strtoul(item.c_str(), nullptr, 10)));
        if (end == std::string::npos)
            return true;
        at = end + 1;
    }
}

bool KwNumberListFormat(const std::vector<uint32_t>& values, KwStringRef& r_text) {
    std::string text;
    for (size_t i = 0; i < values.size(); i++) {
        if (i != 0)
            text.push_back(',');
        text += std::to_string(values[i]);
    }
    return Answer(text, r_text);
}

bool KwTabListParse(KwExecContext* ctxt, KwStringRef text, bool widths, uint16_t malformed_error,
                    std::vector<uint16_t>& r_stops) {
    std::vector<uint32_t> values;
    if (!KwNumberListParse(text != nullptr ? text : kKwEmptyString, values)) {
        if (ctxt != nullptr)
            ctxt->throwError(malformed_error, text);
        return false;
    }
    r_stops.clear();
    uint32_t previous = 0;
    for (uint32_t v : values) {
        // "10,20,5" gives 10, 20 and 25, since 5 is below 20; with widths it gives 10, 30 and 35.
        // Either way the stops do not descend.
        uint32_t stop = widths || v < previous ? previous + v : v;
        // The error carries the number as typed when that is too large, otherwise the sum. The sum
        // cannot wrap: 65535 plus 999999999 still fits uint32_t.
        if (v > kLargestTab || stop > kLargestTab) {
            if (ctxt != nullptr)
                ctxt->throwErrorWithNumber(kKwExecErrorPropertyOutOfRange,
                                           v > kLargestTab ? v : stop);
            return false;
        }
        r_stops.push_back(uint16_t(stop));
        previous = stop;
    }
    return true;
}

// Undoes the widths reading: stops 10, 30 and 35 are written as "10,20,5". The first is written
// whole, as there is none before it.
bool KwTabListFormat(const uint16_t* stops, uint16_t count, bool widths, KwStringRef& r_text) {
    std::vector<uint32_t> values;
    for (uint16_t i = 0; i < count; i++)
        values.push_back(widths && i != 0 ? uint32_t(stops[i] - stops[i - 1]) : stops[i]);
    return KwNumberListFormat(values, r_text);
}

bool KwTabAlignListParse(KwExecContext& ctxt, KwStringRef text, uint16_t malformed_error,
                         std::vector<uint32_t>& r_alignments) {
    r_alignments.clear();
    if (text == nullptr)
        return true;
    uindex_t length = KwStringGetLength(text);
    // start may reach length, so a trailing comma leaves an empty last item, which matches no name
    // and fails. Empty text skips the loop and gives the empty list.
    for (uindex_t start = 0; length != 0 && start <= length;) {
        uindex_t end = start;
        while (end < length && KwStringGetCharAtIndex(text, end) != ',')
            end++;
        KwStringRef item = nullptr;
        if (!KwStringCopySubstring(text, start, end - start, item)) {
            ctxt.setStatus(kKwExecStatusError);
            return false;
        }
        int32_t found = -1;
        for (int32_t i = 0; i < 3 && found < 0; i++)
            if (KwStringIsEqualToCString(item, kTabAlignNames[i], kKwStringOptionCaseless))
                found = i;
        // Released before the result is tested, which covers both ways out.
        KwValueRelease(item);
        if (found < 0) {
            ctxt.throwError(malformed_error, text);
            return false;
        }
        r_alignments.push_back(uint32_t(found));
        start = end + 1;
    }
    return true;
}

bool KwTabAlignListFormat(const uint32_t* alignments, uint16_t count, KwStringRef& r_text) {
    std::string text;
    for (uint16_t i = 0; i < count; i++) {
        // The code indexes the four names, so a larger one would read past them.
        if (alignments[i] > 3)
            return false;
        text += (i != 0 ? "," : "") + std::string(kTabAlignNames[alignments[i]]);
    }
    return Answer(text, r_text);
}
