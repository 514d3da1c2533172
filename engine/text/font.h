// The engine's fonts: shared records by name, compact style and size, measuring and drawing text
// in word-sized runs; and the font files scripts load for the process.
#pragma once

#include "foundation.h"
#include "graphics-context.h"
#include "graphics-text.h"

#include <cstdint>

struct KwPlatformFont;

// A font: one record for every user of the same name, compact style (base/text-style.h) and size,
// reference counted; it wraps a platform font of the font list, which owns that.
struct KwFont;

// Each run of KwFontForEachRun: a new string holding just the run, from 0 for length units;
// released after the call.
typedef void (*KwFontRunCallback)(KwFont* font, KwStringRef run, uindex_t start, uindex_t length,
                                  void* context);

// Both lists empty; the font list's platform fonts freed at the end, and fonts still held then
// left without one.
bool KwFontInitialize();
void KwFontFinalize();

// A retained font; false only when no record can be made. The name is compared as the same name
// value, so exactly as spelt.
bool KwFontCreate(KwNameRef name, uint8_t style, uint16_t size, KwFont*& r_font);
// A retained font around the given platform font. Records are keyed by the request alone: a
// platform font that stands for several requests (a substituted face, a missing one) is wrapped
// once for each, so every caller gets back the name and size it asked for.
bool KwFontCreateWithPlatformFont(KwNameRef name, uint8_t style, uint16_t size,
                                  KwPlatformFont* platform_font, KwFont*& r_font);
KwFont* KwFontRetain(KwFont* font);
// At the last reference the font leaves the list; null is ignored.
void KwFontRelease(KwFont* font);

KwNameRef KwFontGetName(KwFont* font);
uint8_t KwFontGetStyle(KwFont* font);
uint16_t KwFontGetSize(KwFont* font);
// Every code unit's advance for a fixed-pitch font, else 0.
uint16_t KwFontGetFixedAdvance(KwFont* font);
KwPlatformFont* KwFontGetPlatformFont(KwFont* font);
// False for a null font or one without a platform font.
bool KwFontIsPrinterFont(KwFont* font);
// The platform font's metrics; 0 for a null font or one without a platform font.
float KwFontGetAscent(KwFont* font);
float KwFontGetDescent(KwFont* font);
float KwFontGetLeading(KwFont* font);
float KwFontGetAverageCharWidth(KwFont* font);

// Calls back once per run of [start, start + length), in text order, or from the end for the
// reverse flag. A run is a word with the space before it; a run of 64 units or more ends at its
// last slash, or without one before its last character that combines with nothing before it.
// Nothing happens for a null font, one without a platform font, or an empty range.
void KwFontForEachRun(KwFont* font, KwStringRef text, uindex_t start, uindex_t length,
                      KwFontRunCallback callback, void* context, bool reverse);

// The sum of the widths of the runs under the transform; the integer forms round it down.
float KwFontMeasureTextSubstringFloat(KwFont* font, KwStringRef text, uindex_t start,
                                      uindex_t length, const KwGAffineTransform& transform);
int32_t KwFontMeasureTextSubstring(KwFont* font, KwStringRef text, uindex_t start,
                                   uindex_t length, const KwGAffineTransform& transform);
float KwFontMeasureTextFloat(KwFont* font, KwStringRef text, const KwGAffineTransform& transform);
int32_t KwFontMeasureText(KwFont* font, KwStringRef text, const KwGAffineTransform& transform);
// The ink bounds of the runs, each run's moved on by the ink width gathered before it; always true.
bool KwFontMeasureTextImageBoundsSubstring(KwFont* font, KwStringRef text, uindex_t start,
                                           uindex_t length, const KwGAffineTransform& transform,
                                           KwGRectangle& r_bounds);
bool KwFontMeasureTextImageBounds(KwFont* font, KwStringRef text,
                                  const KwGAffineTransform& transform, KwGRectangle& r_bounds);

// Draws with the baseline starting at (x, y): run by run with the split flag (from the end for
// right-to-left text), each placed after the width of the one before; else in one call.
void KwFontDrawTextSubstring(KwGContextRef context, float x, float y, KwStringRef text,
                             uindex_t start, uindex_t length, KwFont* font, bool right_to_left,
                             bool split);
void KwFontDrawText(KwGContextRef context, float x, float y, KwStringRef text, KwFont* font,
                    bool right_to_left, bool split);

// Every font fetches a new platform font from a freshly emptied font list.
void KwFontRemapAll();

// The description of the font's text that the graphics library takes; all zero without a
// platform font.
KwGFont KwFontGetGraphicsFont(KwFont* font);

// Font files loaded for this process, or for every program with the globally flag, through the
// display connection. Paths compare caselessly after normalisation. A file loaded with the same
// flag counts as loaded; one loaded with the other flag is unloaded first. Each change remaps
// every font.
bool KwFontLoadFile(KwStringRef path, bool globally);
// True as well for a path that is not loaded.
bool KwFontUnloadFile(KwStringRef path);
// Forgets the records of the loaded files, which stay loaded: at shutdown.
void KwFontFilesFinalize();
// The paths, most recently loaded first, in a new array the caller frees with
// KwMemoryDeleteArray after releasing each path.
bool KwFontListLoadedFiles(uindex_t& r_count, KwStringRef*& r_paths);
