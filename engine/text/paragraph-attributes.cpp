// Paragraph attributes: the record, and each attribute's value with the field's fall-back.
#include "text/paragraph-attributes.h"

#include "text/field.h"
#include "text/font.h"
#include "text/paragraph.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// An empty input and a failed allocation both come back as null; only x_ok tells them apart. It is
// written on failure alone, so the caller starts it at true and can run several copies through one
// flag. The caller owns the result and frees it with delete[].
template <typename T> T* CopyArray(const T* values, uint16_t count, bool& x_ok) {
    if (count == 0 || values == nullptr)
        return nullptr;
    T* copy = new (std::nothrow) T[count];
    if (copy == nullptr) {
        x_ok = false;
        return nullptr;
    }
    std::copy(values, values + count, copy);
    return copy;
}

// The indent of a list paragraph that sets none: eight spaces of the field's font.
int16_t DefaultListIndent(KwFont* font) {
    if (font == nullptr)
        return 0;
    static const KwGAffineTransform kIdentity = KwGAffineTransformMakeIdentity();
    // The width is multiplied before it is rounded down, so the fraction counts eight times: a
    // space 3.6 wide gives 28.8 and an indent of 28, not 24.
    return int16_t(std::floor(8 * KwFontMeasureTextFloat(font, KwSTR(" "), kIdentity)));
}

} // namespace

KwParagraphAttributes* KwParagraphAttributesCopy(const KwParagraphAttributes& source) {
    // The member-wise copy at first shares the source's arrays and metadata. Each must be replaced
    // or retained below before this record may be freed on its own.
    KwParagraphAttributes* copy = new (std::nothrow) KwParagraphAttributes(source);
    if (copy == nullptr)
        return nullptr;
    bool ok = true;
    copy->tab_stops = CopyArray(source.tab_stops, source.tab_stop_count, ok);
    copy->tab_alignments = CopyArray(source.tab_alignments, source.tab_alignment_count, ok);
    // Metadata is shared by reference count. The retain comes before the check of ok, so that the
    // release in KwParagraphAttributesFree is balanced on the failure path too.
    if (copy->metadata != nullptr)
        KwValueRetain(copy->metadata);
    if (!ok) {
        // Both array pointers are now the copy's own or null, so freeing the half-made copy leaves
        // the source's arrays alone.
        KwParagraphAttributesFree(copy);
        return nullptr;
    }
    return copy;
}

void KwParagraphAttributesFree(KwParagraphAttributes* attributes) {
    if (attributes == nullptr)
        return;
    delete[] attributes->tab_stops;
    delete[] attributes->tab_alignments;
    if (attributes->metadata != nullptr)
        KwValueRelease(attributes->metadata);
    delete attributes;
}

// --- effective values ---

bool KwParagraph::hasAttribute(uint32_t flag) const {
    // The null test here is what lets the getters read attributes_ directly once a flag is found.
    return attributes_ != nullptr && attributes_->has(flag);
}

uint8_t KwParagraph::getTextAlign() const {
    // The flag, not the value, decides: a stored alignment of 0 still overrides the field's. A
    // word of 0x200001 has the flag and gives (0x200001 & 0x300000) >> 20 = 2.
    if (hasAttribute(kKwParagraphAttrTextAlign))
        return uint8_t((attributes_->word & kKwParagraphTextAlignMask) >>
                       kKwParagraphTextAlignShift);
    return owner_ != nullptr ? owner_->getTextAlign() : 0;
}

uint8_t KwParagraph::getListStyle() const {
    if (!hasAttribute(kKwParagraphAttrListStyle))
        return kKwListStyleNone;
    return uint8_t((attributes_->word & kKwParagraphListStyleMask) >> kKwParagraphListStyleShift);
}

uint8_t KwParagraph::getListDepth() const {
    // Depth bits can be present without a list style, since setListDepth raises no flag; they do
    // not count until the paragraph is a list. So 0 means either the first level or no list.
    if (!hasAttribute(kKwParagraphAttrListStyle))
        return 0;
    return uint8_t((attributes_->word & kKwParagraphListDepthMask) >> kKwParagraphListDepthShift);
}

int16_t KwParagraph::getListIndent() const {
    // The sign is dropped on reading, as setListIndent stores the value as given: -20 reads as 20.
    if (hasAttribute(kKwParagraphAttrListIndent))
        return int16_t(std::abs(attributes_->indent));
    return DefaultListIndent(owner_ != nullptr ? owner_->getFont() : field_font_);
}

int16_t KwParagraph::getFirstIndent() const {
    // The indent member also holds the list indent, so it is read as a first indent only under
    // this flag, here with its sign. A paragraph in a vertical grid does not inherit the field's
    // indent, but keeps one of its own.
    if (hasAttribute(kKwParagraphAttrFirstIndent))
        return attributes_->indent;
    return owner_ != nullptr && !getVGrid() ? owner_->getFirstIndent() : 0;
}

int16_t KwParagraph::getLeftIndent() const {
    return hasAttribute(kKwParagraphAttrLeftIndent) ? attributes_->left_indent : 0;
}

int16_t KwParagraph::getRightIndent() const {
    return hasAttribute(kKwParagraphAttrRightIndent) ? attributes_->right_indent : 0;
}

int16_t KwParagraph::getSpaceAbove() const {
    return hasAttribute(kKwParagraphAttrSpaceAbove) ? attributes_->space_above : 0;
}

int16_t KwParagraph::getSpaceBelow() const {
    return hasAttribute(kKwParagraphAttrSpaceBelow) ? attributes_->space_below : 0;
}

const uint16_t* KwParagraph::getTabStops(uint16_t& r_count, bool& r_column_widths) const {
    // Reported on each path, so the caller learns that the stops are column widths even when they
    // come from the field.
    r_column_widths = getVGrid();
    if (hasAttribute(kKwParagraphAttrTabStops)) {
        // A set but empty list answers null with a count of 0 and still hides the field's stops.
        // The array stays the record's: the pointer ends with the next setTabStops or
        // clearAttributes of the stops.
        r_count = attributes_->tab_stop_count;
        return attributes_->tab_stops;
    }
    r_count = 0;
    return owner_ != nullptr ? owner_->getTabStops(r_count) : nullptr;
}

const uint32_t* KwParagraph::getTabAlignments(uint16_t& r_count) const {
    if (hasAttribute(kKwParagraphAttrTabAlign)) {
        r_count = attributes_->tab_alignment_count;
        return attributes_->tab_alignments;
    }
    r_count = 0;
    return owner_ != nullptr ? owner_->getTabAlignments(r_count) : nullptr;
}

bool KwParagraph::getBackgroundColor(uint32_t& r_color) const {
    if (!hasAttribute(kKwParagraphAttrBackgroundColor))
        return false;
    // The setter fills the top byte with 0xFF; callers get the bare 0xRRGGBB. Without the flag
    // r_color is left untouched.
    r_color = attributes_->background_color & 0xFFFFFF;
    return true;
}

bool KwParagraph::getBorderColor(uint32_t& r_color) const {
    if (!hasAttribute(kKwParagraphAttrBorderColor))
        return false;
    r_color = attributes_->border_color & 0xFFFFFF;
    return true;
}

uint8_t KwParagraph::getBorderWidth() const {
    return hasAttribute(kKwParagraphAttrBorderWidth) ? attributes_->border_width : 0;
}

uint8_t KwParagraph::getPadding() const {
    return hasAttribute(kKwParagraphAttrPadding) ? attributes_->padding : 0;
}

uint16_t KwParagraph::getListIndex() const {
    return hasAttribute(kKwParagraphAttrListIndex) ? attributes_->list_index : 0;
}

KwStringRef KwParagraph::getMetadata() const {
    // No reference is added for the caller, and an unset value reads as the empty string, not as
    // null.
    return hasAttribute(kKwParagraphAttrMetadata) ? attributes_->metadata : kKwEmptyString;
}

bool KwParagraph::isHidden() const {
    return hasAttribute(kKwParagraphAttrHidden) && (attributes_->bits & kKwParagraphBitHidden) != 0;
}

bool KwParagraph::getVGrid() const {
    // Comes before the paragraph's own switch, so a list paragraph has no vertical grid whatever
    // it or the field sets. The indent, tab stop and wrapping getters depend on this answer.
    if (isListParagraph())
        return false;
    // The flag with a clear bit is an explicit off and wins over a field that has the grid on.
    if (hasAttribute(kKwParagraphAttrVGrid))
        return (attributes_->bits & kKwParagraphBitVGrid) != 0;
    return owner_ != nullptr && owner_->getFlag(kKwFieldFlagVGrid);
}

bool KwParagraph::getHGrid() const {
    if (hasAttribute(kKwParagraphAttrHGrid))
        return (attributes_->bits & kKwParagraphBitHGrid) != 0;
    return owner_ != nullptr && owner_->getFlag(kKwFieldFlagHGrid);
}

bool KwParagraph::getDontWrap() const {
    // A vertical grid forces no wrapping, even over an explicit off in the paragraph.
    if (getVGrid())
        return true;
    if (hasAttribute(kKwParagraphAttrDontWrap))
        return (attributes_->bits & kKwParagraphBitDontWrap) != 0;
    return owner_ != nullptr && owner_->getFlag(kKwFieldFlagDontWrap);
}

int16_t KwParagraph::getListLabelIndent() const {
    // A negative first indent makes room for the label: -18 gives 18, while 0 or a positive one
    // gives none. Without a first indent the list indent serves, set or default.
    if (hasAttribute(kKwParagraphAttrFirstIndent))
        return attributes_->indent < 0 ? int16_t(-attributes_->indent) : 0;
    return getListIndent();
}

// --- setters ---

KwParagraphAttributes* KwParagraph::ensureAttributes() {
    // The setters that store a value come through here, so layout is marked stale even when the
    // value turns out to be the same. When memory runs out the layout mark is left as it was and
    // null is returned.
    if (attributes_ == nullptr)
        attributes_ = new (std::nothrow) KwParagraphAttributes;
    if (attributes_ != nullptr)
        needs_layout_ = true;
    return attributes_;
}

// Stores one member in the record (made when missing) and raises its flag.
template <typename T>
static bool SetMember(KwParagraphAttributes* attributes, T KwParagraphAttributes::*member, T value,
                      uint32_t flag) {
    // Takes the result of ensureAttributes unchecked, so a failed allocation becomes the setter's
    // false here.
    if (attributes == nullptr)
        return false;
    attributes->*member = value;
    attributes->word |= flag;
    return true;
}

bool KwParagraph::setTextAlign(uint8_t value) {
    if (ensureAttributes() == nullptr)
        return false;
    // The old two bits must be cleared before the new ones are put in, or 1 over 2 would read as
    // 3. Values above 3 are cut to their low two bits: 5 is stored as 1.
    attributes_->word = (attributes_->word & ~kKwParagraphTextAlignMask) |
                        (uint32_t(value & 3) << kKwParagraphTextAlignShift) |
                        kKwParagraphAttrTextAlign;
    return true;
}

bool KwParagraph::setListStyle(uint8_t style) {
    // Taking the style away needs no record, so none is made for it.
    if (style == kKwListStyleNone) {
        clearAttributes(kKwParagraphAttrListStyle);
        return true;
    }
    if (ensureAttributes() == nullptr)
        return false;
    uint32_t word = attributes_->word & ~kKwParagraphListStyleMask;
    // Depth bits left by setListDepth on a paragraph that was no list are dropped, so a new list
    // starts at the first level. Set the style first and the depth after it. Changing the style of
    // an existing list keeps its depth.
    if (!attributes_->has(kKwParagraphAttrListStyle))
        word &= ~kKwParagraphListDepthMask;
    attributes_->word =
        word | (uint32_t(style & 0xF) << kKwParagraphListStyleShift) | kKwParagraphAttrListStyle;
    return true;
}

bool KwParagraph::setListDepth(uint8_t depth) {
    if (ensureAttributes() == nullptr)
        return false;
    // The field has four bits, so 20 is stored as 15; unclamped it would spill into the bits
    // above.
    attributes_->word = (attributes_->word & ~kKwParagraphListDepthMask) |
                        (uint32_t(std::min<uint8_t>(depth, 15)) << kKwParagraphListDepthShift);
    return true;
}

bool KwParagraph::setListIndent(int16_t value) {
    if (ensureAttributes() == nullptr)
        return false;
    // One member serves both indents, so raising one flag must drop the other; otherwise the same
    // number would be read as both.
    attributes_->indent = value;
    attributes_->word =
        (attributes_->word & ~kKwParagraphAttrFirstIndent) | kKwParagraphAttrListIndent;
    // An indent for a label makes the paragraph a list, a disc at the first level.
    if (!attributes_->has(kKwParagraphAttrListStyle))
        attributes_->word =
            (attributes_->word & ~(kKwParagraphListStyleMask | kKwParagraphListDepthMask)) |
            (uint32_t(kKwListStyleDisc) << kKwParagraphListStyleShift) | kKwParagraphAttrListStyle;
    return true;
}

bool KwParagraph::setFirstIndent(int16_t value) {
    if (ensureAttributes() == nullptr)
        return false;
    // The paragraph may stay a list: its list indent then falls back to eight spaces, and the
    // label indent comes from this value.
    attributes_->indent = value;
    attributes_->word =
        (attributes_->word & ~kKwParagraphAttrListIndent) | kKwParagraphAttrFirstIndent;
    return true;
}

bool KwParagraph::setLeftIndent(int16_t value) {
    return SetMember(ensureAttributes(), &KwParagraphAttributes::left_indent, value,
                     kKwParagraphAttrLeftIndent);
}

bool KwParagraph::setRightIndent(int16_t value) {
    return SetMember(ensureAttributes(), &KwParagraphAttributes::right_indent, value,
                     kKwParagraphAttrRightIndent);
}

bool KwParagraph::setSpaceAbove(int16_t value) {
    return SetMember(ensureAttributes(), &KwParagraphAttributes::space_above, value,
                     kKwParagraphAttrSpaceAbove);
}

bool KwParagraph::setSpaceBelow(int16_t value) {
    return SetMember(ensureAttributes(), &KwParagraphAttributes::space_below, value,
                     kKwParagraphAttrSpaceBelow);
}

bool KwParagraph::setBackgroundColor(uint32_t color) {
    return SetMember(ensureAttributes(), &KwParagraphAttributes::background_color,
                     color | 0xFF000000, kKwParagraphAttrBackgroundColor);
}

bool KwParagraph::setBorderColor(uint32_t color) {
    return SetMember(ensureAttributes(), &KwParagraphAttributes::border_color, color | 0xFF000000,
                     kKwParagraphAttrBorderColor);
}

bool KwParagraph::setBorderWidth(uint8_t value) {
    return SetMember(ensureAttributes(), &KwParagraphAttributes::border_width, value,
                     kKwParagraphAttrBorderWidth);
}

bool KwParagraph::setPadding(uint8_t value) {
    return SetMember(ensureAttributes(), &KwParagraphAttributes::padding, value,
                     kKwParagraphAttrPadding);
}

bool KwParagraph::setListIndex(uint16_t value) {
    // Zero stands for no index, so it clears the attribute and the record holds only 1 to 65535.
    if (value == 0) {
        clearAttributes(kKwParagraphAttrListIndex);
        return true;
    }
    return SetMember(ensureAttributes(), &KwParagraphAttributes::list_index, value,
                     kKwParagraphAttrListIndex);
}

bool KwParagraph::setTabStops(const uint16_t* stops, uint16_t count) {
    bool ok = true;
    // The copy is made before the old array is freed, so a failure keeps the old stops and the
    // input may be the current array itself. When the copy fails, no record is created either.
    uint16_t* copy = CopyArray(stops, count, ok);
    if (!ok || ensureAttributes() == nullptr) {
        delete[] copy;
        return false;
    }
    delete[] attributes_->tab_stops;
    attributes_->tab_stops = copy;
    // An empty list still raises the flag, which is how a paragraph opts out of the field's stops;
    // clearAttributes brings them back.
    attributes_->tab_stop_count = copy != nullptr ? count : 0;
    attributes_->word |= kKwParagraphAttrTabStops;
    return true;
}

bool KwParagraph::setTabAlignments(const uint32_t* alignments, uint16_t count) {
    bool ok = true;
    uint32_t* copy = CopyArray(alignments, count, ok);
    if (!ok || ensureAttributes() == nullptr) {
        delete[] copy;
        return false;
    }
    // Same order as in setTabStops: the old array goes only once the copy and the record are both
    // there.
    delete[] attributes_->tab_alignments;
    attributes_->tab_alignments = copy;
    attributes_->tab_alignment_count = copy != nullptr ? count : 0;
    attributes_->word |= kKwParagraphAttrTabAlign;
    return true;
}

bool KwParagraph::setMetadata(KwStringRef metadata) {
    // The old metadata goes first, so a failure further on leaves the paragraph with none.
    clearAttributes(kKwParagraphAttrMetadata);
    if (KwStringIsEmpty(metadata))
        return true;
    KwValueRef unique = nullptr;
    if (!KwValueInter(metadata, unique))
        return false;
    if (ensureAttributes() == nullptr) {
        // Until it is stored in the record, the reference belongs to this method and must be given
        // back.
        KwValueRelease(unique);
        return false;
    }
    attributes_->metadata = static_cast<KwStringRef>(unique);
    attributes_->word |= kKwParagraphAttrMetadata;
    return true;
}

// The switches kept in the bit-set byte.
static bool SetSwitch(KwParagraphAttributes* attributes, bool on, uint8_t bit, uint32_t flag) {
    if (attributes == nullptr)
        return false;
    // Turning a switch off clears the bit but still raises the flag, so it is stored as an
    // explicit off and not as unset.
    attributes->bits = on ? attributes->bits | bit : attributes->bits & ~bit;
    attributes->word |= flag;
    return true;
}

bool KwParagraph::setHGrid(bool on) {
    return SetSwitch(ensureAttributes(), on, kKwParagraphBitHGrid, kKwParagraphAttrHGrid);
}

bool KwParagraph::setVGrid(bool on) {
    return SetSwitch(ensureAttributes(), on, kKwParagraphBitVGrid, kKwParagraphAttrVGrid);
}

bool KwParagraph::setDontWrap(bool on) {
    return SetSwitch(ensureAttributes(), on, kKwParagraphBitDontWrap, kKwParagraphAttrDontWrap);
}

bool KwParagraph::setHidden(bool on) {
    return SetSwitch(ensureAttributes(), on, kKwParagraphBitHidden, kKwParagraphAttrHidden);
}

void KwParagraph::clearAttributes(uint32_t flags) {
    if (attributes_ == nullptr)
        return;
    // Keeps a caller's mask away from the values packed above bit 19: 0xFFFFFFFF becomes 0xFFFFF
    // and the alignment bits stay.
    flags &= kKwParagraphAttrAll;
    attributes_->word &= ~flags;
    // Style and depth share one flag, so they are reset together; a later list does not pick up
    // the old level.
    if ((flags & kKwParagraphAttrListStyle) != 0)
        attributes_->word &= ~(kKwParagraphListStyleMask | kKwParagraphListDepthMask);
    if ((flags & kKwParagraphAttrTabStops) != 0) {
        // Pointer and count are reset with the array, since the next setter or
        // KwParagraphAttributesFree deletes the pointer again.
        delete[] attributes_->tab_stops;
        attributes_->tab_stops = nullptr;
        attributes_->tab_stop_count = 0;
    }
    if ((flags & kKwParagraphAttrTabAlign) != 0) {
        delete[] attributes_->tab_alignments;
        attributes_->tab_alignments = nullptr;
        attributes_->tab_alignment_count = 0;
    }
    if ((flags & kKwParagraphAttrMetadata) != 0 && attributes_->metadata != nullptr) {
        KwValueRelease(attributes_->metadata);
        attributes_->metadata = nullptr;
    }
    needs_layout_ = true;
}

void KwParagraph::freeAttributesIfEmpty() {
    // Only flags count: left-over alignment or depth bits do not keep a record alive. Layout is
    // not marked, because a record without flags already reads as none.
    if (attributes_ == nullptr || attributes_->flags() != 0)
        return;
    KwParagraphAttributesFree(attributes_);
    attributes_ = nullptr;
}

bool KwParagraph::copyAttributes(const KwParagraph& source) {
    KwParagraphAttributes* copy = nullptr;
    if (source.attributes_ != nullptr &&
        (copy = KwParagraphAttributesCopy(*source.attributes_)) == nullptr)
        return false;
    // The own record is freed only after the copy exists, so a failure changes nothing and copying
    // a paragraph onto itself works. A source without a record leaves this paragraph without one.
    KwParagraphAttributesFree(attributes_);
    attributes_ = copy;
    needs_layout_ = true;
    return true;
}
