// The theme in force.
#include "render/theme.h"

KwTheme* Kwtheme = nullptr;
