// The template objects: one ordinary, never shown object per kind, of which every new object of
// that kind is a copy, so that a script that changes a template changes the objects made later.
#pragma once

#include <cstdint>

class KwCardControl;
class KwObject;

// The templates by the numbers scripts reset them with ("reset the templateButton" is 5).
enum KwTemplateId : uint32_t {
    kKwTemplateAudioClip = 4,
    kKwTemplateButton = 5,
    kKwTemplateCard = 6,
    kKwTemplateEps = 7,
    kKwTemplateField = 8,
    kKwTemplateGraphic = 9,
    kKwTemplateGroup = 10,
    kKwTemplateImage = 11,
    kKwTemplatePlayer = 12,
    kKwTemplateScrollbar = 13,
    kKwTemplateStack = 14,
    kKwTemplateVideoClip = 15,
    kKwTemplateFirst = kKwTemplateAudioClip,
    kKwTemplateLast = kKwTemplateVideoClip,
};

// Makes a new object of a kind with the class's defaults, or null when memory runs out. The layer
// that builds a class registers its factory (cards, groups and stacks here, each control with its
// class); a kind whose class is not built has no factory and no template.
using KwTemplateFactory = KwObject* (*)();
void KwTemplateSetFactory(uint32_t template_id, KwTemplateFactory factory);

// The template of the kind, made on first need; null for an id outside 4-15 or a kind without a
// factory.
KwObject* KwTemplateGet(uint32_t template_id);
// Whether the kind's class is built: a factory is registered for it.
bool KwTemplateHasClass(uint32_t template_id);
// Whether the object is one of the templates.
bool KwTemplateIsTemplate(const KwObject* object);
// The template is destroyed and a new default object of its class takes its place (none when
// that cannot be made). Ids outside 4-15 do nothing.
void KwTemplateReset(uint32_t template_id);
// Destroys every template (shutdown).
void KwTemplatesDestroy();

// The template a new control of the object type code is copied from: background and group the
// group's, button and menu the button's, scrollbar, player, image, graphic, EPS and field their
// own; 0 for any other code.
uint32_t KwTemplateIdForControlType(uint32_t type_code);

// A copy of the control template, owned by the container (a card or group) but not yet attached
// to it, placed as a new control is; null without the template or the container.
KwCardControl* KwTemplateNewControlIn(uint32_t template_id, KwObject* container);
