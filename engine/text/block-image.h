// What a block asks of the image it shows in place of its text.
#pragma once

#include <cstdint>

class KwContext;
class KwObject;

// Image controls answer this interface beside the control's own; a block finds its image through
// its field and reaches it as this.
class KwBlockImage {
  public:
    virtual uint16_t getImageWidth() const = 0;
    virtual uint16_t getImageHeight() const = 0;
    // Opens and closes the image for showing in text.
    virtual void openInText() = 0;
    virtual void closeInText() = 0;
    // The image tells the referrer when it changes or goes away.
    virtual void addReferrer(KwObject* referrer) = 0;
    // Draws the image centred on the point; images that cannot draw in text draw nothing.
    virtual void drawCentered(KwContext* context, int16_t center_x, int16_t center_y) {
        (void)context, (void)center_x, (void)center_y;
    }

  protected:
    ~KwBlockImage() = default;
};
