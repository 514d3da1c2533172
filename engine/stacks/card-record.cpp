// The card's record in a stack file: its common record, custom property sets and entries.
#include "stacks/card.h"

#include "system/io-primitives.h"
#include "system/object-stream.h"

namespace {
// Files before this version have no opaque flag on cards: every card was drawn opaque.
constexpr uint32_t kOpaqueFlagVersion = 2700;
} // namespace

KwIOStatus KwCard::saveRecord(KwFileHandle* handle, uint32_t version) {
    KwIOStatus status = KwIOWriteUInt8(kRecordTag, handle);
    if (status != kKwIOStatusNormal)
        return status;
    bool was_opaque = getFlag(kKwObjectFlagOpaque);
    if (version < kOpaqueFlagVersion)
        setFlag(true, kKwObjectFlagOpaque);
    status = KwObject::save(handle, 0, false, version);
    setFlag(was_opaque, kKwObjectFlagOpaque);
    if (status == kKwIOStatusNormal)
        status = saveCustomPropertySets(handle, version);
    if (status == kKwIOStatusNormal)
        status = saveEntries(handle);
    return status;
}

KwIOStatus KwCard::loadRecord(KwFileHandle* handle, uint32_t version) {
    KwIOStatus status = KwObject::load(handle, version);
    if (status != kKwIOStatusNormal)
        return status;
    if (version < kOpaqueFlagVersion)
        setFlag(true, kKwObjectFlagOpaque);
    KwRectangle rect = getRect();
    rect.y = 0; // a card always starts at the top of its stack's window
    KwObject::applyRect(rect);
    status = loadCustomPropertySets(handle, version);
    return status != kKwIOStatusNormal ? status : loadEntries(handle);
}

KwIOStatus KwCard::saveExtended(KwObjectOutputStream& stream, uint32_t part, uint32_t version) {
    return saveWithEmptyClassRecord(stream, part, version);
}

KwIOStatus KwCard::loadExtended(KwObjectInputStream& stream, uint32_t version, uint32_t remaining) {
    return loadSkippingClassRecord(stream, version, remaining);
}
