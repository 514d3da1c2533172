// The interface module's theme and control-type enumerations.
#include "exec/exec-interface-enums.h"

#include <iterator>

namespace {
constexpr KwEnumTypeRow kThemeRows[] = {
    {"", 0, false},
    {"native", 1, false},
    {"legacy", 2, false},
};

// In the interface module's own order, which is not the order of the values.
constexpr KwEnumTypeRow kControlTypeRows[] = {
    {"", 0, false},          {"button", 1, false},       {"checkbox", 2, false},
    {"radiobutton", 3, false}, {"tabbutton", 4, false},  {"tabpane", 5, false},
    {"label", 6, false},     {"inputfield", 7, false},   {"list", 8, false},
    {"menu", 9, false},      {"menuitem", 10, false},    {"optionmenu", 11, false},
    {"pulldownmenu", 12, false}, {"combobox", 13, false}, {"popupmenu", 14, false},
    {"progressbar", 15, false}, {"scrollbar", 17, false}, {"slider", 18, false},
    {"spinarrows", 19, false}, {"window", 21, false},    {"messagebox", 22, false},
    {"richtext", 16, false}, {"tooltip", 20, false},
};
} // namespace

const KwEnumTypeInfo kKwInterfaceThemeEnum = {"Interface.Theme", uint32_t(std::size(kThemeRows)),
                                           kThemeRows};
const KwEnumTypeInfo kKwInterfaceControlTypeEnum = {"Interface.ControlType",
                                                 uint32_t(std::size(kControlTypeRows)),
                                                 kControlTypeRows};
