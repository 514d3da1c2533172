// Reading an EPS document's comments: a DOS EPS binary header's PostScript section, the preview
// section (dropped), the bounding box (possibly deferred to the end) and the pages.
#include "controls/eps.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cmath>
#include <string_view>

namespace {
constexpr uint8_t kDosHeaderMark = 0xC5;
constexpr size_t kDosHeaderSize = 12; // mark, the section's offset and its length
constexpr std::string_view kBeginPreview = "\n%%BeginPreview:";
constexpr std::string_view kEndPreview = "\n%%EndPreview";
constexpr std::string_view kBoundingBox = "\n%%BoundingBox:";
constexpr std::string_view kAtEnd = " (atend)";
constexpr std::string_view kPage = "\n%%Page:";

uint32_t LittleEndian32(const std::string& s, size_t at) {
    auto byte = [&](size_t i) { return uint32_t(uint8_t(s[at + i])); };
    return byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
}

// Truncated toward zero and held to the field's range.
template <typename Field> Field Clamped(double value) {
    double t = std::trunc(value);
    t = std::clamp(t, double(std::numeric_limits<Field>::min()),
                   double(std::numeric_limits<Field>::max()));
    return Field(t);
}

// Up to four decimal reals after the colon at text[at...], read the same in every locale; the
// count read.
int ReadNumbers(const std::string& text, size_t at, double (&r_numbers)[4]) {
    const char* p = text.data() + at;
    const char* end = text.data() + text.size();
    int count = 0;
    while (count < 4) {
        while (p < end && (*p == ' ' || *p == '\t'))
            p++;
        if (p < end && *p == '+')
            p++;
        double value = 0;
        auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc() || !std::isfinite(value))
            break;
        r_numbers[count++] = value;
        p = next;
    }
    return count;
}
} // namespace

bool KwEpsParseDocument(std::string& x_postscript, KwEpsGeometry& r_geometry) {
    r_geometry = KwEpsGeometry();
    std::string& ps = x_postscript;
    if (!ps.empty() && uint8_t(ps[0]) == kDosHeaderMark) {
        if (ps.size() < kDosHeaderSize)
            return false;
        uint64_t offset = LittleEndian32(ps, 4), length = LittleEndian32(ps, 8);
        if (offset + length > ps.size())
            return false;
        ps = ps.substr(size_t(offset), size_t(length));
    }
    size_t begin = ps.find(kBeginPreview);
    if (begin != std::string::npos) {
        size_t end = ps.find(kEndPreview, begin + kBeginPreview.size());
        if (end != std::string::npos)
            ps.erase(begin, end + kEndPreview.size() - begin);
    }
    size_t box = ps.find(kBoundingBox);
    if (box != std::string::npos &&
        ps.compare(box + kBoundingBox.size(), kAtEnd.size(), kAtEnd) == 0)
        box = ps.find(kBoundingBox, box + kBoundingBox.size());
    double numbers[4];
    if (box != std::string::npos && ReadNumbers(ps, box + kBoundingBox.size(), numbers) == 4) {
        r_geometry.x_offset = Clamped<int16_t>(numbers[0]);
        r_geometry.y_offset = Clamped<int16_t>(numbers[1]);
        r_geometry.x_extent = Clamped<uint16_t>(numbers[2] - numbers[0]);
        r_geometry.y_extent = Clamped<uint16_t>(numbers[3] - numbers[1]);
    }
    constexpr size_t kMostPages = 65535; // the page count is stored in 16 bits
    for (size_t at = ps.find(kPage); at != std::string::npos && r_geometry.page_offsets.size() < kMostPages;
         at = ps.find(kPage, at + 1))
        r_geometry.page_offsets.push_back(uint32_t(at + 1));
    return true;
}
