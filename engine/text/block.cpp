// Blocks: ranges, attributes, fonts and images, metrics, widths and positions inside a block.
#include "text/block.h"

#include "base/text-style.h"
#include "objects/object-visitor.h"
#include "render/context.h"
#include "text/block-image.h"
#include "text/field.h"
#include "text/font.h"
#include "text/line.h"
#include "text/paragraph.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Stacks have no view that scales yet: text measures under the identity.
const KwGAffineTransform kStackTransform = KwGAffineTransformMakeIdentity();

// Null stands both for no colour to copy and for a failed allocation, so a caller that must tell
// them apart compares the result with its source, as KwBlock::copy does.
KwBlockColor* CopyColor(const KwBlockColor* color) {
    if (color == nullptr)
        return nullptr;
    return new (std::nothrow) KwBlockColor(*color);
}

// Nulls the member as well, so a later release of the same record passes over it instead of
// releasing the string twice.
void ReleaseString(KwStringRef& x_string) {
    if (x_string != nullptr)
        KwValueRelease(x_string);
    x_string = nullptr;
}

bool SameColor(const KwBlockColor* left, const KwBlockColor* right) {
    return left->red == right->red && left->green == right->green && left->blue == right->blue;
}

// An unset string equals only another unset one; two set strings are compared exactly. getLinkText
// answers null while its bit is clear, so sameAs relies on this case.
bool SameString(KwStringRef left, KwStringRef right) {
    if (left == nullptr || right == nullptr)
        return left == right;
    return KwStringIsEqualTo(left, right, kKwStringOptionExact);
}

} // namespace

KwBlock::KwBlock(KwParagraph* paragraph) : paragraph_(paragraph) {}

KwBlock* KwBlock::copy() const {
    KwBlock* copy = new (std::nothrow) KwBlock(paragraph_);
    if (copy == nullptr)
        return nullptr;
    // Flags and level go over before the attributes, so a block without a record is already
    // complete at the first return below.
    copy->flags_ = flags_;
    copy->index_ = index_;
    copy->length_ = length_;
    copy->level_ = level_;
    // Bits outside the attribute mask, such as flagged or link visited, need no record and have
    // been copied with the flags word.
    if ((flags_ & kKwBlockAttributeFlags) == 0 || attributes_ == nullptr)
        return copy;
    KwBlockAttributes* attributes = new (std::nothrow) KwBlockAttributes(*attributes_);
    if (attributes == nullptr) {
        delete copy;
        return nullptr;
    }
    // The copy owns its references from here on: freeing it releases them.
    attributes->image = nullptr;
    // The memberwise copy above left both records pointing at the same colours. Each record
    // deletes its colours when it is freed, so the copy needs its own.
    attributes->text_color = CopyColor(attributes_->text_color);
    attributes->background_color = CopyColor(attributes_->background_color);
    // Strings and the font name are shared by reference, one retain for each member that is set,
    // to match the release in freeAttributes.
    for (KwStringRef string :
         {attributes->link_text, attributes->image_source, attributes->metadata})
        if (string != nullptr)
            KwValueRetain(string);
    if (attributes->text_font != nullptr)
        KwValueRetain(attributes->text_font);
    // The record is attached before the colours are checked, so that deleting the copy on failure
    // also releases the strings and the font name retained above.
    copy->attributes_ = attributes;
    // A colour that is set here but null in the copy means its allocation failed; null on both
    // sides just means no colour.
    if ((attributes_->text_color != nullptr && attributes->text_color == nullptr) ||
        (attributes_->background_color != nullptr && attributes->background_color == nullptr)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// Nested opens are undone one by one. The last close gives back the font and closes the image
// while the record that holds the image pointer still exists; after that the attributes can go.
KwBlock::~KwBlock() {
    while (open_count_ != 0)
        close();
    freeAttributes();
}

// --- range ---

void KwBlock::setRange(int32_t index, int32_t length) {
    index_ = index;
    length_ = length;
    width_ = 0;
    loseImageAttributesWhenEmpty();
}

// Takes changes, not new values: with (3, -2) a block at 10 of length 5 becomes one at 13 of
// length 3.
void KwBlock::moveRange(int32_t delta_index, int32_t delta_length) {
    index_ += delta_index;
    // The cached width goes even when just the start moves. The next getWidth measures again.
    width_ = 0;
    // With the length unchanged the block cannot have become empty, so the image check is not
    // needed.
    if (delta_length == 0)
        return;
    length_ += delta_length;
    loseImageAttributesWhenEmpty();
}

// An image stands in place of text, and an empty block has none to replace, yet it still gives the
// style of text typed at its index. The whole record goes, not just the image source, so font,
// colours and shift are lost too.
void KwBlock::loseImageAttributesWhenEmpty() {
    if (length_ == 0 && isImage())
        freeAttributes();
}

KwBlock* KwBlock::split(int32_t at) {
    // An index outside the block is moved to its nearest end, so one part may be empty but neither
    // gets a negative length.
    at = std::clamp(at, index_, getEnd());
    KwBlock* second = copy();
    if (second == nullptr)
        return nullptr;
    second->index_ = at;
    // Must come before length_ is cut, because getEnd() depends on it. Splitting start 10, length
    // 10 at 14 gives the copy start 14, length 6, and leaves this block length 4.
    second->length_ = getEnd() - at;
    second->loseImageAttributesWhenEmpty();
    length_ = at - index_;
    width_ = 0;
    // copy() leaves the open count at zero and the font null, so the second part needs an open of
    // its own before it can be measured.
    if (isOpen())
        second->open(paragraph_->getFieldFont());
    insertAfter(second);
    return second;
}

bool KwBlock::visit(KwObjectVisitor& visitor) {
    return visitor.OnBlock(this, uint32_t(index_), uint32_t(length_));
}

uint32_t KwBlock::getMinimumFileVersion() const {
    // Older files count a block's start and length in bytes of UTF-16 in 16 bits.
    bool too_long = 2 * int64_t(index_) > 0xFFFF || 2 * int64_t(length_) > 0xFFFF;
    // The limit is on doubled values: 32767 doubles to 65534 and still fits in 16 bits, while
    // 32768 doubles to 65536 and calls for version 8100.
    return too_long ? 8100 : 2400;
}

KwField* KwBlock::getField() const {
    return paragraph_ != nullptr ? paragraph_->getOwner() : nullptr;
}

// The blocks form a ring, so the last one is the block whose next is the paragraph's first. Loops
// over nextBlock() need this test to end. A block without a paragraph counts as both first and
// last.
bool KwBlock::isLastBlock() const {
    return paragraph_ == nullptr || nextBlock() == paragraph_->getBlocks();
}

bool KwBlock::isFirstBlock() const {
    return paragraph_ == nullptr || this == paragraph_->getBlocks();
}

KwStringRef KwBlock::getText() const {
    return paragraph_ != nullptr ? paragraph_->getText() : kKwEmptyString;
}

// --- open state and fonts ---

void KwBlock::open(KwFont* field_font) {
    // Just the first of nested opens does the work; later ones raise the count and ignore the font
    // they are given.
    if (open_count_++ != 0)
        return;
    computeFont(field_font);
    openImage();
    width_ = 0;
}

void KwBlock::close() {
    // Closing a block that is not open does nothing, so the unsigned count cannot wrap round.
    if (open_count_ == 0 || --open_count_ != 0)
        return;
    closeImage();
    KwFontRelease(font_);
    font_ = nullptr;
}

// Overwrites font_ without releasing what it held, so callers come with no font of their own in
// it: open on the first open, recomputeFont after setting the old one aside. The font left in
// font_ is owned by the block.
void KwBlock::computeFont(KwFont* field_font) {
    // A block that sets no font attribute shares the field's font and just retains it.
    if ((flags_ & kKwBlockFontFlags) == 0) {
        font_ = field_font != nullptr ? KwFontRetain(field_font) : nullptr;
        return;
    }
    KwNameRef name = kKwEmptyName;
    uint16_t size = 0, style = kKwTextStylePlain;
    KwField* field = getField();
    // Defaults are fetched when at least one of name, size and style is missing. The field's
    // effective font comes first; the given font serves a block that has no field.
    if ((flags_ & kKwBlockFontFlags) != kKwBlockFontFlags) {
        if (field != nullptr) {
            field->getEffectiveFont(name, size, style);
        } else if (field_font != nullptr) {
            name = KwFontGetName(field_font);
            size = KwFontGetSize(field_font);
            style = KwTextStyleFromFontStyle(KwFontGetStyle(field_font));
        }
    }
    // Each getter leaves its argument alone while its bit is clear, so the block's own values
    // replace the defaults one by one. A block that sets just the size keeps the inherited name
    // and style.
    getTextFont(name);
    getTextSize(size);
    getTextStyle(style);
    // The style nothing sets is plain: packed as it stands, its width code 0 would ask for a
    // condensed face.
    if (style == 0)
        style = kKwTextStylePlain;
    uint8_t font_style = KwTextStyleToFontStyle(style);
    // The printer mark belongs to the field's font and is not part of the text style, so it has to
    // be carried over separately.
    if (KwFontIsPrinterFont(field_font))
        font_style |= kKwFontStylePrinter;
    if (!KwFontCreate(name, font_style, size, font_))
        font_ = nullptr;
}

// The old font stays retained until the new one is made. Its address therefore cannot be reused in
// between, and comparing the two pointers tells whether the font really changed.
bool KwBlock::recomputeFont(KwFont* field_font) {
    KwFont* old_font = font_;
    // The block already shares exactly this font, so nothing can differ.
    if ((flags_ & kKwBlockFontFlags) == 0 && old_font == field_font)
        return false;
    font_ = nullptr;
    computeFont(field_font);
    // computeFont took a reference of its own, so this release is balanced even when both pointers
    // are the same font. After it, old_font is compared but not dereferenced.
    KwFontRelease(old_font);
    if (font_ == old_font)
        return false;
    width_ = 0;
    return true;
}

void KwBlock::openImage() {
    KwField* field = getField();
    if (!isImage() || attributes_ == nullptr || field == nullptr)
        return;
    // The source may resolve to an object that is not an image; the cast then gives null and the
    // block goes on without an image, measured by its font.
    KwBlockImage* image =
        dynamic_cast<KwBlockImage*>(field->resolveImageSource(attributes_->image_source));
    if (image == nullptr)
        return;
    image->openInText();
    // The field is registered as the referrer, not the block.
    image->addReferrer(field);
    attributes_->image = image;
}

// The pointer is cleared after closing, so a second call has no effect. Callers run this before
// they change the image source or free the record, as the pointer lives in the record.
void KwBlock::closeImage() {
    if (attributes_ == nullptr || attributes_->image == nullptr)
        return;
    attributes_->image->closeInText();
    attributes_->image = nullptr;
}

KwBlockImage* KwBlock::getImage() const {
    return isImage() && attributes_ != nullptr ? attributes_->image : nullptr;
}

// The null test matters because a block without an image answers null from getImage and would
// otherwise match a null argument. Forgetting drops the pointer without calling closeInText on the
// image.
bool KwBlock::usesImage(const KwBlockImage* image, bool forget) {
    if (getImage() != image || image == nullptr)
        return false;
    if (forget)
        attributes_->image = nullptr;
    return true;
}

// --- attributes ---

bool KwBlock::getTextFont(KwNameRef& r_name) const {
    if (!getFlag(kKwBlockFlagTextFont))
        return false;
    r_name = attributes_->text_font;
    return true;
}

bool KwBlock::getTextSize(uint16_t& r_size) const {
    if (!getFlag(kKwBlockFlagTextSize))
        return false;
    r_size = attributes_->text_size;
    return true;
}

bool KwBlock::getTextStyle(uint16_t& r_style) const {
    if (!getFlag(kKwBlockFlagTextStyle))
        return false;
    r_style = attributes_->text_style;
    return true;
}

int16_t KwBlock::getTextShift() const {
    return getFlag(kKwBlockFlagTextShift) ? attributes_->text_shift : 0;
}

const KwBlockColor* KwBlock::getTextColor() const {
    return getFlag(kKwBlockFlagTextColor) ? attributes_->text_color : nullptr;
}

const KwBlockColor* KwBlock::getBackgroundColor() const {
    return getFlag(kKwBlockFlagBackgroundColor) ? attributes_->background_color : nullptr;
}

KwStringRef KwBlock::getLinkText() const {
    return getFlag(kKwBlockFlagLinkText) ? attributes_->link_text : nullptr;
}

KwStringRef KwBlock::getImageSource() const {
    return isImage() ? attributes_->image_source : nullptr;
}

KwStringRef KwBlock::getMetadata() const {
    return getFlag(kKwBlockFlagMetadata) ? attributes_->metadata : kKwEmptyString;
}

bool KwBlock::getFontAttributes(KwNameRef& r_name, uint16_t& r_size, uint16_t& r_style) const {
    r_name = nullptr;
    r_size = 0;
    r_style = kKwTextStylePlain;
    getTextFont(r_name);
    getTextSize(r_size);
    getTextStyle(r_style);
    return (flags_ & kKwBlockFontFlags) != 0;
}

// A new record is zeroed, so its pointers start as null. Failure is possible only when there was
// no record yet.
KwBlockAttributes* KwBlock::ensureAttributes() {
    if (attributes_ == nullptr)
        attributes_ = new (std::nothrow) KwBlockAttributes{};
    return attributes_;
}

void KwBlock::clearAttributeBits(uint32_t bits) {
    flags_ &= ~bits;
    // Other attribute bits still need the record. Colours are deleted with it here, but strings
    // and the font name are not released, so callers must do that first.
    if ((flags_ & kKwBlockAttributeFlags) != 0 || attributes_ == nullptr)
        return;
    delete attributes_->text_color;
    delete attributes_->background_color;
    delete attributes_;
    attributes_ = nullptr;
}

bool KwBlock::setTextFont(KwNameRef name) {
    if (getFlag(kKwBlockFlagTextFont)) {
        KwValueRelease(attributes_->text_font);
        attributes_->text_font = nullptr;
    }
    if (name == nullptr) {
        clearAttributeBits(kKwBlockFlagTextFont);
        return true;
    }
    if (ensureAttributes() == nullptr)
        return false;
    attributes_->text_font = KwValueRetain(name);
    flags_ |= kKwBlockFlagTextFont;
    return true;
}

// Size 0 means inherit, so it clears the bit and cannot be stored as a value. The style has no
// such value, which is why it has clearTextStyle.
bool KwBlock::setTextSize(uint16_t size) {
    if (size == 0) {
        clearAttributeBits(kKwBlockFlagTextSize);
        return true;
    }
    if (ensureAttributes() == nullptr)
        return false;
    attributes_->text_size = size;
    flags_ |= kKwBlockFlagTextSize;
    return true;
}

bool KwBlock::setTextStyle(uint16_t style) {
    if (ensureAttributes() == nullptr)
        return false;
    attributes_->text_style = style;
    flags_ |= kKwBlockFlagTextStyle;
    return true;
}

void KwBlock::clearTextStyle() {
    clearAttributeBits(kKwBlockFlagTextStyle);
}

bool KwBlock::setTextShift(int16_t shift) {
    if (shift == 0) {
        clearAttributeBits(kKwBlockFlagTextShift);
        return true;
    }
    if (ensureAttributes() == nullptr)
        return false;
    attributes_->text_shift = shift;
    flags_ |= kKwBlockFlagTextShift;
    return true;
}

// Serves both colours through the member pointer. An existing colour is overwritten in place, so
// memory is needed only for the first one.
bool KwBlock::setColor(const KwBlockColor* color, uint32_t bit,
                       KwBlockColor* KwBlockAttributes::*member) {
    if (color == nullptr) {
        if (attributes_ != nullptr) {
            delete (attributes_->*member);
            attributes_->*member = nullptr;
        }
        clearAttributeBits(bit);
        return true;
    }
    if (ensureAttributes() == nullptr)
        return false;
    if (attributes_->*member == nullptr && (attributes_->*member = CopyColor(color)) == nullptr) {
        // Clears no bit, but frees the record if ensureAttributes has just made it and no
        // attribute uses it.
        clearAttributeBits(0);
        return false;
    }
    *(attributes_->*member) = *color;
    flags_ |= bit;
    return true;
}

bool KwBlock::setTextColor(const KwBlockColor* color) {
    return setColor(color, kKwBlockFlagTextColor, &KwBlockAttributes::text_color);
}

bool KwBlock::setBackgroundColor(const KwBlockColor* color) {
    return setColor(color, kKwBlockFlagBackgroundColor, &KwBlockAttributes::background_color);
}

// The old string is released before the new value is looked at, so an empty or null value leaves
// the member null and needs nothing but its bit cleared.
bool KwBlock::setString(KwStringRef value, uint32_t bit, KwStringRef KwBlockAttributes::*member) {
    if (attributes_ != nullptr)
        ReleaseString(attributes_->*member);
    if (KwStringIsEmpty(value)) {
        clearAttributeBits(bit);
        return true;
    }
    if (ensureAttributes() == nullptr)
        return false;
    attributes_->*member = KwValueRetain(value);
    flags_ |= bit;
    return true;
}

bool KwBlock::setLinkText(KwStringRef text) {
    return setString(text, kKwBlockFlagLinkText, &KwBlockAttributes::link_text);
}

bool KwBlock::setImageSource(KwStringRef source) {
    // Must come before the source changes: clearing the last attribute frees the record, and with
    // it the pointer needed to close the old image.
    if (isOpen())
        closeImage();
    if (!setString(source, kKwBlockFlagImageSource, &KwBlockAttributes::image_source))
        return false;
    // openImage checks the image bit itself, so this does nothing when the source was just
    // cleared.
    if (isOpen())
        openImage();
    width_ = 0;
    return true;
}

bool KwBlock::setMetadata(KwStringRef metadata) {
    return setString(metadata, kKwBlockFlagMetadata, &KwBlockAttributes::metadata);
}

// Closes the image first, then releases the three strings, then clears their bits. The last step
// may free the record, so nothing may touch attributes_ after it without a new check.
void KwBlock::clearLinkAttributes() {
    if (attributes_ == nullptr)
        return;
    closeImage();
    ReleaseString(attributes_->link_text);
    ReleaseString(attributes_->image_source);
    ReleaseString(attributes_->metadata);
    clearAttributeBits(kKwBlockFlagLinkText | kKwBlockFlagImageSource | kKwBlockFlagMetadata);
}

void KwBlock::freeAttributes() {
    clearLinkAttributes();
    // The record is tested again because clearLinkAttributes may already have freed it. The
    // colours need no step here: clearing the last bits deletes them.
    if (attributes_ != nullptr && attributes_->text_font != nullptr) {
        KwValueRelease(attributes_->text_font);
        attributes_->text_font = nullptr;
    }
    clearAttributeBits(kKwBlockAttributeFlags);
}

bool KwBlock::sameAs(const KwBlock& other, bool ignore_states) const {
    // Both masks hold the in-memory bit and every attribute bit but the image source, which is
    // tested on its own. The larger one adds flagged, link pressed and link visited: 0x2723C000 +
    // 0x18800000 = 0x3FA3C000.
    uint32_t mask = ignore_states ? 0x2723C000 : 0x3FA3C000;
    if ((flags_ & mask) != (other.flags_ & mask) || isImage() || other.isImage())
        return false;
    // The level's parity sets the direction in which the block is measured, so blocks of different
    // levels stay apart even with equal attributes.
    if (level_ != other.level_)
        return false;
    // The masks matched and neither block is an image, so the other block has no attribute bits
    // either. Past this point both records exist, and testing this block's bit covers both.
    if ((flags_ & kKwBlockAttributeFlags) == 0)
        return true;
    const KwBlockAttributes& mine = *attributes_;
    const KwBlockAttributes& theirs = *other.attributes_;
    if (getFlag(kKwBlockFlagTextFont) && mine.text_font != theirs.text_font)
        return false;
    if (getFlag(kKwBlockFlagTextStyle) && mine.text_style != theirs.text_style)
        return false;
    if (getFlag(kKwBlockFlagTextSize) && mine.text_size != theirs.text_size)
        return false;
    if (!SameString(getLinkText(), other.getLinkText()) ||
        !SameString(getMetadata(), other.getMetadata()))
        return false;
    if (getFlag(kKwBlockFlagTextColor) && !SameColor(mine.text_color, theirs.text_color))
        return false;
    if (getFlag(kKwBlockFlagBackgroundColor) &&
        !SameColor(mine.background_color, theirs.background_color))
        return false;
    return getTextShift() == other.getTextShift();
}

// --- metrics and widths ---

float KwBlock::getAscent() const {
    int32_t shift = getTextShift();
    if (KwBlockImage* image = getImage()) {
        int32_t above = int32_t(image->getImageHeight()) - shift;
        return above < -2 ? 0 : float(above + 2);
    }
    return std::max(0.0f, KwFontGetAscent(font_) - float(shift));
}

float KwBlock::getDescent() const {
    int32_t shift = getTextShift();
    if (getImage() != nullptr)
        return float(std::max(0, shift));
    return std::max(0.0f, KwFontGetDescent(font_) + float(shift));
}

float KwBlock::getLeading() const {
    return getImage() != nullptr ? 2.0f : KwFontGetLeading(font_);
}

float KwBlock::measureRange(KwContext*, int32_t index, int32_t length) const {
    if (length <= 0)
        return 0;
    if (KwBlockImage* image = getImage())
        return image->getImageWidth();
    KwStringRef text = getText();
    // The length is checked on each call because the first test may have removed the only
    // character, and the index would then point before the range.
    auto last_is = [&](unichar_t unit) {
        return length > 0 && KwStringGetCharAtIndex(text, uindex_t(index + length - 1)) == unit;
    };
    // The order matters. A range ending in a tab and then a line break loses both, but one ending
    // in a line break and then a tab loses just the tab.
    if (last_is(kKwCharVerticalTab) || last_is(kKwCharLineSeparator))
        length--;
    if (last_is(kKwCharTab))
        length--;
    return KwFontMeasureTextSubstringFloat(font_, text, uindex_t(index), uindex_t(length),
                                           kStackTransform);
}

float KwBlock::getWidth(KwContext* context) {
    if (KwBlockImage* image = getImage())
        return image->getImageWidth();
    // Widths for a printer are neither read from the cache nor stored in it, so they do not mix
    // with those for other contexts.
    if (context != nullptr && context->getType() == kKwContextTypePrinter)
        return measureRange(context, index_, length_);
    // Zero doubles as the mark for not measured, so a block that really is 0 wide is measured on
    // each call.
    if (width_ == 0)
        width_ = measureRange(context, index_, length_);
    return width_;
}

bool KwBlock::findLineBreak(int32_t& r_index, int32_t limit) const {
    KwStringRef text = getText();
    // The limit is exclusive: with a vertical tab at 14, a limit of 15 answers 15 and a limit of
    // 14 finds nothing.
    for (int32_t i = index_, end = std::min(getEnd(), limit); i < end; i++) {
        if (KwStringGetCharAtIndex(text, uindex_t(i)) == kKwCharVerticalTab) {
            r_index = i + 1;
            return true;
        }
    }
    return false;
}

codepoint_t KwBlock::codepointAt(int32_t offset) const {
    return paragraph_->codepointAt(index_ + offset);
}

// --- caret and hit testing ---

float KwBlock::getCursorX(int32_t index) {
    // An index past the block counts as its end. One before the block gives a negative count,
    // which measures as 0.
    int32_t count = std::min(index - index_, length_);
    // An odd level runs right to left, so the caret starts at the right edge and moves left. With
    // x 100, width 60 and 20 units of text before the index it stands at 140; at an even level it
    // would stand at 120.
    if (level_ % 2 != 0)
        return x_ + getWidth(nullptr) - measureRange(nullptr, index_, count);
    return measureRange(nullptr, index_, count) + x_;
}

int32_t KwBlock::getIndexAtX(float x, bool left_edge, bool line_end, bool skip_equal) {
    float dx = x - x_;
    // An image has two caret places, before and after it, divided at half its width. With
    // left_edge the answer is the index before it wherever x lies.
    if (KwBlockImage* image = getImage())
        return left_edge || dx < float(image->getImageWidth()) / 2 ? index_ : index_ + 1;
    bool right_to_left = level_ % 2 != 0;
    auto offset_of = [&](int32_t index) { return getCursorX(index) - x_; };
    int32_t end = getEnd();
    int32_t answer = end;
    float previous = right_to_left ? getWidth(nullptr) : 0;
    float previous_decision = previous;
    int32_t before = index_;
    // Walks grapheme by grapheme, so the caret does not land inside a cluster. With boundaries at
    // 0, 10 and 20 and dx 14, the midpoints 5 and 15 pick the index between the two graphemes. If
    // no decision point is reached, the answer stays at the block's end.
    while (before < end) {
        int32_t boundary = std::min(paragraph_->nextGraphemeBoundary(before), end);
        float here = offset_of(boundary);
        // With left_edge the far edge of the grapheme decides, so the answer is the grapheme under
        // x. Otherwise its middle does, giving the nearer caret place. A grapheme without width
        // keeps the decision point of the one before it.
        float decision = left_edge          ? here
                         : here == previous ? previous_decision
                                            : (here + previous) / 2;
        // Offsets shrink along a right-to-left block, so the test is turned round.
        if (right_to_left ? decision <= dx : decision > dx) {
            answer = before;
            if (skip_equal) {
                while (answer < end && offset_of(answer) == here)
                    answer++;
            } else {
                // Several indexes may share one x where characters have no width; the answer goes
                // back to the first of them.
                while (answer > index_ && offset_of(answer - 1) == previous)
                    answer--;
            }
            break;
        }
        previous = here;
        previous_decision = decision;
        before = boundary;
    }
    // The block's end is also the index where the following text starts. Stepping back one
    // grapheme keeps the answer before it, except at the paragraph's end, where no text follows.
    if (line_end && answer == end && end != paragraph_->getLength())
        answer = paragraph_->prevGraphemeBoundary(answer);
    return answer;
}

KwBlock* KwBlock::retreat(int32_t& x_index) {
    if (x_index <= 0)
        return nullptr;
    // The index is changed before the search and stays changed even when the answer is null.
    x_index = paragraph_->prevCharIndex(x_index);
    KwBlock* block = this;
    // An empty block fails this test for every index and is passed over. The walk goes backwards
    // only, so it must start from a block at or after the new index.
    while (!(block->index_ <= x_index && x_index < block->getEnd())) {
        if (block->isFirstBlock())
            return nullptr;
        block = block->previousBlock();
    }
    return block;
}

KwBlock* KwBlock::advance(int32_t& x_index) {
    int32_t length = paragraph_->getLength();
    if (x_index >= length)
        return nullptr;
    x_index = paragraph_->nextGraphemeBoundary(x_index);
    KwBlock* block = this;
    // Stepping past the last character leaves x_index at the paragraph's length, which lies in no
    // block, so the walk ends at the last block with null.
    while (!(block->index_ <= x_index && x_index < block->getEnd())) {
        if (block->isLastBlock())
            return nullptr;
        block = block->nextBlock();
    }
    return block;
}

KwBlock* KwBlock::visualNeighbour(bool rightwards) const {
    KwTextSegment* segment = segment_;
    if (segment == nullptr)
        return nullptr;
    // Computed as signed, so moving left from position 0 looks for -1, which no block has, instead
    // of wrapping to 65535.
    int32_t wanted = int32_t(visual_position_) + (rightwards ? 1 : -1);
    // Every block of the segment is a candidate, its last one too.
    for (KwBlock* block = segment->getFirstBlock();; block = block->nextBlock()) {
        if (block->length_ != 0 && int32_t(block->visual_position_) == wanted)
            return block;
        if (block == segment->getLastBlock())
            break;
    }
    // Segments run leftwards in a right-to-left paragraph. The caret does not jump to another
    // line: at a line's edge the move goes on logically.
    KwLine* line = segment->getLine();
    // Turns the direction on screen into one in segment order. Rightwards means the later segment
    // in a left-to-right paragraph and the earlier one in a right-to-left paragraph.
    bool later = rightwards != (paragraph_ != nullptr && paragraph_->isRightToLeft());
    if (segment == (later ? line->getLastSegment() : line->getFirstSegment()))
        return nullptr;
    KwTextSegment* beside = later ? segment->nextSegment() : segment->previousSegment();
    // The segment beside is entered from the side nearest this block: its leftmost block when
    // moving right, its rightmost when moving left.
    KwBlock* block = rightwards ? beside->getFirstVisualBlock() : beside->getLastVisualBlock();
    return block->length_ != 0 ? block : nullptr;
}
