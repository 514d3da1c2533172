// Density-mapped image files: splitting names, finding the members of a family, choosing the
// member for a density and the logical geometry; and the path helpers.
#include "../engine_test_support.h"
#include "../system/system_test_support.h"
#include "image_test_support.h"
#include "images/density-mapped.h"

#include <fstream>

namespace {

// The fixture writes real PNG files into the test's folder and asks for a family by path, so
// members are found on disk by their names. A test writes its files first, takes a representation
// through family(), looks at its geometry or at a locked frame, and then releases it by hand. The
// tests of path splitting and joining further down touch no files and work on strings alone.
struct DensityMappedTest : SystemTest {
    // A PNG of the size in the test's folder; its path.
    std::string write(const std::string& name, uint32_t width, uint32_t height) {
        // Every member has the same opaque colour, so only its size tells which file was chosen.
        Bitmap b = MakeBitmap(width, height, std::vector<uint32_t>(width * height, 0xFF336699));
        Bytes png = Encoded(
            [&](KwFileHandle* s, uint32_t& n) { return KwImageEncodePNG(b.get(), nullptr, s, n); });
        std::string path = folder_ + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), long(png.size()));
        return path;
    }
    // The caller owns the reference returned. A failed creation is recorded without ending the
    // test, so callers assert that the result is not null before using it.
    KwImageRep* family(const std::string& path) {
        Owned<__KwString> name(MakeString(path.c_str()));
        KwImageRep* rep = nullptr;
        EXPECT_TRUE(KwImageRepCreateDensityMapped(name.get(), rep));
        return rep;
    }
    // The frame image's width at the density, and its scale.
    std::pair<uint32_t, float> frameAt(KwImageRep* rep, float density) {
        KwGImageFrame frame{};
        if (!rep->lockImageFrame(0, density, frame))
            return {0, 0};
        // The width has to be read before the unlock, because the image is only lent until then.
        // The zeros of a failed lock match no width the tests expect.
        std::pair<uint32_t, float> seen = {KwGImageGetWidth(frame.image), frame.x_scale};
        rep->unlockImageFrame(0, frame);
        return seen;
    }
};

TEST_F(DensityMappedTest, AFamilyLendsTheMemberThatSuitsTheDensity) {
    std::string a = write("a.png", 10, 6);
    write("a@2x.png", 20, 12);
    KwImageRep* rep = family(a);
    ASSERT_NE(rep, nullptr);
    uint32_t w, h;
    ASSERT_TRUE(rep->getGeometry(w, h));
    EXPECT_EQ(w, 10u);
    EXPECT_EQ(h, 6u);
    // With members for 1 and 2, a density of 1.6 takes the larger one, and 3.0, above both, also
    // gets the largest there is. The scale is the member's width over the logical 10, so 20 pixels
    // give 2.
    const std::pair<float, uint32_t> kChoices[] = {
        {2.0f, 20}, {1.6f, 20}, {1.0f, 10}, {0.9f, 10}, {3.0f, 20}};
    for (auto [density, width] : kChoices) {
        auto [seen, scale] = frameAt(rep, density);
        EXPECT_EQ(seen, width) << density;
        EXPECT_FLOAT_EQ(scale, width / 10.0f) << density;
    }
    // The family is shared by its path.
    KwImageRep* again = family(a);
    // The same pointer comes back, but each call gives a reference of its own, hence the two
    // releases.
    EXPECT_EQ(again, rep);
    again->release();
    rep->release();
}

TEST_F(DensityMappedTest, MembersUnderOtherSpellings) {
    // Only the @2x file: the logical size is half of it, read under the preferred name's key.
    write("b@2x.png", 21, 12);
    KwImageRep* rep = family(folder_ + "/b.png");
    ASSERT_NE(rep, nullptr);
    uint32_t w, h;
    ASSERT_TRUE(rep->getGeometry(w, h));
    // Half of 21 is 10.5, and the fraction is dropped.
    EXPECT_EQ(w, 10u) << "truncated";
    KwImageRep* found = nullptr;
    // The file on disk is spelled @2x, yet the cache knows it as @extra-high, so a lookup must use
    // the preferred spelling.
    Owned<__KwString> key(MakeString((folder_ + "/b@extra-high.png").c_str()));
    ASSERT_TRUE(KwImageRepCacheFind(key.get(), found));
    rep->release();
    // "@medium" stands for density 1.
    write("c@medium.png", 7, 7);
    rep = family(folder_ + "/c.png");
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(frameAt(rep, 1).first, 7u);
    rep->release();
    // A name with its own suffix is a plain file, not a family; nothing at all fails.
    rep = family(folder_ + "/b@2x.png");
    ASSERT_NE(rep, nullptr);
    ASSERT_TRUE(rep->getGeometry(w, h));
    // The full 21 pixels, not half: a suffix given by the caller does not scale the geometry.
    EXPECT_EQ(w, 21u);
    rep->release();
    Owned<__KwString> none(MakeString((folder_ + "/none.png").c_str()));
    KwImageRep* missing = nullptr;
    EXPECT_FALSE(KwImageRepCreateDensityMapped(none.get(), missing));
}

TEST(ImagePathSplit, SuffixesOfTheTableOnly) {
    struct Case {
        const char* path;
        const char* base;
        const char* extension;
        bool suffix;
        float density;
    } cases[] = {
        {"a/icon@2x.png", "a/icon", ".png", true, 2},
        {"icon@ultra-low.x.png", "icon", ".x.png", true, 0.25f},
        {"icon@home.png", "icon@home", ".png", false, 1},
        {"d.ir/icon", "d.ir/icon", "", false, 1},
        {"@high", "", "", true, 1.5f},
    };
    // The extension starts at the first dot after the suffix, so ".x.png" stays whole, while a dot
    // in a folder's name starts none. An unknown word such as "@home" stays in the base, and the
    // density is then 1.
    for (const Case& c : cases) {
        Owned<__KwString> path(MakeString(c.path));
        KwStringRef base, extension;
        bool suffix;
        float density;
        ASSERT_TRUE(KwImagePathSplit(path.get(), base, extension, suffix, density)) << c.path;
        // The split hands out both strings as references, which these owners release.
        Owned<__KwString> b(base), e(extension);
        EXPECT_EQ(TextOf(base), c.base) << c.path;
        EXPECT_EQ(TextOf(extension), c.extension) << c.path;
        EXPECT_EQ(suffix, c.suffix) << c.path;
        EXPECT_EQ(density, c.density) << c.path;
    }
    KwStringRef base, extension;
    bool suffix;
    float density;
    EXPECT_FALSE(KwImagePathSplit(kKwEmptyString, base, extension, suffix, density));
}

TEST(ImagePaths, JoinAndTell) {
    // Exactly one slash ends up between the parts, however many they bring. A bare drive gets
    // none, and an empty part adds none.
    const char* kJoins[][3] = {{"c:/x/", "//y.png", "c:/x/y.png"},
                               {"c:/x", "y.png", "c:/x/y.png"},
                               {"c:", "y.png", "c:y.png"},
                               {"", "y.png", "y.png"},
                               {"/f", "", "/f"}};
    for (auto& row : kJoins) {
        Owned<__KwString> folder(MakeString(row[0])), relative(MakeString(row[1]));
        KwStringRef joined;
        ASSERT_TRUE(KwPathJoin(folder.get(), relative.get(), joined));
        Owned<__KwString> owned(joined);
        EXPECT_EQ(TextOf(joined), row[2]);
    }
    // The upper-case scheme shows that the URL test ignores case.
    Owned<__KwString> url(MakeString("HTTPS://example.org/a.png")), drive(MakeString("c:")),
        relative(MakeString("pictures/a.png"));
    EXPECT_TRUE(KwPathIsUrl(url.get()));
    EXPECT_FALSE(KwPathIsUrl(relative.get()));
    EXPECT_TRUE(KwPathIsAbsolute(drive.get()));
    EXPECT_FALSE(KwPathIsAbsolute(relative.get()));
    // A bare drive counts as a folder as well as an absolute path.
    EXPECT_TRUE(KwPathIsFolder(drive.get()));
}

} // namespace
