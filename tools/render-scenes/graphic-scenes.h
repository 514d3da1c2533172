// The graphic control's test scenes: each style, lines with their caps, joins, dashes, arrows
// and markers, and gradients, each graphic drawn through its own draw operation.
#pragma once

class KwContext;

void DrawGraphicStyles(KwContext& context);
void DrawGraphicStrokes(KwContext& context);
void DrawGraphicGradients(KwContext& context);
