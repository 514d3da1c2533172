// The drawing context's answers that every device shares: its depth and the display's colours.
#include "render/context.h"

#include "base/display-services.h"

namespace {

KwStandardColors StandardColors() {
    KwStandardColors colors = kKwDefaultStandardColors;
    if (Kwdisplayservices.getStandardColors != nullptr)
        Kwdisplayservices.getStandardColors(colors);
    return colors;
}

} // namespace

uint16_t KwContext::getDepth() const {
    return 32;
}

KwColor KwContext::getBlack() const {
    return StandardColors().black;
}

KwColor KwContext::getWhite() const {
    return StandardColors().white;
}

KwColor KwContext::getGray() const {
    return StandardColors().gray;
}

KwColor KwContext::getDefaultBackground() const {
    return StandardColors().background;
}
