// The field's stack-file record: the object record, margins, indent and tab stops, the custom
// property sets, the per-card text and the own scrollbars; and the field's record in the
// extension block, which holds its text direction and tab alignments.
#include "text/field.h"

#include "base/stack-services.h"
#include "objects/object-record.h"
#include "system/io-primitives.h"
#include "system/object-stream.h"
#include "text/card-data.h"
#include "text/ring-walk.h"

#include <vector>

namespace {
// Files before it stored a field's rectangle with the focus border around it.
constexpr uint32_t kFocusBorderVersion = 2001;
// The tag byte that opens an embedded scrollbar's record. In load, a tag that is neither this nor
// the card data tag ends the field's record.
constexpr uint8_t kScrollbarTag = 15;

// Each set bit announces one item of the extension record. The items follow in ascending bit
// order, so saveExtended and loadExtended must handle them in the same order.
enum : uint32_t {
    kExtendedTextDirection = 0x1,
    kExtendedTabAlignments = 0x2,
};
} // namespace

// Writes the tag and then the parts in the order in which load reads them. load does not read the
// tag itself, so its caller must have consumed it. Each step runs only while status is normal, so
// the first failure skips the rest and is what the caller gets.
KwIOStatus KwField::save(KwFileHandle* handle, uint32_t part, bool force_extension,
                         uint32_t version) {
    // A direction of -1 means that none is set, so it needs no extension record by itself.
    bool extension = force_extension || text_direction_ != -1 || tab_alignment_count_ != 0;
    // load looks at this flag to decide whether a stop count follows, so it must match the count
    // before the base record is written.
    setFlag(tab_stop_count_ != 0, kKwFieldFlagTabStops);
    KwIOStatus status = KwIOWriteUInt8(kKwFieldRecordTag, handle);
    if (status == kKwIOStatusNormal)
        status = KwFieldBase::save(handle, part, extension, version);
    if (status == kKwIOStatusNormal)
        status = saveMargins(handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteInt16(indent_, handle);
    if (status == kKwIOStatusNormal && tab_stop_count_ != 0) {
        status = KwIOWriteUInt16(tab_stop_count_, handle);
        for (uint16_t i = 0; status == kKwIOStatusNormal && i < tab_stop_count_; i++)
            status = KwIOWriteUInt16(tab_stops_[i], handle);
    }
    if (status == kKwIOStatusNormal)
        status = saveCustomPropertySets(handle, version);
    bool shared = getFlag(kKwFieldFlagSharedText);
    // The return inside the lambda skips one node only; the walk goes on. With shared text just
    // the nodes with id 0 are written, and they are given part 0 whatever part was asked for.
    KwForEachInRing(getCardDataRing(), [&](KwCardData* node) {
        if (status != kKwIOStatusNormal || (shared && node->getId() != 0))
            return;
        status = node->save(handle, kKwCardDataFieldTag, shared ? 0 : part, this, version);
    });
    // The vertical bar goes first because load fills the vertical slot first. A bar that has no
    // service to write it fails the save instead of being dropped.
    for (KwScrollbarBase* bar : {vscrollbar_, hscrollbar_})
        if (status == kKwIOStatusNormal && bar != nullptr)
            status = Kwstackservices.saveControlRecord != nullptr
                         ? Kwstackservices.saveControlRecord(bar, handle, version)
                         : kKwIOStatusError;
    return status;
}

// Reads what save wrote after the tag, then takes card data and scrollbar records until a tag that
// belongs to something else.
KwIOStatus KwField::load(KwFileHandle* handle, uint32_t version) {
    KwIOStatus status = KwFieldBase::load(handle, version);
    if (status == kKwIOStatusNormal)
        status = loadMargins(handle);
    if (status == kKwIOStatusNormal)
        status = KwIOReadInt16(indent_, handle);
    if (status != kKwIOStatusNormal)
        return status;
    if (getFlag(kKwFieldFlagTabStops)) {
        uint16_t count;
        if ((status = KwIOReadUInt16(count, handle)) != kKwIOStatusNormal)
            return status;
        // Grown stop by stop, so that a count the record does not hold claims nothing.
        std::vector<uint16_t> stops;
        for (uint16_t i = 0; i < count; i++) {
            uint16_t stop;
            if ((status = KwIOReadUInt16(stop, handle)) != kKwIOStatusNormal)
                return status;
            stops.push_back(stop);
        }
        if (!setTabStops(stops.data(), count))
            return kKwIOStatusError;
    }
    // The stored rectangle of an older file is shrunk by the border width, and its list fields are
    // made focusable.
    if (version < kFocusBorderVersion) {
        applyRect(KwRectangleInset(getRect(), kKwFocusBorderWidth));
        if (getFlag(kKwFieldFlagListBehavior))
            setFlag(true, kKwObjectFlagTraversalOn);
    }
    // Vertical grid lines imply unwrapped text, whatever the file's own wrap flag says.
    if (getFlag(kKwFieldFlagVGrid))
        setFlag(true, kKwFieldFlagDontWrap);
    if ((status = loadCustomPropertySets(handle, version)) != kKwIOStatusNormal)
        return status;

    // No count of the trailing records is stored, so the end shows only by reading one tag too
    // many and stepping back over it.
    for (;;) {
        uint8_t tag;
        if ((status = KwIOReadUInt8(tag, handle)) != kKwIOStatusNormal)
            return status;
        if (tag == kKwCardDataFieldTag) {
            auto* node = new (std::nothrow) KwCardData;
            if (node == nullptr)
                return kKwIOStatusError;
            node->appendTo(card_data_);
            if ((status = node->load(handle, this, version)) != kKwIOStatusNormal) {
                delete node;
                return status;
            }
            continue;
        }
        // A bar is accepted only if its flag is set and its slot is empty. With both flags set the
        // first record becomes the vertical bar, the second the horizontal one, and a third gets
        // no slot.
        KwScrollbarBase** slot =
            tag != kScrollbarTag                                        ? nullptr
            : getFlag(kKwFieldFlagVScrollbar) && vscrollbar_ == nullptr ? &vscrollbar_
            : getFlag(kKwFieldFlagHScrollbar) && hscrollbar_ == nullptr ? &hscrollbar_
                                                                        : nullptr;
        KwCardControl* control =
            slot != nullptr && Kwstackservices.loadControlRecord != nullptr
                ? Kwstackservices.loadControlRecord(tag, this, handle, version, status)
                : nullptr;
        if (control == nullptr) {
            // The next object's record, or a scrollbar this field has no place (or reader) for.
            return status != kKwIOStatusNormal ? status : KwS_seek_cur(handle, -1);
        }
        auto* bar = static_cast<KwScrollbarBase*>(control);
        *slot = bar;
        bar->embedIn(this);
        // The vertical bar's width wins: with a vertical bar 16 wide and a horizontal one 12 high
        // the result is 16, and with the horizontal bar alone it is 12.
        if (slot == &vscrollbar_)
            scrollbar_width_ = bar->getRect().width;
        else if (vscrollbar_ == nullptr)
            scrollbar_width_ = bar->getRect().height;
    }
}

// The length goes out ahead of the items, so the sums here must match the bytes written below.
// Direction 1 with three alignments gives flags 0x3 and length 1 + 2 + 3 = 6.
KwIOStatus KwField::saveExtended(KwObjectOutputStream& stream, uint32_t part, uint32_t version) {
    uint32_t flags = 0, length = 0;
    if (text_direction_ != -1) {
        flags |= kExtendedTextDirection;
        length += 1;
    }
    if (tab_alignment_count_ != 0) {
        flags |= kExtendedTabAlignments;
        length += 2 + uint32_t(tab_alignment_count_);
    }
    KwIOStatus status = stream.writeTag(flags, length);
    if (status == kKwIOStatusNormal && (flags & kExtendedTextDirection) != 0)
        status = stream.writeUInt8(uint8_t(text_direction_));
    if (status == kKwIOStatusNormal && (flags & kExtendedTabAlignments) != 0) {
        status = stream.writeUInt16(tab_alignment_count_);
        for (uint16_t i = 0; status == kKwIOStatusNormal && i < tab_alignment_count_; i++)
            status = stream.writeUInt8(uint8_t(tab_alignments_[i]));
    }
    return status != kKwIOStatusNormal ? status : KwFieldBase::saveExtended(stream, part, version);
}

KwIOStatus KwField::loadExtended(KwObjectInputStream& stream, uint32_t version,
                                 uint32_t remaining) {
    // Nothing left for this class, so the base gets the zero and no tag is read.
    if (remaining == 0)
        return KwFieldBase::loadExtended(stream, version, remaining);
    uint32_t flags, length, header_size;
    KwIOStatus status = stream.readTag(flags, length, header_size);
    if (status != kKwIOStatusNormal)
        return status;
    // Marks where the items start, so that skipRecord can pass the whole record, including bytes
    // that no branch here has read.
    stream.mark();
    uint32_t consumed = 0;
    if ((flags & kExtendedTextDirection) != 0 && consumed + 1 <= length) {
        uint8_t direction;
        if ((status = stream.readUInt8(direction)) != kKwIOStatusNormal)
            return status;
        // 0 left to right, 1 right to left; anything else reads as taken from the text.
        text_direction_ = direction <= 1 ? direction : -1;
        consumed += 1;
    }
    if ((flags & kExtendedTabAlignments) != 0 && consumed + 2 <= length) {
        uint16_t count;
        if ((status = stream.readUInt16(count)) != kKwIOStatusNormal)
            return status;
        consumed += 2;
        // Checked before the vector is allocated, so a count too big for the record claims no
        // memory. In a record of length 6 with a direction, consumed is 3 here: a count of 3 just
        // fits and 4 is an error.
        if (consumed + uint32_t(count) > length)
            return kKwIOStatusError;
        std::vector<uint32_t> alignments(count);
        for (uint32_t& alignment : alignments) {
            uint8_t value;
            if ((status = stream.readUInt8(value)) != kKwIOStatusNormal)
                return status;
            alignment = value;
        }
        if (!setTabAlignments(alignments.data(), count))
            return kKwIOStatusError;
        consumed += count;
    }
    if ((status = stream.skipRecord(length)) != kKwIOStatusNormal)
        return status;
    // Summed in 64 bits because a length near the 32-bit limit plus the header would wrap. A
    // record that claims more than remaining leaves the base 0 instead of a huge unsigned
    // difference.
    uint64_t used = uint64_t(length) + header_size;
    return KwFieldBase::loadExtended(stream, version,
                                     used < remaining ? remaining - uint32_t(used) : 0);
}
