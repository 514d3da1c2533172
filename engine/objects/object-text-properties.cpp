// The object's text attribute rows: font, size, style (whole and one style at a time), height
// and alignment, plain and effective.
#include "objects/object-properties.h"

#include "base/drawing-services.h"
#include "base/render-services.h"
#include "base/text-style.h"
#include "exec/exec-context.h"
#include "exec/exec-type-records.h"
#include "objects/object.h"

#include <cmath>

namespace {
constexpr uint32_t kAlignMask = kKwObjectFlagTextAlignMask;
} // namespace

// --- the object's operations ---

void KwObject::setTextFont(KwExecContext& ctxt, KwStringRef font) {
    // Just the text before the first comma is kept as the font name: "Times,serif" stores "Times".
    // Text that is empty or starts with a comma gives an empty name, which below means that the
    // object's own font is removed.
    uindex_t comma;
    KwStringRef name_text = nullptr;
    bool made = KwStringFirstIndexOfChar(font, ',', 0, kKwStringOptionExact, comma)
                    ? KwStringCopySubstring(font, 0, comma, name_text)
                    : KwStringCopy(font, name_text);
    // The name stays null for empty text, and that null later selects the clearing branch. A
    // failed creation turns made false, so it can't be mistaken for a request to clear.
    KwNameRef name = nullptr;
    if (made && !KwStringIsEmpty(name_text))
        made = KwNameCreate(name_text, name);
    if (name_text != nullptr)
        KwValueRelease(name_text);
    // Nothing on the object has changed yet at this point, so a failure reports the error and
    // leaves the old font in place.
    if (!made) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // Must be built before the attributes change: it holds the font in effect until now, which
    // fontAttributesChanged compares with the new one.
    KwScopedObjectFont before(this);
    if (name == nullptr) {
        // The record itself stays, because it also holds the size and style. Only the name's bit
        // and reference go.
        font_attributes_ &= uint8_t(~kKwFontAttributeName);
        if (font_record_ != nullptr && font_record_->name != nullptr) {
            KwValueRelease(font_record_->name);
            font_record_->name = nullptr;
        }
    } else {
        KwObjectFontAttributes& record = ensureFontRecord();
        if (record.name != nullptr)
            KwValueRelease(record.name);
        // The record takes over the reference made by KwNameCreate, so there is no retain here,
        // unlike in setFontName, where the caller keeps its own.
        record.name = name;
        font_attributes_ |= kKwFontAttributeName;
    }
    fontAttributesChanged(before);
}

// Sets the object's own size, or with 0 gives it up. Either way a text height set earlier is
// dropped, so the effective height is derived from the size again.
void KwObject::setTextSize(uint32_t size) {
    KwScopedObjectFont before(this);
    if (size == 0) {
        // The old number stays in the record; the cleared bit is what marks it as not set. Readers
        // have to test the bit before they use the record.
        font_attributes_ &= uint8_t(~kKwFontAttributeSize);
    } else {
        ensureFontRecord().size = uint16_t(size);
        font_attributes_ |= kKwFontAttributeSize;
    }
    // A cleared text height lays the text out again even where the font stays.
    bool height_cleared = text_height_ != 0;
    text_height_ = 0;
    fontAttributesChanged(before, height_cleared);
}

// A style of 0 removes the object's own style instead of storing it, so getEffectiveTextStyle then
// goes on to the owners.
void KwObject::setTextStyle(uint16_t style) {
    KwScopedObjectFont before(this);
    if (style == 0) {
        font_attributes_ &= uint8_t(~kKwFontAttributeStyle);
    } else {
        ensureFontRecord().style = style;
        font_attributes_ |= kKwFontAttributeStyle;
    }
    fontAttributesChanged(before);
}

// Replaces all three attributes in one step, with one comparison and one layout. Size and style
// count as set even when they are 0, unlike in setTextSize and setTextStyle, while a null name
// leaves the name unset.
void KwObject::setFontName(KwNameRef name, uint16_t size, uint16_t style) {
    KwScopedObjectFont before(this);
    KwObjectFontAttributes& record = ensureFontRecord();
    if (record.name != nullptr)
        KwValueRelease(record.name);
    record.name = name != nullptr ? static_cast<KwNameRef>(KwValueRetain(name)) : nullptr;
    record.size = size;
    record.style = style;
    // The old attribute bits are masked out first, so that a name bit from before doesn't survive
    // a null name. Bits outside kKwFontAttributesAll are kept.
    font_attributes_ = uint8_t((font_attributes_ & ~kKwFontAttributesAll) | kKwFontAttributeSize |
                               kKwFontAttributeStyle | (name != nullptr ? kKwFontAttributeName : 0));
    fontAttributesChanged(before);
}

// Takes a reference to the object's font for the lifetime of this scope, and the destructor gives
// it back. A null object takes none.
KwScopedObjectFont::KwScopedObjectFont(const KwObject* object) {
    if (object != nullptr)
        object->getFontRetained(font_);
}

KwScopedObjectFont::~KwScopedObjectFont() {
    if (font_ != nullptr && Kwdrawingservices.releaseFont != nullptr)
        Kwdrawingservices.releaseFont(font_);
}

// The second half of each font setter: works out whether the font really changed, lets the class
// recompute its fonts, and lays out and redraws if that asks for it. force makes it count as a
// change even when the font is the same.
void KwObject::fontAttributesChanged(const KwScopedObjectFont& font_before, bool force) {
    const KwObject* owner = getOwner();
    // A stack owned by another stack is handled even while closed. Other closed objects just keep
    // their new attributes and return here.
    bool substack = getType() == kKwObjectTypeStack && owner != nullptr &&
                    owner->getType() == kKwObjectTypeStack;
    if (getOpenCount() == 0 && !substack)
        return;
    // The font list shares one record per name, style and size: the same record is the same font.
    bool changed = force || KwScopedObjectFont(this).get() != font_before.get();
    // A main stack's owner, the dispatcher, gives no font.
    KwScopedObjectFont parent_font(getType() != kKwObjectTypeStack || substack ? owner : nullptr);
    // The owner's font is passed down so that an override can work from it. Layout and redraw are
    // skipped when the answer is false, for instance when a name is set again to what it was and
    // the base version runs.
    if (recomputeFonts(parent_font.get(), changed)) {
        recompute();
        redrawAppearance();
    }
}

// Measures one text in the object's effective font, relative to a baseline at 0, so the top is
// negative. Returns false, with r_bounds untouched, when there is no font. A missing service
// counts as 0.
bool KwObject::measureText(KwStringRef text, KwTextBounds& r_bounds) const {
    KwScopedObjectFont font(this);
    if (font.get() == nullptr)
        return false;
    float ascent = Kwdrawingservices.getAscent != nullptr ? Kwdrawingservices.getAscent(font.get()) : 0;
    float descent =
        Kwdrawingservices.getDescent != nullptr ? Kwdrawingservices.getDescent(font.get()) : 0;
    float width = Kwrenderservices.measureTextWidth != nullptr
                      ? Kwrenderservices.measureTextWidth(*this, font.get(), text)
                      : 0;
    // Ascent and descent are added before the fraction is cut. With 11.6 and 3.7 the top is -11
    // and the height 15, where cutting each first would give 14.
    r_bounds = {0, -int32_t(ascent), int32_t(std::floor(width)), int32_t(ascent + descent)};
    return true;
}

// The base ignores the parent font and just hands back what it was told, so recompute runs exactly
// when the caller saw a change.
bool KwObject::recomputeFonts(KwFont*, bool force) {
    return force;
}

// Height 0 returns to the height derived from the size. The font isn't touched, so this skips
// fontAttributesChanged and lays out directly, even for an unchanged height.
void KwObject::setTextHeight(uint32_t height) {
    text_height_ = uint16_t(height);
    recompute();
    redrawAppearance();
}

uint32_t KwObject::getEffectiveTextHeight() const {
    if (text_height_ != 0)
        return text_height_;
    KwNameRef name;
    uint16_t size, style;
    getEffectiveFont(name, size, style);
    // Four thirds of the size in whole numbers, multiplied before dividing: size 12 gives 16, size
    // 14 gives 56 / 3 = 18.
    return uint32_t(size) * 4 / 3;
}

// Walks from the object up its owners and returns the first style that is set, or plain when none
// is.
uint16_t KwObject::getEffectiveTextStyle() const {
    for (const KwObject* object = this; object != nullptr;) {
        if ((object->font_attributes_ & kKwFontAttributeStyle) != 0 && object->font_record_ != nullptr)
            return object->font_record_->style;
        const KwObject* owner = object->getOwner();
        // An object that is its own owner ends the walk; without this test the loop would never
        // finish.
        object = owner != object ? owner : nullptr;
    }
    return kKwTextStylePlain;
}

// --- the rows ---

namespace {
enum : uint32_t {
    kPropertyTextAlign = 296,
    kPropertyTextFont = 297,
    kPropertyTextHeight = 298,
    kPropertyTextSize = 299,
    kPropertyTextStyle = 658,
};

KwObject& objectOf(const void* target) { return KwObjectOfTarget(target); }

// Gives null when the object has no font of its own, so that unset can be told from a name. The
// string is retained for the caller, who has to release it.
void getTextFont(KwExecContext&, const void* target, KwStringRef& r_value) {
    const KwObject& object = objectOf(target);
    const KwObjectFontAttributes* record = object.getFontAttributes();
    r_value = (object.getFontAttributeBits() & kKwFontAttributeName) != 0 && record != nullptr &&
                      record->name != nullptr
                  ? KwValueRetain(KwNameGetString(record->name))
                  : nullptr;
}
void getEffectiveTextFont(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwNameRef name;
    uint16_t size, style;
    objectOf(target).getEffectiveFont(name, size, style);
    r_value = KwValueRetain(KwNameGetString(name));
}
// Serves the plain and the effective row. A null value becomes the empty string, which
// KwObject::setTextFont takes as removing the font.
void setTextFont(KwExecContext& ctxt, const void* target, KwStringRef value) {
    objectOf(target).setTextFont(ctxt, value != nullptr ? value : kKwEmptyString);
}

// On entry x_value points to storage for the number. The getter either fills that storage or sets
// the pointer to null for "not set".
void getTextSize(KwExecContext&, const void* target, uint32_t*& x_value) {
    const KwObject& object = objectOf(target);
    // The bit is tested first because getEffectiveFont alone wouldn't show whether the size is the
    // object's own.
    if ((object.getFontAttributeBits() & kKwFontAttributeSize) == 0) {
        x_value = nullptr;
        return;
    }
    KwNameRef name;
    uint16_t size, style;
    object.getEffectiveFont(name, size, style);
    *x_value = size;
}
void getEffectiveTextSize(KwExecContext&, const void* target, uint32_t& r_value) {
    KwNameRef name;
    uint16_t size, style;
    objectOf(target).getEffectiveFont(name, size, style);
    r_value = size;
}
// An absent value becomes 0, which clears the size. The effective row takes a plain number instead
// of a pointer, hence its separate setter.
void setTextSize(KwExecContext&, const void* target, const uint32_t* value) {
    objectOf(target).setTextSize(value != nullptr ? *value : 0);
}
void setEffectiveTextSize(KwExecContext&, const void* target, uint32_t value) {
    objectOf(target).setTextSize(value);
}

// Height has no attribute bit: 0 itself means not set, and is reported as a null pointer.
void getTextHeight(KwExecContext&, const void* target, uint32_t*& x_value) {
    uint16_t height = objectOf(target).getTextHeight();
    if (height == 0)
        x_value = nullptr;
    else
        *x_value = height;
}
void getEffectiveTextHeight(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = objectOf(target).getEffectiveTextHeight();
}
void setTextHeight(KwExecContext&, const void* target, const uint32_t* value) {
    objectOf(target).setTextHeight(value != nullptr ? *value : 0);
}
void setEffectiveTextHeight(KwExecContext&, const void* target, uint32_t value) {
    objectOf(target).setTextHeight(value);
}

void getTextAlign(KwExecContext&, const void* target, int32_t& r_value) {
    // The enum values are the flag bits themselves, so they are masked but not shifted.
    r_value = int32_t(objectOf(target).getFlags() & kAlignMask);
}
void setTextAlign(KwExecContext&, const void* target, int32_t value) {
    KwObject& object = objectOf(target);
    // The old alignment bits are cleared before the new ones are set; otherwise the two values
    // would be mixed. The mask on the next line keeps a stray value from changing other flags.
    object.setFlag(false, kAlignMask);
    object.setFlag(true, uint32_t(value) & kAlignMask);
    object.redrawAppearance();
}

// Interface.TextStyle: the style word; empty text is 0, which formats empty.
void parseTextStyle(KwExecContext& ctxt, KwStringRef text, void* r_record) {
    auto& style = *static_cast<uint16_t*>(r_record);
    // Set first, so the record holds 0 for empty text before the parser is reached.
    style = 0;
    if (KwStringIsEmpty(text))
        return;
    if (!KwTextAttributeParse(kKwTextAttributeTextStyle, text, style))
        ctxt.setStatus(kKwExecStatusError);
}
void formatTextStyle(KwExecContext& ctxt, const void* record, KwStringRef& r_text) {
    uint16_t style = *static_cast<const uint16_t*>(record);
    r_text = nullptr;
    // 0 is handled here and not by the formatter, so that an unset style reads as empty text and
    // parses back to 0.
    bool made = style == 0 ? KwStringCopy(kKwEmptyString, r_text)
                           : KwTextAttributeFormat(kKwTextAttributeTextStyle, style, r_text);
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}

void getTextStyle(KwExecContext&, const void* target, void* r_record) {
    // An unset style is reported as 0, which formatTextStyle turns into empty text, and not as the
    // style of an owner.
    const KwObject& object = objectOf(target);
    *static_cast<uint16_t*>(r_record) =
        (object.getFontAttributeBits() & kKwFontAttributeStyle) != 0 ? object.getEffectiveTextStyle() : 0;
}
void getEffectiveTextStyle(KwExecContext&, const void* target, void* r_record) {
    *static_cast<uint16_t*>(r_record) = objectOf(target).getEffectiveTextStyle();
}
void setTextStyle(KwExecContext&, const void* target, const void* record) {
    objectOf(target).setTextStyle(*static_cast<const uint16_t*>(record));
}

// One style by its name as the index: on or off.
bool styleTypeOf(KwExecContext& ctxt, const void* target, KwTextStyleType& r_type) {
    // The cast holds just for the indexed row, whose target carries the style's name as index. An
    // unknown name sets the error status, and the callers then leave the value or the object as it
    // was.
    KwNameRef index = static_cast<const KwObjectPartIndexRef*>(target)->index;
    if (KwTextStyleTypeFromName(KwNameGetString(index), r_type))
        return true;
    ctxt.setStatus(kKwExecStatusError);
    return false;
}
// The object's own style, or plain when it has none. Both element accessors start from this, so
// reading one style doesn't show what an owner has set.
uint16_t ownStyle(const KwObject& object) {
    return (object.getFontAttributeBits() & kKwFontAttributeStyle) != 0 ? object.getEffectiveTextStyle()
                                                                         : uint16_t(kKwTextStylePlain);
}
void getTextStyleElement(KwExecContext& ctxt, const void* target, bool& r_value) {
    KwTextStyleType type;
    if (styleTypeOf(ctxt, target, type))
        r_value = KwTextStyleHasType(ownStyle(objectOf(target)), type);
}
void setTextStyleElement(KwExecContext& ctxt, const void* target, bool value) {
    KwTextStyleType type;
    if (!styleTypeOf(ctxt, target, type))
        return;
    KwObject& object = objectOf(target);
    // Reads the whole word, changes one style in it and stores it again, so the object's other own
    // styles survive. An inheriting object starts from plain, so the owner's styles aren't copied
    // into it.
    uint16_t style = ownStyle(object);
    KwTextStyleSetType(style, type, value);
    object.setTextStyle(style);
}

} // namespace

// The size must match the uint16_t that parse, format and the style accessors read and write
// through their untyped record pointers.
const KwCustomTypeRecord kKwCustomTextStyle = {"Interface.TextStyle", sizeof(uint16_t),
                                               parseTextStyle, formatTextStyle, nullptr};

namespace {
// The second field separates the plain row (false) from the effective one (true) under the same
// id. Font and style can share a setter between both, as the value has the same form; size and
// height can't, because their plain rows pass an optional value by pointer. The last row takes one
// style by name.
const KwPropertyInfo kTextRows[] = {
    {kPropertyTextFont, false, kKwPropertyTypeOptionalString, nullptr, KwPropertyAccess(getTextFont),
     KwPropertyAccess(setTextFont), true, false, 0},
    {kPropertyTextFont, true, kKwPropertyTypeString, nullptr, KwPropertyAccess(getEffectiveTextFont),
     KwPropertyAccess(setTextFont), true, false, 0},
    {kPropertyTextSize, false, kKwPropertyTypeOptionalUInt16, nullptr, KwPropertyAccess(getTextSize),
     KwPropertyAccess(setTextSize), true, false, 0},
    {kPropertyTextSize, true, kKwPropertyTypeUInt16, nullptr, KwPropertyAccess(getEffectiveTextSize),
     KwPropertyAccess(setEffectiveTextSize), true, false, 0},
    {kPropertyTextHeight, false, kKwPropertyTypeOptionalUInt16, nullptr,
     KwPropertyAccess(getTextHeight), KwPropertyAccess(setTextHeight), true, false, 0},
    {kPropertyTextHeight, true, kKwPropertyTypeUInt16, nullptr,
     KwPropertyAccess(getEffectiveTextHeight), KwPropertyAccess(setEffectiveTextHeight), true, false, 0},
    KwObjectPropertyRow(kPropertyTextAlign, kKwPropertyTypeEnum, KwPropertyAccess(getTextAlign),
                        KwPropertyAccess(setTextAlign), &kKwEnumTextAlign),
    {kPropertyTextStyle, false, kKwPropertyTypeCustom, &kKwCustomTextStyle, KwPropertyAccess(getTextStyle),
     KwPropertyAccess(setTextStyle), true, false, 0},
    {kPropertyTextStyle, true, kKwPropertyTypeCustom, &kKwCustomTextStyle,
     KwPropertyAccess(getEffectiveTextStyle), KwPropertyAccess(setTextStyle), true, false, 0},
    KwObjectPropertyRow(kPropertyTextStyle, kKwPropertyTypeBool, KwPropertyAccess(getTextStyleElement),
                        KwPropertyAccess(setTextStyleElement), nullptr, true),
};
} // namespace

// The count is computed from the array, so a row added to kTextRows is included without further
// changes.
const KwObjectPropertyTable kKwObjectTextPropertyTable = {
    nullptr, uint32_t(sizeof kTextRows / sizeof kTextRows[0]), kTextRows};
