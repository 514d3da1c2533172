// The build mode's answers: filled by the mode before anything of the engine runs.
#include "base/mode-hooks.h"

KwModeHooks Kwmodehooks = {};
