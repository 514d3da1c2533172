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

class KwImage;

// The image's state bit while its magnified part is dragged (with kKwImageStateMagnified).
constexpr uint32_t kKwImageStateMagnifyDrag = 0x10000;

// A press (card coordinates) just outside the magnified part, within its frame, starts dragging
// the part; false when the window does not show the image or the press is elsewhere.
bool KwImageStartMagnifyDrag(KwImage& image, int32_t x, int32_t y);
// While dragged, the part follows the pointer, kept on the image's part of the card; false when
// no drag is under way.
bool KwImageFollowMagnifyDrag(KwImage& image, int32_t x, int32_t y);
// The release ends the drag; false when there was none.
bool KwImageEndMagnifyDrag(KwImage& image);

// Whether the Control key is held now: with a paint tool it opens and closes the window.
bool KwImageControlKeyDown();
