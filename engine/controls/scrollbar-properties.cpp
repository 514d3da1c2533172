// The scrollbar's property table: style, the thumb and its increments, the range as texts, the
// number format, the value shown beside a scale and the orientation.
#include "controls/scrollbar.h"
#include "objects/control-properties.h"

#include "base/exec-errors.h"
#include "base/number-parse.h"
#include "exec/exec-context.h"
#include "exec/exec-enum-type.h"
#include "objects/object-properties.h"

#include <cmath>
#include <iterator>

namespace {
// Maps script-visible property ids to getter and setter functions that work on a scrollbar passed
// in as an opaque target. Setters write the field or flag, call moveThumb where the thumb may have
// to move to stay in the range, and end in Changed, which marks the values for saving and
// refreshes an open scrollbar. Getters read the fields directly, except that the thumb position
// goes through the number format first and empty range texts become an empty string. Range ends
// exist twice, as a number for the arithmetic and as the text the user typed, and setRangeValue
// keeps the two in step.
enum : uint32_t {
    kPropertyNumberFormat = 0x11,
    kPropertyStyle = 0x1c8,
    kPropertyThumbSize = 0x21a,
    kPropertyThumbPosition = 0x21b,
    kPropertyLineInc = 0x21c,
    kPropertyPageInc = 0x21d,
    kPropertyOrientation = 0x21e,
    kPropertyStartValue = 0x21f,
    kPropertyEndValue = 0x220,
    kPropertyShowValue = 0x221,
};

constexpr KwEnumTypeRow kStyleRows[] = {
    {"scrollbar", kKwScrollbarStyleScrollbar, false},
    {"scale", kKwScrollbarStyleScale, false},
    {"progress", kKwScrollbarStyleProgress, false},
};
constexpr KwEnumTypeInfo kStyleType = {"Interface.ScrollbarStyle", std::size(kStyleRows), kStyleRows};
// The values 0 and 1 are the literals getOrientation returns, so the rows and that function have
// to be changed together.
constexpr KwEnumTypeRow kOrientationRows[] = {{"vertical", 0, false}, {"horizontal", 1, false}};
constexpr KwEnumTypeInfo kOrientationType = {"Interface.ScrollbarOrientation",
                                             std::size(kOrientationRows), kOrientationRows};

KwScrollbar& ScrollbarOf(const void* target) {
    // The cast is unchecked: the accessors rely on the target being a scrollbar, which holds as
    // long as they are reached through this table.
    return static_cast<KwScrollbar&>(KwObjectOfTarget(target));
}

// What every setter that changed something does last: the value text may need other room.
void Changed(KwScrollbar& s) {
    // The record's save writes position, thumb size and increments under this flag alone, so
    // without it a changed value would be lost with the file.
    s.setFlag(true, kKwScrollbarFlagHasValues);
    // A closed scrollbar is not on screen, so both the measuring of the value text and the redraw
    // are skipped.
    if (s.getOpenCount() == 0)
        return;
    s.computeBarThickness();
    s.redraw();
}

void getStyle(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = ScrollbarOf(target).getStyle();
}
void setStyle(KwExecContext&, const void* target, int32_t value) {
    KwScrollbar& s = ScrollbarOf(target);
    // The number is cast straight to the style, so the values in kStyleRows must be the
    // enumerators themselves.
    s.setStyle(KwScrollbarStyle(value));
    Changed(s);
}

void getThumbSize(KwExecContext&, const void* target, double& r_value) {
    r_value = ScrollbarOf(target).thumb_size_;
}
void setThumbSize(KwExecContext&, const void* target, double value) {
    KwScrollbar& s = ScrollbarOf(target);
    if (value != s.thumb_size_) {
        s.thumb_size_ = value;
        // Moving the thumb to where it already is applies the new size: moveThumb caps the size to
        // the range and pulls the position back if the thumb would now pass the end.
        s.moveThumb(s.thumb_position_, "scrollbarDrag");
        // Taken after moveThumb so that the increments follow the capped size. With a range of 0
        // to 100, a size of 250 becomes 100, the page increment 100 and the line increment 6.25.
        s.page_increment_ = s.thumb_size_;
        s.line_increment_ = s.thumb_size_ / 16;
    }
    Changed(s);
}

// The position as the number format shows it, read back as a number.
void getThumbPosition(KwExecContext&, const void* target, double& r_value) {
    KwScrollbar& s = ScrollbarOf(target);
    // The raw position is the fallback when formatting fails or the formatted text does not read
    // back as a number. With a format of two decimals, 3.14159 is returned as 3.14.
    r_value = s.thumb_position_;
    if (KwStringRef text = s.formatPosition()) {
        double shown;
        if (KwStringToReal(text, shown))
            r_value = shown;
        // formatPosition hands over a reference, so it is released here whether or not the text
        // could be parsed.
        KwValueRelease(text);
    }
}
void setThumbPosition(KwExecContext&, const void* target, double value) {
    KwScrollbar& s = ScrollbarOf(target);
    s.moveThumb(value, "scrollbarDrag");
    Changed(s);
}

// The increments take the direction of the range.
template <double KwScrollbar::*kField>
void getIncrement(KwExecContext&, const void* target, double& r_value) {
    r_value = ScrollbarOf(target).*kField;
}
template <double KwScrollbar::*kField>
void setIncrement(KwExecContext&, const void* target, double value) {
    KwScrollbar& s = ScrollbarOf(target);
    // The sign given by the caller is dropped. In a range from 100 down to 0, both 5 and -5 are
    // stored as -5, so adding the increment moves toward the end value.
    s.*kField = s.increasing() ? std::fabs(value) : -std::fabs(value);
    Changed(s);
}

void getOrientation(KwExecContext&, const void* target, int32_t& r_value) {
    // Read-only: the orientation follows from the rectangle, so the table gives this property no
    // setter.
    r_value = ScrollbarOf(target).isVertical() ? 0 : 1;
}

void getNumberFormat(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    if (!KwNumberFormatToString(ScrollbarOf(target).format_, r_value))
        ctxt.setStatus(kKwExecStatusError);
}
void setNumberFormat(KwExecContext&, const void* target, KwStringRef value) {
    KwScrollbar& s = ScrollbarOf(target);
    KwNumberFormat format = KwNumberFormatParse(value);
    // Comparing field by field keeps an equal format from marking the range as custom.
    if (format.width != s.format_.width || format.precision != s.format_.precision ||
        format.forced != s.format_.forced) {
        s.format_ = format;
        // The record stores the number format under this flag, so a new format that did not set it
        // would not be saved.
        s.setFlag(true, kKwScrollbarFlagCustomRange);
    }
    Changed(s);
}

template <bool kEnd> void getRangeValue(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwStringRef text = kEnd ? ScrollbarOf(target).end_value_text_ : ScrollbarOf(target).start_value_text_;
    // The caller gets a reference of its own in both cases; a null text means no text was set and
    // reads as empty.
    r_value = text != nullptr ? KwValueRetain(text) : KwValueRetain(kKwEmptyString);
}
template <bool kEnd> void setRangeValue(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwScrollbar& s = ScrollbarOf(target);
    if (KwStringIsEmpty(value)) {
        // Emptying either end resets both, since the default range is a single state with no
        // texts.
        s.resetRange();
    } else {
        double number;
        // The number is parsed into a local first, so a text that is not a number raises the error
        // with the old range intact.
        if (!KwStringToReal(value, number)) {
            ctxt.throwError(kKwExecErrorScrollbarRangeNotNumber);
            return;
        }
        (kEnd ? s.end_value_ : s.start_value_) = number;
        // Typing the defaults back in is the same as clearing the range: with the default end in
        // place, a start of "0" drops both texts and the custom flag.
        if (s.start_value_ == 0 && s.end_value_ == kKwScrollbarDefaultEnd) {
            s.resetRange();
        } else {
            KwStringRef& text = kEnd ? s.end_value_text_ : s.start_value_text_;
            // The new text is retained before the old one is released, so assigning the string the
            // field already holds does not free it.
            KwValueRelease(std::exchange(text, KwValueRetain(value)));
            s.setFlag(true, kKwScrollbarFlagCustomRange);
        }
    }
    // The thumb may lie outside the new range: at 80 with the end lowered to 50, it is pulled back
    // and the move is reported.
    s.moveThumb(s.thumb_position_, "scrollbarDrag");
    Changed(s);
}

void getShowValue(KwExecContext&, const void* target, bool& r_value) {
    r_value = ScrollbarOf(target).showsValue();
}
void setShowValue(KwExecContext&, const void* target, bool value) {
    KwScrollbar& s = ScrollbarOf(target);
    // Asking for the value on a scrollbar or progress bar clears the flag instead of setting it,
    // matching setStyle, which drops it when the style stops being a scale.
    s.setFlag(value && s.isScale(), kKwScrollbarFlagShowValue);
    Changed(s);
}

// Leaving out the setter makes a property read-only; info carries the value names of an enum
// property.
constexpr KwPropertyInfo Row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr, const void* info = nullptr) {
    return KwObjectPropertyRow(id, type, getter, setter, info);
}

const KwPropertyInfo kScrollbarProperties[] = {
    Row(kPropertyStyle, kKwPropertyTypeEnum, KwPropertyAccess(getStyle), KwPropertyAccess(setStyle),
        &kStyleType),
    Row(kPropertyThumbSize, kKwPropertyTypeDouble, KwPropertyAccess(getThumbSize),
        KwPropertyAccess(setThumbSize)),
    Row(kPropertyThumbPosition, kKwPropertyTypeDouble, KwPropertyAccess(getThumbPosition),
        KwPropertyAccess(setThumbPosition)),
    Row(kPropertyLineInc, kKwPropertyTypeDouble,
        KwPropertyAccess(getIncrement<&KwScrollbar::line_increment_>),
        KwPropertyAccess(setIncrement<&KwScrollbar::line_increment_>)),
    Row(kPropertyPageInc, kKwPropertyTypeDouble,
        KwPropertyAccess(getIncrement<&KwScrollbar::page_increment_>),
        KwPropertyAccess(setIncrement<&KwScrollbar::page_increment_>)),
    Row(kPropertyOrientation, kKwPropertyTypeEnum, KwPropertyAccess(getOrientation), nullptr,
        &kOrientationType),
    Row(kPropertyNumberFormat, kKwPropertyTypeString, KwPropertyAccess(getNumberFormat),
        KwPropertyAccess(setNumberFormat)),
    Row(kPropertyStartValue, kKwPropertyTypeString, KwPropertyAccess(getRangeValue<false>),
        KwPropertyAccess(setRangeValue<false>)),
    Row(kPropertyEndValue, kKwPropertyTypeString, KwPropertyAccess(getRangeValue<true>),
        KwPropertyAccess(setRangeValue<true>)),
    Row(kPropertyShowValue, kKwPropertyTypeBool, KwPropertyAccess(getShowValue),
        KwPropertyAccess(setShowValue)),
};
} // namespace

// The row count comes from the array itself, so adding a row needs no second edit.
const KwObjectPropertyTable kKwScrollbarPropertyTable = {
    &kKwControlPropertyTable, uint32_t(std::size(kScrollbarProperties)), kScrollbarProperties};

const KwObjectPropertyTable* KwScrollbar::getPropertyTable() const {
    return &kKwScrollbarPropertyTable;
}
