// The image control's test scene: pictures at their size, scaled at each quality, turned,
// flipped, in nine parts, as icons, with a border, and the placeholder of a missing file.
#pragma once

class KwContext;

void DrawImageControls(KwContext& context);
