// What the font list asks of the display platform: empty until filled.
#include "base/font-services.h"

KwFontServices Kwfontservices = {};
