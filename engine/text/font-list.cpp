// The font list over fontconfig and FreeType faces: requests, face choice, metrics and listings.
#include "text/font-list.h"

#include "base/font-services.h"
#include "base/text-style.h"
#include "base/value-helpers.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// A request and the platform font made for it; newest first.
struct FontNode {
    KwNameRef name; // owned
    uint16_t size;
    uint16_t style;
    bool printer;
    KwPlatformFont font;
    FontNode* next;
};

FontNode* s_fonts = nullptr;
uint32_t s_generation = 0;

// The size a request of size 0 is made at when no font of its name is listed: the engine's
// default text size.
constexpr uint16_t kDefaultSize = 14;

// The interface fonts stand for the desktop's own face: the one the display names, else the one
// fontconfig gives for "sans-serif".
std::string s_desktop_face = "sans-serif";
const char* const kInterfaceFontNames[] = {"(Styled Text)", "(Menu)",    "(Text)",
                                           "(Message)",     "(Tooltip)", "(System)"};

// Classic face names and the faces that stand for them.
const struct {
    const char* requested;
    const char* used;
} kFaceSubstitutes[] = {
    {"Charter", "Courier New"},
    {"Chicago", "MS Sans Serif"},
    {"Charcoal", "MS Sans Serif"},
    {"Clean", "Courier New"},
    {"Courier", "Courier New"},
    {"fixed", "MS Sans Serif"},
    {"Geneva", "MS Sans Serif"},
    {"Helvetica", "Arial"},
    {"Lucida", "Lucida Console"},
    {"LucidaBright", "Lucida Console"},
    {"LucidaTypewriter", "Lucida Console"},
    {"New Century Schoolbook", "Times New Roman"},
    {"terminal", "Courier New"},
    {"Times", "Times New Roman"},
};

// A face name of this many UTF-16 units or more names no face.
constexpr uindex_t kFaceNameLimit = 32;

bool SameFace(const char* left, const char* right) {
    return strcasecmp(left, right) == 0;
}

// The face part of a name in UTF-8; the interface fonts give the desktop's face, which any face
// that fontconfig offers for it is (r_desktop). False for a face name too long to name a face, or
// when memory runs out.
bool FaceOfName(KwStringRef name, std::string& r_face, bool& r_desktop) {
    r_desktop = false;
    for (const char* interface_name : kInterfaceFontNames)
        if (KwStringIsEqualToCString(name, interface_name, kKwStringOptionCaseless)) {
            r_face = s_desktop_face;
            r_desktop = true;
            return true;
        }
    uindex_t comma;
    if (!KwStringFirstIndexOfChar(name, ',', 0, kKwStringOptionExact, comma))
        comma = KwStringGetLength(name);
    KwStringRef face;
    if (comma >= kFaceNameLimit || !KwStringCopySubstring(name, 0, comma, face))
        return false;
    char* utf8;
    bool converted = KwStringConvertToUTF8String(face, utf8);
    KwValueRelease(face);
    if (converted) {
        r_face = utf8;
        KwMemoryDeallocate(utf8);
    }
    return converted;
}

// The face fontconfig matches for the family; kept only when its own family is the one asked
// for, unless any face will do.
KwGFontFaceRef MakeFace(const char* family, uint16_t size, bool bold, bool italic, bool any) {
    KwGFontFaceRef face;
    if (!KwGFontFaceCreateWithName(family, size, bold, italic, face))
        return nullptr;
    if (any || SameFace(KwGFontFaceGetFamilyName(face), family))
        return face;
    KwGFontFaceRelease(face);
    return nullptr;
}

// The face for a request: the installed face of the name, else its substitute.
KwGFontFaceRef ChooseFace(KwStringRef name, uint16_t size, uint16_t style, bool printer) {
    std::string family;
    bool desktop;
    if (!FaceOfName(name, family, desktop))
        return nullptr;
    // The weight code in hundreds is the face's weight: 600 and above is a bold face. Width
    // codes and the oblique flag choose no face of their own.
    bool bold = KwTextStyleGetWeight(style) >= 6, italic = (style & kKwTextStyleItalic) != 0;
    if (KwGFontFaceRef face = MakeFace(family.c_str(), size, bold, italic, desktop))
        return face;
    const char* substitute = KwFontListSubstituteFace(family.c_str());
    if (substitute == nullptr)
        substitute = printer ? "Arial" : family.c_str();
    return MakeFace(substitute, size, bold, italic, true);
}

} // namespace

const char* KwFontListSubstituteFace(const char* face) {
    for (const auto& row : kFaceSubstitutes)
        if (SameFace(face, row.requested))
            return row.used;
    return nullptr;
}

namespace {

KwPlatformFont MakePlatformFont(KwNameRef name, uint16_t size, uint16_t style, bool printer) {
    KwPlatformFont font = {nullptr, size, printer, 0, 0, 0, 0, nullptr};
    if (Kwfontservices.makePlatformFont != nullptr &&
        Kwfontservices.makePlatformFont(KwNameGetString(name), size, style, printer, font))
        return font;
    KwGFontFaceMetrics metrics;
    font.face = ChooseFace(KwNameGetString(name), size, style, printer);
    if (font.face == nullptr || !KwGFontFaceGetMetrics(font.face, metrics))
        return font;
    font.ascent = float(metrics.ascent + (metrics.internal_leading + 1) / 2);
    font.descent = float(metrics.descent + metrics.internal_leading / 2);
    font.leading = float(metrics.external_leading);
    font.average_width = float(metrics.average_width);
    return font;
}

FontNode* FindNode(KwNameRef name, uint16_t size, uint16_t style, bool printer) {
    for (FontNode* node = s_fonts; node != nullptr; node = node->next)
        if (node->name == name && node->printer == printer &&
            (size == 0 || (node->size == size && node->style == style)))
            return node;
    return nullptr;
}

bool AppendFamilyUnlessListed(KwListRef list, const char* family, KwArrayRef seen) {
    KwStringRef text;
    KwNameRef key;
    if (!KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(family), uindex_t(strlen(family)),
                                 kKwStringEncodingUTF8, false, text))
        return false;
    bool done = KwNameCreate(text, key);
    KwValueRef present;
    if (done && !KwArrayFetchValue(seen, false, key, present))
        done = KwArrayStoreValue(seen, false, key, kKwTrue) && KwListAppend(list, text);
    KwValueRelease(key);
    KwValueRelease(text);
    return done;
}

struct FamilyListing {
    KwListRef list;
    KwArrayRef seen; // the families listed, keyed caselessly
    bool failed;
};

} // namespace

KwPlatformFont* KwFontListLoadFont(KwNameRef name, uint16_t& x_size, uint16_t style, bool printer) {
    if (FontNode* node = FindNode(name, x_size, style, printer)) {
        x_size = node->size;
        return &node->font;
    }
    FontNode* node = new (std::nothrow) FontNode;
    if (node == nullptr)
        return nullptr;
    if (x_size == 0)
        x_size = kDefaultSize;
    *node = {KwValueRetain(name), x_size, style, printer,
             MakePlatformFont(name, x_size, style, printer), s_fonts};
    s_fonts = node;
    return &node->font;
}

void KwFontListSetDesktopFace(const char* family) {
    s_desktop_face = family != nullptr && *family != 0 ? family : "sans-serif";
}

void KwFontListFree() {
    s_generation++;
    while (FontNode* node = s_fonts) {
        s_fonts = node->next;
        if (node->font.system_font != nullptr && Kwfontservices.releasePlatformFont != nullptr)
            Kwfontservices.releasePlatformFont(node->font);
        KwGFontFaceRelease(node->font.face);
        KwValueRelease(node->name);
        delete node;
    }
}

namespace {

// Whether the display platform lists the system's faces in place of the font list's.
bool SystemListsFonts() {
    return Kwfontservices.listsPlatformFonts != nullptr && Kwfontservices.listsPlatformFonts();
}

} // namespace

bool KwFontListCopyNames(KwStringRef kind, KwStringRef& r_names) {
    if (SystemListsFonts())
        return Kwfontservices.copyPlatformFontNames(kind, r_names);
    FamilyListing listing = {nullptr, nullptr, false};
    if (!KwListCreateMutable('\n', listing.list))
        return false;
    if (!KwArrayCreateMutable(listing.seen)) {
        KwValueRelease(listing.list);
        return false;
    }
    // A desktop without fontconfig lists no families.
    KwGListFontFamilies(
        [](const char* family, void* context) {
            auto& listing = *static_cast<FamilyListing*>(context);
            if (!listing.failed)
                listing.failed = !AppendFamilyUnlessListed(listing.list, family, listing.seen);
        },
        &listing);
    KwValueRelease(listing.seen);
    if (listing.failed) {
        KwValueRelease(listing.list);
        return false;
    }
    return KwListCopyAsStringAndRelease(listing.list, r_names);
}

bool KwFontListCopySizes(KwStringRef name, KwStringRef& r_sizes) {
    if (SystemListsFonts())
        return Kwfontservices.copyPlatformFontSizes(name, r_sizes);
    std::string family;
    KwListRef list;
    if (!KwListCreateMutable('\n', list))
        return false;
    std::vector<uint32_t> sizes;
    bool desktop;
    if (FaceOfName(name, family, desktop))
        KwGListFontFamilySizes(
            family.c_str(),
            [](double pixels, void* context) {
                // A bitmap strike of h pixels is the size whose cell it fills at 96 dots an inch.
                uint32_t size = uint32_t(pixels + 0.5) * 72 / 96 * 8 / 7;
                auto& sizes = *static_cast<std::vector<uint32_t>*>(context);
                if (std::find(sizes.begin(), sizes.end(), size) == sizes.end())
                    sizes.push_back(size);
            },
            &sizes);
    bool listed = true;
    for (uint32_t size : sizes)
        listed = listed && KwListAppendUnsigned(list, size);
    if (!listed) {
        KwValueRelease(list);
        return false;
    }
    return KwListCopyAsStringAndRelease(list, r_sizes);
}

uint8_t KwFontListGetCharset(KwStringRef name) {
    // A letter of each script, and the character set an English desktop picks for a face that has
    // it: Latin first, as the desktop's own.
    const struct {
        uint32_t letter;
        uint8_t charset;
    } kScripts[] = {{'A', 0},      {0x3042, 2},  {0xAC00, 4}, {0x4E00, 13}, {0x0627, 5},
                    {0x05D0, 6},   {0x03B1, 12}, {0x0436, 7}, {0x0E01, 14}};
    KwNameRef font_name;
    if (!KwNameCreate(name, font_name))
        return 255;
    uint16_t size = 0;
    KwPlatformFont* font = KwFontListLoadFont(font_name, size, kKwTextStylePlain, false);
    KwValueRelease(font_name);
    if (font != nullptr)
        for (const auto& script : kScripts)
            if (KwGFontFaceHasGlyph(font->face, script.letter))
                return script.charset;
    return 255;
}

uint32_t KwFontListGeneration() {
    return s_generation;
}
