// The template objects and the factories that make their defaults.
#include "stacks/object-templates.h"

#include "base/mode-hooks.h"
#include "objects/object.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/stack.h"

namespace {
// Keeps one template object for each template id, made by the factory of that id when first asked
// for and held until it is reset or all are destroyed. Cards, groups and stacks have factories
// from the start; the other ids yield null until a factory is set for them. New controls are made
// by cloning a template, not by calling its factory.
constexpr uint32_t kCount = kKwTemplateLast - kKwTemplateFirst + 1;

// Stacks come from the mode hook instead of a plain new, so the running mode decides what is
// created.
KwObject* MakeStack() {
    KwStack* stack = nullptr;
    return Kwmodehooks.createStack(stack) ? stack : nullptr;
}

// Both arrays are indexed by the template id less kKwTemplateFirst, so ids must pass InRange
// first.
struct Templates {
    KwTemplateFactory factories[kCount] = {};
    KwObject* objects[kCount] = {};

    Templates() {
        factories[kKwTemplateCard - kKwTemplateFirst] = []() -> KwObject* {
            return new (std::nothrow) KwCard;
        };
        factories[kKwTemplateGroup - kKwTemplateFirst] = []() -> KwObject* {
            return new (std::nothrow) KwGroup;
        };
        factories[kKwTemplateStack - kKwTemplateFirst] = MakeStack;
    }
};

// Built on first use, so a factory can be set even during static initialisation elsewhere.
Templates& TheTemplates() {
    static Templates templates;
    return templates;
}

bool InRange(uint32_t id) {
    return id >= kKwTemplateFirst && id <= kKwTemplateLast;
}
} // namespace

// A template already made stays as it is; the new factory takes effect at the next reset.
void KwTemplateSetFactory(uint32_t template_id, KwTemplateFactory factory) {
    if (InRange(template_id))
        TheTemplates().factories[template_id - kKwTemplateFirst] = factory;
}

KwObject* KwTemplateGet(uint32_t template_id) {
    if (!InRange(template_id))
        return nullptr;
    Templates& templates = TheTemplates();
    uint32_t index = template_id - kKwTemplateFirst;
    // A factory that returns null leaves the slot empty, and the next call tries again.
    if (templates.objects[index] == nullptr && templates.factories[index] != nullptr)
        templates.objects[index] = templates.factories[index]();
    return templates.objects[index];
}

bool KwTemplateHasClass(uint32_t template_id) {
    return InRange(template_id) && TheTemplates().factories[template_id - kKwTemplateFirst];
}

bool KwTemplateIsTemplate(const KwObject* object) {
    if (object == nullptr)
        return false;
    // Looks only at templates already made and creates none.
    for (KwObject* held : TheTemplates().objects)
        if (held == object)
            return true;
    return false;
}

void KwTemplateReset(uint32_t template_id) {
    if (!InRange(template_id))
        return;
    Templates& templates = TheTemplates();
    uint32_t index = template_id - kKwTemplateFirst;
    if (KwObject* old = templates.objects[index]) {
        // Emptied first, so that the old object no longer counts as a template while it is
        // dismantled.
        templates.objects[index] = nullptr;
        old->removeReferences();
        delete old;
    }
    KwTemplateGet(template_id);
}

// The factories remain, so a later request makes a fresh template.
void KwTemplatesDestroy() {
    for (KwObject*& held : TheTemplates().objects) {
        if (held != nullptr) {
            held->removeReferences();
            delete held;
        }
        held = nullptr;
    }
}

// Several types can share a template, as buttons and menus do; 0 means the type has none.
uint32_t KwTemplateIdForControlType(uint32_t type_code) {
    switch (type_code) {
    case kKwQualifierBackground:
    case kKwObjectTypeGroup:
        return kKwTemplateGroup;
    case kKwObjectTypeButton:
    case kKwObjectTypeMenu:
        return kKwTemplateButton;
    case kKwObjectTypeScrollbar:
        return kKwTemplateScrollbar;
    case kKwObjectTypePlayer:
        return kKwTemplatePlayer;
    case kKwObjectTypeImage:
        return kKwTemplateImage;
    case kKwObjectTypeGraphic:
        return kKwTemplateGraphic;
    case kKwObjectTypeEps:
        return kKwTemplateEps;
    case kKwObjectTypeField:
        return kKwTemplateField;
    default:
        return 0;
    }
}

KwCardControl* KwTemplateNewControlIn(uint32_t template_id, KwObject* container) {
    constexpr uint32_t kPlaceCentred = 3;
    // The cast is unchecked: the id must be that of a control, not of a card or stack.
    auto* model = static_cast<KwCardControl*>(KwTemplateGet(template_id));
    if (model == nullptr || container == nullptr)
        return nullptr;
    // The template has the container as its owner only while it is cloned, and goes back to having
    // none even when the clone fails.
    model->setOwner(container);
    KwCardControl* copy = model->clone(false, kPlaceCentred, false);
    model->setOwner(nullptr);
    return copy;
}
