// What the HyperCard conversion's files share: the model's lookups and the converters of parts,
// per-card text and pictures.
#pragma once

#include "stacks/hc-reader.h"

#include <cstdint>
#include <utility>
#include <vector>

class KwButton;
class KwCardData;
class KwField;
class KwImage;
class KwObject;
class KwStack;

// The reader's model and what the build decided before converting parts: the image id each icon
// of the file took (ids that collided were renumbered).
struct KwHcConversion {
    const KwHcReader& reader;
    std::vector<std::pair<uint16_t, uint32_t>> icon_ids; // the file's icon id, the image's id
};

// Native text of the model as a string; the object's own font set from a native name.
bool KwHcMakeString(const std::string& text, KwStringRef& r_string);
void KwHcSetFont(KwObject& object, const std::string& name, uint16_t size, uint16_t style);

// The name of the font table's entry of that id, or null.
const std::string* KwHcFindFont(const KwHcReader& reader, uint16_t font_id);

// A style of the style table as it applies to text: a font name (null for none), a size (0xFFFF
// for none) and a text style (plain, 0x55, for none); an unknown id applies nothing.
struct KwHcTextStyle {
    const std::string* font = nullptr;
    uint16_t size = 0xFFFF;
    uint16_t style = 0x55;
};
KwHcTextStyle KwHcFindStyle(const KwHcReader& reader, uint16_t style_id);

// The engine's icon id for a HyperCard icon id: 0 stays 0, an icon the file holds becomes its
// image's id, a HyperCard built-in icon the engine's counterpart, any other 330.
uint32_t KwHcMapIcon(const KwHcConversion& conversion, int16_t hc_icon);

// A button or field from a part with the contents attached to it, owned by owner (the stack for
// a card part, else the background's group); its id is a new one above the file's.
KwButton* KwHcConvertButton(const KwHcConversion& conversion, const KwHcButtonPart& part,
                            const std::vector<const KwHcContents*>& contents, KwObject* owner);
KwField* KwHcConvertField(const KwHcConversion& conversion, const KwHcFieldPart& part,
                          const std::vector<const KwHcContents*>& contents, KwObject* owner);

// A field's text for one card from a contents record: a paragraph per line, the style runs
// applied. Null when memory runs out.
KwCardData* KwHcConvertContents(const KwHcReader& reader, const KwHcContents& contents,
                                KwField* field);

// An image of the bitmap with the id (black and white, transparent where the mask is clear), or
// null for a bitmap without image bits. A cursor's hot spot becomes the image's.
KwImage* KwHcConvertBitmap(const KwHcBitmap& bitmap, uint32_t id, bool is_cursor);

// A new id above every id of the file and every id handed out so far.
inline uint32_t KwHcNewId() {
    return ++KwHcMaxId;
}

// The engine stack of the reader's model, a new main stack; it takes over what it converts.
// Null when no stack can be made.
KwStack* KwHcBuildStack(KwHcReader& reader);
