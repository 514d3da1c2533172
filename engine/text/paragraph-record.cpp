// The stored records of paragraphs and blocks: the text, the attribute block and each block's
// flags, font, colours, strings and range, at every stack-file version. Every length and count
// read is held to what its record declares, and block ranges to the text they cover.
#include "text/paragraph.h"

#include "base/mac-roman.h"
#include "base/script-run-globals.h"
#include "objects/font-table.h"
#include "system/io-primitives.h"
#include "system/io-string-bytes.h"
#include "text/field.h"
#include "text/ring-walk.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
// Saving and loading test the same constants, so moving a threshold changes the layout expected
// from files already written as well as the layout of new ones.
constexpr uint32_t kNamedFontVersion = 1301;      // before: the font by name, size and style
constexpr uint32_t kColorNameVersion = 2000;      // before: every background colour has a name
constexpr uint32_t kExtendedRecordVersion = 5500; // tags 26 and 27
constexpr uint32_t kUnicodeVersion = 7000;        // UTF-8 strings, ranges in UTF-16 bytes
constexpr uint32_t kWideRangeVersion = 8100;      // 32-bit block ranges

constexpr uint8_t kBlockTag = 13, kExtendedBlockTag = 27;

// Bits of a block's flags word that only the stored form gives a meaning.
constexpr uint32_t kStoredFontRecord = 0x8; // the font follows; set font bits then mean "inherit"
constexpr uint32_t kStoredTextColorName = 0x40000; // an old colour name follows the text colour
constexpr uint32_t kStoredSegmented = 0x80000;     // before 7000: the paragraph holds a tab
constexpr uint32_t kStoredBackgroundColorName = 0x100000;
constexpr uint32_t kStoredUnicodeRange = 0x20000000; // the range counts bytes of UTF-16
// These describe a block's momentary state, so save() masks them out of the flags word.
constexpr uint32_t kNeverStored =
    uint32_t(kKwBlockFlagFlagged) | kKwBlockFlagLinkPressed | kKwBlockFlagLinkVisited;

// Attribute flags whose values the packed word holds.
constexpr uint32_t kPackedFlags = kKwParagraphAttrTextAlign | kKwParagraphAttrListStyle |
                                  kKwParagraphAttrHGrid | kKwParagraphAttrVGrid |
                                  kKwParagraphAttrDontWrap;
// Attribute flags 16 to 19. The first 16-bit flags word cannot hold them, so they are stored
// shifted down by 16 in a second word near the end of the block.
constexpr uint32_t kHighFlags = 0xF0000;
constexpr unsigned kPackedVGridBit = 10;

// The bytes a string takes in a record of the version: a compact length and UTF-8, or a 16-bit
// count, the native bytes and a zero byte (the count alone for empty text).
uint32_t StoredStringSize(KwStringRef string, uint32_t version) {
    KwIOStringBytes bytes;
    bool unicode = version >= kUnicodeVersion;
    if (!bytes.convert(string, unicode ? kKwStringEncodingUTF8 : kKwStringEncodingNative))
        return 0;
    uint32_t count = bytes.count();
    if (unicode)
        return count + (count <= 0x3FFF ? 2 : 4);
    return count == 0 ? 2 : count + 3;
}

KwIOStatus WriteStoredString(KwStringRef string, KwFileHandle* handle, uint32_t version) {
    return KwIOWriteString(string, handle, version >= kUnicodeVersion, 2);
}
KwIOStatus ReadStoredString(KwStringRef& r_string, KwFileHandle* handle, uint32_t version) {
    return KwIOReadString(r_string, handle, version >= kUnicodeVersion, 2);
}

KwIOStatus WriteBlockColor(const KwBlockColor& color, KwFileHandle* handle) {
    KwIOStatus status = KwIOWriteUInt16(color.red, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt16(color.green, handle);
    return status == kKwIOStatusNormal ? KwIOWriteUInt16(color.blue, handle) : status;
}
KwIOStatus ReadBlockColor(KwBlockColor& r_color, KwFileHandle* handle) {
    KwIOStatus status = KwIOReadUInt16(r_color.red, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOReadUInt16(r_color.green, handle);
    return status == kKwIOStatusNormal ? KwIOReadUInt16(r_color.blue, handle) : status;
}

// An old colour name, read and dropped.
KwIOStatus SkipColorName(KwFileHandle* handle) {
    char* name = nullptr;
    KwIOStatus status = KwIOReadCString(name, handle, 2);
    // Runs whether or not the read succeeded; free() accepts the null that name starts with.
    free(name);
    return status;
}

// Where a record that declares its length ends; the stream may not pass it.
struct RecordEnd {
    int64_t end;
    bool fits(KwFileHandle* handle, uint32_t count) const {
        return KwS_tell(handle) + int64_t(count) <= end;
    }
    // Skips whatever the reader did not consume, so fields added at the end of a record do no
    // harm. With the end at 120 and the stream at 112 it moves 8 bytes on; at 121 the record was
    // overrun and loading fails.
    KwIOStatus moveTo(KwFileHandle* handle) const {
        int64_t at = KwS_tell(handle);
        return at <= end ? KwS_seek_cur(handle, end - at) : kKwIOStatusError;
    }
};

// The name, size and style a block without font attributes draws with: its field's.
void FieldFontOf(const KwParagraph* paragraph, KwNameRef& r_name, uint16_t& r_size,
                 uint16_t& r_style) {
    if (const KwField* field = paragraph != nullptr ? paragraph->getOwner() : nullptr) {
        field->getEffectiveFont(r_name, r_size, r_style);
        return;
    }
    r_name = KwNAME("Helvetica");
    r_size = 14;
    r_style = 0;
}

// Appends count native bytes, translated from the Mac character set when the file is in it.
bool AppendNative(KwStringRef text, const uint8_t* bytes, uint32_t count) {
    if (count == 0)
        return true;
    // The translation works in place and the caller's bytes are const, so it is done on a copy.
    std::vector<uint8_t> chars(bytes, bytes + count);
    if (Kwmacromanfile)
        KwIOTranslateFromMac(chars.data(), count);
    return KwStringAppendNativeChars(text, chars.data(), count);
}

bool IsTextNative(KwStringRef text) {
    return KwStringIsNative(text) || KwStringCanBeNative(text);
}
} // namespace

// --- blocks ---

bool KwBlock::isExtendedRecord(uint32_t version) const {
    // The extended form is chosen only when there is metadata to carry; other blocks keep the
    // plain tag even in new versions.
    return version >= kExtendedRecordVersion && getFlag(kKwBlockFlagMetadata);
}

KwIOStatus KwBlock::save(KwFileHandle* handle, uint32_t version) const {
    bool extended = isExtendedRecord(version);
    KwStringRef text = paragraph_ != nullptr ? paragraph_->getText() : kKwEmptyString;
    // Bits that mean something only in the stored form are cleared first and then set again below
    // from the text and the version, so their in-memory values cannot leak into the file.
    uint32_t flags =
        flags_ & ~(kNeverStored | kKwBlockFlagInMemory | kStoredFontRecord | kStoredTextColorName |
                   kStoredSegmented | kStoredBackgroundColorName);
    // The plain record has no place for metadata. Leaving the bit set would announce a string that
    // is never written.
    if (!extended)
        flags &= ~kKwBlockFlagMetadata;
    // From 7000 on the bit is set for native text too; before that, only for text that has no
    // native form. It tells the loader to take the range as bytes of two-byte units.
    if (version >= kUnicodeVersion || !IsTextNative(text))
        flags |= kStoredUnicodeRange;
    uindex_t tab;
    if (version < kUnicodeVersion &&
        KwStringFirstIndexOfChar(text, kKwCharTab, 0, kKwStringOptionExact, tab))
        flags |= kStoredSegmented;
    // A font record is written even for a block without font attributes when its range is Unicode.
    // The exclusive or turns "has its own" into "inherits": a block that sets only its size is
    // stored with the font and style bits set and the size bit clear, and a block that sets
    // nothing has all three set.
    if ((flags & (kStoredUnicodeRange | kKwBlockFontFlags)) != 0)
        flags = (flags | kStoredFontRecord) ^ kKwBlockFontFlags;

    int64_t index = index_, length = length_;
    // Characters become bytes: index 3 and length 4 are stored as 6 and 8, and loadBlocks() halves
    // them again.
    if ((flags & kStoredUnicodeRange) != 0) {
        index *= 2;
        length *= 2;
    }
    // A range the version's 16-bit fields cannot hold would read back as another range.
    int64_t largest = version >= kWideRangeVersion ? int64_t(UINT32_MAX) : int64_t(UINT16_MAX);
    // Tested before the tag goes out, so a refused block writes nothing. With 16-bit fields a
    // native index of 40000 passes, but the same index in Unicode doubles to 80000 and is refused.
    if (index < 0 || length < 0 || index > largest || length > largest)
        return kKwIOStatusError;

    KwIOStatus status = KwIOWriteUInt8(extended ? kExtendedBlockTag : kBlockTag, handle);
    if (status == kKwIOStatusNormal && extended) {
        // Counts the flags word, the font index, three 16-bit values per colour, the shift and the
        // strings, but not the range, which follows the declared part. A block with a font record
        // and five ASCII characters of metadata gives 4 + 2 + 7 = 13. The font can be counted as 2
        // bytes because extended records only exist in versions that store an index. Any field
        // added to the writes below must be added here as well.
        uint32_t size = 4 + ((flags & kStoredFontRecord) != 0 ? 2 : 0) +
                        (getFlag(kKwBlockFlagTextColor) ? 6 : 0) +
                        (getFlag(kKwBlockFlagBackgroundColor) ? 6 : 0) +
                        (getFlag(kKwBlockFlagTextShift) ? 2 : 0);
        if (getFlag(kKwBlockFlagLinkText))
            size += StoredStringSize(attributes_->link_text, version);
        if (getFlag(kKwBlockFlagImageSource))
            size += StoredStringSize(attributes_->image_source, version);
        size += StoredStringSize(attributes_->metadata, version);
        status = KwIOWriteCompactLength(size, handle);
    }
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt32(flags, handle);
    if (status == kKwIOStatusNormal && (flags & kStoredFontRecord) != 0) {
        KwNameRef name;
        uint16_t size, style;
        // The field's values go in first as defaults; the block's getters run after them so that
        // the block's own settings take precedence.
        FieldFontOf(paragraph_, name, size, style);
        getTextFont(name);
        getTextSize(size);
        getTextStyle(style);
        // Old files name the font; the others index the stack's font table.
        if (version < kNamedFontVersion) {
            status = KwIOWriteName(name, handle, false, 2);
            if (status == kKwIOStatusNormal)
                status = KwIOWriteUInt16(size, handle);
            if (status == kKwIOStatusNormal)
                status = KwIOWriteUInt16(style, handle);
        } else {
            status = KwIOWriteUInt16(KwLogicalFontTableFind(name, style, size, true), handle);
        }
    }
    // From here on the order is fixed: text colour, background colour, shift, link text, image
    // source, metadata. load() reads in the same order, and nothing but the flags word tells which
    // fields are present.
    if (status == kKwIOStatusNormal && getFlag(kKwBlockFlagTextColor))
        status = WriteBlockColor(*attributes_->text_color, handle);
    if (status == kKwIOStatusNormal && getFlag(kKwBlockFlagBackgroundColor)) {
        status = WriteBlockColor(*attributes_->background_color, handle);
        // Readers of old files expect a colour name after it: an empty one.
        if (status == kKwIOStatusNormal && version < kColorNameVersion)
            status = KwIOWriteCString(nullptr, handle, 2);
    }
    if (status == kKwIOStatusNormal && getFlag(kKwBlockFlagTextShift))
        status = KwIOWriteInt16(attributes_->text_shift, handle);
    if (status == kKwIOStatusNormal && getFlag(kKwBlockFlagLinkText))
        status = WriteStoredString(attributes_->link_text, handle, version);
    if (status == kKwIOStatusNormal && getFlag(kKwBlockFlagImageSource))
        status = WriteStoredString(attributes_->image_source, handle, version);
    if (status == kKwIOStatusNormal && extended)
        status = WriteStoredString(attributes_->metadata, handle, version);
    if (status != kKwIOStatusNormal)
        return status;
    if (version >= kWideRangeVersion) {
        status = KwIOWriteUInt32(uint32_t(index), handle);
        return status == kKwIOStatusNormal ? KwIOWriteUInt32(uint32_t(length), handle) : status;
    }
    status = KwIOWriteUInt16(uint16_t(index), handle);
    return status == kKwIOStatusNormal ? KwIOWriteUInt16(uint16_t(length), handle) : status;
}

// Reads one record after its tag, which the caller has consumed. The stored flags are handed back
// rather than kept, because the caller needs the Unicode range bit to interpret the range, which
// is left here in stored units.
KwIOStatus KwBlock::load(KwFileHandle* handle, uint32_t version, bool extended,
                         uint32_t& r_stored_flags) {
    RecordEnd end{0};
    KwIOStatus status = kKwIOStatusNormal;
    if (extended) {
        uint32_t length;
        if ((status = KwIOReadCompactLength(length, handle)) != kKwIOStatusNormal)
            return status;
        // Measured from just after the length itself, so the count starts with the flags word.
        end.end = KwS_tell(handle) + length;
    }
    uint32_t flags;
    if ((status = KwIOReadUInt32(flags, handle)) != kKwIOStatusNormal)
        return status;
    // A plain record has no metadata string, so a stray bit must not make the loop below read one.
    if (!extended)
        flags &= ~kKwBlockFlagMetadata;
    r_stored_flags = flags;

    bool ok = true;
    if ((flags & kStoredFontRecord) != 0) {
        KwNameRef name = nullptr;
        uint16_t size = 0, style = 0;
        // In the file a set font bit means the block inherits that part.
        uint32_t own = ~flags & kKwBlockFontFlags;
        if (version < kNamedFontVersion) {
            status = KwIOReadLegacyName(name, handle, false, 2);
            if (status == kKwIOStatusNormal)
                status = KwIOReadUInt16(size, handle);
            if (status == kKwIOStatusNormal)
                status = KwIOReadUInt16(style, handle);
            own = kKwBlockFontFlags;
            // Old records name a complete font, so all three parts are set whatever the flag bits
            // say.
            if (status == kKwIOStatusNormal)
                ok = setTextFont(name) && setTextSize(size) && setTextStyle(style);
            // The name came from the read, so it is released here, also when a later read failed.
            if (name != nullptr)
                KwValueRelease(name);
        } else {
            uint16_t index;
            if ((status = KwIOReadUInt16(index, handle)) == kKwIOStatusNormal) {
                bool unicode;
                KwLogicalFontTableLookup(index, name, style, size, unicode);
                if ((own & kKwBlockFlagTextFont) != 0)
                    ok = setTextFont(name);
                if ((own & kKwBlockFlagTextSize) != 0)
                    ok = ok && setTextSize(size);
                if ((own & kKwBlockFlagTextStyle) != 0)
                    ok = ok && setTextStyle(style);
            }
        }
        if (status != kKwIOStatusNormal)
            return status;
    } else if ((flags & kKwBlockFontFlags) != 0) {
        return kKwIOStatusError; // font bits without the font they would name
    }
    // Each colour may be followed by an old colour name, which is dropped.
    struct ColorField {
        uint32_t bit;
        bool (KwBlock::*set)(const KwBlockColor*);
        bool named;
    };
    // Once a setter has failed, ok stays false and later setters are skipped, but the fields are
    // still read. The failure is reported after the last field. A background colour before version
    // 2000 is followed by a name even if the name bit is clear, matching what save() writes.
    for (ColorField field :
         {ColorField{kKwBlockFlagTextColor, &KwBlock::setTextColor,
                     (flags & kStoredTextColorName) != 0},
          ColorField{kKwBlockFlagBackgroundColor, &KwBlock::setBackgroundColor,
                     version < kColorNameVersion || (flags & kStoredBackgroundColorName) != 0}}) {
        if ((flags & field.bit) == 0)
            continue;
        KwBlockColor color;
        if ((status = ReadBlockColor(color, handle)) != kKwIOStatusNormal)
            return status;
        ok = ok && (this->*field.set)(&color);
        if (field.named && (status = SkipColorName(handle)) != kKwIOStatusNormal)
            return status;
    }
    if ((flags & kKwBlockFlagTextShift) != 0) {
        int16_t shift;
        if ((status = KwIOReadInt16(shift, handle)) != kKwIOStatusNormal)
            return status;
        ok = ok && setTextShift(shift);
    }
    for (auto [bit, setter] : {std::pair{kKwBlockFlagLinkText, &KwBlock::setLinkText},
                               std::pair{kKwBlockFlagImageSource, &KwBlock::setImageSource},
                               std::pair{kKwBlockFlagMetadata, &KwBlock::setMetadata}}) {
        if ((flags & bit) == 0)
            continue;
        KwStringRef value = nullptr;
        if ((status = ReadStoredString(value, handle, version)) != kKwIOStatusNormal)
            return status;
        ok = ok && (this->*setter)(value);
        // The reference from the read is given up here even when the setter was skipped or failed.
        KwValueRelease(value);
    }
    if (!ok)
        return kKwIOStatusError;
    // Must come before the range is read: the range lies behind the declared length, so any unread
    // bytes would otherwise be taken for the index.
    if (extended && (status = end.moveTo(handle)) != kKwIOStatusNormal)
        return status;

    if (version >= kWideRangeVersion) {
        uint32_t index, length;
        if ((status = KwIOReadUInt32(index, handle)) != kKwIOStatusNormal ||
            (status = KwIOReadUInt32(length, handle)) != kKwIOStatusNormal)
            return status;
        // Held to the largest paragraph; the paragraph then holds them to its text.
        index_ = int32_t(std::min<uint32_t>(index, kKwParagraphMaxLength));
        length_ = int32_t(std::min<uint32_t>(length, kKwParagraphMaxLength));
    } else {
        uint16_t index, length;
        if ((status = KwIOReadUInt16(index, handle)) != kKwIOStatusNormal ||
            (status = KwIOReadUInt16(length, handle)) != kKwIOStatusNormal)
            return status;
        index_ = index;
        length_ = length;
    }
    // The width is not part of the record, and one measured for an earlier range must not survive.
    width_ = 0;
    return kKwIOStatusNormal;
}

// --- the attribute block ---

uint32_t KwParagraph::getAttributesSize(uint32_t version) const {
    if (attributes_ == nullptr)
        return 2;
    const KwParagraphAttributes& a = *attributes_;
    uint32_t size = 2;
    if ((a.flags() & kPackedFlags) != 0)
        size += 2;
    if (a.has(kKwParagraphAttrBorderWidth))
        size += 1;
    if (a.has(kKwParagraphAttrFirstIndent | kKwParagraphAttrListIndent))
        size += 2;
    for (uint32_t flag : {kKwParagraphAttrLeftIndent, kKwParagraphAttrRightIndent,
                          kKwParagraphAttrSpaceAbove, kKwParagraphAttrSpaceBelow})
        if (a.has(flag))
            size += 2;
    if (a.has(kKwParagraphAttrTabStops))
        size += 2 + 2 * uint32_t(a.tab_stop_count);
    if (a.has(kKwParagraphAttrBackgroundColor))
        size += 4;
    if (a.has(kKwParagraphAttrBorderColor))
        size += 4;
    if (a.has(kKwParagraphAttrPadding))
        size += 1;
    if ((a.flags() & kHighFlags) != 0)
        size += 2;
    if (a.has(kKwParagraphAttrMetadata))
        size += StoredStringSize(a.metadata, version);
    if (a.has(kKwParagraphAttrListIndex))
        size += 2;
    if (a.has(kKwParagraphAttrTabAlign))
        size += 2 + uint32_t(a.tab_alignment_count);
    return size;
}

KwIOStatus KwParagraph::saveAttributes(KwFileHandle* handle, uint32_t version) const {
    // Stands in for missing attributes, so that the writes below need no null tests and only an
    // empty flags word is stored.
    static const KwParagraphAttributes kNone;
    const KwParagraphAttributes& a = attributes_ != nullptr ? *attributes_ : kNone;
    KwIOStatus status = KwIOWriteCompactLength(getAttributesSize(version), handle);
    // The helpers share status: after the first failure each further call does nothing, so the
    // sequence below can run on without tests between the fields.
    auto write16 = [&](uint32_t flag, uint16_t value) {
        if (status == kKwIOStatusNormal && a.has(flag))
            status = KwIOWriteUInt16(value, handle);
    };
    auto write8 = [&](uint32_t flag, uint8_t value) {
        if (status == kKwIOStatusNormal && a.has(flag))
            status = KwIOWriteUInt8(value, handle);
    };
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt16(uint16_t(a.flags()), handle);
    // Ten bits of the attribute word fill bits 0 to 9, and the grid and wrapping bits are moved
    // above them: value 1 in a.bits becomes 0x400. loadAttributes() shifts both parts back by the
    // same amounts.
    uint16_t packed =
        uint16_t(((a.word >> kKwParagraphTextAlignShift) & 0x3FF) |
                 ((a.bits & (kKwParagraphBitVGrid | kKwParagraphBitHGrid | kKwParagraphBitDontWrap))
                  << kPackedVGridBit));
    write16(kPackedFlags, packed);
    write8(kKwParagraphAttrBorderWidth, a.border_width);
    write16(kKwParagraphAttrFirstIndent | kKwParagraphAttrListIndent, uint16_t(a.indent));
    write16(kKwParagraphAttrLeftIndent, uint16_t(a.left_indent));
    write16(kKwParagraphAttrRightIndent, uint16_t(a.right_indent));
    write16(kKwParagraphAttrSpaceAbove, uint16_t(a.space_above));
    write16(kKwParagraphAttrSpaceBelow, uint16_t(a.space_below));
    // The count goes out even if it is zero, as the flag promises the loader a count. Without the
    // flag neither the count nor the loop writes anything.
    write16(kKwParagraphAttrTabStops, a.tab_stop_count);
    for (uint16_t i = 0; a.has(kKwParagraphAttrTabStops) && i < a.tab_stop_count; i++)
        write16(kKwParagraphAttrTabStops, a.tab_stops[i]);
    if (status == kKwIOStatusNormal && a.has(kKwParagraphAttrBackgroundColor))
        status = KwIOWriteUInt32(a.background_color, handle);
    if (status == kKwIOStatusNormal && a.has(kKwParagraphAttrBorderColor))
        status = KwIOWriteUInt32(a.border_color, handle);
    write8(kKwParagraphAttrPadding, a.padding);
    // The second flags word is left out when it would be zero. The loader does not need to be
    // told: it looks for the word only when at least two bytes of the block remain.
    if (status == kKwIOStatusNormal && (a.flags() & kHighFlags) != 0)
        status = KwIOWriteUInt16(uint16_t((a.flags() & kHighFlags) >> 16), handle);
    if (status == kKwIOStatusNormal && a.has(kKwParagraphAttrMetadata))
        status = WriteStoredString(a.metadata, handle, version);
    write16(kKwParagraphAttrListIndex, a.list_index);
    write16(kKwParagraphAttrTabAlign, a.tab_alignment_count);
    for (uint16_t i = 0; a.has(kKwParagraphAttrTabAlign) && i < a.tab_alignment_count; i++)
        write8(kKwParagraphAttrTabAlign, uint8_t(a.tab_alignments[i]));
    return status;
}

KwIOStatus KwParagraph::loadAttributes(KwFileHandle* handle, uint32_t version) {
    // The old attributes go first, so after a failed load the paragraph has none rather than stale
    // ones.
    KwParagraphAttributesFree(attributes_);
    attributes_ = nullptr;
    uint32_t length;
    KwIOStatus status = KwIOReadCompactLength(length, handle);
    if (status != kKwIOStatusNormal)
        return status;
    RecordEnd end{KwS_tell(handle) + length};
    auto* a = new (std::nothrow) KwParagraphAttributes;
    if (a == nullptr)
        return kKwIOStatusError;
    // Each field is read only when the block still holds it.
    auto read16 = [&](uint16_t& r_value) {
        if (status == kKwIOStatusNormal)
            status = end.fits(handle, 2) ? KwIOReadUInt16(r_value, handle) : kKwIOStatusError;
    };
    auto read8 = [&](uint8_t& r_value) {
        if (status == kKwIOStatusNormal)
            status = end.fits(handle, 1) ? KwIOReadUInt8(r_value, handle) : kKwIOStatusError;
    };
    auto read32 = [&](uint32_t& r_value) {
        if (status == kKwIOStatusNormal)
            status = end.fits(handle, 4) ? KwIOReadUInt32(r_value, handle) : kKwIOStatusError;
    };
    // An absent field is set to 0 and takes nothing from the stream. Stored values are unsigned
    // 16-bit, so 0xFFF6 comes back as -10.
    auto readSigned = [&](uint32_t flag, int16_t& r_value) {
        uint16_t value = 0;
        if (a->has(flag))
            read16(value);
        r_value = int16_t(value);
    };

    uint16_t flags = 0;
    read16(flags);
    // Only the low 16 flags are known at this point. Fields that depend on the high flags can be
    // tested only after the second word has been merged in.
    a->word = flags;
    if ((a->word & kPackedFlags) != 0) {
        uint16_t packed = 0;
        read16(packed);
        a->word |= uint32_t(packed & 0x3FF) << kKwParagraphTextAlignShift;
        a->bits = uint8_t((packed >> kPackedVGridBit) &
                          (kKwParagraphBitVGrid | kKwParagraphBitHGrid | kKwParagraphBitDontWrap));
    }
    if (a->has(kKwParagraphAttrBorderWidth))
        read8(a->border_width);
    readSigned(kKwParagraphAttrFirstIndent | kKwParagraphAttrListIndent, a->indent);
    readSigned(kKwParagraphAttrLeftIndent, a->left_indent);
    readSigned(kKwParagraphAttrRightIndent, a->right_indent);
    readSigned(kKwParagraphAttrSpaceAbove, a->space_above);
    readSigned(kKwParagraphAttrSpaceBelow, a->space_below);
    auto readArray = [&](uint32_t width, uint16_t& r_count, auto*& r_values) {
        read16(r_count);
        if (status != kKwIOStatusNormal || r_count == 0)
            return;
        using Value = std::remove_reference_t<decltype(*r_values)>;
        // The whole array must fit in the rest of the block before memory is allocated. A count of
        // 60000 tab stops needs 120000 bytes and is refused in a 20-byte block. An array already
        // allocated when a later read fails is left in the attributes, which are freed as a whole
        // at the end.
        if (!end.fits(handle, width * r_count) ||
            (r_values = new (std::nothrow) Value[r_count]) == nullptr) {
            status = kKwIOStatusError;
            return;
        }
        for (uint16_t i = 0; i < r_count; i++) {
            uint16_t value = 0;
            uint8_t byte = 0;
            if (width == 2)
                read16(value);
            else
                read8(byte);
            r_values[i] = Value(width == 2 ? value : byte);
        }
    };
    if (a->has(kKwParagraphAttrTabStops))
        readArray(2, a->tab_stop_count, a->tab_stops);
    if (a->has(kKwParagraphAttrBackgroundColor))
        read32(a->background_color);
    if (a->has(kKwParagraphAttrBorderColor))
        read32(a->border_color);
    if (a->has(kKwParagraphAttrPadding))
        read8(a->padding);
    // Newer writers add the high flags and their fields when two bytes are left.
    if (status == kKwIOStatusNormal && end.fits(handle, 2)) {
        uint16_t high = 0;
        read16(high);
        // The mask keeps only the four known flags; other bits of the stored word are dropped and
        // cannot spill into the rest of the attribute word.
        a->word |= (uint32_t(high) << 16) & kHighFlags;
        if (a->has(kKwParagraphAttrHidden))
            a->bits |= kKwParagraphBitHidden;
        if (status == kKwIOStatusNormal && a->has(kKwParagraphAttrMetadata)) {
            status = ReadStoredString(a->metadata, handle, version);
            // The string reader knows nothing of the block's end, so the position is checked
            // afterwards instead of before.
            if (status == kKwIOStatusNormal && KwS_tell(handle) > end.end)
                status = kKwIOStatusError;
        }
        if (a->has(kKwParagraphAttrListIndex))
            read16(a->list_index);
        if (a->has(kKwParagraphAttrTabAlign))
            readArray(1, a->tab_alignment_count, a->tab_alignments);
    }
    if (status == kKwIOStatusNormal)
        status = end.moveTo(handle);
    if (status != kKwIOStatusNormal) {
        KwParagraphAttributesFree(a);
        return status;
    }
    // The paragraph takes ownership only now, after every field has been read and the stream
    // stands at the end of the block.
    attributes_ = a;
    return kKwIOStatusNormal;
}

// --- paragraphs ---

KwIOStatus KwParagraph::save(KwFileHandle* handle, uint32_t version) {
    // Merging comes first so that the blocks written below are the merged ones.
    mergeBlocks();
    // Versions before 5500 have no tag for attributes, so a paragraph saved for them goes out
    // without its attributes.
    bool with_attributes =
        version >= kExtendedRecordVersion && attributes_ != nullptr && attributes_->flags() != 0;
    KwIOStatus status =
        KwIOWriteUInt8(with_attributes ? kKwParagraphWithAttributesTag : kKwParagraphTag, handle);
    if (status != kKwIOStatusNormal)
        return status;
    KwStringRef text = getText();
    if (version >= kUnicodeVersion) {
        status = KwIOWriteString(text, handle, true, 2);
    } else {
        KwIOStringBytes bytes;
        // The test must be the same as in KwBlock::save(), whose Unicode bit tells the loader how
        // to read these bytes. The units are written high byte first, the order in which
        // loadLegacyBlocks() puts them together.
        bool native = IsTextNative(text);
        if (!bytes.convert(text, native ? kKwStringEncodingNative : kKwStringEncodingUTF16BE))
            return kKwIOStatusError;
        // The count includes the zero byte after the text.
        if (bytes.count() > UINT16_MAX - 1) {
            KwResultSetText("paragraph too long for this stack file version");
            return kKwIOStatusError;
        }
        status = KwIOWriteCountedBytes(bytes.bytes(), bytes.count(), handle, 2, true);
    }
    if (status == kKwIOStatusNormal && with_attributes)
        status = saveAttributes(handle, version);
    // The ring walk cannot be left early, so after a failure the remaining blocks are passed over
    // without writing.
    KwForEachInRing(getBlocks(), [&](KwBlock* block) {
        if (status == kKwIOStatusNormal)
            status = block->save(handle, version);
    });
    return status;
}

KwIOStatus KwParagraph::load(KwFileHandle* handle, uint32_t version, bool with_attributes) {
    // The old blocks and text go before anything is read, so a failed load does not bring the
    // former content back.
    deleteBlocks();
    if (text_ != nullptr) {
        KwValueRelease(text_);
        text_ = nullptr;
    }
    KwIOStatus status;
    if (version >= kUnicodeVersion) {
        KwStringRef text = nullptr;
        if ((status = KwIOReadString(text, handle, true, 2)) != kKwIOStatusNormal)
            return status;
        // The text is copied because the paragraph edits its own mutable string; the string from
        // the read is released whether or not the copy succeeded.
        bool made = KwStringMutableCopy(text, text_);
        KwValueRelease(text);
        if (!made || KwStringGetLength(text_) > kKwParagraphMaxLength)
            return kKwIOStatusError;
        // The attribute block sits between the text and the block records, in both branches.
        if (with_attributes && (status = loadAttributes(handle, version)) != kKwIOStatusNormal)
            return status;
        if ((status = loadBlocks(handle, version)) != kKwIOStatusNormal)
            return status;
        // The stored ranges are fitted to the text only once all blocks are attached, because the
        // last block is treated differently. The older format needs no such pass, as its ranges
        // are set from the text while it is being built.
        repairBlockRanges();
    } else {
        uint8_t* bytes = nullptr;
        uint32_t length = 0;
        if ((status = KwIOReadCountedBytes(bytes, length, handle, 2, true, false)) !=
            kKwIOStatusNormal)
            return status;
        if (!ensureMutableText())
            status = kKwIOStatusError;
        if (status == kKwIOStatusNormal && with_attributes)
            status = loadAttributes(handle, version);
        // The raw bytes must outlive the block records, whose ranges point into them. Failures
        // after the read therefore go through status to the single free() below.
        if (status == kKwIOStatusNormal)
            status = loadLegacyBlocks(handle, version, bytes, length);
        free(bytes);
        if (status != kKwIOStatusNormal)
            return status;
    }
    markChanged();
    return kKwIOStatusNormal;
}

// Block records while the next tag is a block's; the other tag is given back.
KwIOStatus KwParagraph::loadBlocks(KwFileHandle* handle, uint32_t version) {
    for (;;) {
        uint8_t tag;
        KwIOStatus status = KwIOReadUInt8(tag, handle);
        if (status != kKwIOStatusNormal)
            return status;
        // The tag belongs to whatever follows the paragraph, so the stream steps back one byte for
        // the caller. This also means that a stream ending right after the last block is reported
        // as a read failure.
        if (tag != kBlockTag && tag != kExtendedBlockTag)
            return KwS_seek_cur(handle, -1);
        KwBlock* block = new (std::nothrow) KwBlock(this);
        if (block == nullptr)
            return kKwIOStatusError;
        uint32_t stored_flags;
        status = block->load(handle, version, tag == kExtendedBlockTag, stored_flags);
        if (status != kKwIOStatusNormal) {
            delete block;
            return status;
        }
        // The record holds byte positions: 6 and 8 become index 3 and length 4.
        if ((stored_flags & kStoredUnicodeRange) != 0)
            block->setRange(block->getIndex() / 2, block->getLength() / 2);
        attachBlock(block);
    }
}

// The blocks cover the text in order with neither gaps nor overlaps: each starts where the one
// before it ends and keeps its own end where that lies further on; the last reaches the end.
void KwParagraph::repairBlockRanges() {
    int32_t text_length = getLength();
    int32_t at = 0;
    KwForEachInRing(getBlocks(), [&](KwBlock* block) {
        // Added in 64 bits, as the sum of two large stored values could overflow. Since at never
        // passes text_length, the clamp's bounds stay in order.
        int64_t end =
            std::clamp<int64_t>(int64_t(block->getIndex()) + block->getLength(), at, text_length);
        if (block->isLastBlock())
            end = text_length;
        block->setRange(at, int32_t(end - at));
        at = int32_t(end);
    });
}

// Before 7000 the blocks' ranges are in bytes of the stored text, which each block's flags say
// are native characters or UTF-16 code units; the text is built from them block by block.
KwIOStatus KwParagraph::loadLegacyBlocks(KwFileHandle* handle, uint32_t version,
                                         const uint8_t* bytes, uint32_t length) {
    bool any_block = false;
    for (;;) {
        uint8_t tag;
        KwIOStatus status = KwIOReadUInt8(tag, handle);
        if (status != kKwIOStatusNormal)
            return status;
        if (tag != kBlockTag && tag != kExtendedBlockTag)
            break;
        KwBlock* block = new (std::nothrow) KwBlock(this);
        if (block == nullptr)
            return kKwIOStatusError;
        uint32_t stored_flags;
        status = block->load(handle, version, tag == kExtendedBlockTag, stored_flags);
        uint32_t start = uint32_t(block->getIndex());
        // A start equal to the length is allowed and gives an empty block. Beyond it, the
        // subtraction below would wrap around.
        if (status == kKwIOStatusNormal && start > length)
            status = kKwIOStatusError;
        if (status != kKwIOStatusNormal) {
            delete block;
            return kKwIOStatusError;
        }
        // A length running past the stored text is cut to it: start 8 and length 10 in 12 bytes
        // give 4.
        uint32_t count = std::min<uint32_t>(uint32_t(block->getLength()), length - start);
        int32_t first = getLength();
        bool appended;
        if ((stored_flags & kStoredUnicodeRange) != 0) {
            // Rounds up so that an odd final byte gets a unit of its own. Five bytes make three
            // units: the loop joins the first two pairs, and the last byte alone is the value of
            // the third.
            std::vector<unichar_t> units((count + 1) / 2);
            for (uint32_t i = 0; i + 1 < count; i += 2)
                units[i / 2] = unichar_t((bytes[start + i] << 8) | bytes[start + i + 1]);
            if (count % 2 != 0)
                units.back() = bytes[start + count - 1];
            appended =
                units.empty() || KwStringAppendChars(text_, units.data(), uindex_t(units.size()));
        } else {
            appended = AppendNative(text_, bytes + start, count);
        }
        if (!appended) {
            delete block;
            return kKwIOStatusError;
        }
        // The range is measured in the text just built and not taken from the record, so 8 bytes
        // of UTF-16 become a length of 4. Each block starts where the text ended before it, which
        // leaves neither gaps nor overlaps.
        block->setRange(first, getLength() - first);
        attachBlock(block);
        any_block = true;
    }
    // Without any block record nothing has been appended yet, and no flags say how the text is
    // stored, so all of it is taken as native.
    if (!any_block && !AppendNative(text_, bytes, length))
        return kKwIOStatusError;
    // Gives back the tag that ended the loop, so that the caller can read it.
    return KwS_seek_cur(handle, -1);
}

// Appends paragraphs in stream order until a tag is not a paragraph's, and gives that tag back. On
// failure only the paragraph being read is deleted; those completed before it stay in
// x_paragraphs, for the caller to keep or free.
KwIOStatus KwParagraphsLoad(KwFileHandle* handle, uint32_t version, KwField* owner,
                            KwListNode*& x_paragraphs) {
    for (;;) {
        uint8_t tag;
        KwIOStatus status = KwIOReadUInt8(tag, handle);
        if (status != kKwIOStatusNormal)
            return status;
        if (tag != kKwParagraphTag && tag != kKwParagraphWithAttributesTag)
            return KwS_seek_cur(handle, -1);
        auto* paragraph = new (std::nothrow) KwParagraph;
        if (paragraph == nullptr)
            return kKwIOStatusError;
        paragraph->setOwner(owner);
        paragraph->appendTo(x_paragraphs);
        status = paragraph->load(handle, version, tag == kKwParagraphWithAttributesTag);
        if (status != kKwIOStatusNormal) {
            delete paragraph;
            return status;
        }
    }
}
