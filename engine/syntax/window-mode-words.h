// The command words that name window modes, shared by the window-mode commands and go's "as".
#pragma once

#include <cstdint>

// The window mode the command word (its statement id) names; 0 for any other word.
int32_t KwWindowModeOfCommandWord(uint32_t command);
