// What stacks and cards ask of the objects they hold: the interfaces of controls, groups and clips.
#pragma once

#include "objects/object.h"
#include "objects/stack-base.h"
#include "exec/exec-status.h"

class KwParameter;

// Every object a card lists (type codes from kKwObjectTypeGroup up) derives from this class, so
// code holding such an object may cast it down. Test programs derive their own doubles from it.
class KwCardControl : public KwObject {
  public:
    // Whether an object of code type answers a search for search_type: 0x31 takes any control.
    static bool typeFits(KwObjectTypeCode search_type, KwObjectTypeCode type) {
        return search_type == kKwObjectTypeAnyControl ? type > kKwObjectTypeCard : search_type == type;
    }

    // A copy with every property of the control, its id included; it belongs to no list yet.
    virtual KwCardControl* cloneControl() const = 0;
    // This control when its type fits and its id (or, with alt_ids, its alt id) is the id.
    virtual KwObject* findId(KwObjectTypeCode type, uint32_t id, bool alt_ids) {
        bool matches = getId() == id || (alt_ids && id != 0 && getAltId() == id);
        return typeFits(type, getType()) && matches ? this : nullptr;
    }
    // This control when its type fits and the name designates it.
    virtual KwObject* findName(KwObjectTypeCode type, KwNameRef name);
    // The control's keyboard accelerators join or leave the stack's (buttons have them).
    virtual void installAccelerators(KwStackBase*) {}
    virtual void removeAccelerators(KwStackBase*) {}

  protected:
    KwCardControl() = default;
    KwCardControl(const KwCardControl& source) = default;
};

// Audio and video clips derive from this class; the stack copies them with its own copy.
class KwClipBase : public KwObject {
  public:
    // A copy with every property of the clip, its id included.
    virtual KwClipBase* cloneClip() const = 0;

  protected:
    KwClipBase() = default;
    KwClipBase(const KwClipBase& source) = default;
};

// Bits of a group's flag word that cards read.
enum : uint32_t {
    kKwGroupFlagDontSearch = 0x20000,
    kKwGroupFlagNotBackground = 0x1000000, // backgroundBehavior is false
    kKwGroupFlagShared = 0x40000000, // sharedBehavior
};

// Groups derive from this class. A group on a card whose not-a-background flag is clear is a
// background of that card.
class KwGroupBase : public KwCardControl {
  public:
    KwObjectTypeCode getType() const override { return kKwObjectTypeGroup; }
    const char* getTypeName() const override { return "group"; }

    bool isBackground() const { return !getFlag(kKwGroupFlagNotBackground); }
    bool isShared() const { return getFlag(kKwGroupFlagShared); }

    // The message path through the group; from null means the group must not pass it on, which
    // is how a card offers a message to its backgrounds.
    virtual KwExecStatus handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                                KwObject* from) = 0;
    // The control of the type and id among the group's controls, nested groups included.
    virtual KwObject* findControlById(KwObjectTypeCode type, uint32_t id) = 0;
    // The group's own groups get their open (or pre-open) and close messages; false when a send
    // failed.
    virtual bool openGroups(bool pre) = 0;
    virtual bool closeGroups() = 0;

  protected:
    KwGroupBase() = default;
    KwGroupBase(const KwGroupBase& source) = default;
};
