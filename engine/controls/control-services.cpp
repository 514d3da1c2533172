// The stack-file records of controls, read and written for cards, groups and stacks.
#include "controls/control-services.h"

#include "base/stack-services.h"
#include "controls/graphic.h"
#include "images/image.h"
#include "stacks/object-templates.h"

namespace {
KwIOStatus SaveControlRecord(KwObject* control, KwFileHandle* handle, uint32_t version) {
    if (KwGraphic* graphic = KwGraphicFromObject(control); graphic != nullptr)
        return graphic->save(handle, 0, false, version);
    if (KwImage* image = KwImageFromObject(control); image != nullptr)
        return image->save(handle, 0, false, version);
    // A control without a writer is refused rather than left out of the file.
    return kKwIOStatusError;
}

// A new control of the record's tag, or null for a tag no control here reads.
KwCardControl* MakeControl(uint8_t tag) {
    switch (tag) {
    case kKwGraphicRecordTag: return new KwGraphic;
    case kKwImageRecordTag: return new KwImage;
    default: return nullptr;
    }
}

KwCardControl* LoadControlRecord(uint8_t tag, KwObject* owner, KwFileHandle* handle,
                                 uint32_t version, KwIOStatus& r_status) {
    r_status = kKwIOStatusNormal;
    KwCardControl* control = MakeControl(tag);
    if (control == nullptr)
        return nullptr;
    control->setOwner(owner);
    r_status = control->load(handle, version);
    if (r_status != kKwIOStatusNormal) {
        delete control;
        return nullptr;
    }
    return control;
}
} // namespace

void KwControlsInstallServices() {
    Kwstackservices.saveControlRecord = SaveControlRecord;
    Kwstackservices.loadControlRecord = LoadControlRecord;
    KwTemplateSetFactory(kKwTemplateGraphic, []() -> KwObject* { return new (std::nothrow) KwGraphic; });
    KwTemplateSetFactory(kKwTemplateImage, []() -> KwObject* { return new (std::nothrow) KwImage; });
}
