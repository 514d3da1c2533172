// The drawing contexts' text: drawn and measured in the engine's fonts.
#include "text/text-drawing-services.h"

#include "base/drawing-services.h"
#include "text/font.h"

void KwTextInstallServices() {
    Kwdrawingservices.drawTextSubstring = KwFontDrawTextSubstring;
    Kwdrawingservices.measureTextSubstring = KwFontMeasureTextSubstringFloat;
    Kwdrawingservices.createFont = KwFontCreate;
    Kwdrawingservices.retainFont = KwFontRetain;
    Kwdrawingservices.releaseFont = KwFontRelease;
    Kwdrawingservices.getAscent = KwFontGetAscent;
    Kwdrawingservices.getDescent = KwFontGetDescent;
}
