// The menu-text parser line by line under each menu mode, the key names both ways, the text an
// accelerator shows and the path of a line.
#include "controls/menu-text.h"
#include "engine_test_support.h"

#include <string>
#include <vector>

namespace {
// The mode decides which marks count. In the table below the option menu keeps "&", "//", "!c" and
// leading tabs as text, where the pulldown reads them as marks; the popup reads "/V" off the label
// but gives the item no key.
constexpr uint8_t kTabbed = 1, kPulldown = 7, kPopup = 8, kOption = 9, kCombobox = 11;

// Turns anything beyond ASCII into "?", one for each 16-bit unit, so a comparison through it
// cannot tell such characters apart.
std::string Narrow(const std::u16string& text) {
    std::string narrow;
    for (char16_t c : text)
        narrow += c < 128 ? char(c) : '?';
    return narrow;
}

// Takes bytes as Latin-1. The cast to unsigned char matters where char is signed: without it
// "\xE9" would widen to 0xFFE9 and not 0xE9. It stops at the first NUL, so a text holding one must
// be built another way.
std::u16string Widen(const char* text) {
    std::u16string wide;
    for (; *text != '\0'; text++)
        wide += char16_t(static_cast<unsigned char>(*text));
    return wide;
}

// Records what the parser reports: the items in order, and the start and end calls as one string,
// so that a missing or repeated call shows in a single comparison.
class Collector : public KwMenuParseCallback {
  public:
    void start() override { calls += "start;"; }
    bool addItem(const KwMenuItem& item) override {
        items.push_back(item);
        // Returning true asks the parser to stop. The item is stored first, so stop_after = 2
        // leaves two items; 0 lets the parser run to the end.
        return stop_after != 0 && items.size() == stop_after;
    }
    void end(bool has_content) override { calls += has_content ? "end+" : "end-"; }

    std::vector<KwMenuItem> items;
    std::string calls;
    size_t stop_after = 0;
};

// Gives back an empty item when the parser reported none, so that the caller's checks fail plainly
// and its loop goes on to the next line.
KwMenuItem ParseOne(const char* line, uint8_t mode) {
    Collector collector;
    KwMenuParseString(Widen(line), collector, mode);
    EXPECT_EQ(collector.items.size(), 1u) << line;
    return collector.items.empty() ? KwMenuItem() : collector.items[0];
}

// One line and the item it must give. The mnemonic is the place of the marked character in the
// label counted from 1, with 0 for none: "Fi&le" gives "File" and 3. The depth comes last and has
// a default, so that rows without leading tabs can leave it out.
struct LineCase {
    const char* line;
    uint8_t mode;
    const char* label;
    uint8_t flags;
    uint32_t key;
    uint8_t modifiers;
    uint32_t mnemonic;
    const char* tag; // null: the label
    uint32_t depth = 0;
};

TEST(MenuText, LinesParseIntoItems) {
    // Rows worth tracing: "(!c((OK" is disabled by the first bracket, checked by "!c", and the
    // doubled bracket is one literal "(". In "!c!cOK" the second mark is text, and "!c" with
    // nothing after it is text as well. Shift is dropped for the key "1" but kept for "C". A key
    // name that is not known, as in "Run/alt nosuchkey", takes its modifier away with it, yet the
    // label still ends at the slash.
    const LineCase cases[] = {
        {"(Paste/V", kPulldown, "Paste", kKwMenuItemDisabled, 'V', kKwMenuModifierControl, 0,
         nullptr},
        {"(Paste/V", kPopup, "Paste", kKwMenuItemDisabled, 0, 0, 0, nullptr},
        {"((1)", kPulldown, "(1)", 0, 0, 0, 0, nullptr},
        {"((1)", kOption, "(1)", 0, 0, 0, 0, nullptr},
        {"!!Wow", kPulldown, "!Wow", 0, 0, 0, 0, nullptr},
        {"a\\/b", kPulldown, "a/b", 0, 0, 0, 0, nullptr},
        {"Save && Quit", kPulldown, "Save & Quit", 0, 0, 0, 0, nullptr},
        {"Save && Quit", kOption, "Save && Quit", 0, 0, 0, 0, nullptr},
        {"a//b", kPulldown, "a/b", 0, 0, 0, 0, nullptr},
        {"a//b", kOption, "a//b", 0, 0, 0, 0, nullptr},
        {"&File", kPulldown, "File", 0, 0, 0, 1, nullptr},
        {"Fi&le", kPopup, "File", 0, 0, 0, 3, nullptr},
        {"&File", kOption, "&File", 0, 0, 0, 0, nullptr},
        {"A&", kPulldown, "A&", 0, 0, 0, 0, nullptr},
        {"&a&b", kPulldown, "a&b", 0, 0, 0, 1, nullptr},
        {"Go&/G", kPulldown, "Go", 0, 'G', kKwMenuModifierControl, 0, nullptr},
        {"Copy/ctrl shift 1", kPulldown, "Copy", 0, '1', kKwMenuModifierControl, 0, nullptr},
        {"Copy/Shift Ctrl C", kPulldown, "Copy", 0, 'C',
         kKwMenuModifierControl | kKwMenuModifierShift, 0, nullptr},
        {"Copy/@%#x", kPulldown, "Copy", 0, 'x',
         kKwMenuModifierControl | kKwMenuModifierShift | kKwMenuModifierAlt, 0, nullptr},
        {"Copy/optionq", kPulldown, "Copy", 0, 'q', kKwMenuModifierAlt, 0, nullptr},
        {"Run/f5", kPulldown, "Run", 0, 65474, 0, 0, nullptr},
        {"Run/cmd F5", kPulldown, "Run", 0, 65474, kKwMenuModifierControl, 0, nullptr},
        {"Run/alt nosuchkey", kPulldown, "Run", 0, 0, 0, 0, nullptr},
        {"Run/f5", kTabbed, "Run", 0, 65474, 0, 0, nullptr},
        {"Run/V|run", kPulldown, "Run", 0, 'V', kKwMenuModifierControl, 0, "run"},
        {"Run/|run", kPopup, "Run", 0, 0, 0, 0, "run"},
        {"Run/V|", kPulldown, "Run", 0, 0, 0, 0, nullptr}, // "V|" is no key name
        {"Run/|", kPulldown, "Run", 0, '|', kKwMenuModifierControl, 0, nullptr},
        {"(", kPulldown, "", kKwMenuItemDisabled, 0, 0, 0, nullptr},
        {"/", kPulldown, "", 0, 0, 0, 0, nullptr},
        {"!", kPulldown, "!", 0, 0, 0, 0, nullptr},
        {"\\", kPulldown, "\\", 0, 0, 0, 0, nullptr},
        {"!c", kPulldown, "!c", 0, 0, 0, 0, nullptr},
        {"!cOK", kPulldown, "OK", kKwMenuItemChecked, 0, 0, 0, nullptr},
        {"!nOK", kPulldown, "OK", 0, 0, 0, 0, nullptr},
        {"!rOK", kPulldown, "OK", kKwMenuItemRadio | kKwMenuItemChecked, 0, 0, 0, nullptr},
        {"!uOK", kPulldown, "OK", kKwMenuItemRadio, 0, 0, 0, nullptr},
        {"!cOK", kOption, "!cOK", 0, 0, 0, 0, nullptr},
        {"(!cOK", kPulldown, "OK", kKwMenuItemDisabled | kKwMenuItemChecked, 0, 0, 0, nullptr},
        {"!c(OK", kPulldown, "OK", kKwMenuItemDisabled | kKwMenuItemChecked, 0, 0, 0, nullptr},
        {"!c!cOK", kPulldown, "!cOK", kKwMenuItemChecked, 0, 0, 0, nullptr},
        {"(!c(OK", kPulldown, "OK", kKwMenuItemDisabled | kKwMenuItemChecked, 0, 0, 0, nullptr},
        {"(!c((OK", kPulldown, "(OK", kKwMenuItemDisabled | kKwMenuItemChecked, 0, 0, 0,
         nullptr},
        {"\t\tDeep", kPulldown, "Deep", 0, 0, 0, 0, nullptr, 2},
        {"\tIn\tside", kOption, "\tIn\tside", 0, 0, 0, 0, nullptr},
        {"\tIn", kCombobox, "\tIn", 0, 0, 0, 0, nullptr},
        {"\t(Off", kPopup, "Off", kKwMenuItemDisabled, 0, 0, 0, nullptr, 1},
    };
    for (const LineCase& c : cases) {
        // The mode is part of the trace because the same line stands in the table under several
        // modes.
        SCOPED_TRACE(std::string(c.line) + " in mode " + std::to_string(c.mode));
        KwMenuItem item = ParseOne(c.line, c.mode);
        EXPECT_EQ(Narrow(item.label), c.label);
        EXPECT_EQ(item.flags, c.flags);
        EXPECT_EQ(item.accelerator_key, c.key);
        EXPECT_EQ(item.accelerator_modifiers, c.modifiers);
        EXPECT_EQ(item.mnemonic, c.mnemonic);
        EXPECT_EQ(Narrow(item.tag), c.tag != nullptr ? c.tag : c.label);
        EXPECT_EQ(item.depth, c.depth);
        EXPECT_EQ(item.menu_mode, c.mode);
    }
}

// A single character after the slash gets Control when no modifier is written, so "Paste/V" is
// Ctrl+V. A named key gets none: "Run/f5" shows "f5" but does not count as an accelerator until
// Alt or Control is added.
TEST(MenuText, OnlyAControlOrAltKeyIsAnAccelerator) {
    const struct {
        const char* line;
        bool accelerator;
        const char* shown;
    } cases[] = {
        {"Paste/V", true, "Ctrl+V"},
        {"Run/f5", false, "f5"},
        {"Run/alt F5", true, "Alt+F5"},
        {"Big/ctrl alt shift z", true, "Ctrl+Alt+Shift+z"},
        {"Pi/\xE9", true, "Ctrl+?"}, // a character key beyond ASCII shows its character
        {"None/", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        KwMenuItem item = ParseOne(c.line, kPulldown);
        EXPECT_EQ(item.hasAccelerator(), c.accelerator);
        EXPECT_EQ(Narrow(KwMenuAcceleratorText(item)), c.shown);
    }
    KwMenuItem e_acute = ParseOne("Pi/\xE9", kPulldown);
    // A character beyond ASCII has its code point added to 0x1000000, here 0x10000E9. The text is
    // compared wide, since Narrow would show a "?" for any such character.
    EXPECT_EQ(e_acute.accelerator_key, 0x1000000u + 0xE9);
    EXPECT_EQ(KwMenuAcceleratorText(e_acute), u"Ctrl+\u00E9");
    Collector nul;
    // The length 5 is given so that the NUL after the slash belongs to the text; built from the
    // literal alone the string would end at the slash.
    KwMenuParseString(std::u16string(u"Nul/\0", 5), nul, kPulldown);
    ASSERT_EQ(nul.items.size(), 1u);
    EXPECT_EQ(nul.items[0].accelerator_key, 0u); // a NUL key is none, with no modifier
    EXPECT_EQ(nul.items[0].accelerator_modifiers, 0);
    KwMenuItem other;
    other.accelerator_key = 65361; // a key code with no name written shows no character
    other.accelerator_modifiers = kKwMenuModifierControl;
    EXPECT_EQ(KwMenuAcceleratorText(other), u"Ctrl+");
}

// Follows the order of the calls. The third line is parsed in full on the way: one tab gives depth
// 1, and the tag after "|" replaces the label "Two".
TEST(MenuText, ACallbackSeesEveryLineBetweenStartAndEnd) {
    Collector collector;
    KwMenuParseString(Widen("One\n-\n\tTwo/T|two\n"), collector, kPulldown);
    ASSERT_EQ(collector.items.size(), 3u); // the last line end starts no line
    EXPECT_EQ(collector.calls, "start;end+");
    EXPECT_EQ(Narrow(collector.items[2].tag), "two");
    EXPECT_EQ(collector.items[2].depth, 1u);

    // Empty lines are items too, with an empty label, so line numbers stay in step with the text.
    Collector empty;
    KwMenuParseString(Widen("\n\nx"), empty, kPulldown);
    ASSERT_EQ(empty.items.size(), 3u);
    EXPECT_EQ(Narrow(empty.items[1].label), "");
    // A lone line end gives one empty item, and end() is then told that there was no content.
    Collector blank;
    KwMenuParseString(Widen("\n"), blank, kPulldown);
    EXPECT_EQ(blank.items.size(), 1u);
    EXPECT_EQ(blank.calls, "start;end-");

    // Stopping at the second item keeps "c" from being reported, but end() is still called.
    Collector stopping;
    stopping.stop_after = 2;
    KwMenuParseString(Widen("a\nb\nc"), stopping, kPopup);
    EXPECT_EQ(stopping.items.size(), 2u);
    EXPECT_EQ(stopping.calls, "start;end+");
}

// Case does not matter in a name. Several names can share a code, so going there and back may
// change the name: "l1" gives 65480, which comes back as "f11".
TEST(MenuText, KeyNamesBothWays) {
    const struct {
        const char* name;
        uint32_t code;
        const char* back; // the first name of the code
    } cases[] = {
        {"f5", 65474, "f5"},         {"F5", 65474, "f5"},
        {"l1", 65480, "f11"},        {"r15", 65504, "f35"},
        {"PgUp", 65365, "page_up"},  {"enter", 65421, "kp_enter"},
        {"help", 268762986, "help"}, {"kp_9", 65465, "kp_9"},
        {"space", 32, "space"},      {"delete", 65535, "delete"},
        {"script_switch", 65406, "mode_switch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KwKeyCodeFromName(Widen(c.name)), c.code);
        ASSERT_NE(KwKeyNameFromCode(c.code), nullptr);
        EXPECT_STREQ(KwKeyNameFromCode(c.code), c.back);
    }
    Owned<__KwString> name(MakeString("Escape"));
    EXPECT_EQ(KwKeyCodeFromName(name.get()), 65307u);
    // A name must match as a whole: neither the beginning of one nor one with a letter added is
    // found. 0 stands for no key.
    EXPECT_EQ(KwKeyCodeFromName(Widen("f")), 0u);
    EXPECT_EQ(KwKeyCodeFromName(Widen("f5x")), 0u);
    EXPECT_EQ(KwKeyCodeFromName(Widen("")), 0u);
    // A letter key has no name to give, and the answer is null; a caller has to check for that
    // before using it.
    EXPECT_EQ(KwKeyNameFromCode('a'), nullptr);
    EXPECT_EQ(KwKeyNameFromCode(0), nullptr);
}

TEST(MenuText, ThePathOfALineJoinsItsParentsTags) {
    Owned<__KwString> text(
        MakeString("File\n\tNew\n\tRecent\n\t\tFile1\n\t\tFile2/2|second\n-\nEdit\n\t\t\tDeep"));
    const struct {
        uint32_t n;
        const char* path;
        uint32_t lines;
    } cases[] = {
        {1, "File", 1},
        {2, "File|New", 2},
        {4, "File|Recent|File1", 4},
        {5, "File|Recent|second", 5},
        {6, "-", 6},
        {8, "Edit|Deep", 8}, // three tabs under a top item go one level down
        {99, "Edit|Deep", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        std::u16string path;
        uint32_t lines = 0;
        KwMenuFindItemPath(text.get(), kPulldown, c.n, path, lines);
        EXPECT_EQ(Narrow(path), c.path);
        EXPECT_EQ(lines, c.lines);
    }
}

// The level is the wanted depth, held to one more than the level passed second: 3 after 0 becomes
// 1. With false as the third argument it may not go deeper at all and stays 0. Going back up is
// free, as 1 after 4 shows. Levels count from 0, so the thirtieth is 29.
TEST(MenuText, LevelsGoOneDeeperAtMostAndStopAtThirty) {
    EXPECT_EQ(KwMenuItemLevel(3, 0, true), 1u);
    EXPECT_EQ(KwMenuItemLevel(3, 0, false), 0u);
    EXPECT_EQ(KwMenuItemLevel(1, 4, true), 1u);
    EXPECT_EQ(KwMenuItemLevel(40, 29, true), 29u);
}
} // namespace
