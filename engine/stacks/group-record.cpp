// The group's stack-file record: its own fields around the common object record, its own
// scrollbars and its children, and the group's record in the extended block.
#include "stacks/group.h"

#include "base/stack-services.h"
#include "objects/object-record.h"
#include "system/io-primitives.h"
#include "system/object-stream.h"

namespace {
constexpr uint8_t kGroupRecordEnd = 6;
constexpr uint8_t kScrollbarTag = 15;
constexpr uint32_t kFirstUnicodeVersion = 7000;
constexpr uint32_t kOldestVersion = 1000;
constexpr uint8_t kExtendedClipsToRect = 0x1;
// Deeper nesting than any stack holds is refused, so that a crafted file cannot exhaust the
// native stack through the recursion of nested group records.
constexpr uint32_t kMaxNestingDepth = 256;
uint32_t Kwgroupnesting = 0;

// The child record tags a group reads; 5 (a nested group) is read by the group itself.
bool isControlTag(uint8_t tag) {
    switch (tag) {
    case 8:  // button
    case 10: // field
    case 14: // image
    case 15: // scrollbar
    case 16: // magnifier
    case 17: // colour palette
    case 18: // graphic
    case 19: // EPS
    case 23: // player
    case 28: // widget
        return true;
    default:
        return false;
    }
}

// Restores the offset a group added while its children were written, whatever the outcome.
struct OriginOffsetScope {
    KwPoint saved;
    OriginOffsetScope(int32_t dx, int32_t dy) : saved(Kwsaveoffset) {
        Kwsaveoffset.x = int16_t(Kwsaveoffset.x + dx);
        Kwsaveoffset.y = int16_t(Kwsaveoffset.y + dy);
    }
    ~OriginOffsetScope() { Kwsaveoffset = saved; }
};
} // namespace

// Whether the group or a group nested in it holds a control other than a group, or an own
// scrollbar: the records that only the control record service writes. Nesting is bounded as
// loading bounds it.
static bool HoldsControlRecords(const KwGroup& group, uint32_t depth = 0) {
    if (group.getHScrollbar() != nullptr || group.getVScrollbar() != nullptr)
        return true;
    return !group.forEachChild([&](KwCardControl* child) {
        const KwGroup* nested = KwGroupFromObject(child);
        return nested != nullptr && depth < kMaxNestingDepth &&
               !HoldsControlRecords(*nested, depth + 1);
    });
}

KwIOStatus KwGroup::save(KwFileHandle* handle, uint32_t part, bool force_extension,
                         uint32_t version) {
    // Refused before a byte is written: a record without its children is lost data. Nested
    // groups write their own records.
    if (Kwstackservices.saveControlRecord == nullptr && HoldsControlRecords(*this))
        return kKwIOStatusError;
    KwIOStatus status = KwIOWriteUInt8(kKwGroupRecordTag, handle);
    if (status == kKwIOStatusNormal)
        status = KwGroupBase::save(
            handle, part, force_extension || getOption(kKwGroupOptionClipsToRect), version);
    if (status == kKwIOStatusNormal && getFlag(kKwGroupFlagLabelStored)) {
        status =
            version >= kFirstUnicodeVersion
                ? KwIOWriteString(label_, handle, true, 2)
                : KwIOWriteLegacyString(label_, handle,
                                        (getFontAttributeBits() & kKwFontAttributeUnicode) != 0, 2);
    }
    if (status == kKwIOStatusNormal && getFlag(kKwGroupFlagMarginsStored))
        status = saveMargins(handle);
    if (status != kKwIOStatusNormal)
        return status;

    // The rest is stored as it would be with the group scrolled to 0.
    OriginOffsetScope scope(hscroll_, vscroll_);
    if (getFlag(kKwGroupFlagBoundingRect)) {
        KwRectangle r = content_rect_;
        status = KwIOWriteInt16(int16_t(r.x + Kwsaveoffset.x), handle);
        if (status == kKwIOStatusNormal)
            status = KwIOWriteInt16(int16_t(r.y + Kwsaveoffset.y), handle);
        if (status == kKwIOStatusNormal)
            status = KwIOWriteUInt16(r.width, handle);
        if (status == kKwIOStatusNormal)
            status = KwIOWriteUInt16(r.height, handle);
    }
    if (status == kKwIOStatusNormal)
        status = saveCustomPropertySets(handle, version);
    for (KwScrollbarBase* bar : {vscrollbar_, hscrollbar_})
        if (status == kKwIOStatusNormal && bar != nullptr)
            status = Kwstackservices.saveControlRecord(bar, handle, version);
    if (status == kKwIOStatusNormal)
        forEachChild([&](KwCardControl* child) {
            KwGroup* nested = KwGroupFromObject(child);
            status = nested != nullptr ? nested->save(handle, part, false, version)
                                       : Kwstackservices.saveControlRecord(child, handle, version);
            return status == kKwIOStatusNormal;
        });
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt8(kGroupRecordEnd, handle);
    return status;
}

KwIOStatus KwGroup::load(KwFileHandle* handle, uint32_t version) {
    KwIOStatus status = KwGroupBase::load(handle, version);
    if (status != kKwIOStatusNormal)
        return status;
    if (!getFlag(kKwGroupFlagNotBackground))
        setFlag(true, kKwGroupFlagShared);

    if (getFlag(kKwGroupFlagLabelStored)) {
        KwStringRef label = nullptr;
        status =
            version >= kFirstUnicodeVersion
                ? KwIOReadString(label, handle, true, 2)
                : KwIOReadLegacyString(label, handle,
                                       (getFontAttributeBits() & kKwFontAttributeUnicode) != 0, 2);
        if (status != kKwIOStatusNormal)
            return status;
        if (label_ != nullptr)
            KwValueRelease(label_);
        label_ = label;
    }
    if (getFlag(kKwGroupFlagMarginsStored)) {
        if ((status = loadMargins(handle)) != kKwIOStatusNormal)
            return status;
        setFlag(!hasDefaultMargins(), kKwGroupFlagMarginsStored);
    }
    if (getFlag(kKwGroupFlagBoundingRect)) {
        int16_t x, y;
        uint16_t width, height;
        if ((status = KwIOReadInt16(x, handle)) != kKwIOStatusNormal ||
            (status = KwIOReadInt16(y, handle)) != kKwIOStatusNormal ||
            (status = KwIOReadUInt16(width, handle)) != kKwIOStatusNormal ||
            (status = KwIOReadUInt16(height, handle)) != kKwIOStatusNormal)
            return status;
        content_rect_ = KwRectangle{x, y, width, height};
    }
    if ((status = loadCustomPropertySets(handle, version)) != kKwIOStatusNormal)
        return status;
    return loadChildren(handle, version);
}

KwIOStatus KwGroup::loadChildren(KwFileHandle* handle, uint32_t version) {
    for (;;) {
        uint8_t tag;
        KwIOStatus status = KwIOReadUInt8(tag, handle);
        if (status != kKwIOStatusNormal)
            return status;
        if (tag == kGroupRecordEnd)
            break;
        if (tag == kKwGroupRecordTag) {
            if (Kwgroupnesting == kMaxNestingDepth)
                return kKwIOStatusError;
            auto* nested = new KwGroup;
            nested->setOwner(this);
            nested->appendTo(controls_);
            Kwgroupnesting++;
            status = nested->load(handle, version);
            Kwgroupnesting--;
            if (status != kKwIOStatusNormal) {
                delete nested;
                return status;
            }
            // A nested group is never a background, whatever its record says.
            nested->setFlag(false, kKwGroupFlagShared);
            nested->setFlag(true, kKwGroupFlagNotBackground);
            continue;
        }
        if (!isControlTag(tag) || Kwstackservices.loadControlRecord == nullptr)
            return KwS_seek_cur(handle, -1); // the caller reads that tag
        KwCardControl* control =
            Kwstackservices.loadControlRecord(tag, this, handle, version, status);
        if (control == nullptr)
            return status != kKwIOStatusNormal ? status : KwS_seek_cur(handle, -1);
        control->setOwner(this);
        if (tag == kScrollbarTag && adoptLoadedScrollbar(static_cast<KwScrollbarBase*>(control)))
            continue;
        control->appendTo(controls_);
    }
    KwControlsChanged();
    if (version == kOldestVersion) {
        KwRectangle rect = getRect();
        computeChildBounds();
        KwRectangle bounds = content_rect_;
        if (bounds.x == rect.x && bounds.y == rect.y && bounds.width == rect.width &&
            bounds.height == rect.height)
            setFlag(false, kKwObjectFlagShowBorder | kKwObjectFlagOpaque);
    }
    return kKwIOStatusNormal;
}

bool KwGroup::adoptLoadedScrollbar(KwScrollbarBase* scrollbar) {
    bool vertical = getFlag(kKwGroupFlagVScrollbar) && vscrollbar_ == nullptr;
    bool horizontal = !vertical && getFlag(kKwGroupFlagHScrollbar) && hscrollbar_ == nullptr;
    if (!vertical && !horizontal)
        return false; // an ordinary child
    (vertical ? vscrollbar_ : hscrollbar_) = scrollbar;
    scrollbar->embedIn(this);
    if (vertical)
        scrollbar_width_ = scrollbar->getRect().width;
    return true;
}

KwIOStatus KwGroup::saveExtended(KwObjectOutputStream& stream, uint32_t part, uint32_t version) {
    KwIOStatus status =
        stream.writeTag(getOption(kKwGroupOptionClipsToRect) ? kExtendedClipsToRect : 0, 0);
    return status != kKwIOStatusNormal ? status : KwGroupBase::saveExtended(stream, part, version);
}

KwIOStatus KwGroup::loadExtended(KwObjectInputStream& stream, uint32_t version,
                                 uint32_t remaining) {
    if (remaining != 0) {
        uint32_t tag, length, header_size;
        KwIOStatus status = stream.readTag(tag, length, header_size);
        if (status == kKwIOStatusNormal) {
            stream.mark();
            setOption((tag & kExtendedClipsToRect) != 0, kKwGroupOptionClipsToRect);
            status = stream.skipRecord(length);
        }
        if (status != kKwIOStatusNormal)
            return status;
        uint64_t used = uint64_t(length) + header_size;
        remaining = used < remaining ? remaining - uint32_t(used) : 0;
    }
    return KwGroupBase::loadExtended(stream, version, remaining);
}
