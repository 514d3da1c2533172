// The filter lists, initial folders and names, and colour channels that the system dialogs take.
#include "platform/file-dialog-filters.h"

#include <gtest/gtest.h>

namespace {

using Texts = KwFileDialogFilterTexts;

TEST(FileDialogFilters, FilterTextsBecomePairs) {
    struct Case {
        const char* filter;
        Texts texts;
    } cases[] = {
        {"", {"All Files (*.*)", "*.*"}},
        {"*.txt", {"*.txt", "*.txt"}},
        {"Text,*.txt", {"Text", "*.txt"}},
        {"Text,*.txt\nAll,*.*", {"Text", "*.txt", "All", "*.*"}},
        {"Text\n*.txt;*.text", {"Text", "*.txt;*.text"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KwFileDialogFilterFromText(c.filter), c.texts) << c.filter;
}

TEST(FileDialogFilters, TypesBecomeLabelsAndExtensionPatterns) {
    struct Case {
        std::vector<std::string> types;
        Texts texts;
    } cases[] = {
        {{"Images|png,jpg", "All|"}, {"Images", "*.png;*.jpg", "All", "*.*"}},
        // A label without a bar offers every file; a type with neither is skipped.
        {{"Text", "", "Notes|txt"}, {"Text", "*.*", "Notes", "*.txt"}},
        {{"|png"}, {"", "*.png"}},
        {{}, {"All Files", "*.*"}},
        {{"", ""}, {"All Files", "*.*"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KwFileDialogFilterFromTypes(c.types), c.texts) << testing::PrintToString(c.types);
}

TEST(FileDialogFilters, PatternsMatchEitherCase) {
    EXPECT_EQ(KwFileDialogCaselessPattern("*.png"), "*.[pP][nN][gG]");
    EXPECT_EQ(KwFileDialogCaselessPattern("IMG_*.JPG"), "[iI][mM][gG]_*.[jJ][pP][gG]");
    EXPECT_EQ(KwFileDialogCaselessPattern("*.*"), "*");
    EXPECT_EQ(KwFileDialogCaselessPattern("*"), "*");
}

TEST(FileDialogFilters, InitialPathsGiveFolderAndFileName) {
    struct Case {
        const char* path;
        bool names_folder, save;
        const char *folder, *file_name;
    } cases[] = {
        {"/data/report.txt", false, true, "/data", "report.txt"},
        {"/data/report.txt", false, false, "/data", ""},
        // A folder that is there opens as itself, also for a save dialog.
        {"/data", true, true, "/data", ""},
        // A path that is not there still names the folder before its last part.
        {"/no/such/place/new.txt", false, true, "/no/such/place", "new.txt"},
        {"/top.txt", false, true, "/", "top.txt"},
        {"report.txt", false, true, "", "report.txt"},
        {"report.txt", false, false, "", ""},
    };
    for (const Case& c : cases) {
        KwFileDialogStart start = KwFileDialogStartOf(c.path, c.names_folder, c.save);
        EXPECT_EQ(start.folder, c.folder) << c.path;
        EXPECT_EQ(start.file_name, c.file_name) << c.path;
    }
}

TEST(FileDialogFilters, ColourFractionsBecomeRepeatedBytes) {
    EXPECT_EQ(KwColorChannelFromFraction(1.0), 65535);
    EXPECT_EQ(KwColorChannelFromFraction(0.0), 0);
    EXPECT_EQ(KwColorChannelFromFraction(128 / 255.0), 128 * 257);
    // A chooser's fraction a little off its byte still lands on it.
    EXPECT_EQ(KwColorChannelFromFraction(0.50001), 128 * 257);
    EXPECT_EQ(KwColorChannelFromFraction(1.2), 65535);
}

} // namespace
