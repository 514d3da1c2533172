// The rules by which the engine's font requests become GDI logical fonts and metrics, and which
// of the system's interface fonts a name or a control kind stands for; kept apart from GDI so
// that every host tests them.
#pragma once

#include <cstdint>
#include <string_view>

// a × b / c rounded to the nearest integer (halves away from zero), as the system's MulDiv
// rounds; -1 when c is 0 or the result does not fit.
int32_t KwMulDiv(int32_t a, int32_t b, int32_t c);

// The cell height of a logical font for a point size: the em taken as 7/8 of the size, at 96
// dots per inch (12 points give 15).
int32_t KwLogicalFontHeight(uint16_t size);

// The point size that a raster face's cell height stands for: the inverse of the height above
// in integer steps.
uint16_t KwFontSizeOfCellHeight(int32_t height);

// The logical font's weight for a text-style word: the weight code × 100 (0, don't care, for 0).
int32_t KwLogicalFontWeight(uint16_t style);

// What text lays out by, from a face's text metrics: the ascent and descent each take half the
// internal leading, the odd unit going to the ascent.
struct KwGdiFontMetrics {
    float ascent, descent, leading, average_width;
};
KwGdiFontMetrics KwGdiFontMetricsOf(int32_t ascent, int32_t descent, int32_t internal_leading,
                                    int32_t external_leading, int32_t average_width);

// The system's interface fonts that the engine's names and the controls' kinds take their face
// from.
enum class KwInterfaceFont : uint8_t { kNone, kMessage, kMenu, kStatus };

// "(Menu)" takes the menus' face, "(Tooltip)" the status bar's, "(Text)", "(Styled Text)",
// "(Message)" and "(System)" the message boxes'; any other name (compared caselessly) none.
KwInterfaceFont KwInterfaceFontOfName(std::string_view name);

// The font of a theme's control kind: the menus' for the menu kinds (9 to 12 and 14), the status
// bar's for kind 20, the message boxes' for every other.
KwInterfaceFont KwInterfaceFontOfControl(uint32_t control_type);
