// FreeType and fontconfig, with the libraries they bring (expat, Brotli, libpng and zlib), are
// loaded the first time one of their functions is called: a run that makes no font face and
// looks up no font never maps them. Their functions are defined in font-libraries.cpp under their
// own names, each calling the loaded one, so the text code and cairo's font backend call them as
// they always did; every one is listed with its declaration, which the compiler checks against
// the library's header. The Windows build links both libraries, and defines none of this.
#pragma once

#ifndef _WIN32
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_FONT_FORMATS_H
#include FT_LCD_FILTER_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>
// (after fontconfig's own header, whose types it uses)
#include <fontconfig/fcfreetype.h>

// Every function the program calls, as X(result, name, (parameters), (arguments)). A function
// that a new version of cairo calls and that is missing here leaves the program's link with an
// undefined symbol. Variadic functions cannot be handed on (FcObjectSetBuild, FcPatternBuild):
// call their fixed-argument forms.
#define KW_G_FREETYPE_FUNCTIONS(X)                                                                 \
    X(FT_Error, FT_Bitmap_Convert,                                                                 \
      (FT_Library library, const FT_Bitmap* source, FT_Bitmap* target, FT_Int alignment),          \
      (library, source, target, alignment))                                                        \
    X(FT_Error, FT_Bitmap_Done, (FT_Library library, FT_Bitmap * bitmap), (library, bitmap))       \
    X(void, FT_Bitmap_New, (FT_Bitmap * abitmap), (abitmap))                                       \
    X(FT_Error, FT_Done_Face, (FT_Face face), (face))                                              \
    X(FT_Error, FT_Done_FreeType, (FT_Library library), (library))                                 \
    X(FT_Error, FT_Done_MM_Var, (FT_Library library, FT_MM_Var * amaster), (library, amaster))     \
    X(FT_UInt, FT_Get_Char_Index, (FT_Face face, FT_ULong charcode), (face, charcode))             \
    X(FT_ULong, FT_Get_First_Char, (FT_Face face, FT_UInt * agindex), (face, agindex))             \
    X(FT_Error, FT_Get_Glyph_Name,                                                                 \
      (FT_Face face, FT_UInt glyph_index, FT_Pointer buffer, FT_UInt buffer_max),                  \
      (face, glyph_index, buffer, buffer_max))                                                     \
    X(FT_Error, FT_Get_MM_Var, (FT_Face face, FT_MM_Var * *amaster), (face, amaster))              \
    X(FT_ULong, FT_Get_Next_Char, (FT_Face face, FT_ULong char_code, FT_UInt * agindex),           \
      (face, char_code, agindex))                                                                  \
    X(FT_Error, FT_Get_Var_Blend_Coordinates,                                                      \
      (FT_Face face, FT_UInt num_coords, FT_Fixed * coords), (face, num_coords, coords))           \
    X(FT_Error, FT_Get_Var_Design_Coordinates,                                                     \
      (FT_Face face, FT_UInt num_coords, FT_Fixed * coords), (face, num_coords, coords))           \
    X(const char*, FT_Get_X11_Font_Format, (FT_Face face), (face))                                 \
    X(void, FT_GlyphSlot_Embolden, (FT_GlyphSlot slot), (slot))                                    \
    X(void, FT_GlyphSlot_Oblique, (FT_GlyphSlot slot), (slot))                                     \
    X(FT_Error, FT_Init_FreeType, (FT_Library * alibrary), (alibrary))                             \
    X(FT_Error, FT_Library_SetLcdFilter, (FT_Library library, FT_LcdFilter filter),                \
      (library, filter))                                                                           \
    X(FT_Error, FT_Load_Glyph, (FT_Face face, FT_UInt glyph_index, FT_Int32 load_flags),           \
      (face, glyph_index, load_flags))                                                             \
    X(FT_Error, FT_Load_Sfnt_Table,                                                                \
      (FT_Face face, FT_ULong tag, FT_Long offset, FT_Byte * buffer, FT_ULong * length),           \
      (face, tag, offset, buffer, length))                                                         \
    X(FT_Error, FT_New_Face,                                                                       \
      (FT_Library library, const char* filepathname, FT_Long face_index, FT_Face* aface),          \
      (library, filepathname, face_index, aface))                                                  \
    X(FT_Error, FT_New_Memory_Face,                                                                \
      (FT_Library library, const FT_Byte* file_base, FT_Long file_size, FT_Long face_index,        \
       FT_Face* aface),                                                                            \
      (library, file_base, file_size, face_index, aface))                                          \
    X(FT_Error, FT_Outline_Decompose,                                                              \
      (FT_Outline * outline, const FT_Outline_Funcs* func_interface, void* user),                  \
      (outline, func_interface, user))                                                             \
    X(void, FT_Outline_Get_CBox, (const FT_Outline* outline, FT_BBox* acbox), (outline, acbox))    \
    X(void, FT_Outline_Transform, (const FT_Outline* outline, const FT_Matrix* matrix),            \
      (outline, matrix))                                                                           \
    X(void, FT_Outline_Translate, (const FT_Outline* outline, FT_Pos xOffset, FT_Pos yOffset),     \
      (outline, xOffset, yOffset))                                                                 \
    X(FT_Error, FT_Reference_Face, (FT_Face face), (face))                                         \
    X(FT_Error, FT_Render_Glyph, (FT_GlyphSlot slot, FT_Render_Mode render_mode),                  \
      (slot, render_mode))                                                                         \
    X(FT_Error, FT_Set_Char_Size,                                                                  \
      (FT_Face face, FT_F26Dot6 char_width, FT_F26Dot6 char_height, FT_UInt horz_resolution,       \
       FT_UInt vert_resolution),                                                                   \
      (face, char_width, char_height, horz_resolution, vert_resolution))                           \
    X(void, FT_Set_Transform, (FT_Face face, FT_Matrix * matrix, FT_Vector * delta),               \
      (face, matrix, delta))                                                                       \
    X(FT_Error, FT_Set_Var_Design_Coordinates,                                                     \
      (FT_Face face, FT_UInt num_coords, FT_Fixed * coords), (face, num_coords, coords))           \
    X(void, FT_Vector_Transform, (FT_Vector * vector, const FT_Matrix* matrix), (vector, matrix))

#define KW_G_FONTCONFIG_FUNCTIONS(X)                                                               \
    X(FcConfig*, FcConfigGetCurrent, (), ())                                                       \
    X(FcBool, FcConfigSubstitute, (FcConfig * config, FcPattern * p, FcMatchKind kind),            \
      (config, p, kind))                                                                           \
    X(void, FcDefaultSubstitute, (FcPattern * pattern), (pattern))                                 \
    X(void, FcFini, (), ())                                                                        \
    X(FcFontSet*, FcFontList, (FcConfig * config, FcPattern * p, FcObjectSet * os),                \
      (config, p, os))                                                                             \
    X(FcPattern*, FcFontMatch, (FcConfig * config, FcPattern * p, FcResult * result),              \
      (config, p, result))                                                                         \
    X(void, FcFontSetDestroy, (FcFontSet * s), (s))                                                \
    X(FcFontSet*, FcFontSort,                                                                      \
      (FcConfig * config, FcPattern * p, FcBool trim, FcCharSet * *csp, FcResult * result),        \
      (config, p, trim, csp, result))                                                              \
    X(FT_UInt, FcFreeTypeCharIndex, (FT_Face face, FcChar32 ucs4), (face, ucs4))                   \
    X(FcBool, FcInit, (), ())                                                                      \
    X(FcBool, FcInitBringUptoDate, (), ())                                                         \
    X(FcBool, FcObjectSetAdd, (FcObjectSet * os, const char* object), (os, object))                \
    X(FcObjectSet*, FcObjectSetCreate, (), ())                                                     \
    X(void, FcObjectSetDestroy, (FcObjectSet * os), (os))                                          \
    X(FcBool, FcPatternAddBool, (FcPattern * p, const char* object, FcBool b), (p, object, b))     \
    X(FcBool, FcPatternAddDouble, (FcPattern * p, const char* object, double d), (p, object, d))   \
    X(FcBool, FcPatternAddInteger, (FcPattern * p, const char* object, int i), (p, object, i))     \
    X(FcBool, FcPatternAddString, (FcPattern * p, const char* object, const FcChar8* s),           \
      (p, object, s))                                                                              \
    X(FcPattern*, FcPatternCreate, (), ())                                                         \
    X(FcBool, FcPatternDel, (FcPattern * p, const char* object), (p, object))                      \
    X(void, FcPatternDestroy, (FcPattern * p), (p))                                                \
    X(FcPattern*, FcPatternDuplicate, (const FcPattern* p), (p))                                   \
    X(FcResult, FcPatternGet, (const FcPattern* p, const char* object, int id, FcValue* v),        \
      (p, object, id, v))                                                                          \
    X(FcResult, FcPatternGetBool, (const FcPattern* p, const char* object, int n, FcBool* b),      \
      (p, object, n, b))                                                                           \
    X(FcResult, FcPatternGetDouble, (const FcPattern* p, const char* object, int n, double* d),    \
      (p, object, n, d))                                                                           \
    X(FcResult, FcPatternGetFTFace, (const FcPattern* p, const char* object, int n, FT_Face* f),   \
      (p, object, n, f))                                                                           \
    X(FcResult, FcPatternGetInteger, (const FcPattern* p, const char* object, int n, int* i),      \
      (p, object, n, i))                                                                           \
    X(FcResult, FcPatternGetString, (const FcPattern* p, const char* object, int n, FcChar8** s),  \
      (p, object, n, s))

// Loads both libraries on the first call: false when one of them or one of its functions is
// missing (said once on standard error), and then on every later call. The text code asks before
// it makes a face or reads the font configuration, and fails as it would without fonts; a
// function called before that loads them itself, and ends the program if they are not there.
bool KwGFontLibrariesLoad();
#else
inline bool KwGFontLibrariesLoad() {
    return true;
}
#endif
