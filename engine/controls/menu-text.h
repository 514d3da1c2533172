// The text of a menu button: one item a line, nested by leading tabs, with marks for disabled,
// checked and radio items, escapes, a mnemonic, an accelerator and a tag; and the names of keys,
// shared with a button's acceleratorKey.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation.h"

// The item's flags.
enum : uint8_t {
    kKwMenuItemDisabled = 0x1,
    kKwMenuItemRadio = 0x2,
    kKwMenuItemChecked = 0x4,
};

// The accelerator's modifier bits, as buttons store them.
enum : uint8_t {
    kKwMenuModifierShift = 0x1,
    kKwMenuModifierControl = 0x2,
    kKwMenuModifierAlt = 0x4,
};

// One line of a menu text.
struct KwMenuItem {
    uint32_t depth = 0; // the leading tabs
    std::u16string label;
    uint8_t flags = 0;
    uint32_t accelerator_key = 0; // 0: none
    std::u16string accelerator_name; // the key name as written; empty for a single character
    uint8_t accelerator_modifiers = 0;
    uint32_t mnemonic = 0; // position from 1 in the label; 0: none
    std::u16string tag; // the label when the line names none
    uint8_t menu_mode = 0;

    // Whether a pulldown menu gives the item an accelerator: a key with control or Alt. "/f5"
    // names a key but sets no modifier, so it gets none.
    bool hasAccelerator() const;
};

// Called for each line in order: start, then addItem (true stops the parse), then end, told
// whether any line had a label or a tag.
class KwMenuParseCallback {
  public:
    virtual ~KwMenuParseCallback() = default;
    virtual void start() {}
    virtual bool addItem(const KwMenuItem& item) = 0;
    virtual void end(bool has_content) { (void)has_content; }
};

// Splits the text at line ends and hands each line, parsed under the button's menu mode, to the
// callback.
void KwMenuParseString(KwStringRef text, KwMenuParseCallback& callback, uint8_t menu_mode);
void KwMenuParseString(std::u16string_view text, KwMenuParseCallback& callback, uint8_t menu_mode);

// The steps of one line; each starts at x_position, fills the item (and the label) and leaves
// x_position after what it read.
void KwMenuParsePrefixes(std::u16string_view line, size_t& x_position, std::u16string& x_label,
                         KwMenuItem& x_item);
void KwMenuParseItemText(std::u16string_view line, size_t& x_position, std::u16string& x_label,
                         KwMenuItem& x_item);
// From just after the "/" to the line's end.
void KwMenuParseAccelerator(std::u16string_view line, size_t& x_position, KwMenuItem& x_item);

// The key code of a key name, caselessly; 0 when the name is unknown.
uint32_t KwKeyCodeFromName(std::u16string_view name);
uint32_t KwKeyCodeFromName(KwStringRef name);
// The first name of the key code, or null.
const char* KwKeyNameFromCode(uint32_t key_code);

// What a menu item shows at its right: "Ctrl+", "Alt+" and "Shift+" as the modifiers say, then
// the key name as written, else the key's character (keys below 127 as themselves, character key
// codes 0x1000000 plus a code point as that code point, nothing for others).
std::u16string KwMenuAcceleratorText(const KwMenuItem& item);

// The path of line n (from 1) of a menu text: the tags of the line and of the lines it nests
// under, joined by "|"; and the number of lines visited (n, or the line count when the text is
// shorter). Separators and submenu lines count.
void KwMenuFindItemPath(KwStringRef text, uint8_t menu_mode, uint32_t n, std::u16string& r_path,
                        uint32_t& r_lines);

// The nesting level an item takes below a level whose depth is the current one: at most one deeper
// than the current level (which must hold an item) and never past the deepest of the 30 levels.
uint32_t KwMenuItemLevel(uint32_t depth, uint32_t current_level, bool current_has_items);
constexpr uint32_t kKwMenuMaxLevels = 30;
