// The visual effects that scripts queue for the next card change, screen unlock, show or hide:
// the effect words' codes, the records that carry an effect from its command to the queue, and
// the queue itself.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"

#include <cstdint>

class KwExecContext;

// The codes of the effect words, as the keyword table gives them and a queued effect carries.
enum : int32_t {
    kKwVisualEffectWordEffect = 1,
    // directions
    kKwVisualEffectClose = 3,
    kKwVisualEffectOpen = 4,
    kKwVisualEffectIn = 5,
    kKwVisualEffectOut = 6,
    kKwVisualEffectDown = 7,
    kKwVisualEffectLeft = 8,
    kKwVisualEffectRight = 9,
    kKwVisualEffectUp = 10,
    kKwVisualEffectBottom = 11,
    kKwVisualEffectCenter = 12,
    kKwVisualEffectTop = 13,
    // kinds
    kKwVisualEffectBarnDoor = 14,
    kKwVisualEffectDoor = 15,
    kKwVisualEffectCheckerboard = 16,
    kKwVisualEffectDissolve = 17,
    kKwVisualEffectIris = 18,
    kKwVisualEffectPlain = 19,
    kKwVisualEffectPush = 20,
    kKwVisualEffectReveal = 21,
    kKwVisualEffectScroll = 22,
    kKwVisualEffectShrink = 23,
    kKwVisualEffectStretch = 24,
    kKwVisualEffectVenetian = 25,
    kKwVisualEffectBlinds = 26,
    kKwVisualEffectWipe = 27,
    kKwVisualEffectZoom = 28,
    kKwVisualEffectCurl = 47,
    kKwVisualEffectFlip = 48,
    // speeds
    kKwVisualEffectVery = 29,
    kKwVisualEffectVerySlow = 30,
    kKwVisualEffectSlow = 31,
    kKwVisualEffectNormal = 32,
    kKwVisualEffectFast = 33,
    kKwVisualEffectVeryFast = 34,
    // target images
    kKwVisualEffectBlack = 37,
    kKwVisualEffectCard = 38,
    kKwVisualEffectGray = 39,
    kKwVisualEffectInverse = 40,
    kKwVisualEffectWhite = 41,
    // the other words of the clause
    kKwVisualEffectTo = 35,
    kKwVisualEffectFrom = 36,
    kKwVisualEffectWith = 42,
    kKwVisualEffectSound = 43,
    kKwVisualEffectOption = 45,
};

// One extra named argument of an effect, as the script wrote it; owns its strings.
struct KwVisualEffectArgument {
    KwStringRef key = nullptr;
    KwStringRef value = nullptr;
};

// An effect on its way from the command to the queue; owns its strings, its argument array and
// the arguments' strings.
struct KwVisualEffect {
    KwStringRef name = nullptr;
    KwStringRef sound = nullptr; // the empty string when none
    KwVisualEffectArgument* arguments = nullptr;
    uint32_t count = 0;
    int32_t type = 0; // 0 when the name came from an expression
    int32_t direction = 0;
    int32_t speed = kKwVisualEffectNormal;
    int32_t image = 0;
};

// The argument: the key as written and the value, made "id <value>" when written with id. False
// (the status error) when memory runs out.
bool KwInterfaceEvalVisualEffectArgument(KwExecContext& ctxt, KwStringRef value, KwStringRef key,
                                         bool with_id, KwVisualEffectArgument& r_argument);
// The record, retaining the name, the sound (the empty string for none) and each argument's
// strings; the caller keeps its own.
bool KwInterfaceEvalVisualEffect(KwExecContext& ctxt, KwStringRef name, KwStringRef sound,
                                 const KwVisualEffectArgument* arguments, uint32_t count,
                                 int32_t type, int32_t direction, int32_t speed, int32_t image,
                                 KwVisualEffect& r_effect);
void KwVisualEffectArgumentFree(KwVisualEffectArgument& argument);
void KwVisualEffectFree(KwVisualEffect& effect);

// One argument of a queued effect.
struct KwPendingEffectArgument {
    KwPendingEffectArgument* next;
    KwStringRef key;
    KwStringRef value;
};

// One effect of the queue. Its arguments are added at the head as they are copied, so the list
// runs from the last argument written to the first.
struct KwPendingEffect {
    KwPendingEffect* next = nullptr;
    KwStringRef name = nullptr;
    KwStringRef sound = nullptr; // none when the effect had the empty sound
    KwPendingEffectArgument* arguments = nullptr;
    int32_t type = 0;
    int32_t direction = 0;
    int32_t speed = kKwVisualEffectNormal;
    int32_t image = 0;

    // Releases the arguments, the name and the sound.
    void clear();
};

// The queue, in the order the effects were queued.
extern KwPendingEffect* Kwpendingeffects;
// The area that lock screen for visual effect recorded for the effect an unlock plays.
extern KwRectangle Kweffectrect;

// Appends a copy of the effect to the queue; the status becomes error when memory runs out.
void KwInterfaceExecVisualEffect(KwExecContext& ctxt, const KwVisualEffect& effect);
// The whole queue, which becomes empty; the caller frees it.
KwPendingEffect* KwPendingEffectsTake();
// Frees a list of effects taken from the queue.
void KwPendingEffectsFree(KwPendingEffect* effects);
// Drops every queued effect unplayed.
void KwPendingEffectsClear();
