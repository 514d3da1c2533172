// Screen pixels through the display's snapshot of a one-pixel rectangle.
#include "images/screen-pixel.h"

#include "base/display-colors.h"
#include "base/display-services.h"
#include "exec/exec-context.h"
#include "images/image-bitmap.h"

// Takes a one-pixel snapshot, reads its pixel and destroys it before returning, so nothing is left
// for the caller to free.
KwColor KwScreenPixelColor(int32_t x, int32_t y) {
    KwImageBitmap* pixel =
        Kwdisplayservices.snapshot != nullptr
            ? Kwdisplayservices.snapshot(KwRectangleMake(int16_t(x), int16_t(y), 1, 1), 0,
                                         nullptr, nullptr)
            : nullptr;
    if (pixel == nullptr) {
        KwStandardColors standard = kKwDefaultStandardColors;
        if (Kwdisplayservices.getStandardColors != nullptr)
            Kwdisplayservices.getStandardColors(standard);
        return standard.black;
    }
    uint32_t argb = KwImageBitmapGetPixel(pixel, 0, 0);
    KwImageBitmapDestroy(pixel);
    // Multiplying by 257 repeats the byte in both halves of the 16-bit channel: 0x80 becomes
    // 0x8080 and 0xFF becomes 0xFFFF. A shift right by 8 gives the byte back exactly.
    return {uint16_t(((argb >> 16) & 0xFF) * 257), uint16_t(((argb >> 8) & 0xFF) * 257),
            uint16_t((argb & 0xFF) * 257)};
}

void KwInterfaceEvalMouseColor(KwExecContext& ctxt, KwStringRef& r_color) {
    // Without a mouse query the point stays at 0,0 and the pixel there is reported.
    int16_t x = 0, y = 0;
    if (Kwdisplayservices.queryMouse != nullptr)
        Kwdisplayservices.queryMouse(x, y);
    KwColor color = KwScreenPixelColor(x, y);
    if (!KwStringFormat(r_color, "%u,%u,%u", unsigned(color.red >> 8), unsigned(color.green >> 8),
                        unsigned(color.blue >> 8)))
        ctxt.setStatus(kKwExecStatusError);
}
