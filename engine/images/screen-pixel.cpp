// Screen pixels through the display's snapshot of a one-pixel rectangle.
#include "images/screen-pixel.h"

#include "base/display-colors.h"
#include "base/display-services.h"
#include "exec/exec-context.h"
#include "images/image-bitmap.h"

bool KwScreenPixelColor(int32_t x, int32_t y, KwColor& r_color) {
    if (Kwdisplayservices.snapshot == nullptr)
        return false;
    KwImageBitmap* pixel =
        Kwdisplayservices.snapshot(KwRectangleMake(int16_t(x), int16_t(y), 1, 1), 0, nullptr,
                                   nullptr);
    if (pixel == nullptr)
        return false;
    uint32_t argb = KwImageBitmapGetPixel(pixel, 0, 0);
    r_color = {uint16_t(((argb >> 16) & 0xFF) * 257), uint16_t(((argb >> 8) & 0xFF) * 257),
               uint16_t((argb & 0xFF) * 257)};
    KwImageBitmapDestroy(pixel);
    return true;
}

void KwInterfaceEvalMouseColor(KwExecContext& ctxt, KwStringRef& r_color) {
    int16_t x = 0, y = 0;
    if (Kwdisplayservices.queryMouse != nullptr)
        Kwdisplayservices.queryMouse(x, y);
    KwColor color = kKwDefaultStandardColors.black;
    if (!KwScreenPixelColor(x, y, color) && Kwdisplayservices.getStandardColors != nullptr) {
        KwStandardColors standard;
        Kwdisplayservices.getStandardColors(standard);
        color = standard.black;
    }
    if (!KwStringFormat(r_color, "%u,%u,%u", unsigned(color.red >> 8), unsigned(color.green >> 8),
                        unsigned(color.blue >> 8)))
        ctxt.setStatus(kKwExecStatusError);
}
