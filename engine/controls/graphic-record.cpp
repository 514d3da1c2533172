// The graphic's stack-file record and its extension block.
#include "controls/graphic.h"

#include "objects/object-record.h"
#include "system/io-fixed-values.h"
#include "system/io-primitives.h"
#include "system/object-stream.h"

namespace {
// Writes a graphic to a stack file and reads it back. save puts out the tag, the base control's
// record, the fields the style calls for, the dashes, the label and the custom property sets; load
// takes them in the same order, its caller having consumed the tag. The style and the dash and
// label flags travel in the base record, which is why that record comes first on both sides. Miter
// limit, gradients and margins go through saveExtended and loadExtended as one tagged block ahead
// of the base class's own extension.
constexpr uint32_t kAntialiasedVersion = 2700;
constexpr uint32_t kUnicodeLabelVersion = 7000;
// Files before it always hold a dash block after the points; up to it, no arrow size.
constexpr uint32_t kDashBlockFlagVersion = 1400;
constexpr uint16_t kDefaultArrowSize = 3;
constexpr float kDefaultMiterLimit = 10;

// Tag bits of the extension block, one for each optional part. The parts lie in the block in
// rising bit order, and both functions have to keep to that order.
enum : uint32_t {
    kExtendedMiterLimit = 0x1,
    kExtendedFillGradient = 0x2,
    kExtendedStrokeGradient = 0x4,
    kExtendedMargins = 0x8,
};

// Writes a 16-bit count, then x and y of each point moved by offset. A separator goes out
// untouched, since an added offset would turn its marker x into an ordinary coordinate. With
// offset (-10, 5), the point (30, 40) is stored as (20, 45).
KwIOStatus WritePoints(const KwGraphic::Points& points, KwFileHandle* handle, KwPoint offset) {
    KwIOStatus status = KwIOWriteUInt16(uint16_t(points.size()), handle);
    for (KwPoint p : points) {
        bool separator = p.x == kKwPointSeparator;
        if (status == kKwIOStatusNormal)
            status = KwIOWriteInt16(separator ? p.x : int16_t(p.x + offset.x), handle);
        if (status == kKwIOStatusNormal)
            status = KwIOWriteInt16(separator ? p.y : int16_t(p.y + offset.y), handle);
    }
    return status;
}

// The old points are dropped even when the count can't be read. On a failure further on, the
// points read so far stay in the list, but never one with only its x read.
KwIOStatus ReadPoints(KwGraphic::Points& r_points, KwFileHandle* handle) {
    uint16_t count;
    KwIOStatus status = KwIOReadUInt16(count, handle);
    r_points.clear();
    for (uint32_t i = 0; status == kKwIOStatusNormal && i < count; i++) {
        KwPoint p;
        if ((status = KwIOReadInt16(p.x, handle)) == kKwIOStatusNormal &&
            (status = KwIOReadInt16(p.y, handle)) == kKwIOStatusNormal)
            r_points.push_back(p);
    }
    return status;
}

// Reads into a local list, so r_dashes keeps its old content unless the whole block was read.
KwIOStatus ReadDashes(std::vector<uint8_t>& r_dashes, KwFileHandle* handle) {
    uint16_t count;
    KwIOStatus status = KwIOReadUInt16(count, handle);
    if (status != kKwIOStatusNormal)
        return status;
    std::vector<uint8_t> dashes(count);
    if (count != 0 && (status = KwIOReadBytes(dashes.data(), count, handle)) != kKwIOStatusNormal)
        return status;
    // A list of zeros draws as no dashes at all.
    bool any = false;
    for (uint8_t dash : dashes)
        any = any || dash != 0;
    // The lengths 4, 2 are kept as they are, while 0, 0 leaves an empty list. load then derives
    // the dash flag from the result.
    r_dashes = any ? std::move(dashes) : std::vector<uint8_t>();
    return kKwIOStatusNormal;
}
} // namespace

KwIOStatus KwGraphic::save(KwFileHandle* handle, uint32_t part, bool force_extension,
                           uint32_t version) {
    // Both flags are brought in line with the data before the base record carries them out,
    // because load decides by them whether a label and a dash block follow.
    setFlag(label_ != nullptr, kKwGraphicFlagLabel);
    setFlag(!dashes_.empty(), kKwGraphicFlagDashes);
    // The base record has to announce an extension whenever saveExtended would have a part to
    // write; a value left out of this test would be lost on saving.
    bool extension = force_extension || fill_gradient_ != nullptr || stroke_gradient_ != nullptr ||
                     miter_limit_ != kDefaultMiterLimit || !hasDefaultMargins();
    KwIOStatus status = KwIOWriteUInt8(kKwGraphicRecordTag, handle);
    if (status != kKwIOStatusNormal)
        return status;
    // Older readers know no antialiasing: the bit is left out of their files only.
    bool antialiased = getFlag(kKwGraphicFlagAntialiased);
    if (version < kAntialiasedVersion)
        setFlag(false, kKwGraphicFlagAntialiased);
    status = KwCardControl::save(handle, part, extension, version);
    // Put back before status is looked at, so that a failed write doesn't leave the graphic
    // without antialiasing in memory.
    setFlag(antialiased, kKwGraphicFlagAntialiased);

    KwGraphicStyle style = getStyle();
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt16(angle_, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt16(line_size_, handle);
    if (status == kKwIOStatusNormal && style == kKwGraphicStyleRoundRect)
        status = KwIOWriteUInt16(round_radius_, handle);
    if (status == kKwIOStatusNormal && style == kKwGraphicStylePolygon) {
        status = KwIOWriteUInt16(marker_line_size_, handle);
        // Marker points are relative to the vertex they are drawn at, so unlike the graphic's own
        // points they take no save offset.
        if (status == kKwIOStatusNormal)
            status = WritePoints(marker_points_, handle, {0, 0});
    }
    if (status == kKwIOStatusNormal && hasPointList()) {
        status = KwIOWriteUInt16(arrow_size_, handle);
        if (status == kKwIOStatusNormal)
            status = WritePoints(points_, handle, Kwsaveoffset);
    }
    if (status == kKwIOStatusNormal && style == kKwGraphicStyleOval) {
        status = KwIOWriteUInt16(start_angle_, handle);
        if (status == kKwIOStatusNormal)
            status = KwIOWriteUInt16(arc_angle_, handle);
    }
    if (status == kKwIOStatusNormal && style == kKwGraphicStyleRegular)
        status = KwIOWriteUInt16(poly_sides_, handle);
    // Files before 1400 hold a dash block after the points whether or not there are dashes.
    bool dash_block = !dashes_.empty() || (hasPointList() && version < kDashBlockFlagVersion);
    // For styles with a point list this lands straight after the points, as the oval and regular
    // steps write nothing for them. That is where load expects the block of a file before 1400.
    if (status == kKwIOStatusNormal && dash_block) {
        status = KwIOWriteUInt16(uint16_t(dashes_.size()), handle);
        if (status == kKwIOStatusNormal)
            status = KwIOWriteBytes(dashes_.data(), uint32_t(dashes_.size()), handle);
    }
    if (status == kKwIOStatusNormal && label_ != nullptr)
        status = version >= kUnicodeLabelVersion
                     ? KwIOWriteString(label_, handle, true, 2)
                     : KwIOWriteLegacyString(
                           label_, handle, (getFontAttributeBits() & kKwFontAttributeUnicode) != 0, 2);
    if (status == kKwIOStatusNormal)
        status = saveCustomPropertySets(handle, version);
    return status;
}

KwIOStatus KwGraphic::load(KwFileHandle* handle, uint32_t version) {
    KwIOStatus status = KwCardControl::load(handle, version);
    // The base load has just set the whole flag word from the file; the bit means nothing in a
    // file this old.
    if (status == kKwIOStatusNormal && version < kAntialiasedVersion)
        setFlag(false, kKwGraphicFlagAntialiased);
    if (status == kKwIOStatusNormal)
        status = KwIOReadUInt16(angle_, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOReadUInt16(line_size_, handle);
    // The style is known only once the base record has been loaded, and it decides which of the
    // following fields are in the file.
    KwGraphicStyle style = getStyle();
    if (status == kKwIOStatusNormal && style == kKwGraphicStyleRoundRect)
        status = KwIOReadUInt16(round_radius_, handle);
    if (status == kKwIOStatusNormal && style == kKwGraphicStylePolygon) {
        status = KwIOReadUInt16(marker_line_size_, handle);
        if (status == kKwIOStatusNormal)
            status = ReadPoints(marker_points_, handle);
    }
    // Set once the unconditional block of an old file has been read, so that the dash flag doesn't
    // make load read a second block that isn't there.
    bool dashes_read = false;
    if (status == kKwIOStatusNormal && hasPointList()) {
        status = KwIOReadUInt16(arrow_size_, handle);
        if (status == kKwIOStatusNormal)
            status = ReadPoints(points_, handle);
        if (status == kKwIOStatusNormal && version < kDashBlockFlagVersion) {
            status = ReadDashes(dashes_, handle);
            dashes_read = true;
        }
        // The stored word is read above in any case to keep the file position right, then
        // overruled here. A 1399 file has the dash block and gets size 3, a 1400 file gets size 3
        // only, and a 1401 file keeps its own size.
        if (version <= kDashBlockFlagVersion)
            arrow_size_ = kDefaultArrowSize;
    }
    if (status == kKwIOStatusNormal && style == kKwGraphicStyleOval) {
        status = KwIOReadUInt16(start_angle_, handle);
        if (status == kKwIOStatusNormal)
            status = KwIOReadUInt16(arc_angle_, handle);
    }
    if (status == kKwIOStatusNormal && style == kKwGraphicStyleRegular)
        status = KwIOReadUInt16(poly_sides_, handle);
    if (status == kKwIOStatusNormal && !dashes_read && getFlag(kKwGraphicFlagDashes))
        status = ReadDashes(dashes_, handle);
    if (status != kKwIOStatusNormal)
        return status;
    // ReadDashes may have turned a list of zeros into none, so the flag from the file can be out
    // of date.
    setFlag(!dashes_.empty(), kKwGraphicFlagDashes);
    if (getFlag(kKwGraphicFlagLabel)) {
        KwStringRef label = nullptr;
        bool unicode = (getFontAttributeBits() &
                        (kKwFontAttributeUnicode | kKwFontAttributeUnicodeFromTable)) != 0;
        status = version >= kUnicodeLabelVersion
                     ? KwIOReadString(label, handle, true, 2)
                     : KwIOReadLegacyString(label, handle, unicode, 2);
        if (status != kKwIOStatusNormal)
            return status;
        // assignLabel takes a reference of its own, so the one from the read is given up here. An
        // empty label ends up as null, and the flag is then cleared to match.
        assignLabel(label);
        KwValueRelease(label);
        setFlag(label_ != nullptr, kKwGraphicFlagLabel);
    }
    return loadCustomPropertySets(handle, version);
}

// The header with tag and length comes before the parts, so a first pass adds up the sizes and a
// second one writes. A changed miter limit with changed margins gives tag 0x9 and length 4 + 8 =
// 12. When nothing differs from the defaults, a header with zero tag and length is still written.
KwIOStatus KwGraphic::saveExtended(KwObjectOutputStream& stream, uint32_t part, uint32_t version) {
    uint32_t tag = 0, length = 0;
    if (miter_limit_ != kDefaultMiterLimit) {
        tag |= kExtendedMiterLimit;
        length += 4;
    }
    if (fill_gradient_ != nullptr) {
        tag |= kExtendedFillGradient;
        length += KwGradientFillRecordSize(*fill_gradient_);
    }
    if (stroke_gradient_ != nullptr) {
        tag |= kExtendedStrokeGradient;
        length += KwGradientFillRecordSize(*stroke_gradient_);
    }
    if (!hasDefaultMargins()) {
        tag |= kExtendedMargins;
        length += 8;
    }
    KwIOStatus status = stream.writeTag(tag, length);
    if (status == kKwIOStatusNormal && (tag & kExtendedMiterLimit) != 0)
        status = stream.writeFloat32(miter_limit_);
    if (status == kKwIOStatusNormal && fill_gradient_ != nullptr)
        status = KwGradientFillSave(*fill_gradient_, stream);
    if (status == kKwIOStatusNormal && stroke_gradient_ != nullptr)
        status = KwGradientFillSave(*stroke_gradient_, stream);
    if ((tag & kExtendedMargins) != 0)
        for (int16_t margin : {getLeftMargin(), getTopMargin(), getRightMargin(), getBottomMargin()})
            if (status == kKwIOStatusNormal)
                status = stream.writeUInt16(uint16_t(margin));
    return status != kKwIOStatusNormal ? status : KwCardControl::saveExtended(stream, part, version);
}

KwIOStatus KwGraphic::loadExtended(KwObjectInputStream& stream, uint32_t version,
                                   uint32_t remaining) {
    if (remaining == 0)
        return KwCardControl::loadExtended(stream, version, remaining);
    uint32_t tag, length, header_size;
    KwIOStatus status = stream.readTag(tag, length, header_size);
    if (status != kKwIOStatusNormal)
        return status;
    stream.mark();
    // Kept in 64 bits so that adding the header size to a length near the 32-bit limit can't wrap
    // round to a small number.
    uint64_t consumed = 0;
    if ((tag & kExtendedMiterLimit) != 0) {
        float limit;
        if ((status = stream.readFloat32(limit)) != kKwIOStatusNormal)
            return status;
        // A limit below 1 (or not a number) has no meaning for a join.
        miter_limit_ = limit >= 1 ? limit : 1;
        consumed += 4;
    }
    for (auto [bit, slot] : {std::pair{kExtendedFillGradient, &fill_gradient_},
                             std::pair{kExtendedStrokeGradient, &stroke_gradient_}}) {
        if ((tag & bit) == 0)
            continue;
        // The new gradient is loaded completely before the old one is freed, so a failed read
        // leaves the slot as it was.
        KwGradientFill* gradient = KwGradientFillCreate(getRect());
        if (gradient == nullptr)
            return kKwIOStatusError;
        if ((status = KwGradientFillLoad(*gradient, stream)) != kKwIOStatusNormal) {
            KwGradientFillFree(gradient);
            return status;
        }
        consumed += KwGradientFillRecordSize(*gradient);
        KwGradientFillFree(*slot);
        *slot = gradient;
    }
    if ((tag & kExtendedMargins) != 0) {
        // All four are read before the first is set, so a short file can't leave a mix of old and
        // new margins.
        int16_t margins[4];
        for (int16_t& margin : margins)
            if ((status = stream.readInt16(margin)) != kKwIOStatusNormal)
                return status;
        setLeftMargin(margins[0]);
        setTopMargin(margins[1]);
        setRightMargin(margins[2]);
        setBottomMargin(margins[3]);
        consumed += 8;
    }
    // A block may be longer than the parts known here: if length is 20 and 12 bytes were
    // understood, the skip passes over the other 8. The stated length then replaces the sum of the
    // parts.
    if (length != 0) {
        if ((status = stream.skipRecord(length)) != kKwIOStatusNormal)
            return status;
        consumed = length;
    }
    // The base class gets what is left after this block: 40 bytes remaining, a length of 12 and a
    // header of, say, 8 leave it 20. A block that claims more than remaining leaves 0 instead of a
    // huge unsigned difference.
    uint64_t used = consumed + header_size;
    return KwCardControl::loadExtended(stream, version,
                                       used < remaining ? remaining - uint32_t(used) : 0);
}
