// The common part of every object's class record in a stack file: id, name, flags, font, script,
// colours, patterns, rectangle, the optional fields and the extension block, by file version.
#include "objects/object-record.h"

#include "base/drawing-services.h"
#include "base/memory-ops.h"
#include "base/name-constants.h"
#include "base/text-style.h"
#include "base/value-helpers.h"
#include "exec/bitmap-effects.h"
#include "exec/exec-context.h"
#include "exec/exec-interface-enums.h"
#include "objects/behavior-table.h"
#include "objects/font-table.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "objects/stack-base.h"
#include "system/io-primitives.h"
#include "system/object-stream.h"

#include <bit>
#include <cstring>

// Added to x and y when save writes a rectangle. load doesn't take it off again: an object at x 10
// saved under an offset of 5 comes back at x 15. A caller that sets it has to put it back to zero,
// or later saves shift too.
KwPoint Kwsaveoffset = {0, 0};
// Set by loadExtended once it has read a behaviour part. Nothing in this file clears it, so
// whoever acts on it has to reset it before the next load.
bool Kwbehaviorsloaded = false;
// The font table index of the stack record read last. load parks it here instead of resolving it,
// so the next stack record with a font overwrites it.
uint16_t Kwstackfontindex = 0;

namespace {
// File versions at which the record changes.
constexpr uint32_t kCheckByteVersion = 2700; // blend value and check byte
// Tooltips change form twice: a legacy string before 5500, UTF-8 from 5500 up to 7000, and a
// Unicode string from 7000 on.
constexpr uint32_t kUTF8TooltipVersion = 5500;
constexpr uint32_t kUnicodeVersion = 7000; // Unicode strings; custom sets as records of their own

// The extended flags: the pattern count in the low 4 bits, then what follows.
enum : uint16_t {
    // The count has to equal the number of bits in the eight-bit pattern half of the slot mask, or
    // loadPatterns refuses the record. It is therefore at most 8 and fits the four bits.
    kExtendedPatternCount = 0x000F,
    // With this bit the reader takes the block and doesn't look for the long-form script, even if
    // kExtendedScriptElsewhere is set as well.
    kExtendedBlock = 0x0010,
    kExtendedBlend = 0x0020,
    kExtendedHideFocusBorder = 0x0040,
    kExtendedClassFlag = 0x0080,
    kExtendedScriptElsewhere = 0x0100, // in the block, or in the long form after the fields
    kExtendedCantSelect = 0x0200,
    kExtendedInk = 0x0400,
    kExtendedAltId = 0x0800,
    kExtendedTooltip = 0x1000,
    kExtendedShadowOffset = 0x2000,
    kExtendedBorderWidth = 0x4000,
    kExtendedCustomSets = 0x8000,
};

// The parts of the base's tagged sub-record in the extension block; the tag is the set of parts.
enum : uint8_t {
    // The parts are written and read in rising bit order with no lengths of their own. A new part
    // therefore has to take a higher bit and be handled after the others on both sides, so that an
    // older reader can skip it as the tail of the sub-record.
    kSubRecordCustomSets = 0x01,
    kSubRecordBehavior = 0x02,
    kSubRecordBitmapEffects = 0x04,
    kSubRecordLayerModeHint = 0x08,
    kSubRecordFontAttributes = 0x10,
    kSubRecordTheme = 0x20,
};

constexpr uint32_t kMaxShortScript = 65534; // longer scripts need a 32-bit count before 7000
constexpr uint8_t kDefaultBorderWidth = 2;
constexpr int8_t kDefaultShadowOffset = 4;
constexpr uint8_t kDefaultInk = 3;         // copy
constexpr uint8_t kFirstInkAfter2700 = 25; // older files know no ink from here on
// A blend of this value isn't written: the extended flag stays clear and the reader keeps the
// value the object already has.
constexpr uint8_t kOpaqueBlend = 100;
// Files before 2700 keep a blend as an ink with its top bit set (classes that blend write it).
constexpr uint8_t kLegacyBlendInk = 0x80;

// The behaviour part's two leading bytes.
constexpr uint8_t kBehaviorMarks[2] = {1, 128};

// A string or name of the empty string when null.
KwStringRef StringOrEmpty(KwStringRef string) {
    return string != nullptr ? string : kKwEmptyString;
}

// The enumeration's name of a value, in a bare context; false when no row has the value.
bool FormatEnumName(const KwEnumTypeInfo& type, uint32_t value, KwStringRef& r_name) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwExecValue formatted;
    KwExecFormatEnum(ctxt, type, int32_t(value), formatted);
    if (formatted.type == kKwExecTypeNone)
        return false;
    // Retained before formatted is released, so the name outlives it. The caller owns this
    // reference and releases it.
    r_name = KwValueRetain(static_cast<KwStringRef>(formatted.payload.valueRef));
    KwExecValueRelease(formatted);
    return true;
}

// The value of an enumeration name, in a bare context; 0 for a name that is not in it.
uint32_t ParseEnumName(const KwEnumTypeInfo& type, KwStringRef name) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwExecValue text;
    KwExecValueSetValueRef(text, KwValueRetain(name));
    int32_t value = 0;
    KwExecParseEnum(ctxt, type, text, value);
    // The 0 for an unknown name is also the value that saveExtended treats as no theme, so a name
    // this engine doesn't know loads as unset and doesn't fail the file.
    return ctxt.getStatus() == kKwExecStatusNormal ? uint32_t(value) : 0;
}

// The script inside a block before 7000 is text up to a zero byte: a script holding one is
// written up to it, so that the record stays readable.
KwIOStatus WriteLegacyBlockScript(KwObjectOutputStream& stream, KwStringRef script) {
    uindex_t zero;
    // Without a zero character the script goes out whole. Otherwise only the head is written: a
    // zero at index 2 leaves the first two characters, since the reader would take whatever
    // follows the zero for the start of the sub-record.
    if (!KwStringFirstIndexOfChar(script, 0, 0, kKwStringOptionExact, zero))
        return stream.writeString(script, false);
    KwStringRef head;
    if (!KwStringCopySubstring(script, 0, zero, head))
        return kKwIOStatusError;
    KwIOStatus status = stream.writeString(head, false);
    KwValueRelease(head);
    return status;
}

// Reads a string and hands it to assign unless it is empty; answers whether it was not.
template <typename Assign> bool TakeNonEmpty(KwStringRef string, Assign assign) {
    // The string is released on both paths, so the caller must not touch it afterwards, and an
    // assign that keeps it has to retain it. Anything needed from the string, such as its length,
    // must be taken before the call.
    bool non_empty = !KwStringIsEmpty(string);
    if (non_empty)
        assign(string);
    KwValueRelease(string);
    return non_empty;
}
} // namespace

// Folds bits 2 and 3 of each byte of the mixed word into one byte, the lowest byte supplying the
// lowest pair. With id 0 and flags 0 the mixed word is 0x61C879B9, whose bytes from the low end
// give 2, 2, 2 and 0, so the result is 0x2A. Both arguments must be the values written to the
// record, which can differ from the object's members.
uint8_t KwObjectRecordCheckByte(uint32_t id, uint32_t flags) {
    uint32_t mixed = ((~id) << 16) ^ id ^ flags ^ 0x9E3779B9u;
    return uint8_t(((mixed >> 2) & 0x03) | ((mixed >> 8) & 0x0C) | ((mixed >> 14) & 0x30) |
                   ((mixed >> 20) & 0xC0));
}

// --- fonts ---

bool KwObject::needsFontRecord() const {
    if ((font_attributes_ & (kKwFontAttributesAll | kKwFontAttributeUnicode)) != 0 ||
        text_height_ != 0)
        return true;
    // An object loaded without a font record takes over its owner's mark for a Unicode font. Below
    // a Unicode owner the record is therefore written even if the object sets nothing, as its
    // index carries the object's own answer.
    KwObject* owner = getOwner();
    return owner != nullptr && (owner->font_attributes_ & kKwFontAttributeUnicode) != 0;
}

// Creates the record on first use, with no name and zero size and style. The attribute bits, not
// the record, say which fields count, so a caller that fills a field has to see that its bit is
// set.
KwObjectFontAttributes& KwObject::ensureFontRecord() {
    if (font_record_ == nullptr)
        font_record_ = new KwObjectFontAttributes{nullptr, 0, 0};
    return *font_record_;
}

// Each attribute from the first object up the owners that sets it (the default stack stands in
// for a missing owner); what none sets is Helvetica, 14, style 0. The name is lent.
void KwObject::getEffectiveFont(KwNameRef& r_name, uint16_t& r_size, uint16_t& r_style) const {
    // Holds the attributes still to be found. Each is taken from the nearest object that sets it:
    // if a button sets only size 18 and its card sets a name and size 12, the result is the card's
    // name at 18. The walk stops as soon as the mask is empty.
    uint8_t missing = kKwFontAttributesAll;
    r_name = nullptr;
    r_size = 14;
    r_style = 0;
    for (const KwObject* object = this; object != nullptr && missing != 0;) {
        uint8_t found = object->font_attributes_ & missing;
        // Bits without a record supply nothing and stay missing, so the search for them goes on
        // upwards.
        if (object->font_record_ != nullptr && found != 0) {
            if ((found & kKwFontAttributeName) != 0)
                r_name = object->font_record_->name;
            if ((found & kKwFontAttributeSize) != 0)
                r_size = object->font_record_->size;
            if ((found & kKwFontAttributeStyle) != 0)
                r_style = object->font_record_->style;
            missing &= uint8_t(~found);
        }
        // Up to the owner, or from an object without one to the default stack; a main stack's
        // owner, the dispatcher, ends the walk.
        const KwObject* next = object->getOwner();
        // A substack goes on to its main stack because that owner is a stack as well. The default
        // stack is put in only for objects that aren't stacks, so a stack's walk doesn't stray
        // into an unrelated one.
        if (object->getType() == kKwObjectTypeStack) {
            if (next != nullptr && next->getType() != kKwObjectTypeStack)
                next = nullptr;
        } else if (next == nullptr) {
            next = Kwdefaultstack.getObject();
        }
        // An object that is its own successor ends the walk, which would otherwise not finish.
        object = next != object ? next : nullptr;
    }
    // What no owner sets is the desktop's font for the kind of control, else Helvetica.
    KwNameRef theme_name = nullptr;
    uint16_t theme_size = 0;
    // A missing style alone doesn't ask for the desktop font, as that supplies a name and size
    // only. What the walk found is kept: an inherited size stays even when the name comes from the
    // desktop.
    if ((missing & (kKwFontAttributeName | kKwFontAttributeSize)) != 0 &&
        getThemeFont(theme_name, theme_size)) {
        if ((missing & kKwFontAttributeName) != 0)
            r_name = theme_name;
        if ((missing & kKwFontAttributeSize) != 0)
            r_size = theme_size;
    }
    // Also catches a record whose name bit is set but whose name is null, so that callers get a
    // name to use.
    if (r_name == nullptr)
        r_name = KwNAME("Helvetica");
}

// False when the drawing services don't provide the call. Callers keep a fallback of Helvetica at
// 14 for that case.
bool KwObject::getThemeFont(KwNameRef& r_name, uint16_t& r_size) const {
    return Kwdrawingservices.getThemeFont != nullptr &&
           Kwdrawingservices.getThemeFont(getThemeControlType(), getThemeControlPart(),
                                          getThemeControlState(), r_name, r_size);
}

// Turns the effective font into a drawing font. r_font is cleared first, so it is null when the
// drawing services can't make fonts and the result is false.
bool KwObject::getFontRetained(KwFont*& r_font) const {
    r_font = nullptr;
    if (Kwdrawingservices.createFont == nullptr)
        return false;
    KwNameRef name;
    uint16_t size, style;
    getEffectiveFont(name, size, style);
    // This name stands for the desktop's own font. Size and style found along the owners are
    // dropped with it, since the three replace each other as a set: desktop name and size, plain
    // style.
    if (KwNameIsEqualTo(name, KwN_fontDefault)) {
        style = 0;
        if (!getThemeFont(name, size)) {
            name = KwNAME("Helvetica");
            size = 14;
        }
    }
    // The style nothing sets is plain: packed as it stands, its width code 0 would ask for a
    // condensed face.
    if (style == 0)
        style = kKwTextStylePlain;
    uint8_t font_style = KwTextStyleToFontStyle(style);
    // Added after the style is packed, so that the printer choice becomes part of the font asked
    // for and isn't lost in the conversion.
    if (mapsPrinterFonts())
        font_style |= kKwFontStylePrinter;
    return Kwdrawingservices.createFont(name, font_style, size, r_font);
}

bool KwObject::mapsPrinterFonts() const {
    // A substack takes its font from its main stack, so a scaled main stack reaches it too.
    for (const KwObject* stack = getStack().getObject(); stack != nullptr;) {
        // The first owner that isn't a stack ends the chain: for a main stack that is its
        // dispatcher. Checking the type first is also what makes the cast below valid.
        if (stack->getType() != kKwObjectTypeStack)
            return false;
        if (static_cast<const KwStackBase*>(stack)->hasScaledView())
            return true;
        const KwObject* owner = stack->getOwner();
        stack = owner != stack ? owner : nullptr;
    }
    return false;
}

// The index that save writes for this object. It only searches the table, so the font must have
// been entered by addFontToTable before the record is saved.
uint16_t KwObject::getFontIndex() const {
    KwNameRef name;
    uint16_t size, style;
    getEffectiveFont(name, size, style);
    return KwLogicalFontTableFind(name, style, size,
                                  (font_attributes_ & kKwFontAttributeUnicode) != 0);
}

// Enters the effective font, not just what the object sets itself, under the same name, style,
// size and Unicode mark that getFontIndex searches for. The two must go on building the same key,
// or saved indexes stop matching the table.
uint16_t KwObject::addFontToTable() const {
    KwNameRef name;
    uint16_t size, style;
    getEffectiveFont(name, size, style);
    return KwLogicalFontTableFindOrAdd(name, style, size,
                                       (font_attributes_ & kKwFontAttributeUnicode) != 0, true);
}

// Copies a table entry into the object, limited to the attributes whose bits are already set. load
// therefore calls it after the extension block, which may have narrowed the bits from all three to
// the ones the object really sets. The entry's other values were inherited at save time and are
// left out, so that they go on following the owner.
void KwObject::setFontFromIndex(uint16_t index) {
    KwNameRef name;
    uint16_t style, size;
    bool unicode;
    KwLogicalFontTableLookup(index, name, style, size, unicode);
    // Marked before the early return, because an object that sets no attribute of its own can
    // still have a Unicode font.
    if (unicode)
        font_attributes_ |= kKwFontAttributeUnicodeFromTable;
    if ((font_attributes_ & kKwFontAttributesAll) == 0)
        return;
    KwObjectFontAttributes& record = ensureFontRecord();
    if ((font_attributes_ & kKwFontAttributeName) != 0)
        KwValueAssign(name, record.name);
    if ((font_attributes_ & kKwFontAttributeStyle) != 0)
        record.style = style;
    // The Unicode bit is masked off, so the record holds a bare size.
    if ((font_attributes_ & kKwFontAttributeSize) != 0)
        record.size = uint16_t(size & ~kKwLogicalFontUnicode);
}

// A null stack name means no behaviour, and the id is then forced to 0. Saving tests
// behavior_stack_ alone, so the two members have to change together here.
void KwObject::assignBehavior(uint32_t id, KwNameRef stack_name) {
    behavior_id_ = stack_name != nullptr ? id : 0;
    // Retained before the old name is released: assigning the name the object already holds must
    // not drop its last reference.
    if (stack_name != nullptr)
        KwValueRetain(stack_name);
    if (behavior_stack_ != nullptr)
        KwValueRelease(behavior_stack_);
    behavior_stack_ = stack_name;
}

// --- saving ---

bool KwObject::needsExtension(bool force_extension, uint32_t version) const {
    // The theme has no place outside the block, so an object with one always writes a block.
    return (version >= kCheckByteVersion && force_extension) ||
           (version < kUnicodeVersion && custom_sets_ != nullptr) || behavior_stack_ != nullptr ||
           (needsFontRecord() &&
            (font_attributes_ & kKwFontAttributesAll) != kKwFontAttributesAll) ||
           theme_ != 0 || theme_class_ != 0 || getRecordBitmapEffects() != nullptr ||
           getRecordLayerModeHint() != 0;
}

// Sets a bit for each value that differs from its default; save adds the pattern count, the block
// bit and the script bit. The reader leaves a field alone when its bit is clear, so the defaults
// tested here have to be the values a new object starts with.
uint16_t KwObject::computeExtendedFlags(uint32_t version) const {
    uint16_t extended = 0;
    // Set for 7000 and later too, although no default set follows there. saveOptionalFields and
    // loadOptionalFields both test the version as well, so the bit alone doesn't mean that bytes
    // follow.
    if (custom_sets_ != nullptr)
        extended |= kExtendedCustomSets;
    if (border_width_ != kDefaultBorderWidth)
        extended |= kExtendedBorderWidth;
    if (shadow_offset_ != kDefaultShadowOffset)
        extended |= kExtendedShadowOffset;
    if (!KwStringIsEmpty(tooltip_))
        extended |= kExtendedTooltip;
    if (alt_id_ != 0)
        extended |= kExtendedAltId;
    if (ink_ != kDefaultInk)
        extended |= kExtendedInk;
    // The blend byte is written after the point where a record before 2700 ends, so the bit must
    // stay clear for those files or the reader would look for a byte that isn't there.
    if (version >= kCheckByteVersion && blend_value_ != kOpaqueBlend)
        extended |= kExtendedBlend;
    // This bit and the next two are the whole value: no field follows for them.
    if ((extra_flags_ & kKwObjectExtraCantSelect) != 0)
        extended |= kExtendedCantSelect;
    if ((extra_flags_ & kKwObjectExtraClassFlag) != 0)
        extended |= kExtendedClassFlag;
    if ((extra_flags_ & kKwObjectExtraHideFocusBorder) != 0)
        extended |= kExtendedHideFocusBorder;
    return extended;
}

// Writes one mask for both kinds of slot, colours in the low byte and patterns in the high byte. A
// mask of 0x0105 means colours in slots 0 and 2 and a pattern in slot 0, so the count that follows
// is 2. Each colour is followed by its name, empty when it has none.
KwIOStatus KwObject::saveColors(KwFileHandle* handle, bool unicode) const {
    KwIOStatus status = KwIOWriteUInt16(slot_mask_, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt16(color_count_, handle);
    for (uint16_t i = 0; status == kKwIOStatusNormal && i < color_count_; i++) {
        status = KwIOWriteColor(colors_[i], handle);
        if (status == kKwIOStatusNormal)
            status = KwIOWriteString(StringOrEmpty(color_names_[i]), handle, unicode, 2);
    }
    return status;
}

// Writes bare ids without a count. The count went out in the low bits of the extended flags and
// the slots in the mask of saveColors, so the reader has both by the time it gets here.
KwIOStatus KwObject::savePatterns(KwFileHandle* handle) const {
    KwIOStatus status = kKwIOStatusNormal;
    for (uint16_t i = 0; status == kKwIOStatusNormal && i < pattern_count_; i++)
        status = KwIOWriteUInt32(patterns_[i].id, handle);
    return status;
}

// The fields carry no tags: the reader finds them by the flags and by this order alone. A change
// to the order or to a version test has to be made in loadOptionalFields as well.
KwIOStatus KwObject::saveOptionalFields(KwFileHandle* handle, uint16_t extended,
                                        uint32_t version) const {
    KwIOStatus status = kKwIOStatusNormal;
    if ((extended & kExtendedCustomSets) != 0 && version < kUnicodeVersion)
        status = saveLegacyDefaultSet(handle);
    if (status == kKwIOStatusNormal && (extended & kExtendedBorderWidth) != 0)
        status = KwIOWriteUInt8(border_width_, handle);
    if (status == kKwIOStatusNormal && (extended & kExtendedShadowOffset) != 0)
        status = KwIOWriteInt8(shadow_offset_, handle);
    if (status == kKwIOStatusNormal && (extended & kExtendedTooltip) != 0)
        status = version < kUTF8TooltipVersion ? KwIOWriteLegacyString(tooltip_, handle, false, 2)
                 : version < kUnicodeVersion   ? KwIOWriteUTF8String(tooltip_, handle, 2)
                                               : KwIOWriteString(tooltip_, handle, true, 2);
    if (status == kKwIOStatusNormal && (extended & kExtendedAltId) != 0)
        status = KwIOWriteUInt16(alt_id_, handle);
    // In a file before 2700, ink 30 is written as copy, 3, since it is 25 or more and lacks the
    // top bit. 0x85 is written as it stands, because its top bit marks a blend kept as an ink. The
    // object's own ink isn't changed.
    if (status == kKwIOStatusNormal && (extended & kExtendedInk) != 0)
        status = KwIOWriteUInt8(version < kCheckByteVersion && ink_ >= kFirstInkAfter2700 &&
                                        (ink_ & kLegacyBlendInk) == 0
                                    ? kDefaultInk
                                    : ink_,
                                handle);
    return status;
}

KwIOStatus KwObject::saveExtensionBlock(KwFileHandle* handle, uint32_t part, uint32_t version) {
    bool legacy = version < kUnicodeVersion;
    // The length isn't known until the contents are written, so the place is remembered and four
    // zero bytes hold it.
    int64_t start = KwS_tell(handle);
    KwIOStatus status = KwIOWriteUInt32(0, handle); // the length, patched below
    if (status != kKwIOStatusNormal)
        return status;
    {
        // The stream is flushed and gone by the end of this scope. The end mark and the position
        // below use the handle directly, and bytes still held in the stream would put both in the
        // wrong place.
        KwObjectOutputStream stream(handle);
        // Written before 7000 even for an empty script, because the reader expects its closing
        // zero byte at the head of the block.
        if (legacy)
            status = WriteLegacyBlockScript(stream, script_);
        if (status == kKwIOStatusNormal)
            status = saveExtended(stream, part, version);
        if (status == kKwIOStatusNormal)
            status = stream.flush(true);
    }
    if (status == kKwIOStatusNormal && legacy)
        status = KwIOWriteUInt8(0, handle); // the end mark
    if (status != kKwIOStatusNormal)
        return status;
    // Counts what follows the four length bytes, the end mark included. With start at 100 and the
    // handle now at 130 the length is 26.
    int64_t length = KwS_tell(handle) - start - 4;
    if (start < 0 || length < 0 || length > int64_t(UINT32_MAX))
        return kKwIOStatusError;
    // Most significant byte first: 26 becomes 0, 0, 0, 26. Writing at start fills the placeholder
    // without moving where the record goes on.
    uint8_t bytes[4] = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8),
                        uint8_t(length)};
    return KwS_writeat(bytes, sizeof bytes, start, handle);
}

// Writes the record in the order load reads it, stopping at the first failure. The flags at the
// front decide which fields follow, so the choices about font, script and block are all made
// before the first byte goes out.
KwIOStatus KwObject::save(KwFileHandle* handle, uint32_t part, bool force_extension,
                          uint32_t version) {
    bool unicode = version >= kUnicodeVersion;
    bool extension = needsExtension(force_extension, version);
    if (!KwStringIsEmpty(script_))
        flags_ |= kKwObjectFlagScript; // kept: it is the script status too
    // A copy, since the font bit and the removal of the script bit describe this file only. The
    // object keeps its own flags.
    uint32_t flags = flags_;
    bool font_record = needsFontRecord();
    if (font_record)
        flags |= kKwObjectFlagFontRecord;
    uint16_t extended = uint16_t(pattern_count_ & kExtendedPatternCount);
    if (extension)
        extended |= kExtendedBlock;
    // Before 7000 the script leaves its usual place in two cases: it is longer than a 16-bit count
    // allows here, or there is a block to hold it. A script of 65535 characters without a block
    // goes after the optional fields with a 32-bit count. The script flag is cleared in both
    // cases, so that the reader doesn't expect one near the front.
    if (!unicode && (KwStringGetLength(script_) > kMaxShortScript || extension)) {
        extended |= kExtendedScriptElsewhere;
        flags &= ~kKwObjectFlagScript;
    }
    // An object saved for a given card or part goes out with id 0. The check byte has to be made
    // from this value and not from id_.
    uint32_t id = part != 0 ? 0 : id_;
    KwIOStatus status = KwIOWriteUInt32(id, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteName(name_, handle, unicode, 2);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt32(flags, handle);
    if (status == kKwIOStatusNormal && font_record) {
        status = KwIOWriteUInt16(getFontIndex(), handle);
        if (status == kKwIOStatusNormal)
            status = KwIOWriteUInt16(text_height_, handle);
    }
    if (status == kKwIOStatusNormal && (flags & kKwObjectFlagScript) != 0)
        status = KwIOWriteString(script_, handle, unicode, 2);
    if (status == kKwIOStatusNormal)
        status = saveColors(handle, unicode);
    // Computed only now, but before the word is written. The bits are added to the pattern count,
    // block and script bits already chosen.
    extended |= computeExtendedFlags(version);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt16(extended, handle);
    if (status == kKwIOStatusNormal)
        status = savePatterns(handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteInt16(int16_t(rectangle_.x + Kwsaveoffset.x), handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteInt16(int16_t(rectangle_.y + Kwsaveoffset.y), handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt16(rectangle_.width, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt16(rectangle_.height, handle);
    if (status == kKwIOStatusNormal)
        status = saveOptionalFields(handle, extended, version);
    // The block takes the script with it before 7000, so the long form is written only when there
    // is no block. Writing both would leave bytes that load doesn't read.
    if (status == kKwIOStatusNormal && (extended & kExtendedBlock) != 0)
        status = saveExtensionBlock(handle, part, version);
    else if (status == kKwIOStatusNormal && (extended & kExtendedScriptElsewhere) != 0)
        status = KwIOWriteString(script_, handle, false, 4);
    // A record before 2700 ends here, with neither blend nor check byte.
    if (status != kKwIOStatusNormal || version < kCheckByteVersion)
        return status;
    if ((extended & kExtendedBlend) != 0)
        status = KwIOWriteUInt8(blend_value_, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt8(KwObjectRecordCheckByte(id, flags), handle);
    return status;
}

// Works in two passes, as the tag with the total length goes in front: the first collects the
// parts and adds up their sizes, the second writes them. Each size must match the bytes written
// exactly, because the reader uses the length to find the end of the sub-record.
KwIOStatus KwObject::saveExtended(KwObjectOutputStream& stream, uint32_t, uint32_t version) {
    bool unicode = version >= kUnicodeVersion;
    uint8_t parts = 0;
    uint64_t size = 0;
    if (!unicode && custom_sets_ != nullptr) {
        parts |= kSubRecordCustomSets;
        size += uint64_t(measureNestedCustomPropertySets()) + 4; // and the closing 0
    }
    if (behavior_stack_ != nullptr) {
        parts |= kSubRecordBehavior;
        // Two marks, a four-byte id, the stack name and an empty string, the same pieces the
        // second pass writes. The strings are measured in the form they will be written in, as
        // their size depends on it.
        size += sizeof kBehaviorMarks + 4 +
                stream.measureString(KwNameGetString(behavior_stack_), unicode) +
                stream.measureString(kKwEmptyString, unicode);
    }
    const KwBitmapEffects* effects = getRecordBitmapEffects();
    if (effects != nullptr) {
        parts |= kSubRecordBitmapEffects;
        size += KwBitmapEffectsSavedSize(effects);
    }
    int8_t layer_mode_hint = getRecordLayerModeHint();
    if (layer_mode_hint != 0) {
        parts |= kSubRecordLayerModeHint;
        size += 1;
    }
    // Written only when the object sets some attributes but not all. load assumes all of them for
    // a record with a font index, so a full set needs no byte. An object that has just a text
    // height writes 0 here.
    bool font_bits =
        needsFontRecord() && (font_attributes_ & kKwFontAttributesAll) != kKwFontAttributesAll;
    if (font_bits) {
        parts |= kSubRecordFontAttributes;
        size += 1;
    }
    KwStringRef theme = nullptr, theme_class = nullptr;
    // Either value brings in both names, so the reader can expect a pair. A value without a name
    // in its enumeration fails the save here, before the tag is written.
    if (theme_ != 0 || theme_class_ != 0) {
        if (!FormatEnumName(kKwInterfaceThemeEnum, theme_, theme))
            return kKwIOStatusError;
        if (!FormatEnumName(kKwInterfaceControlTypeEnum, theme_class_, theme_class)) {
            KwValueRelease(theme);
            return kKwIOStatusError;
        }
        parts |= kSubRecordTheme;
        size += stream.measureString(theme, unicode) + stream.measureString(theme_class, unicode);
    }
    KwIOStatus status = kKwIOStatusNormal;
    // With no parts there is no tag either, and loadExtended is then given nothing to read. A size
    // at or over the limit is an error, not a truncated record.
    if (parts != 0)
        status = size < kKwObjectRecordLongLength ? stream.writeTag(parts, uint32_t(size))
                                                  : kKwIOStatusError;
    if (status == kKwIOStatusNormal && (parts & kSubRecordCustomSets) != 0)
        status = saveNestedCustomPropertySets(stream);
    if (status == kKwIOStatusNormal && (parts & kSubRecordBehavior) != 0) {
        status = stream.write(kBehaviorMarks, sizeof kBehaviorMarks);
        if (status == kKwIOStatusNormal)
            status = stream.writeUInt32(behavior_id_);
        if (status == kKwIOStatusNormal)
            status = stream.writeName(behavior_stack_, unicode);
        // The reader takes a second string after the stack name, so it has to be written even
        // though it is empty.
        if (status == kKwIOStatusNormal)
            status = stream.writeString(kKwEmptyString, unicode);
    }
    if (status == kKwIOStatusNormal && effects != nullptr)
        status = KwBitmapEffectsSave(effects, stream);
    if (status == kKwIOStatusNormal && layer_mode_hint != 0)
        status = stream.writeUInt8(uint8_t(layer_mode_hint));
    if (status == kKwIOStatusNormal && font_bits)
        status = stream.writeUInt8(font_attributes_ & kKwFontAttributesAll);
    if (status == kKwIOStatusNormal && (parts & kSubRecordTheme) != 0) {
        status = stream.writeString(theme, unicode);
        if (status == kKwIOStatusNormal)
            status = stream.writeString(theme_class, unicode);
    }
    // Reached on failed writes as well, so the formatted names are released on each path from
    // here.
    if (theme != nullptr)
        KwValueRelease(theme);
    if (theme_class != nullptr)
        KwValueRelease(theme_class);
    return status;
}

// For a class with no data of its own: an empty record holds the place where a class record goes,
// then the common part follows. The explicit KwObject call keeps a class that overrides
// saveExtended from being entered again.
KwIOStatus KwObject::saveWithEmptyClassRecord(KwObjectOutputStream& stream, uint32_t part,
                                              uint32_t version) {
    KwIOStatus status = stream.writeTag(0, 0);
    return status != kKwIOStatusNormal ? status : KwObject::saveExtended(stream, part, version);
}

// --- loading ---

KwIOStatus KwObject::loadColors(KwFileHandle* handle, bool unicode, uint16_t& r_pattern_mask) {
    uint16_t mask, count;
    KwIOStatus status = KwIOReadUInt16(mask, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOReadUInt16(count, handle);
    if (status != kKwIOStatusNormal)
        return status;
    // The slots live in compact arrays indexed through the mask: the counts must agree with it,
    // unless the class reads a palette there.
    bool palette = count > std::popcount(uint8_t(mask)) && readsColorTableAsPalette();
    // For a mask of 0x0105 the low byte has two bits, so the count must be 2. A larger count
    // passes only for a class that reads a palette, a smaller one never does. A slot mask that is
    // already set is refused as well: the record can only be read into an object that has no slots
    // yet.
    if ((count != std::popcount(uint8_t(mask)) && !palette) || slot_mask_ != 0)
        return kKwIOStatusError;
    // Slots are made in rising order, so the i-th colour in the file belongs to the i-th bit set
    // in the mask.
    for (uint32_t slot = 0; slot < kSlotCount; slot++) {
        uint16_t index;
        if ((mask & (1u << slot)) != 0 && !createColorSlot(slot, index))
            return kKwIOStatusError;
    }
    // The entries beyond the slots belong to no bit of the mask. The arrays grow to take them, and
    // color_count_ then covers slots and palette together, which is what saveColors writes back.
    if (palette) {
        uint16_t slots = color_count_;
        if (!KwMemoryResizeArray(colors_, slots, count) || !KwMemoryResizeArray(color_names_, slots, count))
            return kKwIOStatusError;
        // Empty names aren't stored by the loop below, so the new places must start as null and
        // not as stray pointers.
        memset(static_cast<void*>(color_names_ + slots), 0, (count - slots) * sizeof(KwStringRef));
        color_count_ = count;
    }
    r_pattern_mask = uint16_t(mask >> 8); // the pattern slots are made with the pattern ids
    for (uint16_t i = 0; status == kKwIOStatusNormal && i < count; i++) {
        status = KwIOReadColor(colors_[i], handle);
        KwStringRef name = nullptr;
        if (status == kKwIOStatusNormal)
            status = KwIOReadString(name, handle, unicode, 2);
        // An empty name leaves the entry null, and saveColors turns null back into an empty
        // string. The name is retained because TakeNonEmpty releases the one it was given.
        if (status == kKwIOStatusNormal)
            TakeNonEmpty(name,
                         [this, i](KwStringRef text) { color_names_[i] = KwValueRetain(text); });
    }
    return status;
}

KwIOStatus KwObject::loadPatterns(KwFileHandle* handle, uint16_t count, uint16_t pattern_mask) {
    // The count comes from the extended flags and the mask from the colour table, so they can
    // disagree in a damaged file. With the mask 0x0105 the pattern half is 1 and the count must be
    // 1. This check also keeps the loop below inside patterns_.
    if (count != std::popcount(pattern_mask))
        return kKwIOStatusError;
    for (uint32_t slot = 0; slot < kSlotCount; slot++) {
        uint16_t index;
        if ((pattern_mask & (1u << slot)) != 0 && !createPatternSlot(slot, index))
            return kKwIOStatusError;
    }
    KwIOStatus status = kKwIOStatusNormal;
    for (uint16_t i = 0; status == kKwIOStatusNormal && i < count; i++)
        status = KwIOReadUInt32(patterns_[i].id, handle); // the images are locked at open
    return status;
}

// Mirrors saveOptionalFields field by field. A field whose bit is clear isn't touched and keeps
// the value the object had before loading.
KwIOStatus KwObject::loadOptionalFields(KwFileHandle* handle, uint16_t extended, uint32_t version) {
    KwIOStatus status = kKwIOStatusNormal;
    if ((extended & kExtendedCustomSets) != 0 && version < kUnicodeVersion)
        status = loadLegacyDefaultSet(handle);
    if (status == kKwIOStatusNormal && (extended & kExtendedBorderWidth) != 0)
        status = KwIOReadUInt8(border_width_, handle);
    if (status == kKwIOStatusNormal && (extended & kExtendedShadowOffset) != 0)
        status = KwIOReadInt8(shadow_offset_, handle);
    if (status == kKwIOStatusNormal && (extended & kExtendedTooltip) != 0) {
        KwStringRef tooltip = nullptr;
        status = version < kUTF8TooltipVersion ? KwIOReadLegacyString(tooltip, handle, false, 2)
                 : version < kUnicodeVersion   ? KwIOReadCStringAsString(tooltip, handle, 2)
                                               : KwIOReadString(tooltip, handle, true, 2);
        if (status == kKwIOStatusNormal) {
            assignTooltip(tooltip);
            KwValueRelease(tooltip);
        }
    }
    if (status == kKwIOStatusNormal && (extended & kExtendedAltId) != 0)
        status = KwIOReadUInt16(alt_id_, handle);
    if (status == kKwIOStatusNormal && (extended & kExtendedInk) != 0)
        status = KwIOReadUInt8(ink_, handle);
    // The clear case is applied as well, so a flag left on the object is taken off when the record
    // lacks it.
    setExtraFlag((extended & kExtendedCantSelect) != 0, kKwObjectExtraCantSelect);
    setExtraFlag((extended & kExtendedHideFocusBorder) != 0, kKwObjectExtraHideFocusBorder);
    return status;
}

KwIOStatus KwObject::loadExtensionBlock(KwFileHandle* handle, uint32_t version) {
    bool legacy = version < kUnicodeVersion;
    uint32_t length;
    KwIOStatus status = KwIOReadUInt32(length, handle);
    if (status != kKwIOStatusNormal)
        return status;
    // Bounded by the block's length, so its contents are read through the stream and not from the
    // handle.
    KwObjectInputStream stream(handle, length, !legacy);
    uint32_t remaining = length;
    if (legacy) {
        KwStringRef script;
        status = stream.readString(script, false);
        if (status != kKwIOStatusNormal)
            return status;
        // Taken before TakeNonEmpty releases the script. The end mark is counted here already, so
        // that remaining covers the sub-records alone: a block of 40 with a script of 10 uses 12
        // and leaves 28.
        uint32_t used = KwStringGetLength(script) + 2; // its zero byte and the end mark
        if (TakeNonEmpty(script, [this](KwStringRef text) { assignScript(text); }))
            flags_ |= kKwObjectFlagScript;
        // Without this test the subtraction would wrap round to a huge count when the block is too
        // short for its script and end mark.
        if (used > remaining)
            return kKwIOStatusError;
        remaining -= used;
    }
    if (remaining > 0)
        status = loadExtended(stream, version, remaining);
    // A byte other than 0 means the sub-records didn't end where their lengths said, so the record
    // is refused.
    if (status == kKwIOStatusNormal && legacy) {
        uint8_t end_mark;
        status = stream.readUInt8(end_mark);
        if (status == kKwIOStatusNormal && end_mark != 0)
            status = kKwIOStatusError;
    }
    // Moves past whatever wasn't read, so that the blend and check byte after the block are read
    // from the right place.
    return status != kKwIOStatusNormal ? status : stream.skipRemaining();
}

// Reads the fields in the order save wrote them. The owner has to be set beforehand, since an
// object without a font record looks at it for the Unicode mark. On failure the object is left
// partly filled, and the caller has to deal with that.
KwIOStatus KwObject::load(KwFileHandle* handle, uint32_t version) {
    bool unicode = version >= kUnicodeVersion;
    KwIOStatus status = KwIOReadUInt32(id_, handle);
    KwNameRef name = nullptr;
    if (status == kKwIOStatusNormal)
        status = KwIOReadName(name, handle, unicode, 2);
    if (status != kKwIOStatusNormal)
        return status;
    assignName(name);
    KwValueRelease(name);
    status = KwIOReadUInt32(flags_, handle);
    if (status != kKwIOStatusNormal)
        return status;
    // Files hold fonts by index from version 1301, older than any stack file this engine reads.
    bool has_font_index = (flags_ & kKwObjectFlagFontRecord) != 0;
    uint16_t font_index = 0;
    // All attributes are taken as set for now: a record without the attribute byte means exactly
    // that. loadExtended narrows them if the byte is there, and the index is resolved only after
    // that.
    if (has_font_index) {
        font_attributes_ |= kKwFontAttributesAll;
        ensureFontRecord();
        status = KwIOReadUInt16(font_index, handle);
        if (status == kKwIOStatusNormal)
            status = KwIOReadUInt16(text_height_, handle);
    } else if (KwObject* owner = getOwner();
               owner != nullptr && (owner->font_attributes_ & kKwFontAttributeUnicodeFromTable)) {
        font_attributes_ |= kKwFontAttributeUnicodeFromTable;
    }
    if (status == kKwIOStatusNormal && (flags_ & kKwObjectFlagScript) != 0) {
        KwStringRef script = nullptr;
        status = KwIOReadString(script, handle, unicode, 2);
        // An empty script clears the flag, so that the flag goes on meaning that there is a
        // script.
        if (status == kKwIOStatusNormal &&
            !TakeNonEmpty(script, [this](KwStringRef text) { assignScript(text); }))
            flags_ &= ~kKwObjectFlagScript;
    }
    uint16_t pattern_mask = 0;
    if (status == kKwIOStatusNormal)
        status = loadColors(handle, unicode, pattern_mask);
    uint16_t extended = 0;
    if (status == kKwIOStatusNormal)
        status = KwIOReadUInt16(extended, handle);
    if (status == kKwIOStatusNormal)
        status = loadPatterns(handle, extended & kExtendedPatternCount, pattern_mask);
    if (status == kKwIOStatusNormal)
        status = KwIOReadInt16(rectangle_.x, handle); // the save offset stays in
    if (status == kKwIOStatusNormal)
        status = KwIOReadInt16(rectangle_.y, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOReadUInt16(rectangle_.width, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOReadUInt16(rectangle_.height, handle);
    if (status == kKwIOStatusNormal)
        status = loadOptionalFields(handle, extended, version);
    // The two forms exclude each other, with the block first, just as in save. The script flag was
    // clear in the file in both cases and is set again when a script turns up.
    if (status == kKwIOStatusNormal && (extended & kExtendedBlock) != 0) {
        status = loadExtensionBlock(handle, version);
    } else if (status == kKwIOStatusNormal && (extended & kExtendedScriptElsewhere) != 0) {
        KwStringRef script = nullptr;
        status = KwIOReadString(script, handle, false, 4);
        if (status == kKwIOStatusNormal &&
            TakeNonEmpty(script, [this](KwStringRef text) { assignScript(text); }))
            flags_ |= kKwObjectFlagScript;
    }
    if (status == kKwIOStatusNormal && (extended & kExtendedBlend) != 0)
        status = KwIOReadUInt8(blend_value_, handle);
    if (status == kKwIOStatusNormal && version >= kCheckByteVersion) {
        uint8_t check_byte;
        status = KwIOReadUInt8(check_byte, handle); // read and ignored
    }
    if (status != kKwIOStatusNormal)
        return status;
    // Left to the end because the block may have changed font_attributes_, which setFontFromIndex
    // uses to choose what it copies. Other objects lose the flag, as it describes the file and
    // save works it out afresh.
    if (!has_font_index) {
        flags_ &= ~kKwObjectFlagFontRecord;
    } else if (getType() == kKwObjectTypeStack) {
        Kwstackfontindex = font_index; // the stack keeps flag 0x8 for its own font handling
    } else {
        flags_ &= ~kKwObjectFlagFontRecord;
        setFontFromIndex(font_index);
    }
    return kKwIOStatusNormal;
}

KwIOStatus KwObject::loadExtended(KwObjectInputStream& stream, uint32_t version,
                                  uint32_t remaining) {
    // Nothing left means that saveExtended had no parts and wrote no tag, which is no error.
    if (remaining == 0)
        return kKwIOStatusNormal;
    bool unicode = version >= kUnicodeVersion;
    uint32_t parts, length, header_size;
    KwIOStatus status = stream.readTag(parts, length, header_size);
    if (status != kKwIOStatusNormal)
        return status;
    // Set after the tag is read, because length counts the body without its header. skipRecord at
    // the end works from this point.
    stream.mark();
    if ((parts & kSubRecordCustomSets) != 0)
        status = loadNestedCustomPropertySets(stream);
    if (status == kKwIOStatusNormal && (parts & kSubRecordBehavior) != 0) {
        uint32_t id;
        KwNameRef stack_name = nullptr;
        KwStringRef unused = nullptr;
        // The two marks are passed over without being compared.
        status = stream.read(nullptr, sizeof kBehaviorMarks);
        if (status == kKwIOStatusNormal)
            status = stream.readUInt32(id);
        if (status == kKwIOStatusNormal)
            status = stream.readName(stack_name, unicode);
        if (status == kKwIOStatusNormal)
            status = stream.readString(unused, unicode);
        if (status == kKwIOStatusNormal) {
            // The use resolves once the stack is read whole, its behaviours' stacks loaded.
            KwParentScriptUse* use = KwParentScriptAcquire(this, id, stack_name);
            if (use == nullptr)
                status = kKwIOStatusError;
            setBehaviorUse(use);
            // Kept beside the use, because saveExtended writes the id and stack name from these
            // members.
            assignBehavior(id, stack_name);
            Kwbehaviorsloaded = true;
            KwValueRelease(unused);
        }
        if (stack_name != nullptr)
            KwValueRelease(stack_name);
    }
    if (status == kKwIOStatusNormal && (parts & kSubRecordBitmapEffects) != 0) {
        KwBitmapEffects* dropped = nullptr;
        KwBitmapEffects** slot = recordBitmapEffectsSlot();
        // A class without a slot still has to consume the bytes, or the parts after them would be
        // misread. They load into dropped, which is freed straight away.
        status = KwBitmapEffectsLoad(slot != nullptr ? *slot : dropped, stream);
        KwBitmapEffectsFree(dropped);
    }
    if (status == kKwIOStatusNormal && (parts & kSubRecordLayerModeHint) != 0) {
        uint8_t hint;
        status = stream.readUInt8(hint);
        if (status == kKwIOStatusNormal)
            setRecordLayerModeHint(int8_t(hint));
    }
    if (status == kKwIOStatusNormal && (parts & kSubRecordFontAttributes) != 0) {
        uint8_t attributes;
        status = stream.readUInt8(attributes);
        if (status == kKwIOStatusNormal) {
            // Replaces the full set that load assumed. For an object that set only its size, just
            // the size is later copied from the font table, and name and style go on coming from
            // its owners. A byte of 0 leaves nothing set, and clearFontAttributes handles that.
            font_attributes_ = attributes;
            if ((attributes & kKwFontAttributesAll) != 0)
                ensureFontRecord();
            else
                clearFontAttributes();
        }
    }
    if (status == kKwIOStatusNormal && (parts & kSubRecordTheme) != 0) {
        KwStringRef theme = nullptr, theme_class = nullptr;
        status = stream.readString(theme, unicode);
        if (status == kKwIOStatusNormal)
            status = stream.readString(theme_class, unicode);
        if (status == kKwIOStatusNormal) {
            theme_ = ParseEnumName(kKwInterfaceThemeEnum, theme);
            theme_class_ = ParseEnumName(kKwInterfaceControlTypeEnum, theme_class);
        }
        if (theme != nullptr)
            KwValueRelease(theme);
        if (theme_class != nullptr)
            KwValueRelease(theme_class);
    }
    // Parts with bits not handled above lie at the end of the body, so skipping to its end passes
    // over them and leaves the stream at the next record.
    return status != kKwIOStatusNormal ? status : stream.skipRecord(length);
}

// Counterpart of saveWithEmptyClassRecord: passes over the class record, whatever it holds, and
// reads the common part behind it.
KwIOStatus KwObject::loadSkippingClassRecord(KwObjectInputStream& stream, uint32_t version,
                                             uint32_t remaining) {
    if (remaining != 0) {
        uint32_t tag, length, header_size;
        KwIOStatus status = stream.readTag(tag, length, header_size);
        if (status == kKwIOStatusNormal) {
            stream.mark();
            status = stream.skipRecord(length);
        }
        if (status != kKwIOStatusNormal)
            return status;
        // Added in 64 bits, as a length near the 32-bit limit plus the header would wrap and look
        // small. With 30 remaining, a header of 4 and a length of 6, 20 are left. A record that
        // uses up everything leaves 0, and loadExtended then returns at once.
        uint64_t used = uint64_t(length) + header_size;
        remaining = used < remaining ? remaining - uint32_t(used) : 0;
    }
    return KwObject::loadExtended(stream, version, remaining);
}
