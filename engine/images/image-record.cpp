// The image's stack-file record: the control record (whose colour table carries the palette of a
// run-length picture), the file name or the stored picture, the hot spot and angle, and the
// image's extension data with its own colours and centre rectangle.
#include "images/image.h"

#include "base/memory-ops.h"
#include "images/image-loader.h"
#include "objects/object-record.h"
#include "system/io-growing-read.h"
#include "system/io-primitives.h"
#include "system/object-stream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {
constexpr uint32_t kLegacyBlendVersion = 2700; // before it a blend is a legacy ink
constexpr uint32_t kUnicodeVersion = 7000;
constexpr uint32_t kVersion1400 = 1400;
constexpr uint8_t kBlendInk = 29;
// Marks a legacy ink that carries a blend: the low seven bits hold 100 minus the blend level.
constexpr uint8_t kLegacyBlendInkBit = 0x80;
// Written for a blend of exactly one half, in place of an ink with the bit above.
constexpr uint8_t kLegacyHalfBlendInk = 18;
// Record layout: more colours than this are one block of packed indices, fewer one plane each.
constexpr uint32_t kMostPlanes = 8;

enum : uint8_t {
    kExtendedColors = 4,
    kExtendedCenterRect = 8,
};

// The flag-word bits that say a stored picture's bytes follow.
constexpr uint32_t kStoredPictureBits = kKwImageFlagTrueColor | kKwImageFlagCompressionMask;
// What a file reference's flag word leaves out.
constexpr uint32_t kFileClearedBits = kStoredPictureBits | kKwImageFlagVersion1400;

// The length always goes first, and a zero length is the whole block, so bytes may be null then.
// ReadBlock reads the same layout.
KwIOStatus WriteBlock(const uint8_t* bytes, uint32_t length, KwFileHandle* handle) {
    KwIOStatus status = KwIOWriteUInt32(length, handle);
    if (status == kKwIOStatusNormal && length != 0)
        status = KwIOWriteBytes(bytes, length, handle);
    return status;
}

// A block of a count from the file; the count comes from outside, so the block grows only as its
// bytes arrive.
KwIOStatus ReadBlock(KwFileHandle* handle, uint8_t*& r_bytes, uint32_t& r_length) {
    uint32_t length;
    KwIOStatus status = KwIOReadUInt32(length, handle);
    // Both results are cleared before any return, so an empty block reads as null and zero, and
    // the length is filled in only once all the bytes have arrived.
    r_bytes = nullptr;
    r_length = 0;
    if (status != kKwIOStatusNormal || length == 0)
        return status;
    if ((status = KwIOReadGrowingFrom(handle, length, r_bytes)) == kKwIOStatusNormal)
        r_length = length;
    return status;
}

// Only an exact 0, 0, 0 counts. loadPicture asks this while the colour table still holds the
// picture's palette.
bool HasBlack(const KwObject& object) {
    for (uint16_t i = 0; i < object.getColorCount(); i++) {
        const KwColor& c = object.getColorAt(i);
        if (c.red == 0 && c.green == 0 && c.blue == 0)
            return true;
    }
    return false;
}
} // namespace

bool KwImage::readsColorTableAsPalette() const {
    return true;
}

// The aside table is reset by plain assignment and not by freeSlots, because its arrays have just
// been handed to putSlots.
void KwImage::restoreSlotsAside() {
    putSlots(slots_aside_);
    slots_aside_ = SlotTable();
}

// The base class writes the flags, colours and ink straight from the object, so they are changed
// to describe the record, written, and then put back. What follows the control record is written
// in the order loadRecord reads it: name or picture, hot spot, angle, custom properties.
KwIOStatus KwImage::save(KwFileHandle* handle, uint32_t part, bool force_extension,
                         uint32_t version) {
    // Comes before rep_ is looked at, since the kind, compression and bytes used below must all
    // describe the same representation.
    flushEditableRep();
    KwIOStatus status = KwIOWriteUInt8(kKwImageRecordTag, handle);
    if (status != kKwIOStatusNormal)
        return status;
    bool file = getFlag(kKwImageFlagFile);
    KwImageRepType kind = rep_ != nullptr ? rep_->getType() : KwImageRepType(0);
    // The flag word says what the picture part holds: its compression bits follow the picture,
    // and encoded bytes of no known format (which a reader could not tell from a run-length
    // record) are not written.
    uint32_t flags = getFlags();
    uint32_t compression = 0;
    if (kind == kKwImageRepEncoded || kind == kKwImageRepVector) {
        // The representation's own answer wins; the compression bits already in the flag word
        // serve only when it reports none.
        compression = rep_->getCompression() & kKwImageFlagCompressionMask;
        if (compression == 0)
            compression = flags & kKwImageFlagCompressionMask;
    }
    // A run-length record is stored whatever its compression, while encoded and vector data need a
    // known one. An image that refers to a file never stores its picture.
    bool stored = !file && (kind == kKwImageRepCompressed || compression != 0);
    const KwCompressedBitmap* record = stored ? KwImageRepGetCompressedBitmap(rep_) : nullptr;
    if (stored) {
        // The old bits are cleared before the new ones are set, or a previous picture's
        // compression would mix with this one's.
        setFlag(false, kStoredPictureBits);
        setFlag(true, compression);
        setFlag(record != nullptr && record->color_count == 0, kKwImageFlagTrueColor);
        // loadPicture takes the picture's size from the image's rectangle unless this flag is set,
        // so a record of another size has to carry its own.
        if (record != nullptr &&
            (record->width != getRect().width || record->height != getRect().height))
            setFlag(true, kKwImageFlagStoredSize);
    } else if (!file) {
        setFlag(false, kStoredPictureBits);
    }
    // Taken after the picture bits are settled: an image that is not a file keeps these flags
    // after the save, while a file image gets its original ones back.
    uint32_t kept_flags = getFlags();

    // The colour table carries the palette of a run-length picture; the own colours travel in
    // the extension data meanwhile.
    bool own_slots = getColorCount() != 0 || getPatternCount() != 0;
    // A run-length record needs the table emptied even when the image has no colours of its own,
    // because its palette goes there.
    bool aside = record != nullptr || own_slots;
    if (aside) {
        slots_aside_ = takeSlots();
        if (record != nullptr && record->color_count != 0) {
            std::vector<KwColor> palette(record->color_count);
            for (uint32_t i = 0; i < record->color_count; i++)
                palette[i] = {record->palette[i].red, record->palette[i].green,
                              record->palette[i].blue};
            SlotTable table;
            // At most the first seven colours are marked as slots: 3 colours give binary 111, and
            // 16 colours give 0x7F.
            uint16_t mask = uint16_t((1u << std::min<uint32_t>(record->color_count, 7)) - 1);
            if (!makeColorTable(palette.data(), uint16_t(record->color_count), mask, table)) {
                restoreSlotsAside();
                // setFlag can only set or clear the bits it is given, so clearing all of them and
                // then setting the saved ones restores the word exactly. The slots are put back
                // too, so a failure here leaves the image as it was.
                setFlag(false, 0xFFFFFFFF);
                setFlag(true, flags);
                return kKwIOStatusError;
            }
            putSlots(table);
        }
    }
    uint8_t ink = getInk();
    if (version < kLegacyBlendVersion && ink == kBlendInk) {
        // The legacy ink is 228 minus the level, which is 128 plus the blend value. A blend value
        // of 70 gives level 30 and ink 198, and loadRecord takes 198 & 0x7F = 70 and gets level 30
        // again.
        uint8_t level = uint8_t(100 - getBlendValue());
        assignInk(level == 50 ? kLegacyHalfBlendInk : uint8_t(228 - level));
    }
    if (file)
        setFlag(false, kFileClearedBits);
    // The extension is written only when there is something to put in it or the caller insists.
    // The own colours are counted in slots_aside_, as the object's table may hold the palette by
    // now.
    bool extension = force_extension || hasCenterRect() || resize_quality_ != 0 ||
                     slots_aside_.color_count != 0 || slots_aside_.pattern_count != 0;
    // saveExtended reads the own colours from slots_aside_, so they must stay there until this
    // call is done.
    status = KwCardControl::save(handle, part, extension, version);
    // Ink, flags and slots are put back before the status is looked at, so a failed write does not
    // leave the image in its altered state.
    assignInk(ink);
    setFlag(false, 0xFFFFFFFF);
    setFlag(true, file ? flags : kept_flags);
    if (aside)
        restoreSlotsAside();
    if (status != kKwIOStatusNormal)
        return status;

    if (file) {
        // The version alone picks the string format. Below 7000 the font attribute also decides
        // how the legacy string is written, and loadRecord has to make a matching choice.
        status =
            version >= kUnicodeVersion
                ? KwIOWriteString(file_name_, handle, true, 2)
                : KwIOWriteLegacyString(file_name_, handle,
                                        (getFontAttributeBits() & kKwFontAttributeUnicode) != 0, 2);
    } else if (stored) {
        const void* bytes = nullptr;
        uint32_t length = 0;
        // As the reader decides: only a record read plane by plane has planes (an empty
        // one-block picture has no data either, and still writes its empty block).
        bool one_block = record == nullptr || record->planes == nullptr;
        if (one_block) {
            KwImageRepGetStoredBytes(rep_, bytes, length);
            // The repeat count stands only before a one-block picture, since loadPicture does not
            // look for it ahead of planes.
            if (getFlag(kKwImageFlagRepeatCount))
                status = KwIOWriteInt16(repeat_count_, handle);
            if (status == kKwIOStatusNormal)
                status = WriteBlock(static_cast<const uint8_t*>(bytes), length, handle);
        } else {
            // The number of planes is not written: the reader takes it from the colour count of
            // the control record.
            for (uint32_t i = 0; status == kKwIOStatusNormal && i < record->color_count; i++)
                status = WriteBlock(record->planes[i], record->plane_sizes[i], handle);
        }
        // The mask block is always present. For encoded or vector data it is a bare zero length,
        // which the reader takes as no mask.
        if (status == kKwIOStatusNormal)
            status = record != nullptr ? WriteBlock(record->mask, record->mask_size, handle)
                                       : KwIOWriteUInt32(0, handle);
        if (status == kKwIOStatusNormal && getFlag(kKwImageFlagStoredSize)) {
            uint32_t width = 0, height = 0;
            // The size comes from the representation, so this also works for encoded data, which
            // has no record to ask.
            rep_->getGeometry(width, height);
            status = KwIOWriteUInt16(uint16_t(width), handle);
            if (status == kKwIOStatusNormal)
                status = KwIOWriteUInt16(uint16_t(height), handle);
        }
    }
    if (status == kKwIOStatusNormal)
        status = KwIOWriteInt16(x_hot_, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteInt16(y_hot_, handle);
    // The angle takes room in the file only when its flag is set, and loadRecord tests the same
    // flag.
    if (status == kKwIOStatusNormal && getFlag(kKwImageFlagAngle))
        status = KwIOWriteUInt16(angle_, handle);
    if (status == kKwIOStatusNormal)
        status = saveCustomPropertySets(handle, version);
    return status;
}

// Works in two passes, because the tag in front of the data carries the length: the first adds up
// the sizes, the second writes. Any field added to one pass must be added to the other, or a
// reader would lose its place.
KwIOStatus KwImage::saveExtended(KwObjectOutputStream& stream, uint32_t part, uint32_t version) {
    bool unicode = version >= kUnicodeVersion;
    const SlotTable& own = slots_aside_;
    uint8_t tag = 0;
    uint64_t length = 0;
    if (own.color_count != 0 || own.pattern_count != 0) {
        tag |= kExtendedColors;
        // Counts the colour count, the mask, 6 bytes a colour, the pattern count and 4 bytes a
        // pattern. Two colours and one pattern make 2 + 2 + 12 + 2 + 4 = 22 bytes, before the
        // names. The sum is 64 bits wide so that long names cannot wrap it.
        length += 2 + 2 + 6 * uint64_t(own.color_count) + 2 + 4 * uint64_t(own.pattern_count);
        for (uint16_t i = 0; i < own.color_count; i++)
            length += stream.measureString(own.names[i] != nullptr ? own.names[i] : kKwEmptyString,
                                           unicode);
    }
    if (hasCenterRect()) {
        tag |= kExtendedCenterRect;
        length += 8;
    }
    // Checked before the first write, so a record too long for its tag adds nothing to the stream.
    if (length >= kKwObjectRecordLongLength)
        return kKwIOStatusError;
    // This byte stands ahead of the tagged part and is not in its length; loadExtended takes it
    // off separately.
    KwIOStatus status = stream.writeUInt8(resize_quality_);
    if (status == kKwIOStatusNormal)
        status = stream.writeTag(tag, uint32_t(length));
    if ((tag & kExtendedColors) != 0) {
        if (status == kKwIOStatusNormal)
            status = stream.writeUInt16(own.color_count);
        if (status == kKwIOStatusNormal)
            status = stream.writeUInt16(own.mask);
        for (uint16_t i = 0; status == kKwIOStatusNormal && i < own.color_count; i++)
            status = stream.writeColor(own.colors[i]);
        for (uint16_t i = 0; status == kKwIOStatusNormal && i < own.color_count; i++)
            status = stream.writeString(own.names[i] != nullptr ? own.names[i] : kKwEmptyString,
                                        unicode);
        if (status == kKwIOStatusNormal)
            status = stream.writeUInt16(own.pattern_count);
        // Only the pattern ids are written, so nothing else of a pattern slot is kept in the
        // extension.
        for (uint16_t i = 0; status == kKwIOStatusNormal && i < own.pattern_count; i++)
            status = stream.writeUInt32(own.patterns[i].id);
    }
    if ((tag & kExtendedCenterRect) != 0) {
        // The signed position goes out as its 16-bit pattern: -1 is written as 65535, and
        // loadExtended casts it back to -1.
        for (uint16_t word : {uint16_t(center_rect_.x), uint16_t(center_rect_.y),
                              center_rect_.width, center_rect_.height})
            if (status == kKwIOStatusNormal)
                status = stream.writeUInt16(word);
    }
    return status != kKwIOStatusNormal ? status
                                       : KwCardControl::saveExtended(stream, part, version);
}

KwIOStatus KwImage::loadExtended(KwObjectInputStream& stream, uint32_t version,
                                 uint32_t remaining) {
    // An extension may end here or right after the quality byte. Each time the base class is still
    // called with nothing remaining, and the fields not read keep the values they had.
    if (remaining == 0)
        return KwCardControl::loadExtended(stream, version, remaining);
    KwIOStatus status = stream.readUInt8(resize_quality_);
    if (status != kKwIOStatusNormal)
        return status;
    remaining--;
    if (remaining == 0)
        return KwCardControl::loadExtended(stream, version, remaining);
    uint32_t tag, length, header_size;
    if ((status = stream.readTag(tag, length, header_size)) != kKwIOStatusNormal)
        return status;
    // Sets the start from which skipRecord below passes the whole tagged part, so data under flags
    // not handled here is stepped over.
    stream.mark();
    bool unicode = version >= kUnicodeVersion;
    if ((tag & kExtendedColors) != 0) {
        uint16_t count, mask, patterns;
        if ((status = stream.readUInt16(count)) != kKwIOStatusNormal ||
            (status = stream.readUInt16(mask)) != kKwIOStatusNormal)
            return status;
        // The own colours are slots: the counts must agree with the mask.
        if (count != std::popcount(uint8_t(mask)))
            return kKwIOStatusError;
        std::vector<KwColor> colors(count);
        for (KwColor& c : colors)
            if ((status = stream.readColor(c)) != kKwIOStatusNormal)
                return status;
        SlotTable table;
        if (!makeColorTable(colors.data(), count, mask, table))
            return kKwIOStatusError;
        // The colours are parked in slots_aside_ because the object's own table may still hold the
        // palette that loadPicture needs. Any earlier table is freed first.
        freeSlots(slots_aside_);
        slots_aside_ = table;
        for (uint16_t i = 0; i < count; i++) {
            KwStringRef name = nullptr;
            if ((status = stream.readString(name, unicode)) != kKwIOStatusNormal)
                return status;
            // An empty name is released and its slot left alone. Any other name passes its
            // reference to the table, so it is not released here.
            if (KwStringIsEmpty(name))
                KwValueRelease(name);
            else
                slots_aside_.names[i] = name;
        }
        if ((status = stream.readUInt16(patterns)) != kKwIOStatusNormal)
            return status;
        // The count is checked against the mask before any memory is asked for, so a wrong count
        // in the file cannot size the array.
        if (patterns != std::popcount(uint16_t(mask >> 8)) ||
            !KwMemoryResizeArray(slots_aside_.patterns, 0, patterns))
            return kKwIOStatusError;
        // Cleared before the count is set and the ids are read, so that a read failing halfway
        // leaves no stray values in slots that freeSlots may later visit.
        std::memset(static_cast<void*>(slots_aside_.patterns), 0,
                    patterns * sizeof(KwObjectPattern));
        slots_aside_.pattern_count = patterns;
        for (uint16_t i = 0; i < patterns; i++)
            if ((status = stream.readUInt32(slots_aside_.patterns[i].id)) != kKwIOStatusNormal)
                return status;
    }
    if ((tag & kExtendedCenterRect) != 0) {
        uint16_t words[4];
        for (uint16_t& word : words)
            if ((status = stream.readUInt16(word)) != kKwIOStatusNormal)
                return status;
        center_rect_ = {int16_t(words[0]), int16_t(words[1]), words[2], words[3]};
    }
    // Moves to the end of the tagged part whatever was read of it, so the base class starts at its
    // own data.
    if ((status = stream.skipRecord(length)) != kKwIOStatusNormal)
        return status;
    // Added in 64 bits and compared before subtracting: with 40 bytes remaining, a length of 30
    // and a header of 4 leave 6, while a length beyond the remainder leaves 0 instead of wrapping.
    uint64_t used = uint64_t(length) + header_size;
    return KwCardControl::loadExtended(stream, version,
                                       used < remaining ? remaining - uint32_t(used) : 0);
}

KwIOStatus KwImage::load(KwFileHandle* handle, uint32_t version) {
    // A record without an extension sets neither the quality nor the own colours, so both are
    // reset first or the values of an earlier load would stay.
    resize_quality_ = 0;
    freeSlots(slots_aside_);
    KwIOStatus status = loadRecord(handle, version);
    // The colour table held the palette: the image's own colours are those of the extension data.
    putSlots(slots_aside_);
    // The arrays went to putSlots just above, so the member only forgets them. This is done after
    // a failed read too.
    slots_aside_ = SlotTable();
    return status;
}

// The tag byte that save writes first is not read here, so the stream must already be past it. The
// base class comes first because its flags, colours and rectangle decide what follows.
KwIOStatus KwImage::loadRecord(KwFileHandle* handle, uint32_t version) {
    KwIOStatus status = KwCardControl::load(handle, version);
    if (status != kKwIOStatusNormal)
        return status;
    // Undoes the legacy ink that save writes: ink 198 has the bit set and holds 70, which gives
    // level 30.
    if (version < kLegacyBlendVersion && (getInk() & kLegacyBlendInkBit) != 0) {
        uint8_t level = uint8_t(100 - (getInk() & 0x7F));
        assignInk(kBlendInk);
        setBlendLevel(level);
    }
    if (getFlag(kKwImageFlagFile)) {
        KwStringRef name = nullptr;
        bool unicode = (getFontAttributeBits() &
                        (kKwFontAttributeUnicode | kKwFontAttributeUnicodeFromTable)) != 0;
        status = version >= kUnicodeVersion ? KwIOReadString(name, handle, true, 2)
                                            : KwIOReadLegacyString(name, handle, unicode, 2);
        if (status != kKwIOStatusNormal)
            return status;
        // The image takes the name through setFileName, and the reference obtained by reading is
        // then given up.
        setFileName(name);
        KwValueRelease(name);
    } else if (getColorCount() != 0 || getFlag(kStoredPictureBits)) {
        // This function owns the record throughout and destroys it on success and failure alike,
        // so setCompressedBitmap must not hold on to the pointer.
        KwCompressedBitmap* record = nullptr;
        if (!KwCompressedBitmapCreate(getFlags() & kKwImageFlagCompressionMask, record))
            return kKwIOStatusError;
        status = loadPicture(handle, version, record);
        if (status == kKwIOStatusNormal)
            setCompressedBitmap(record);
        KwCompressedBitmapDestroy(record);
        if (status != kKwIOStatusNormal)
            return status;
    }
    if ((status = KwIOReadInt16(x_hot_, handle)) != kKwIOStatusNormal ||
        (status = KwIOReadInt16(y_hot_, handle)) != kKwIOStatusNormal)
        return status;
    // Without the flag there is no angle in the file, and reading one would take bytes from the
    // custom properties.
    if (getFlag(kKwImageFlagAngle) &&
        (status = KwIOReadUInt16(angle_, handle)) != kKwIOStatusNormal)
        return status;
    return loadCustomPropertySets(handle, version);
}

KwIOStatus KwImage::loadPicture(KwFileHandle* handle, uint32_t version,
                                KwCompressedBitmap* record) {
    uint32_t colors = getColorCount();
    KwIOStatus status = kKwIOStatusNormal;
    // With no stored-picture bits, 8 colours are read as 8 planes and 16 colours as one block. Any
    // stored bit means one block whatever the colour count.
    bool one_block = colors > kMostPlanes || getFlag(kStoredPictureBits);
    if (one_block) {
        // The value for a picture with no repeat count, set first so that an earlier load's count
        // does not remain.
        repeat_count_ = -1;
        if (getFlag(kKwImageFlagRepeatCount) &&
            (status = KwIOReadInt16(repeat_count_, handle)) != kKwIOStatusNormal)
            return status;
        if ((status = ReadBlock(handle, record->data, record->data_size)) != kKwIOStatusNormal)
            return status;
        // The test needs the palette still in the colour table; by the end of load the image's own
        // colours have taken its place.
        if (version == kVersion1400 && (colors == 16 || colors == 256) && !HasBlack(*this))
            setFlag(true, kKwImageFlagVersion1400);
    } else {
        record->color_count = colors;
        if (!KwMemoryNewArray(colors, record->planes) ||
            !KwMemoryNewArray(colors, record->plane_sizes))
            return kKwIOStatusError;
        // Each plane has its own length in front, so planes may differ in size or be empty.
        for (uint32_t i = 0; i < colors; i++)
            if ((status = ReadBlock(handle, record->planes[i], record->plane_sizes[i])) !=
                kKwIOStatusNormal)
                return status;
    }
    // Only an uncompressed-format record with indexed colours gets a palette. For true colour or
    // encoded data color_count stays 0, and the depth below depends on that.
    if (record->compression == 0 && colors != 0 && !getFlag(kKwImageFlagTrueColor)) {
        if (!KwMemoryNewArray(colors + 1, record->palette))
            return kKwIOStatusError;
        for (uint32_t i = 0; i < colors; i++) {
            const KwColor& c = getColorAt(uint16_t(i));
            // Copied now, because load replaces the colour table as soon as the record is read.
            record->palette[i] = {c.red, c.green, c.blue};
        }
        record->color_count = colors;
    }
    if ((status = ReadBlock(handle, record->mask, record->mask_size)) != kKwIOStatusNormal)
        return status;
    if (getFlag(kKwImageFlagStoredSize)) {
        uint16_t width, height;
        if ((status = KwIOReadUInt16(width, handle)) != kKwIOStatusNormal ||
            (status = KwIOReadUInt16(height, handle)) != kKwIOStatusNormal)
            return status;
        record->width = width;
        record->height = height;
    } else {
        // With no size in the file the picture is as large as the image's rectangle, the case in
        // which save does not set the flag.
        record->width = getRect().width;
        record->height = getRect().height;
    }
    // No colours means 32-bit pixels; otherwise pixels are 8-bit indices, even for a picture of
    // two colours read as planes.
    record->depth = record->color_count == 0 ? 32 : 8;
    return kKwIOStatusNormal;
}
