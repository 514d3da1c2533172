// The PE section table reader over images built here: found sections, and the damaged headers
// and tables it must refuse without reading outside the file.
#include "installer/pe-section-table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct FixtureSection {
    std::string name;
    uint32_t virtual_size;
    uint32_t raw_size;
    uint32_t raw_offset;
};

void Put16(std::vector<uint8_t>& x_bytes, size_t at, uint32_t value) {
    x_bytes[at] = uint8_t(value);
    x_bytes[at + 1] = uint8_t(value >> 8);
}

void Put32(std::vector<uint8_t>& x_bytes, size_t at, uint32_t value) {
    Put16(x_bytes, at, value & 0xFFFF);
    Put16(x_bytes, at + 2, value >> 16);
}

constexpr uint32_t kNewHeader = 0x80;
constexpr uint32_t kOptionalHeaderLength = 0xE0; // as a 32-bit image has it
constexpr uint32_t kTable = kNewHeader + 24 + kOptionalHeaderLength;

// A minimal image: DOS header, signature, file header, an empty optional header, the sections'
// headers, and room up to file_size; each section's raw bytes are filled with its index + 1.
std::vector<uint8_t> MakeImage(const std::vector<FixtureSection>& sections, size_t file_size) {
    std::vector<uint8_t> image(file_size, 0);
    image[0] = 'M';
    image[1] = 'Z';
    Put32(image, 0x3C, kNewHeader);
    std::memcpy(&image[kNewHeader], "PE\0\0", 4);
    Put16(image, kNewHeader + 4, 0x14C);
    Put16(image, kNewHeader + 6, uint32_t(sections.size()));
    Put16(image, kNewHeader + 20, kOptionalHeaderLength);
    for (size_t index = 0; index < sections.size(); index++) {
        const FixtureSection& section = sections[index];
        size_t header = kTable + index * 40;
        std::memcpy(&image[header], section.name.data(), std::min<size_t>(section.name.size(), 8));
        Put32(image, header + 8, section.virtual_size);
        Put32(image, header + 16, section.raw_size);
        Put32(image, header + 20, section.raw_offset);
        for (uint64_t at = section.raw_offset;
             at < uint64_t(section.raw_offset) + section.raw_size && at < file_size; at++)
            image[at] = uint8_t(index + 1);
    }
    return image;
}

struct ReadLog {
    const std::vector<uint8_t>* bytes;
    bool outside = false; // a read was asked beyond the file
};

bool ReadImage(void* context, uint64_t offset, void* buffer, size_t count) {
    auto* log = static_cast<ReadLog*>(context);
    if (offset > log->bytes->size() || count > log->bytes->size() - offset) {
        log->outside = true;
        return false;
    }
    std::memcpy(buffer, log->bytes->data() + offset, count);
    return true;
}

bool Locate(const std::vector<uint8_t>& image, const char* name, KwImageSectionPlace& r_place) {
    ReadLog log{&image};
    bool found = KwPeSectionLocate({ReadImage, &log, image.size()}, name, r_place);
    EXPECT_FALSE(log.outside);
    return found;
}

} // namespace

TEST(PeSectionTable, FindsTheFirstSectionWhoseNameBeginsWithTheName) {
    std::vector<uint8_t> image = MakeImage({{".text", 0x100, 0x200, 0x400},
                                            {".project", 0x10, 0x200, 0x600},
                                            {".project", 0x20, 0x200, 0x800}},
                                           0xA00);
    KwImageSectionPlace place{};
    ASSERT_TRUE(Locate(image, ".project", place));
    EXPECT_EQ(place.offset, 0x600u);
    EXPECT_EQ(place.size, 0x10u); // the virtual size, not the padded raw size
    EXPECT_EQ(image[place.offset], 2);
    ASSERT_TRUE(Locate(image, ".text", place));
    EXPECT_EQ(place.offset, 0x400u);
    // Names compare on their first 8 characters: a longer request matches the stored 8.
    ASSERT_TRUE(Locate(image, ".projectile", place));
    EXPECT_EQ(place.offset, 0x600u);
    EXPECT_FALSE(Locate(image, ".payload", place));
}

TEST(PeSectionTable, TakesTheRawSizeWhenTheVirtualSizeIsLargerOrMissing) {
    KwImageSectionPlace place{};
    ASSERT_TRUE(Locate(MakeImage({{".project", 0x1000, 0x200, 0x400}}, 0x600), ".project", place));
    EXPECT_EQ(place.size, 0x200u); // the rest is zeros the file does not carry
    ASSERT_TRUE(Locate(MakeImage({{".project", 0, 0x200, 0x400}}, 0x600), ".project", place));
    EXPECT_EQ(place.size, 0x200u);
}

TEST(PeSectionTable, RefusesDamagedImages) {
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
    };
    std::vector<FixtureSection> one = {{".project", 0x10, 0x200, 0x400}};
    std::vector<Case> cases;
    cases.push_back({"empty file", {}});
    cases.push_back({"DOS header only", std::vector<uint8_t>{'M', 'Z', 0, 0}});
    std::vector<uint8_t> image = MakeImage(one, 0x600);
    image[0] = 'Z';
    cases.push_back({"no DOS signature", image});
    image = MakeImage(one, 0x600);
    Put32(image, 0x3C, 0xFFFFFFF0);
    cases.push_back({"new header beyond the file", image});
    image = MakeImage(one, 0x600);
    image[kNewHeader + 1] = 'X';
    cases.push_back({"no PE signature", image});
    image = MakeImage(one, 0x600);
    Put16(image, kNewHeader + 6, 0xFFFF);
    cases.push_back({"section table longer than the file", image});
    image = MakeImage(one, 0x600);
    Put16(image, kNewHeader + 20, 0xFFFF);
    cases.push_back({"optional header past the end", image});
    cases.push_back(
        {"raw bytes past the end", MakeImage({{".project", 0x10, 0x200, 0x500}}, 0x600)});
    cases.push_back(
        {"raw offset wraps", MakeImage({{".project", 0x300, 0x300, 0xFFFFFF00}}, 0x600)});
    cases.push_back({"no raw bytes", MakeImage({{".project", 0x10, 0, 0x400}}, 0x600)});
    cases.push_back({"raw offset 0", MakeImage({{".project", 0x10, 0x200, 0}}, 0x600)});
    image = MakeImage(one, 0x600);
    image.resize(kTable + 20);
    cases.push_back({"image cut inside the table", image});
    for (const Case& c : cases) {
        KwImageSectionPlace place{};
        EXPECT_FALSE(Locate(c.image, ".project", place)) << c.what;
    }
}
