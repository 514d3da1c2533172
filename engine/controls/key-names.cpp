// The key-name table: function keys, the L and R keys (the same codes as F11 to F35), editing,
// movement and keypad keys, searched in order so that the first name of a code is its own.
#include "controls/key-names.h"

#include <cstring>
#include <strings.h>

namespace {
// Turns key names into numeric codes and back by walking one constant table from the top, with no
// index and no state kept between calls. Several names may share a code, so going from name to
// code and back can give a different name: "Enter" finds 65421, and 65421 gives "kp_enter", whose
// row comes first. Names match whole, in either letter case, and codes match exactly.
struct KeyName {
    // Needs more than 16 bits: the code of "help" is 268762986.
    uint32_t code;
    const char* name;
};

// A second name for a code goes below the row whose name should be reported: "pgup" follows
// "page_up", so 65365 reads back as "page_up". No row has code 0, which leaves 0 free to mean not
// found.
constexpr KeyName kKeyNames[] = {
    {65470, "f1"}, {65471, "f2"}, {65472, "f3"}, {65473, "f4"}, {65474, "f5"}, {65475, "f6"},
    {65476, "f7"}, {65477, "f8"}, {65478, "f9"}, {65479, "f10"}, {65480, "f11"}, {65481, "f12"},
    {65482, "f13"}, {65483, "f14"}, {65484, "f15"}, {65485, "f16"}, {65486, "f17"}, {65487, "f18"},
    {65488, "f19"}, {65489, "f20"}, {65490, "f21"}, {65491, "f22"}, {65492, "f23"}, {65493, "f24"},
    {65494, "f25"}, {65495, "f26"}, {65496, "f27"}, {65497, "f28"}, {65498, "f29"}, {65499, "f30"},
    {65500, "f31"}, {65501, "f32"}, {65502, "f33"}, {65503, "f34"}, {65504, "f35"}, {65481, "l1"},
    {65482, "l2"}, {65483, "l3"}, {65484, "l4"}, {65485, "l5"}, {65486, "l6"}, {65487, "l7"},
    {65488, "l8"}, {65489, "l9"}, {65490, "l10"}, {65491, "r1"}, {65492, "r2"}, {65493, "r3"},
    {65494, "r4"}, {65495, "r5"}, {65496, "r6"}, {65497, "r7"}, {65498, "r8"}, {65499, "r9"},
    {65500, "r10"}, {65501, "r11"}, {65502, "r12"}, {65503, "r13"}, {65504, "r14"}, {65505, "r15"},
    {65288, "backspace"}, {65289, "tab"}, {65290, "linefeed"}, {65291, "clear"}, {65293, "return"},
    {65299, "pause"}, {65300, "scroll_lock"}, {65301, "sys_req"}, {65307, "escape"},
    {65535, "delete"}, {65360, "home"}, {65361, "left"}, {65362, "up"}, {65363, "right"},
    {65364, "down"}, {65367, "end"}, {65365, "page_up"}, {65365, "pgup"}, {65366, "page_down"},
    {65366, "pgdown"}, {65368, "begin"}, {65376, "select"}, {65377, "print"}, {65378, "execute"},
    {65379, "insert"}, {65381, "undo"}, {65382, "redo"}, {65383, "menu"}, {65384, "find"},
    {65385, "cancel"}, {65387, "break"}, {65406, "mode_switch"}, {65406, "script_switch"},
    {65407, "num_lock"}, {268762986, "help"}, {65408, "kp_space"}, {65417, "kp_tab"},
    {65421, "kp_enter"}, {65421, "enter"}, {65425, "kp_f1"}, {65426, "kp_f2"}, {65427, "kp_f3"},
    {65428, "kp_f4"}, {65429, "kp_begin"}, {65430, "kp_home"}, {65431, "kp_left"},
    {65432, "kp_up"}, {65433, "kp_right"}, {65434, "kp_down"}, {65437, "kp_end"},
    {65438, "kp_insert"}, {65439, "kp_delete"}, {65435, "kp_page_up"}, {65436, "kp_page_down"},
    {65469, "kp_equal"}, {65450, "kp_multiply"}, {65451, "kp_add"}, {65452, "kp_separator"},
    {65453, "kp_subtract"}, {65454, "kp_decimal"}, {65455, "kp_divide"}, {65456, "kp_0"},
    {65457, "kp_1"}, {65458, "kp_2"}, {65459, "kp_3"}, {65460, "kp_4"}, {65461, "kp_5"},
    {65462, "kp_6"}, {65463, "kp_7"}, {65464, "kp_8"}, {65465, "kp_9"}, {32, "space"},
};
} // namespace

// A name that cannot be converted to a C string also gives 0, so callers cannot tell that failure
// from an unknown name.
uint32_t KwKeyCodeFromName(KwStringRef name) {
    char* text = nullptr;
    if (!KwStringConvertToCString(name, text))
        return 0;
    uint32_t code = 0;
    for (const KeyName& row : kKeyNames)
        if (strcasecmp(row.name, text) == 0) {
            // Leaves the loop instead of returning, so that the converted text is still freed
            // below.
            code = row.code;
            break;
        }
    KwMemoryDeallocate(text);
    return code;
}

// The result points at a string literal in the table, so it stays valid for the whole run and the
// caller must not free it.
const char* KwKeyNameFromCode(uint32_t code) {
    for (const KeyName& row : kKeyNames)
        if (row.code == code)
            return row.name;
    return nullptr;
}
