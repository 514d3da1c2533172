// The menu-text parser, the key-name table and the item path of a line.
#include "controls/menu-text.h"

#include <algorithm>
#include <vector>

namespace {
// Turns menu text into KwMenuItem records, one a line, and maps key names to key codes and back.
// Each line runs through ParseLine: first the prefix step, then the label step, which hands over
// to the accelerator step at the first single "/". The three share one position in the line, so
// each depends on where the one before it stopped. ForEachLine drives this for both the callback
// parser and the item path, so the two split and count lines alike. The menu mode decides which
// marks count and which are plain label text.
constexpr uint8_t kModeTabbed = 1, kModePulldown = 7, kModeOption = 9, kModeCombobox = 11;
// Added to code points of 127 and above to keep them apart from the key codes in the table: U+FFBE
// is 65470, which would otherwise read as "f1".
constexpr uint32_t kCharacterKey = 0x1000000;

// Names must be in lower case, because the comparison folds only the text it is given, not the
// table's side.
struct KeyName {
    uint32_t code;
    const char* name;
};

// Searched in order: the first match wins both ways ("f11" before "l1").
constexpr KeyName kKeyNames[] = {
    {65470, "f1"}, {65471, "f2"}, {65472, "f3"}, {65473, "f4"}, {65474, "f5"}, {65475, "f6"},
    {65476, "f7"}, {65477, "f8"}, {65478, "f9"}, {65479, "f10"}, {65480, "f11"}, {65481, "f12"},
    {65482, "f13"}, {65483, "f14"}, {65484, "f15"}, {65485, "f16"}, {65486, "f17"},
    {65487, "f18"}, {65488, "f19"}, {65489, "f20"}, {65490, "f21"}, {65491, "f22"},
    {65492, "f23"}, {65493, "f24"}, {65494, "f25"}, {65495, "f26"}, {65496, "f27"},
    {65497, "f28"}, {65498, "f29"}, {65499, "f30"}, {65500, "f31"}, {65501, "f32"},
    {65502, "f33"}, {65503, "f34"}, {65504, "f35"},
    {65480, "l1"}, {65481, "l2"}, {65482, "l3"}, {65483, "l4"}, {65484, "l5"}, {65485, "l6"},
    {65486, "l7"}, {65487, "l8"}, {65488, "l9"}, {65489, "l10"},
    {65490, "r1"}, {65491, "r2"}, {65492, "r3"}, {65493, "r4"}, {65494, "r5"}, {65495, "r6"},
    {65496, "r7"}, {65497, "r8"}, {65498, "r9"}, {65499, "r10"}, {65500, "r11"},
    {65501, "r12"}, {65502, "r13"}, {65503, "r14"}, {65504, "r15"},
    {65288, "backspace"}, {65289, "tab"}, {65290, "linefeed"}, {65291, "clear"},
    {65293, "return"}, {65299, "pause"}, {65300, "scroll_lock"}, {65301, "sys_req"},
    {65307, "escape"}, {65535, "delete"}, {65360, "home"}, {65361, "left"}, {65362, "up"},
    {65363, "right"}, {65364, "down"}, {65367, "end"}, {65365, "page_up"}, {65365, "pgup"},
    {65366, "page_down"}, {65366, "pgdown"}, {65368, "begin"}, {65376, "select"},
    {65377, "print"}, {65378, "execute"}, {65379, "insert"}, {65381, "undo"}, {65382, "redo"},
    {65383, "menu"}, {65384, "find"}, {65385, "cancel"}, {65387, "break"},
    {65406, "mode_switch"}, {65406, "script_switch"}, {65407, "num_lock"}, {268762986, "help"},
    {65408, "kp_space"}, {65417, "kp_tab"}, {65421, "kp_enter"}, {65421, "enter"},
    {65425, "kp_f1"}, {65426, "kp_f2"}, {65427, "kp_f3"}, {65428, "kp_f4"}, {65429, "kp_begin"},
    {65430, "kp_home"}, {65431, "kp_left"}, {65432, "kp_up"}, {65433, "kp_right"},
    {65434, "kp_down"}, {65437, "kp_end"}, {65438, "kp_insert"}, {65439, "kp_delete"},
    {65435, "kp_page_up"}, {65436, "kp_page_down"}, {65469, "kp_equal"}, {65450, "kp_multiply"},
    {65451, "kp_add"}, {65452, "kp_separator"}, {65453, "kp_subtract"}, {65454, "kp_decimal"},
    {65455, "kp_divide"}, {65456, "kp_0"}, {65457, "kp_1"}, {65458, "kp_2"}, {65459, "kp_3"},
    {65460, "kp_4"}, {65461, "kp_5"}, {65462, "kp_6"}, {65463, "kp_7"}, {65464, "kp_8"},
    {65465, "kp_9"}, {32, "space"},
};
// Adding or removing a row means changing this count too.
static_assert(std::size(kKeyNames) == 132);

// Words must be in lower case, as for key names. Several words may give the same bit.
struct ModifierWord {
    const char* word;
    uint8_t bit;
};

// Longer words before their prefixes ("option" before "opt").
constexpr ModifierWord kModifierWords[] = {
    {"shift", kKwMenuModifierShift},     {"@", kKwMenuModifierShift},
    {"option", kKwMenuModifierAlt},      {"opt", kKwMenuModifierAlt},
    {"alt", kKwMenuModifierAlt},         {"#", kKwMenuModifierAlt},
    {"control", kKwMenuModifierControl}, {"ctrl", kKwMenuModifierControl},
    {"%", kKwMenuModifierControl},       {"command", kKwMenuModifierControl},
    {"cmd", kKwMenuModifierControl},     {"^", kKwMenuModifierControl},
};

// Only A to Z are folded, so the result depends on no locale: "É" stays as it is.
char16_t FoldAscii(char16_t c) {
    return c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c;
}

// Whether the text starts with the word, ignoring the case of ASCII letters.
bool StartsWithCaseless(std::u16string_view text, const char* word) {
    // The length is tested before each read, so a text shorter than the word simply fails to
    // match.
    size_t i = 0;
    for (; word[i] != '\0'; i++)
        if (i >= text.size() || FoldAscii(text[i]) != char16_t(word[i]))
            return false;
    return true;
}

bool EqualsCaseless(std::u16string_view text, const char* word) {
    // The length test keeps "f11" from matching "f1", which stands earlier in the table and would
    // otherwise win.
    return text.size() == std::char_traits<char>::length(word) && StartsWithCaseless(text, word);
}

// The modes where a tab is label text rather than nesting. The other marks test the option mode
// alone, so a combobox line still reads "&" and "/".
bool IsOptionLike(uint8_t mode) {
    return mode == kModeOption || mode == kModeCombobox;
}

// The code point of text that is one character (a surrogate pair counts as one), else none.
bool SingleCharacter(std::u16string_view text, codepoint_t& r_codepoint) {
    if (text.size() == 1) {
        r_codepoint = text[0];
        return true;
    }
    // Two ordinary units such as "f5" fail here and go on to be looked up as a key name.
    if (text.size() == 2 && text[0] >= 0xD800 && text[0] < 0xDC00 && text[1] >= 0xDC00 &&
        text[1] < 0xE000) {
        r_codepoint = KwStringSurrogatesToCodepoint(text[0], text[1]);
        return true;
    }
    return false;
}

uint32_t KeyCodeOfCharacter(codepoint_t c) {
    // "a" gives 97 and "é" (U+00E9) gives 0x10000E9. KwMenuAcceleratorText undoes this, so the two
    // must change together.
    return c < 127 ? c : kCharacterKey + c;
}

void ParseLine(std::u16string_view line, uint8_t menu_mode, KwMenuItem& r_item) {
    // The caller reuses one item for all lines, so flags, tag and mnemonic of the previous line
    // must be wiped. The mode is set right after, since the steps read it from the item.
    r_item = KwMenuItem();
    r_item.menu_mode = menu_mode;
    size_t position = 0;
    std::u16string label;
    // The prefix step may already put text in the label ("((" gives "("), so the label step
    // appends to it instead of starting afresh.
    KwMenuParsePrefixes(line, position, label, r_item);
    KwMenuParseItemText(line, position, label, r_item);
    r_item.label = std::move(label);
    // An "&" just before the accelerator marks no character of the label.
    if (r_item.mnemonic > r_item.label.size())
        r_item.mnemonic = 0;
    // Waits until the label is complete. "Open/o" gets the tag "Open"; "Open/o|x" keeps "x".
    if (r_item.tag.empty())
        r_item.tag = r_item.label;
}

// Walks the lines of a text, handing each to the visitor until it answers true. As for the line
// chunks of a text, a line end at the very end starts no further line.
template <typename Visit>
void ForEachLine(std::u16string_view text, uint8_t menu_mode, Visit visit) {
    // The visitor gets a reference to this one item, which the next line overwrites, so it must
    // copy what it wants to keep.
    KwMenuItem item;
    size_t start = 0;
    while (start < text.size()) {
        // Without a further line end, find gives npos and the minimum cuts it to the text's size;
        // start then lands past the end and the loop stops.
        size_t end = std::min(text.find(u'\n', start), text.size());
        ParseLine(text.substr(start, end - start), menu_mode, item);
        if (visit(item))
            return;
        start = end + 1;
    }
}

std::u16string UnitsOf(KwStringRef text) {
    std::u16string units(KwStringGetLength(text), u' ');
    KwStringGetChars(text, 0, uindex_t(units.size()), units.data());
    return units;
}
} // namespace

bool KwMenuItem::hasAccelerator() const {
    // Shift alone is not enough: "/shift a" sets a key and the Shift bit but gives no accelerator.
    return accelerator_key != 0 &&
           (accelerator_modifiers & (kKwMenuModifierControl | kKwMenuModifierAlt)) != 0;
}

// Loops until a character that is no prefix, so the marks may come in varying order. "\t!cBold" in
// a pulldown gives depth 1, the checked flag, and leaves the position at "B".
void KwMenuParsePrefixes(std::u16string_view line, size_t& x_position, std::u16string& x_label,
                         KwMenuItem& x_item) {
    bool marked = false;
    size_t& i = x_position;
    while (i < line.size()) {
        char16_t c = line[i];
        if (c == u'\t') {
            // A whole run of tabs is taken at once, so a depth above 0 means nesting was already
            // read and a later tab is label text.
            if (x_item.depth == 0 && !IsOptionLike(x_item.menu_mode)) {
                while (i < line.size() && line[i] == u'\t') {
                    x_item.depth++;
                    i++;
                }
            } else {
                x_label += c;
                i++;
            }
        } else if (c == u'(') {
            if (i + 1 < line.size() && line[i + 1] == u'(') {
                x_label += u'(';
                i += 2;
            } else if ((x_item.flags & kKwMenuItemDisabled) != 0) {
                // A second single "(" is dropped and ends the prefixes: "(!c(x" is disabled and
                // checked, with the label "x".
                i++;
                return;
            } else {
                x_item.flags |= kKwMenuItemDisabled;
                i++;
            }
        } else if (c == u'!' && !marked && x_item.menu_mode != kModeOption &&
                   line.size() - i >= 3) {
            // Only one "!" mark is read a line, and it needs a character after it, so "!c" alone
            // stays label text.
            marked = true;
            switch (line[i + 1]) {
            case u'!':
                x_label += u'!';
                break;
            case u'c':
                x_item.flags |= kKwMenuItemChecked;
                break;
            case u'n':
                break;
            case u'r':
                x_item.flags |= kKwMenuItemRadio | kKwMenuItemChecked;
                break;
            default:
                // Whatever other character follows is swallowed as an unchecked radio mark:
                // "!uLeft" is labelled "Left". A literal "!" at the start must therefore be
                // doubled.
                x_item.flags |= kKwMenuItemRadio;
            }
            i += 2;
        } else {
            return;
        }
    }
}

void KwMenuParseItemText(std::u16string_view line, size_t& x_position, std::u16string& x_label,
                         KwMenuItem& x_item) {
    // In option mode only the backslash and "((" are special; "&" and "/" are text, so such a line
    // gets no accelerator and its tag is its label.
    bool option = x_item.menu_mode == kModeOption;
    size_t& i = x_position;
    while (i < line.size()) {
        char16_t c = line[i];
        bool has_next = i + 1 < line.size();
        char16_t next = has_next ? line[i + 1] : 0;
        // Tested first so that an escaped "/" or "&" loses its meaning. A backslash ending the
        // line stays in the label.
        if (c == u'\\' && has_next) {
            x_label += next;
            i += 2;
        } else if (c == u'(' && next == u'(') {
            x_label += u'(';
            i += 2;
        } else if (!option && has_next && next == c && (c == u'!' || c == u'&' || c == u'/')) {
            x_label += c;
            i += 2;
        } else if (!option && c == u'&' && has_next && x_item.mnemonic == 0) {
            // "Sa&ve" gives 3, the position "v" will take. A later single "&" stays in the label.
            x_item.mnemonic = uint32_t(x_label.size() + 1);
            i++;
        } else if (!option && c == u'/') {
            // i refers to the caller's position, so this step also moves x_position past the "/"
            // before it is passed on.
            i++;
            KwMenuParseAccelerator(line, x_position, x_item);
            return;
        } else {
            x_label += c;
            i++;
        }
    }
}

void KwMenuParseAccelerator(std::u16string_view line, size_t& x_position, KwMenuItem& x_item) {
    std::u16string_view part = line.substr(std::min(x_position, line.size()));
    // Set before the early returns below: the rest of the line is used up whatever it holds.
    x_position = line.size();
    size_t bar = part.rfind(u'|');
    // The last bar splits off the tag, so "a|b|c" gives the tag "c". A bar at the very end is no
    // separator, which lets "/|" name the "|" key.
    if (bar != std::u16string_view::npos && bar + 1 < part.size()) {
        x_item.tag = std::u16string(part.substr(bar + 1));
        part = part.substr(0, bar);
    }
    // Comes after the tag is read, so the other modes that get here still take a tag, just no key.
    if (x_item.menu_mode != kModePulldown && x_item.menu_mode != kModeTabbed)
        return;
    codepoint_t character;
    // Runs before modifiers are looked for, so "/^" means Control with the "^" key, not a modifier
    // without a key.
    if (SingleCharacter(part, character)) {
        // A NUL names no key (key code 0 is none), so it takes no modifier either.
        x_item.accelerator_key = KeyCodeOfCharacter(character);
        x_item.accelerator_modifiers = character != 0 ? kKwMenuModifierControl : 0;
        return;
    }
    uint8_t modifiers = 0;
    auto skip_spaces = [&part] {
        while (!part.empty() && part.front() == u' ')
            part.remove_prefix(1);
    };
    skip_spaces();
    // Words need no space between them. The last character is kept back as the key: "/^#" is
    // Control and "#", without Alt.
    while (part.size() > 1) {
        auto word = std::find_if(std::begin(kModifierWords), std::end(kModifierWords),
                                 [&part](const ModifierWord& w) {
                                     return StartsWithCaseless(part, w.word);
                                 });
        if (word == std::end(kModifierWords))
            break;
        modifiers |= word->bit;
        part.remove_prefix(std::char_traits<char>::length(word->word));
        skip_spaces();
    }
    uint32_t key = 0;
    if (SingleCharacter(part, character)) {
        key = KeyCodeOfCharacter(character);
        // Shift changes what a digit or punctuation key types, so only letters keep it.
        if (!KwUnicodeIsAlphabetic(character))
            modifiers &= ~kKwMenuModifierShift;
    } else if (!part.empty()) {
        key = KwKeyCodeFromName(part);
        if (key != 0)
            x_item.accelerator_name = std::u16string(part);
    }
    x_item.accelerator_key = key;
    // An unknown key name drops the modifiers as well, so "/ctrl foo" leaves no half-set
    // accelerator.
    x_item.accelerator_modifiers = key != 0 ? modifiers : 0;
}

void KwMenuParseString(std::u16string_view text, KwMenuParseCallback& callback,
                       uint8_t menu_mode) {
    callback.start();
    bool has_content = false;
    ForEachLine(text, menu_mode, [&](const KwMenuItem& item) {
        // Updated before addItem, so the line on which the callback stops is counted too.
        has_content = has_content || !item.tag.empty() || !item.label.empty();
        return callback.addItem(item);
    });
    callback.end(has_content);
}

void KwMenuParseString(KwStringRef text, KwMenuParseCallback& callback, uint8_t menu_mode) {
    // The temporary copy lives until the call returns, which covers the views taken of it.
    KwMenuParseString(UnitsOf(text), callback, menu_mode);
}

uint32_t KwKeyCodeFromName(std::u16string_view name) {
    for (const KeyName& key : kKeyNames)
        if (EqualsCaseless(name, key.name))
            return key.code;
    return 0;
}

uint32_t KwKeyCodeFromName(KwStringRef name) {
    return KwKeyCodeFromName(UnitsOf(name));
}

// Where names share a code the earlier row is given: 65421 gives "kp_enter", not "enter". The
// result points into the static table and must not be freed.
const char* KwKeyNameFromCode(uint32_t key_code) {
    for (const KeyName& key : kKeyNames)
        if (key.code == key_code)
            return key.name;
    return nullptr;
}

std::u16string KwMenuAcceleratorText(const KwMenuItem& item) {
    std::u16string text;
    if ((item.accelerator_modifiers & kKwMenuModifierControl) != 0)
        text += u"Ctrl+";
    if ((item.accelerator_modifiers & kKwMenuModifierAlt) != 0)
        text += u"Alt+";
    if ((item.accelerator_modifiers & kKwMenuModifierShift) != 0)
        text += u"Shift+";
    // The name goes first because a named key can have a printable code: "space" is 32 and would
    // show as a blank.
    if (!item.accelerator_name.empty()) {
        text += item.accelerator_name;
    } else if (item.accelerator_key != 0 && item.accelerator_key < 127) {
        text += char16_t(item.accelerator_key);
    } else if (item.accelerator_key >= kCharacterKey &&
               item.accelerator_key - kCharacterKey <= 0x10FFFF) {
        unichar_t units[2];
        uindex_t count = KwStringCodepointToSurrogates(item.accelerator_key - kCharacterKey, units);
        text.append(units, count);
    }
    return text;
}

uint32_t KwMenuItemLevel(uint32_t depth, uint32_t current_level, bool current_has_items) {
    // With items at level 1, a line five tabs deep lands on level 2. Going back up is not limited:
    // depth 0 gives level 0.
    uint32_t deepest = current_has_items ? current_level + 1 : current_level;
    return std::min({depth, deepest, kKwMenuMaxLevels - 1});
}

void KwMenuFindItemPath(KwStringRef text, uint8_t menu_mode, uint32_t n, std::u16string& r_path,
                        uint32_t& r_lines) {
    std::vector<std::u16string> path;
    r_lines = 0;
    // Kept in a local because the walk works on a view of it.
    std::u16string units = UnitsOf(text);
    ForEachLine(units, menu_mode, [&](const KwMenuItem& item) {
        uint32_t current = path.empty() ? 0 : uint32_t(path.size() - 1);
        uint32_t level = KwMenuItemLevel(item.depth, current, !path.empty());
        // path holds the latest tag at each level. Cutting to the new level drops siblings and
        // deeper lines: after "File" and "\tOpen", "\tSave" gives "File|Save". The level is at
        // most the path's size, so no blank entries arise.
        path.resize(level);
        path.push_back(item.tag);
        // With n at 0 or past the end the walk runs to the last line, and that line's path is the
        // result.
        return ++r_lines == n;
    });
    r_path.clear();
    for (size_t i = 0; i < path.size(); i++) {
        if (i != 0)
            r_path += u'|';
        r_path += path[i];
    }
}
