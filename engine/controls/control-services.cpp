// The stack-file records of controls, read and written for cards, groups and stacks.
#include "controls/control-services.h"

#include "base/object-services.h"
#include "images/pattern-cache.h"

#include "base/stack-services.h"
#include "controls/audio-clip.h"
#include "controls/button.h"
#include "controls/color-palette.h"
#include "controls/eps.h"
#include "controls/graphic.h"
#include "controls/hc-conversion.h"
#include "controls/magnifier.h"
#include "controls/player.h"
#include "controls/scrollbar.h"
#include "controls/tooltip.h"
#include "controls/video-clip.h"
#include "controls/widget.h"
#include "images/image.h"
#include "stacks/object-templates.h"
#include "text/field.h"

namespace {
// Asks for one class after another and lets the first match write its record, with part 0 and no
// forced extension. The classes are the same ten that LoadControlRecord() builds; a class added to
// one and not to the other could be written but not read back, or the reverse.
KwIOStatus SaveControlRecord(KwObject* control, KwFileHandle* handle, uint32_t version) {
    if (KwButton* button = KwButtonFromObject(control))
        return button->save(handle, 0, false, version);
    if (KwGraphic* graphic = KwGraphicFromObject(control))
        return graphic->save(handle, 0, false, version);
    if (KwImage* image = KwImageFromObject(control))
        return image->save(handle, 0, false, version);
    if (KwScrollbar* scrollbar = KwScrollbarFromObject(control))
        return scrollbar->save(handle, 0, false, version);
    // The palette's save() writes its own tag, so this function adds nothing around the record.
    if (auto* palette = dynamic_cast<KwColorPalette*>(control))
        return palette->save(handle, 0, false, version);
    if (auto* magnifier = dynamic_cast<KwMagnifier*>(control))
        return magnifier->save(handle, 0, false, version);
    if (KwEps* eps = KwEpsFromObject(control))
        return eps->save(handle, 0, false, version);
    if (KwPlayer* player = KwPlayerFromObject(control))
        return player->save(handle, 0, false, version);
    if (auto* field = dynamic_cast<KwField*>(control))
        return field->save(handle, 0, false, version);
    if (KwWidget* widget = KwWidgetFromObject(control))
        return widget->save(handle, 0, false, version);
    // A control without a writer is refused rather than left out of the file.
    return kKwIOStatusError;
}

template <typename Control>
KwCardControl* LoadRecord(KwObject* owner, KwFileHandle* handle, uint32_t version,
                          KwIOStatus& r_status) {
    auto* control = new Control;
    // The owner is set before the record is read, so that load() runs on a control that already
    // has its place in the owner chain.
    control->setOwner(owner);
    r_status = control->load(handle, version);
    if (r_status != kKwIOStatusNormal) {
        // A half-read control is not handed out: the caller gets null and the failing status. On
        // success the caller receives the new control and is responsible for it.
        delete control;
        return nullptr;
    }
    return control;
}

KwCardControl* LoadControlRecord(uint8_t tag, KwObject* owner, KwFileHandle* handle,
                                 uint32_t version, KwIOStatus& r_status) {
    // Status normal is set first because the default branch leaves it alone. A null result thus
    // has two meanings: with a normal status the tag is no control's, with another status a
    // control's record failed to load.
    r_status = kKwIOStatusNormal;
    switch (tag) {
    case kKwButtonRecordTag:
        return LoadRecord<KwButton>(owner, handle, version, r_status);
    case kKwGraphicRecordTag:
        return LoadRecord<KwGraphic>(owner, handle, version, r_status);
    case kKwImageRecordTag:
        return LoadRecord<KwImage>(owner, handle, version, r_status);
    case kKwFieldRecordTag:
        return LoadRecord<KwField>(owner, handle, version, r_status);
    case kKwScrollbarRecordTag:
        return LoadRecord<KwScrollbar>(owner, handle, version, r_status);
    // The tag that KwColorPalette::save() wrote has already been read by the caller, so load()
    // continues right behind it.
    case kKwColorPaletteRecordTag:
        return LoadRecord<KwColorPalette>(owner, handle, version, r_status);
    case kKwMagnifierRecordTag:
        return LoadRecord<KwMagnifier>(owner, handle, version, r_status);
    case kKwEpsRecordTag:
        return LoadRecord<KwEps>(owner, handle, version, r_status);
    case kKwPlayerRecordTag:
        return LoadRecord<KwPlayer>(owner, handle, version, r_status);
    case kKwWidgetRecordTag:
        return LoadRecord<KwWidget>(owner, handle, version, r_status);
    default:
        return nullptr;
    }
}

template <typename Clip>
KwClipBase* LoadClip(KwObject* stack, KwFileHandle* handle, uint32_t version,
                     KwIOStatus& r_status) {
    // Failed allocation is turned into an error status here, so the caller has a single way to see
    // failure.
    auto* clip = new (std::nothrow) Clip;
    if (clip == nullptr) {
        r_status = kKwIOStatusError;
        return nullptr;
    }
    // As with controls, the clip has its owner, here the stack, before load() runs, and a failed
    // load deletes it.
    clip->setOwner(stack);
    r_status = clip->load(handle, version);
    if (r_status != kKwIOStatusNormal) {
        delete clip;
        return nullptr;
    }
    return clip;
}

KwClipBase* LoadClipRecord(uint8_t tag, KwObject* stack, KwFileHandle* handle, uint32_t version,
                           KwIOStatus& r_status) {
    if (tag == kKwAudioClipRecordTag)
        return LoadClip<KwAudioClip>(stack, handle, version, r_status);
    if (tag == kKwVideoClipRecordTag)
        return LoadClip<KwVideoClip>(stack, handle, version, r_status);
    // Unlike LoadControlRecord(), an unknown tag is an error here, so a null clip comes with a
    // failing status.
    r_status = kKwIOStatusError;
    return nullptr;
}
} // namespace

void KwControlsInstallServices() {
    // The functions put into these slots look up the pattern cache and the tooltip at each call
    // instead of keeping a pointer. The services can therefore be installed before either exists.
    Kwobjectservices.lockPattern = [](KwObject* object, uint32_t pattern_id) -> KwPattern* {
        // Null when there is no pattern cache, so a caller must be ready to draw without the
        // pattern.
        return Kwpatterns != nullptr ? Kwpatterns->lockImage(pattern_id, object) : nullptr;
    };
    Kwobjectservices.unlockPattern = [](KwPattern* pattern) {
        // Gives back what lockPattern handed out; without a cache it does nothing.
        if (Kwpatterns != nullptr)
            Kwpatterns->unlockImage(pattern);
    };
    // Removes the card from the tooltip's target. This and the three tooltip slots below do
    // nothing when there is no tooltip.
    Kwstackservices.forgetTooltipTarget = [](KwObject* card) {
        if (KwTooltip* tooltip = KwTooltipGet())
            tooltip->forgetTarget(card);
    };
    Kwstackservices.setTooltipText = [](KwStringRef text) {
        if (KwTooltip* tooltip = KwTooltipGet())
            tooltip->setTip(text);
    };
    Kwstackservices.trackTooltip = [](int16_t x, int16_t y, KwObject* card) {
        if (KwTooltip* tooltip = KwTooltipGet())
            tooltip->track(x, y, card);
    };
    Kwstackservices.closeTooltip = [] {
        if (KwTooltip* tooltip = KwTooltipGet())
            tooltip->closeTip();
    };
    // The three record functions are private to this file, and the layer below reaches them only
    // through these slots. Reading or writing a stack's controls therefore needs this installation
    // to have run first.
    Kwstackservices.saveControlRecord = SaveControlRecord;
    Kwstackservices.loadControlRecord = LoadControlRecord;
    Kwstackservices.loadClipRecord = LoadClipRecord;
    Kwstackservices.playEffectSound = KwAudioClipPlayEffectSound;
    Kwstackfilehooks.loadOtherFile = KwHcLoadOtherFile;
    // Each factory makes a fresh object of its class and returns null when memory runs out, so
    // whoever calls it has to test the result. The object has no owner yet; the factory does not
    // set one.
    KwTemplateSetFactory(kKwTemplateButton, []() -> KwObject* { return new (std::nothrow) KwButton; });
    KwTemplateSetFactory(kKwTemplateGraphic, []() -> KwObject* { return new (std::nothrow) KwGraphic; });
    KwTemplateSetFactory(kKwTemplateImage, []() -> KwObject* { return new (std::nothrow) KwImage; });
    KwTemplateSetFactory(kKwTemplateScrollbar, []() -> KwObject* { return new (std::nothrow) KwScrollbar; });
    KwTemplateSetFactory(kKwTemplateEps, []() -> KwObject* { return new (std::nothrow) KwEps; });
    KwTemplateSetFactory(kKwTemplateAudioClip, []() -> KwObject* { return new (std::nothrow) KwAudioClip; });
    KwTemplateSetFactory(kKwTemplateVideoClip, []() -> KwObject* { return new (std::nothrow) KwVideoClip; });
    KwTemplateSetFactory(kKwTemplatePlayer, []() -> KwObject* { return new (std::nothrow) KwPlayer; });
    // Set up together with the player's factory; the field's factory follows and does not depend
    // on it.
    KwPlayerInstallEvents();
    KwTemplateSetFactory(kKwTemplateField, []() -> KwObject* { return new (std::nothrow) KwField; });
}
