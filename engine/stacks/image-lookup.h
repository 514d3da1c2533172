// Finding the image an object would show as an icon, by id or by name, and the resolve command's
// exec routines over it.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwObject;

// The stacks of the behaviours of the object and of each of its owners come first (a behaviour's
// own behaviours after it), then the object's own stack with its main stack and their family.
// Null when no image answers.
KwObject* KwObjectResolveImageById(KwObject* object, uint32_t id);
KwObject* KwObjectResolveImage(KwObject* object, KwNameRef name);

// `it` becomes the long id of the image found relative to the object, or empty when none is.
void KwInterfaceExecResolveImageById(KwExecContext& ctxt, KwObject* object, uint32_t id);
void KwInterfaceExecResolveImageByName(KwExecContext& ctxt, KwObject* object, KwStringRef name);
