// The stack-file records of controls, read and written for cards, groups and stacks.
#include "controls/control-services.h"

#include "base/stack-services.h"
#include "controls/graphic.h"
#include "stacks/object-templates.h"

namespace {
KwIOStatus SaveControlRecord(KwObject* control, KwFileHandle* handle, uint32_t version) {
    KwGraphic* graphic = KwGraphicFromObject(control);
    // A control without a writer is refused rather than left out of the file.
    return graphic != nullptr ? graphic->save(handle, 0, false, version) : kKwIOStatusError;
}

KwCardControl* LoadControlRecord(uint8_t tag, KwObject* owner, KwFileHandle* handle,
                                 uint32_t version, KwIOStatus& r_status) {
    r_status = kKwIOStatusNormal;
    if (tag != kKwGraphicRecordTag)
        return nullptr;
    auto* graphic = new KwGraphic;
    graphic->setOwner(owner);
    r_status = graphic->load(handle, version);
    if (r_status != kKwIOStatusNormal) {
        delete graphic;
        return nullptr;
    }
    return graphic;
}
} // namespace

void KwControlsInstallServices() {
    Kwstackservices.saveControlRecord = SaveControlRecord;
    Kwstackservices.loadControlRecord = LoadControlRecord;
    KwTemplateSetFactory(kKwTemplateGraphic, []() -> KwObject* { return new (std::nothrow) KwGraphic; });
}
