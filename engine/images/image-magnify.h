// The magnify window's state: the one image it shows, the magnifier control that fills it, the
// part of the card around the image it enlarges and by how much.
#pragma once

#include "base/rectangle.h"
#include "objects/object-handle.h"

#include <cstdint>

// The image the magnify window shows, or none.
extern KwObjectHandle Kwmagnifiedimage;
// The magnifier control inside the window while it is open.
extern KwObjectHandle Kwmagnifier;
// The part of the card shown, relative to the image's top-left corner.
extern KwRectangle Kwmagnifyrect;
// The whole-number zoom; 8 at start-up.
extern uint16_t Kwmagnification;
// The phase (0 to 7) of the moving stripes of the frame around the magnified part.
extern uint8_t Kwmagnifyphase;

// Whether the Control key is held now: with a paint tool it opens and closes the window.
bool KwImageControlKeyDown();
