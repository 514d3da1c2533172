// The Text module: font names, sizes, styles and languages, font files in use, and text measured
// in an object's font.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwObject;

// The interface font names, then every installed family, one a line.
void KwTextEvalFontNames(KwExecContext& ctxt, KwStringRef type, KwStringRef& r_names);
// The name of the character set of the name's face (the name cut at its first comma); empty when
// it has none of the set's names.
void KwTextEvalFontLanguage(KwExecContext& ctxt, KwStringRef name, KwNameRef& r_language);
void KwTextEvalFontSizes(KwExecContext& ctxt, KwStringRef name, KwStringRef& r_sizes);
// "plain", "bold", "italic" and "bold-italic", one a line, for every face.
void KwTextEvalFontStyles(KwExecContext& ctxt, KwStringRef name, uint32_t size,
                          KwStringRef& r_styles);

// Loading and unloading a font file: the result is emptied on success, else "can't load font
// file" or "can't unload font file"; neither fails the context.
void KwTextExecStartUsingFont(KwExecContext& ctxt, KwStringRef path, bool globally);
void KwTextExecStopUsingFont(KwExecContext& ctxt, KwStringRef path);
// The paths of the loaded font files, most recently loaded first, one a line.
void KwTextGetFontFilesInUse(KwExecContext& ctxt, KwStringRef& r_paths);

// The text measured by the object in its effective font (KwObject::measureText). By mode, without
// regard to case or form: none or "width" the width; "size" "width,height"; "bounds"
// "left,top,right,bottom". With the unicode flag the text's native characters are read
// as UTF-16 code units in the machine's order. Any other mode fails with no error code of its own.
void KwTextEvalMeasureText(KwExecContext& ctxt, KwObject* object, KwStringRef text,
                           KwStringRef mode, bool unicode, KwStringRef& r_result);

// One code unit, or a letter followed by a combining mark, as one native character; false when
// there is none.
bool KwUnicodeCharsToNative(const unichar_t* units, uindex_t count, char_t& r_native);
