// The field's range rows of character properties, those each block keeps: link text, image
// source, metadata, visited, flagged, colours, font, size, style (whole and by element), shift.
#include "text/field-range-rows.h"

#include "base/exec-errors.h"
#include "base/text-style.h"
#include "exec/exec-context.h"
#include "exec/exec-type-records.h"
#include "objects/object-properties.h"
#include "text/block.h"
#include "text/field-range.h"
#include "text/field.h"

namespace {

enum : uint32_t {
    kPropertyForeColor = 238,
    kPropertyBackColor = 239,
    kPropertyTextFont = 297,
    kPropertyTextSize = 299,
    kPropertyTextShift = 300,
    kPropertyVisited = 496,
    kPropertyLinkText = 589,
    kPropertyImageSource = 590,
    kPropertyMetadata = 591,
    kPropertyFlagged = 603,
    kPropertyTextStyle = 658,
};

// Null and empty count as the same text, so a block without a string agrees with one holding an
// empty string. Case matters.
bool SameString(KwStringRef left, KwStringRef right) {
    if (left == right)
        return true;
    return KwStringIsEqualTo(left != nullptr ? left : kKwEmptyString,
                             right != nullptr ? right : kKwEmptyString, kKwStringOptionExact);
}

// Reads the blocks of the range, each answering whether it has a value; sets mixed on the
// target when they disagree.
template <typename T, typename Read, typename Equal>
KwRangeReading<T> ReadBlocks(const void* target, const T* default_value, Read read, Equal equal) {
    // The reading path shared by the getters here. Each block's answer is folded into one reading,
    // and the default, where a getter passes one, stands in for blocks without a value of their
    // own. The getters differ mainly in what their read function counts as having a value.
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    KwRangeReading<T> reading(default_value);
    KwFieldRangeVisitBlocks(KwFieldOfRangeTarget(target), range.part, range.start, range.finish,
                            [&](KwBlock& block) {
                                // Zeroed first, so a read that finds nothing still hands the fold
                                // a defined value.
                                T value{};
                                bool has = read(block, value);
                                return reading.fold(has, value, equal);
                            });
    // Written after the walk for whoever called the getter. A getter that has no "mixed" answer
    // has to clear it again before it returns.
    range.mixed = reading.isMixed();
    return reading;
}

template <typename Set>
void WriteBlocks(KwExecContext& ctxt, const void* target, bool layout, Set set) {
    // The writing path shared by the setters here. A block that refuses the value sets the error
    // status, but the callback returns nothing to the walk, so blocks already changed keep their
    // new value. The layout flag is handed on to the field.
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    KwFieldRangeSetBlocks(ctxt, KwFieldOfRangeTarget(target), layout, range.part, range.start,
                          range.finish, [&](KwBlock& block) {
                              if (!set(block))
                                  ctxt.setStatus(kKwExecStatusError);
                          });
}

// --- strings without a "mixed" answer: a range whose blocks differ answers empty ---

template <KwStringRef (KwBlock::*get)() const>
void getBlockString(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwRangeReading<KwStringRef> reading = ReadBlocks<KwStringRef>(
        target, nullptr,
        [](KwBlock& block, KwStringRef& r_text) {
            // Every block counts as having a value, even a null one. A range with one linked and
            // one unlinked block therefore disagrees, instead of answering the one link.
            r_text = (block.*get)();
            return true;
        },
        SameString);
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    KwStringRef text = !range.mixed && reading.hasValue() ? reading.value() : nullptr;
    // Cleared so that the caller sees an empty string and not a "mixed" answer: blocks "a" and "a"
    // answer "a", blocks "a" and "b" answer null.
    range.mixed = false;
    r_value = text != nullptr ? KwValueRetain(text) : nullptr;
}
template <bool (KwBlock::*set)(KwStringRef), bool layout>
void setBlockString(KwExecContext& ctxt, const void* target, KwStringRef value) {
    // Interned, so that equal texts share one value.
    KwStringRef unique = nullptr;
    // An empty value skips the interning and leaves null, which is what the blocks are then given.
    if (!KwStringIsEmpty(value) && !KwValueInter(value, unique))
        return ctxt.setStatus(kKwExecStatusError);
    WriteBlocks(ctxt, target, layout, [&](KwBlock& block) { return (block.*set)(unique); });
    // Gives up the reference made by the interning, once the blocks have been written.
    if (unique != nullptr)
        KwValueRelease(unique);
}

// --- the visited and flagged bits ---

template <uint32_t bit, bool mixed_answer>
void getBlockBit(KwExecContext&, const void* target, bool& r_value) {
    KwRangeReading<bool> reading = ReadBlocks<bool>(
        target, nullptr,
        [](KwBlock& block, bool& r_on) {
            // The bit is on or off in every block, so no block is ever without a value.
            r_on = block.getFlag(bit);
            return true;
        },
        [](bool a, bool b) { return a == b; });
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    // A range that disagrees reads as false. With one block on and one off, visited answers a
    // plain false, while flagged also leaves mixed set on the target for the caller.
    r_value = !range.mixed && reading.hasValue() && reading.value();
    if (!mixed_answer)
        range.mixed = false;
}
template <void (KwBlock::*set)(bool)>
void setBlockBit(KwExecContext& ctxt, const void* target, bool value) {
    WriteBlocks(ctxt, target, false, [&](KwBlock& block) {
        (block.*set)(value);
        // The bit setters return nothing and so cannot fail; true keeps the error status from
        // being set.
        return true;
    });
}

// --- colours ---

// A block colour as a named colour: its components without a name, or the empty name for none.
bool ReadColor(const KwBlockColor* color, KwInterfaceNamedColor& r_value) {
    // The name tells the cases apart: null means the components count, empty means there is no
    // colour. Returning false as well lets the field's colour stand in when the effective form is
    // read.
    if (color == nullptr) {
        r_value.name = kKwEmptyString;
        return false;
    }
    r_value.color = {color->red, color->green, color->blue};
    r_value.name = nullptr;
    return true;
}
// Two names are compared without regard to case. The absence of a colour never equals a colour
// given by components, even black, whose components are all zero. Otherwise the components decide,
// so a field colour with a name agrees with a block holding the same three numbers.
bool SameColor(const KwInterfaceNamedColor& a, const KwInterfaceNamedColor& b) {
    if (a.name != nullptr && b.name != nullptr)
        return KwStringIsEqualTo(a.name, b.name, kKwStringOptionCaseless);
    if ((a.name != nullptr && KwStringIsEmpty(a.name)) ||
        (b.name != nullptr && KwStringIsEmpty(b.name)))
        return false;
    return a.color.red == b.color.red && a.color.green == b.color.green &&
           a.color.blue == b.color.blue;
}

template <const KwBlockColor* (KwBlock::*get)() const, uint32_t slot, bool effective>
void getBlockColor(KwExecContext&, const void* target, void* r_record) {
    auto& answer = *static_cast<KwInterfaceNamedColor*>(r_record);
    // Only the effective form asks the field for its colour, and passes it as the default for
    // blocks without one.
    KwInterfaceNamedColor field_color{};
    if (effective)
        KwFieldOfRangeTarget(target).getEffectiveSlotColor(slot, field_color.color,
                                                           field_color.name);
    KwRangeReading<KwInterfaceNamedColor> reading = ReadBlocks<KwInterfaceNamedColor>(
        target, effective ? &field_color : nullptr,
        [](KwBlock& block, KwInterfaceNamedColor& r_color) { return ReadColor((block.*get)(), r_color); },
        SameColor);
    // With no value this is a zeroed colour with a null name, which alone would look like black;
    // the name chosen below tells them apart.
    KwInterfaceNamedColor value = reading.hasValue() ? reading.value() : KwInterfaceNamedColor{};
    answer.color = value.color;
    // Three answers: a name, retained for the caller; null for a colour known by its components;
    // the empty name when there is no colour at all.
    answer.name = value.name != nullptr ? KwValueRetain(value.name)
                  : reading.hasValue()  ? nullptr
                                        : KwValueRetain(kKwEmptyString);
}
template <bool (KwBlock::*set)(const KwBlockColor*)>
void setBlockColor(KwExecContext& ctxt, const void* target, const void* record) {
    const auto& value = *static_cast<const KwInterfaceNamedColor*>(record);
    // An empty name removes the colour, by passing null to the block. In other cases only the
    // components are kept, so a block does not remember the name its colour was set by.
    bool clear = value.name != nullptr && KwStringIsEmpty(value.name);
    KwBlockColor color = {value.color.red, value.color.green, value.color.blue};
    WriteBlocks(ctxt, target, false,
                [&](KwBlock& block) { return (block.*set)(clear ? nullptr : &color); });
    // One redraw after the whole walk, as the blocks were written without asking for a new layout.
    KwFieldOfRangeTarget(target).redrawAppearance();
}

// --- font, size, style and shift ---

void getTextFont(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwRangeReading<KwNameRef> reading = ReadBlocks<KwNameRef>(
        target, nullptr,
        [](KwBlock& block, KwNameRef& r_name) {
            // A block without a font counts as having the value null, so a range where only some
            // blocks have a font disagrees. The effective getter passes on the block's own answer
            // instead.
            r_name = nullptr;
            block.getTextFont(r_name);
            return true;
        },
        [](KwNameRef a, KwNameRef b) {
            // Identical pointers, two nulls included, agree at once; the null checks keep
            // KwNameIsEqualTo from being given a null name.
            return a == b || (a != nullptr && b != nullptr && KwNameIsEqualTo(a, b));
        });
    KwNameRef name = reading.hasValue() ? reading.value() : nullptr;
    // The name is only borrowed from the block, so its string is retained for the caller.
    r_value = name != nullptr ? KwValueRetain(KwNameGetString(name)) : nullptr;
}
void getEffectiveTextFont(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwNameRef field_font = nullptr;
    uint16_t size, style;
    // The field's font is the default, so a block without a font agrees with one that was given
    // the same font explicitly.
    KwFieldOfRangeTarget(target).getEffectiveFont(field_font, size, style);
    KwRangeReading<KwNameRef> reading = ReadBlocks<KwNameRef>(
        target, &field_font, [](KwBlock& block, KwNameRef& r_name) { return block.getTextFont(r_name); },
        [](KwNameRef a, KwNameRef b) {
            return a == b || (a != nullptr && b != nullptr && KwNameIsEqualTo(a, b));
        });
    // Taken without asking hasValue(), which is sound only because a default was passed.
    KwNameRef name = reading.value();
    r_value = name != nullptr ? KwValueRetain(KwNameGetString(name)) : nullptr;
}
void setTextFont(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwNameRef name = nullptr;
    // An empty string creates no name, and the blocks are then given null in place of a font.
    if (!KwStringIsEmpty(value) && !KwNameCreate(value, name))
        return ctxt.setStatus(kKwExecStatusError);
    WriteBlocks(ctxt, target, true, [&](KwBlock& block) { return block.setTextFont(name); });
    if (name != nullptr)
        KwValueRelease(name);
}

KwRangeReading<uint32_t> ReadSizes(const void* target) {
    return ReadBlocks<uint32_t>(
        target, nullptr,
        [](KwBlock& block, uint32_t& r_size) {
            // Blocks give the size in 16 bits; it is widened here because both size getters answer
            // 32 bits.
            uint16_t size = 0;
            bool has = block.getTextSize(size);
            r_size = size;
            return has;
        },
        [](uint32_t a, uint32_t b) { return a == b; });
}
// The caller passes a pointer to storage for the number. Setting the pointer itself to null is the
// answer "no size", so the storage is written only when there is one.
void getTextSize(KwExecContext&, const void* target, uint32_t*& x_value) {
    KwRangeReading<uint32_t> reading = ReadSizes(target);
    if (reading.hasValue())
        *x_value = reading.value();
    else
        x_value = nullptr;
}
void getEffectiveTextSize(KwExecContext&, const void* target, uint32_t& r_value) {
    KwRangeReading<uint32_t> reading = ReadSizes(target);
    if (reading.hasValue()) {
        r_value = reading.value();
        return;
    }
    // Reached only when the reading has no value; the field's own size then answers. The name and
    // style are fetched because the call gives all three.
    KwNameRef name;
    uint16_t size, style;
    KwFieldOfRangeTarget(target).getEffectiveFont(name, size, style);
    r_value = size;
}
void setTextSize(KwExecContext& ctxt, const void* target, const uint32_t* value) {
    // No value is passed on to the blocks as size 0.
    uint16_t size = value != nullptr ? uint16_t(*value) : 0;
    WriteBlocks(ctxt, target, true, [&](KwBlock& block) { return block.setTextSize(size); });
}

// A style of 0 counts as no style. The plain getter therefore answers 0 for a range without any,
// and the effective one falls back to the field's style.
bool ReadStyle(KwBlock& block, uint16_t& r_style) {
    r_style = 0;
    return block.getTextStyle(r_style) && r_style != 0;
}
bool SameStyle(uint16_t a, uint16_t b) {
    return a == b;
}
void getTextStyle(KwExecContext&, const void* target, void* r_record) {
    KwRangeReading<uint16_t> reading = ReadBlocks<uint16_t>(target, nullptr, ReadStyle, SameStyle);
    *static_cast<uint16_t*>(r_record) = reading.hasValue() ? reading.value() : 0;
}
void getEffectiveTextStyle(KwExecContext&, const void* target, void* r_record) {
    // Passed as the default below, so the reading has a value even when no block carries a style.
    uint16_t field_style = KwFieldOfRangeTarget(target).getEffectiveTextStyle();
    KwRangeReading<uint16_t> reading =
        ReadBlocks<uint16_t>(target, &field_style, ReadStyle, SameStyle);
    *static_cast<uint16_t*>(r_record) = reading.value();
}
void setTextStyle(KwExecContext& ctxt, const void* target, const void* record) {
    uint16_t style = *static_cast<const uint16_t*>(record);
    WriteBlocks(ctxt, target, false, [&](KwBlock& block) {
        // Zero is not stored as a style but clears the block's own, in keeping with ReadStyle,
        // which takes 0 as none.
        if (style != 0)
            return block.setTextStyle(style);
        block.clearTextStyle();
        return true;
    });
}

// The element the key names; a key that is no single element fails the statement.
bool ElementOf(KwExecContext& ctxt, const void* target, KwTextStyleType& r_type) {
    // The element's name travels in the target's index, not as an argument of the getter or
    // setter.
    KwNameRef key = KwFieldRangeOfTarget(target).index;
    if (key != nullptr && KwTextStyleTypeFromName(KwNameGetString(key), r_type))
        return true;
    ctxt.setStatus(kKwExecStatusError);
    return false;
}
// A block with any style of its own answers for every element: one that is only bold says false
// for italic, not "no value". Only a block without a style leaves the answer to field_on, or to
// nobody when that is null.
KwRangeReading<bool> ReadElement(const void* target, KwTextStyleType type, const bool* field_on) {
    return ReadBlocks<bool>(
        target, field_on,
        [type](KwBlock& block, bool& r_on) {
            uint16_t style = 0;
            if (!block.getTextStyle(style))
                return false;
            r_on = KwTextStyleHasType(style, type);
            return true;
        },
        [](bool a, bool b) { return a == b; });
}
// An optional boolean: empty when no block of the range has a style of its own.
void getTextStyleElement(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    KwTextStyleType type;
    if (!ElementOf(ctxt, target, type))
        return;
    KwRangeReading<bool> reading = ReadElement(target, type, nullptr);
    // Differing blocks also count as having no single value; the mixed flag on the target still
    // tells the two cases apart.
    bool has = reading.hasValue() && !reading.isMixed();
    KwFieldRangeAnswerBool(has, has && reading.value(), r_value);
}
void getEffectiveTextStyleElement(KwExecContext& ctxt, const void* target, bool& r_value) {
    KwTextStyleType type;
    if (!ElementOf(ctxt, target, type))
        return;
    // The field's style is reduced to the one element first. In a bold field, a block without a
    // style therefore reads as true for bold.
    bool field_on = KwTextStyleHasType(KwFieldOfRangeTarget(target).getEffectiveTextStyle(), type);
    r_value = ReadElement(target, type, &field_on).value();
}
void setTextStyleElement(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwTextStyleType type;
    bool has = false, on = false;
    if (!ElementOf(ctxt, target, type) || !KwFieldRangeReadOptionalBool(ctxt, value, has, on))
        return ctxt.setStatus(kKwExecStatusError);
    uint16_t field_style = KwFieldOfRangeTarget(target).getEffectiveTextStyle();
    WriteBlocks(ctxt, target, false, [&](KwBlock& block) {
        // Starts from the field's style and lets the block's own replace it, relying on
        // getTextStyle to leave the variable alone when there is none. Changing one element thus
        // keeps the others as they look: in a bold field, turning italic on for a block without a
        // style gives it bold and italic.
        uint16_t style = field_style;
        block.getTextStyle(style);
        KwTextStyleSetType(style, type, on);
        return block.setTextStyle(style);
    });
}

KwRangeReading<int32_t> ReadShifts(const void* target, const int32_t* default_value) {
    return ReadBlocks<int32_t>(
        target, default_value,
        [](KwBlock& block, int32_t& r_shift) {
            // The flag, not the number, says whether a shift is set, so a block with an explicit
            // shift of 0 differs from one without any.
            r_shift = block.getTextShift();
            return block.getFlag(kKwBlockFlagTextShift);
        },
        [](int32_t a, int32_t b) { return a == b; });
}
void getTextShift(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    KwRangeReading<int32_t> reading = ReadShifts(target, nullptr);
    // Both a range without shifts and one whose blocks differ are answered as having none; the
    // value is read only when there is a single one.
    bool has = reading.hasValue() && !reading.isMixed();
    if (!KwFieldRangeAnswerInt(has, has ? reading.value() : 0, r_value))
        ctxt.setStatus(kKwExecStatusError);
}
void getEffectiveTextShift(KwExecContext&, const void* target, int32_t& r_value) {
    // Zero stands in for a block without a shift. Blocks with an explicit 0 and blocks with none
    // agree here, unlike in the plain form.
    const int32_t none = 0;
    r_value = ReadShifts(target, &none).value();
}
void setTextShift(KwExecContext& ctxt, const void* target, KwValueRef value) {
    int32_t shift = 0;
    bool has = false;
    // The limits are those of a signed 16-bit number, so the cast below cannot change the value. A
    // value outside them, or one that is no number, leaves the blocks untouched.
    if (!KwFieldRangeReadOptionalInt(ctxt, value, -32768, 32767, has, shift))
        return;
    WriteBlocks(ctxt, target, true,
                [&](KwBlock& block) { return block.setTextShift(int16_t(shift)); });
}

// For a property with a single form: it is neither effective nor keyed. A row given no setter
// holds null there, as the effective rows of the table do.
constexpr KwPropertyInfo Row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr, const void* info = nullptr) {
    return {id, false, type, info, getter, setter, false, false, kKwChunkRowCharacters};
}
// The plain and the effective row of a property with both.
constexpr KwPropertyInfo FormRow(uint32_t id, bool effective, KwPropertyType type,
                                 KwPropertyAccessor getter, KwPropertyAccessor setter = nullptr,
                                 const void* info = nullptr, bool keyed = false) {
    // The same property id may appear in several rows, told apart by the effective and keyed
    // values.
    return {id, effective, type, info, getter, setter, true, keyed, kKwChunkRowCharacters};
}
using B = KwBlock;

// The effective rows have no setter, since what they answer may come from the field and not the
// blocks. The text style has four rows: plain and effective for the whole style, and again, keyed,
// for one element. The numbers 0 and 1 given to getBlockColor are the field's colour slots for
// text and background.
const KwPropertyInfo kCharacterRows[] = {
    Row(kPropertyLinkText, kKwPropertyTypeString, KwPropertyAccess(getBlockString<&B::getLinkText>),
        KwPropertyAccess(setBlockString<&B::setLinkText, false>)),
    Row(kPropertyImageSource, kKwPropertyTypeString,
        KwPropertyAccess(getBlockString<&B::getImageSource>),
        KwPropertyAccess(setBlockString<&B::setImageSource, true>)),
    Row(kPropertyMetadata, kKwPropertyTypeString, KwPropertyAccess(getBlockString<&B::getMetadata>),
        KwPropertyAccess(setBlockString<&B::setMetadata, false>)),
    Row(kPropertyVisited, kKwPropertyTypeBool,
        KwPropertyAccess(getBlockBit<kKwBlockFlagLinkVisited, false>),
        KwPropertyAccess(setBlockBit<&B::setLinkVisited>)),
    Row(kPropertyFlagged, kKwPropertyTypeBool,
        KwPropertyAccess(getBlockBit<kKwBlockFlagFlagged, true>),
        KwPropertyAccess(setBlockBit<&B::setFlagged>)),
    FormRow(kPropertyForeColor, false, kKwPropertyTypeCustom,
            KwPropertyAccess(getBlockColor<&B::getTextColor, 0, false>),
            KwPropertyAccess(setBlockColor<&B::setTextColor>), &kKwCustomNamedColor),
    FormRow(kPropertyForeColor, true, kKwPropertyTypeCustom,
            KwPropertyAccess(getBlockColor<&B::getTextColor, 0, true>), nullptr,
            &kKwCustomNamedColor),
    FormRow(kPropertyBackColor, false, kKwPropertyTypeCustom,
            KwPropertyAccess(getBlockColor<&B::getBackgroundColor, 1, false>),
            KwPropertyAccess(setBlockColor<&B::setBackgroundColor>), &kKwCustomNamedColor),
    FormRow(kPropertyBackColor, true, kKwPropertyTypeCustom,
            KwPropertyAccess(getBlockColor<&B::getBackgroundColor, 1, true>), nullptr,
            &kKwCustomNamedColor),
    FormRow(kPropertyTextFont, false, kKwPropertyTypeOptionalString, KwPropertyAccess(getTextFont),
            KwPropertyAccess(setTextFont)),
    FormRow(kPropertyTextFont, true, kKwPropertyTypeString, KwPropertyAccess(getEffectiveTextFont)),
    FormRow(kPropertyTextSize, false, kKwPropertyTypeOptionalUInt16, KwPropertyAccess(getTextSize),
            KwPropertyAccess(setTextSize)),
    FormRow(kPropertyTextSize, true, kKwPropertyTypeUInt32,
            KwPropertyAccess(getEffectiveTextSize)),
    FormRow(kPropertyTextStyle, false, kKwPropertyTypeCustom, KwPropertyAccess(getTextStyle),
            KwPropertyAccess(setTextStyle), &kKwCustomTextStyle),
    FormRow(kPropertyTextStyle, true, kKwPropertyTypeCustom,
            KwPropertyAccess(getEffectiveTextStyle), nullptr, &kKwCustomTextStyle),
    FormRow(kPropertyTextShift, false, kKwPropertyTypeAny, KwPropertyAccess(getTextShift),
            KwPropertyAccess(setTextShift)),
    FormRow(kPropertyTextShift, true, kKwPropertyTypeInt32,
            KwPropertyAccess(getEffectiveTextShift)),
    FormRow(kPropertyTextStyle, false, kKwPropertyTypeAny, KwPropertyAccess(getTextStyleElement),
            KwPropertyAccess(setTextStyleElement), nullptr, true),
    FormRow(kPropertyTextStyle, true, kKwPropertyTypeBool,
            KwPropertyAccess(getEffectiveTextStyleElement), nullptr, nullptr, true),
};

} // namespace

// The first member links these rows to the paragraph rows. The count is worked out from the array,
// so a new row needs no change here.
const KwObjectPropertyTable kKwFieldCharacterRowTable = {
    &kKwFieldParagraphRowTable, uint32_t(sizeof kCharacterRows / sizeof kCharacterRows[0]),
    kCharacterRows};
