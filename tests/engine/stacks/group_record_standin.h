// A stand-in for the control records inside a group's record, for the record tests and the group
// record fuzz target: the record tag (8 a button, 15 a scrollbar), then the common object record.
#pragma once

#include "base/stack-services.h"
#include "objects/object-record.h"
#include "stacks/group.h"
#include "system/io-primitives.h"

// Writes and reads a minimal control record, one tag byte followed by the object's own data, and
// puts the two functions into the global service table. InstallRecordStandins must run before a
// group with children is saved or loaded. The tag read back decides which of the two small classes
// is created.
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

inline KwIOStatus StandinSaveControl(KwObject* control, KwFileHandle* handle, uint32_t version) {
    // Whatever is not a scrollbar gets tag 8, so a field would come back as a button.
    KwIOStatus status =
        KwIOWriteUInt8(control->getType() == kKwObjectTypeScrollbar ? 15 : 8, handle);
    return status == kKwIOStatusNormal ? control->save(handle, 0, false, version) : status;
}

// The caller owns the control returned. Null with a normal status means an unknown tag; null with
// another status means that the record failed to load, and the partly read control is deleted
// here.
inline KwCardControl* StandinLoadControl(uint8_t tag, KwObject*, KwFileHandle* handle,
                                         uint32_t version, KwIOStatus& r_status) {
    r_status = kKwIOStatusNormal;
    if (tag != 8 && tag != 15)
        return nullptr;
    KwCardControl* control =
        tag == 15 ? static_cast<KwCardControl*>(new StandinScrollbar) : new StandinControl;
    r_status = control->load(handle, version);
    if (r_status == kKwIOStatusNormal)
        return control;
    delete control;
    return nullptr;
}

inline void InstallRecordStandins() {
    Kwstackservices.saveControlRecord = StandinSaveControl;
    Kwstackservices.loadControlRecord = StandinLoadControl;
    // The save offset is global, so one left by an earlier save is cleared.
    Kwsaveoffset = {0, 0};
}
