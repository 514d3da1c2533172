// A stand-in for the object and control records around a group's record, for the record tests
// and the group record fuzz target: u32 id, u32 flags and the rectangle (origin offset added);
// controls are buttons (tag 8) and scrollbars (tag 15).
#pragma once

#include "stacks/group.h"
#include "stacks/io-primitives.h"
#include "stacks/stack-services.h"

class StandinControl : public KwCardControl {
  public:
    KwObjectTypeCode getType() const override { return kKwObjectTypeButton; }
    const char* getTypeName() const override { return "button"; }
    KwCardControl* cloneControl() const override { return new StandinControl(*this); }
};

class StandinScrollbar : public KwScrollbarBase {
  public:
    KwCardControl* cloneControl() const override { return new StandinScrollbar(*this); }
    void setRange(double, double, double, double) override {}
    void setThumbPosition(double) override {}
    double getThumbPosition() const override { return 0; }
};

inline KwIOStatus StandinSaveObject(KwObject* object, KwFileHandle* handle, uint32_t, bool) {
    KwRectangle r = object->getRect();
    KwIOStatus status = KwIOWriteUInt32(object->getId(), handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt32(object->getFlags(), handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteInt16(int16_t(r.x + Kworiginoffset.x), handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteInt16(int16_t(r.y + Kworiginoffset.y), handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt16(r.width, handle);
    return status == kKwIOStatusNormal ? KwIOWriteUInt16(r.height, handle) : status;
}

inline KwIOStatus StandinLoadObject(KwObject* object, KwFileHandle* handle, uint32_t) {
    uint32_t id = 0, flags = 0;
    int16_t x = 0, y = 0;
    uint16_t w = 0, h = 0;
    KwIOStatus status = KwIOReadUInt32(id, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOReadUInt32(flags, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOReadInt16(x, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOReadInt16(y, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOReadUInt16(w, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOReadUInt16(h, handle);
    if (status != kKwIOStatusNormal)
        return status;
    object->assignId(id);
    object->setFlag(false, ~0u);
    object->setFlag(true, flags);
    object->applyRect(KwRectangle{x, y, w, h});
    return status;
}

inline KwIOStatus StandinSaveControl(KwObject* control, KwFileHandle* handle, uint32_t version) {
    KwIOStatus status = KwIOWriteUInt8(control->getType() == kKwObjectTypeScrollbar ? 15 : 8, handle);
    return status == kKwIOStatusNormal ? StandinSaveObject(control, handle, version, false) : status;
}

inline KwCardControl* StandinLoadControl(uint8_t tag, KwObject*, KwFileHandle* handle,
                                         uint32_t version, KwIOStatus& r_status) {
    r_status = kKwIOStatusNormal;
    if (tag != 8 && tag != 15)
        return nullptr;
    KwCardControl* control = tag == 15 ? static_cast<KwCardControl*>(new StandinScrollbar)
                                       : new StandinControl;
    r_status = StandinLoadObject(control, handle, version);
    if (r_status == kKwIOStatusNormal)
        return control;
    delete control;
    return nullptr;
}

inline void InstallRecordStandins() {
    Kwstackservices.saveObjectRecord = StandinSaveObject;
    Kwstackservices.loadObjectRecord = StandinLoadObject;
    Kwstackservices.saveControlRecord = StandinSaveControl;
    Kwstackservices.loadControlRecord = StandinLoadControl;
    Kworiginoffset = {0, 0};
}
