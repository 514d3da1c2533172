// The scrollbar's stack-file record: the control record, the four values scaled to 16 bits, the
// range texts and the number format, then the custom property sets.
#include "controls/scrollbar.h"

#include "base/number-parse.h"
#include "system/io-primitives.h"
#include "text/field.h"

#include <cmath>

namespace {
constexpr uint32_t kUnicodeVersion = 7000;
// Files up to it keep the focus border (and a horizontal value text's room) in the rectangle.
constexpr uint32_t kOldRectVersion = 2000;
constexpr int32_t kOldValueTextRoom = 4;
constexpr double kStoredFull = 65535;
constexpr double kRoundingSlack = 1e-6;

// Scaled values are truncated toward zero and cut to 16 bits. A value a rounding error short of a
// whole number is that number: a value read from 16 bits over a range and scaled back must give
// the same 16 bits, or each save of the file would lose one.
uint16_t Stored(double value) {
    if (!std::isfinite(value))
        return 0;
    double t = std::trunc(value);
    double next = t + (value < 0 ? -1 : 1);
    if (std::fabs(value - next) < kRoundingSlack)
        t = next;
    return uint16_t(int64_t(std::fmod(t, 65536.0)));
}

KwIOStatus WriteText(KwStringRef text, KwFileHandle* handle, uint32_t version, bool unicode) {
    KwStringRef value = text != nullptr ? text : kKwEmptyString;
    return version >= kUnicodeVersion ? KwIOWriteString(value, handle, true, 2)
                                      : KwIOWriteLegacyString(value, handle, unicode, 2);
}

KwIOStatus ReadText(KwStringRef& r_text, KwFileHandle* handle, uint32_t version, bool unicode) {
    return version >= kUnicodeVersion ? KwIOReadString(r_text, handle, true, 2)
                                      : KwIOReadLegacyString(r_text, handle, unicode, 2);
}

// An empty text stands for no text at all.
void Keep(KwStringRef& x_field, KwStringRef text) {
    if (x_field != nullptr)
        KwValueRelease(x_field);
    x_field = text != nullptr && !KwStringIsEmpty(text) ? KwValueRetain(text) : nullptr;
}

double Number(KwStringRef text) {
    double value;
    return text != nullptr && KwStringToReal(text, value) ? value : 0;
}
} // namespace

KwIOStatus KwScrollbar::save(KwFileHandle* handle, uint32_t part, bool force_extension,
                             uint32_t version) {
    KwIOStatus status = KwIOWriteUInt8(kKwScrollbarRecordTag, handle);
    if (status == kKwIOStatusNormal)
        status = KwScrollbarBase::save(handle, part, force_extension, version);
    if (status == kKwIOStatusNormal && getFlag(kKwScrollbarFlagHasValues)) {
        double range = span();
        double f = range != 0 ? kStoredFull / range : 0;
        for (double value : {(thumb_position_ - start_value_) * f, thumb_size_ * f,
                             line_increment_ * f, page_increment_ * f})
            if (status == kKwIOStatusNormal)
                status = KwIOWriteUInt16(Stored(value), handle);
        if (status == kKwIOStatusNormal && getFlag(kKwScrollbarFlagCustomRange)) {
            bool unicode = (getFontAttributeBits() & kKwFontAttributeUnicode) != 0;
            status = WriteText(start_value_text_, handle, version, unicode);
            if (status == kKwIOStatusNormal)
                status = WriteText(end_value_text_, handle, version, unicode);
            for (uint16_t n : {format_.width, format_.precision, format_.forced})
                if (status == kKwIOStatusNormal)
                    status = KwIOWriteUInt16(n, handle);
        }
    }
    if (status == kKwIOStatusNormal)
        status = saveCustomPropertySets(handle, version);
    return status;
}

KwIOStatus KwScrollbar::load(KwFileHandle* handle, uint32_t version) {
    KwIOStatus status = KwScrollbarBase::load(handle, version);
    if (status != kKwIOStatusNormal)
        return status;
    if (getFlag(kKwScrollbarFlagHasValues)) {
        uint16_t stored[4];
        for (uint16_t& n : stored)
            if ((status = KwIOReadUInt16(n, handle)) != kKwIOStatusNormal)
                return status;
        thumb_position_ = stored[0];
        thumb_size_ = stored[1];
        line_increment_ = stored[2];
        page_increment_ = stored[3];
        if (getFlag(kKwScrollbarFlagCustomRange)) {
            bool unicode = (getFontAttributeBits() &
                            (kKwFontAttributeUnicode | kKwFontAttributeUnicodeFromTable)) != 0;
            KwStringRef start = nullptr, end = nullptr;
            if ((status = ReadText(start, handle, version, unicode)) != kKwIOStatusNormal)
                return status;
            if ((status = ReadText(end, handle, version, unicode)) != kKwIOStatusNormal) {
                KwValueRelease(start);
                return status;
            }
            start_value_ = Number(start);
            end_value_ = Number(end);
            Keep(start_value_text_, start);
            Keep(end_value_text_, end);
            KwValueRelease(start);
            KwValueRelease(end);
            double x = span() / kStoredFull;
            thumb_position_ = start_value_ + x * stored[0];
            thumb_size_ = x * stored[1];
            line_increment_ = x * stored[2];
            page_increment_ = x * stored[3];
            for (uint16_t* n : {&format_.width, &format_.precision, &format_.forced})
                if ((status = KwIOReadUInt16(*n, handle)) != kKwIOStatusNormal)
                    return status;
        }
    }
    if (version <= kOldRectVersion) {
        KwRectangle r = getRect();
        if (getFlag(kKwObjectFlagTraversalOn))
            r = KwRectangleInset(r, kKwFocusBorderWidth);
        if (showsValue() && !isVertical())
            r = KwRectangleInset(r, kOldValueTextRoom);
        applyRect(r);
    }
    // The record's values are the saved ones: the first open keeps them.
    first_open_ = false;
    return loadCustomPropertySets(handle, version);
}
