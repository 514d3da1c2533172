// The magnifier control: its record and its place as the open magnifier.
#include "controls/magnifier.h"

#include "system/io-primitives.h"

KwObjectHandle Kwmagnifier;

KwMagnifier::~KwMagnifier() {
    if (Kwmagnifier.refersTo(this))
        Kwmagnifier.reset();
}

KwIOStatus KwMagnifier::save(KwFileHandle* handle, uint32_t part, bool force_extension,
                             uint32_t version) {
    KwIOStatus status = KwIOWriteUInt8(kKwMagnifierRecordTag, handle);
    return status != kKwIOStatusNormal ? status
                                       : KwCardControl::save(handle, part, force_extension, version);
}

KwIOStatus KwMagnifier::load(KwFileHandle* handle, uint32_t version) {
    return KwCardControl::load(handle, version);
}

void KwMagnifier::open() {
    KwCardControl::open();
    Kwmagnifier.setObject(this);
}

void KwMagnifier::close() {
    KwCardControl::close();
    if (Kwmagnifier.refersTo(this))
        Kwmagnifier.reset();
}
