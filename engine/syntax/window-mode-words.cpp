// The command words that name window modes.
#include "syntax/window-mode-words.h"

#include "stacks/stack.h"

namespace {
// Turns a command word's statement id into its window mode by scanning a small table in order. An
// id with no row falls through to 0, which callers read as "no window mode".
constexpr struct {
    uint32_t command;
    int32_t mode;
} kModeWords[] = {
    {119, kKwWindowModeTopLevel}, {65, kKwWindowModeModeless}, {71, kKwWindowModePalette},
    {64, kKwWindowModeModal},     {110, kKwWindowModeSheet},   {81, kKwWindowModePulldown},
    {77, kKwWindowModePopup},     {70, kKwWindowModeOption},   {33, kKwWindowModeDrawer},
};
} // namespace

int32_t KwWindowModeOfCommandWord(uint32_t command) {
    for (const auto& word : kModeWords)
        if (word.command == command)
            return word.mode;
    return 0;
}
