// Resolving a chunk to an object: its stack, background, card and control references in turn.
#include "syntax/chunk.h"

#include "base/exec-errors.h"
#include "base/random.h"
#include "base/script-error-list.h"
#include "exec/exec-context.h"
#include "objects/message-path.h"
#include "objects/object-globals.h"
#include "script/script-tokenizer.h"
#include "script/variable-ref.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/object-templates.h"
#include "stacks/stack.h"

#include <vector>

namespace {

// The template words in the order of their sources: button, card, field, group, image, graphic,
// EPS, scrollbar, audio clip, video clip, player, stack.
uint32_t TemplateOfSource(uint32_t source_kind) {
    static constexpr uint32_t kTemplates[] = {
        kKwTemplateButton,    kKwTemplateCard,      kKwTemplateField,     kKwTemplateGroup,
        kKwTemplateImage,     kKwTemplateGraphic,   kKwTemplateEps,       kKwTemplateScrollbar,
        kKwTemplateAudioClip, kKwTemplateVideoClip, kKwTemplatePlayer,    kKwTemplateStack,
    };
    // No range check here: evalObjectReference tests the source kind against the first and last
    // template before it calls. The first kind plus 1 gives index 1, the card template.
    return kTemplates[source_kind - kKwChunkSourceTemplateFirst];
}

bool IsControlType(uint32_t type) {
    // Relies on the control types having consecutive codes, with both ends included. Callers test
    // for groups separately.
    return type >= kKwObjectTypeAnyControl && type <= kKwObjectTypeField;
}

bool IsOrdinalForm(uint32_t form) {
    // Both ends count: 9 and 25 are ordinals, 8 and 26 are not. A form that passes is handed
    // unchanged to the ordinal lookups of the stack, card and group.
    return form >= 9 && form <= 25;
}

KwStack* AsStack(KwObject* object) {
    return object != nullptr && object->getType() == kKwObjectTypeStack
               ? static_cast<KwStack*>(object)
               : nullptr;
}

// The stack an object is in: a stack is its own.
KwStack* StackOf(KwObject* object, uint32_t part) {
    // The object must not be null. AsStack accepts null, but the card lookup that follows
    // dereferences it. The part tells which card the object is seen on.
    if (KwStack* stack = AsStack(object))
        return stack;
    KwObject* card = object->getCard(part);
    if (card == nullptr)
        return nullptr;
    return static_cast<KwCard*>(card)->getOwningStack();
}

} // namespace

// The walk of the object part, from the outermost reference in.
struct KwChunk::Resolver {
    KwChunk& c;
    KwExecContext& ctxt;
    // The object reached so far. Each step searches inside it and puts its own result here, so the
    // steps must run from the outermost in. The part is the id of the card the object is seen on,
    // or 0 when no card is settled.
    KwObjectAndPart current;

    bool fail(uint16_t code) {
        ctxt.throwError(code);
        return false;
    }

    bool evalName(const KwChunkRef& reference, uint16_t error, KwStringRef& r_name) {
        return ctxt.evalExprAsString(reference.start, error, r_name);
    }
    bool evalId(const KwChunkRef& reference, uint16_t error, uint32_t& r_id) {
        return ctxt.evalExprAsUInt(reference.start, error, r_id);
    }

    // Starts at the stack that holds the current object, so a walk that began at a button or card
    // moves up to its stack first. The first reference is looked up from that stack, the second
    // among the substacks of the one just found, and no more than two are read.
    bool stacks() {
        KwStack* stack = StackOf(current.object, current.part);
        if (stack == nullptr)
            return fail(kKwExecErrorNoStack);
        current.object = stack;
        const KwChunkRef* reference = c.stacks_;
        for (int level = 0; level < 2 && reference != nullptr; level++) {
            // "This" keeps the stack already reached, so the branch has nothing to do.
            if (reference->form == kKwChunkFormThis) {
            } else if (reference->form == kKwChunkFormId) {
                uint32_t id;
                if (!evalId(*reference, kKwExecErrorChunkStack, id))
                    return false;
                stack = level == 0 ? stack->findStackById(id) : stack->findSubstackById(id);
            } else if (reference->form == kKwChunkFormExpression) {
                KwStringRef text;
                if (!evalName(*reference, kKwExecErrorChunkStack, text))
                    return false;
                KwNameRef name;
                bool named = KwNameCreate(text, name);
                // Released before the test of named, so that the failing path gives the text back
                // too.
                KwValueRelease(text);
                if (!named)
                    return fail(kKwExecErrorNoStack);
                stack = level == 0 ? stack->findStackByName(name) : stack->findSubstackByName(name);
                KwValueRelease(name);
            } else {
                return fail(kKwExecErrorChunkStack);
            }
            // One test serves both lookups, by id and by name, at either level.
            if (stack == nullptr)
                return fail(kKwExecErrorNoStack);
            current.object = stack;
            reference = reference->next;
        }
        return true;
    }

    // A background narrows the cards that a card reference numbers; alone it is the object.
    bool background(KwStack* stack) {
        const KwChunkRef& reference = *c.background_;
        KwObject* group = nullptr;
        if (reference.form == kKwChunkFormId) {
            uint32_t id;
            if (!evalId(reference, kKwExecErrorChunkBackground, id))
                return false;
            group = stack->findBackground(id);
        } else if (reference.form == kKwChunkFormExpression) {
            KwStringRef text;
            if (!evalName(reference, kKwExecErrorChunkBackground, text))
                return false;
            group = stack->findBackgroundByName(text); // a number is the n-th background
            KwValueRelease(text);
        } else if (!IsOrdinalForm(reference.form)) {
            return fail(kKwExecErrorChunkBackground);
        } else {
            group = stack->getBackgroundByOrdinal(reference.form);
        }
        // The filter is state of the stack, not of this walk. objectPart goes straight on to
        // card(), which sets it back to 0 on each of its paths; a return added between the two
        // would leave the stack narrowed for later lookups.
        if (c.card_ != nullptr) {
            if (group != nullptr)
                stack->setBackgroundFilter(group->getId());
            return true;
        }
        if (group == nullptr)
            return fail(kKwExecErrorNoBackground);
        // The part is 0 because a background named by itself is not tied to one card.
        current = {group, 0};
        return true;
    }

    bool card(KwStack* stack) {
        const KwChunkRef& reference = *c.card_;
        // Stays null for an id or an ordinal, which is why the release below tests it. Only the
        // expression form fills it.
        KwStringRef value = nullptr;
        uint32_t id = 0;
        if (reference.form == kKwChunkFormId || reference.form == kKwChunkFormExpression) {
            bool ok = reference.form == kKwChunkFormId
                          ? evalId(reference, kKwExecErrorChunkCard, id)
                          : evalName(reference, kKwExecErrorChunkCard, value);
            // The filter set by background() has to be cleared on this early return as well, and
            // in the branch for unknown forms.
            if (!ok) {
                stack->setBackgroundFilter(0);
                return false;
            }
        } else if (!IsOrdinalForm(reference.form)) {
            stack->setBackgroundFilter(0);
            return fail(kKwExecErrorChunkCard);
        }
        // Raised only around the lookup, after the reference's expression has been evaluated, so
        // script run by that expression does not see the marked-only state.
        stack->setOnlyMarked(c.isMarked());
        KwCard* found = reference.form == kKwChunkFormId
                            ? stack->getCardById(id)
                            : stack->getCardByChunk(reference.form, value, kKwObjectTypeCard);
        stack->setOnlyMarked(false);
        stack->setBackgroundFilter(0);
        if (value != nullptr)
            KwValueRelease(value);
        if (found == nullptr)
            return fail(kKwExecErrorNoCard);
        // The card is its own part: controls found on it later carry this id.
        current = {found, found->getId()};
        return true;
    }

    // A control of the card, found through its groups in layer order, or one the group holds.
    bool control(const KwChunkRef& reference, bool card_named) {
        // Controls are looked up only in a card or a group. When the current object is anything
        // else, such as a button reached by an earlier reference, the step fails here.
        KwCard* card = current.object->getType() == kKwObjectTypeCard
                           ? static_cast<KwCard*>(current.object)
                           : nullptr;
        KwGroup* group = KwGroupFromObject(current.object);
        if (card == nullptr && group == nullptr)
            return fail(kKwExecErrorChunkNoText);
        auto type = KwObjectTypeCode(reference.chunk_type);
        auto qualifier = uint8_t(reference.qualifier);
        KwObject* found = nullptr;
        // On a card the part is that card's id. Inside a group it is passed down from the group,
        // so a button in a group seen on card id 1005 also gets 1005.
        uint32_t part = card != nullptr ? card->getId() : current.part;
        if (IsOrdinalForm(reference.form)) {
            found = card != nullptr ? card->findObjectByOrdinal(reference.form, type, qualifier)
                                    : group->getControlByOrdinal(reference.form, type);
        } else if (reference.form == kKwChunkFormId) {
            uint32_t id;
            if (!evalId(reference, kKwExecErrorChunkObject, id))
                return false;
            found = card != nullptr ? card->findObjectById(id, type, qualifier)
                                    : group->getControlById(id, type);
            // Ids are searched beyond the card only when the chunk names no card. "button id 1003"
            // may find a button on another card, while "button id 1003 of card 2" fails if card 2
            // lacks it. The part becomes 0 because the control need not be on this card.
            if (found == nullptr && card != nullptr && !card_named) {
                // a control of any card of the stack
                found = card->getOwningStack()->findControlById(type, id, true);
                part = 0;
            }
        } else if (reference.form == kKwChunkFormExpression) {
            KwStringRef name;
            if (!evalName(reference, kKwExecErrorChunkObject, name))
                return false;
            found = card != nullptr ? card->findObject(kKwOrdinalByName, name, type, qualifier)
                                    : group->getControlByName(name, type);
            KwValueRelease(name);
        } else {
            return fail(kKwExecErrorChunkObject);
        }
        if (found == nullptr)
            return fail(reference.chunk_type == kKwChunkTypeGroup ? kKwExecErrorNoBackground
                                                                  : kKwExecErrorNoControl);
        // The result is the container for the next reference, which is how a chain of groups leads
        // down to a control.
        current = {found, part};
        return true;
    }

    // Applies the references in a fixed order: stack, background, card, groups, objects. With none
    // of them set, current stays as the source gave it and the call succeeds, which is what a bare
    // "me" or "the target" relies on.
    bool objectPart() {
        if (c.stacks_ != nullptr && !stacks())
            return false;
        if (c.background_ == nullptr && c.card_ == nullptr && c.groups_ == nullptr &&
            c.objects_ == nullptr)
            return true;
        // Worked out after stacks(), since a stack reference can move the walk to another stack.
        KwStack* stack = StackOf(current.object, current.part);
        if (stack == nullptr)
            return fail(kKwExecErrorNoStack);
        if (c.background_ != nullptr) {
            if (!background(stack))
                return false;
            if (c.card_ == nullptr)
                return true;
        }
        if (c.card_ != nullptr) {
            if (!card(stack))
                return false;
        } else if (current.object->getType() != kKwObjectTypeCard &&
                   current.object->getType() != kKwObjectTypeGroup) {
            // Controls need a card or group to be looked up in, so a walk standing at a stack goes
            // to that stack's current card: "button 1" alone means button 1 there. A walk that
            // already stands at a card or group stays where it is.
            KwObject* this_card = stack->getCurrentCard();
            if (this_card == nullptr)
                return fail(kKwExecErrorNoCard);
            current = {this_card, this_card->getId()};
        }
        for (const KwChunkRef* group = c.groups_; group != nullptr; group = group->next)
            if (!control(*group, c.card_ != nullptr))
                return false;
        // Clips are taken after the card and group steps, so a card that cannot be found still
        // fails the reference although the clip does not depend on it.
        if (c.objects_ != nullptr && (c.objects_->chunk_type == kKwChunkTypeAudioClip ||
                                      c.objects_->chunk_type == kKwChunkTypeVideoClip))
            return clip(*c.objects_, stack);
        for (const KwChunkRef* object = c.objects_; object != nullptr; object = object->next) {
            if (object->chunk_type == 51)
                return fail(kKwExecErrorNoControl); // menus are not in this build
            if (!control(*object, c.card_ != nullptr))
                return false;
        }
        return true;
    }

    // A clip belongs to the stack, whatever card or group the reference names.
    bool clip(const KwChunkRef& reference, KwStack* stack) {
        auto type = KwObjectTypeCode(reference.chunk_type); // the clips' chunk words are their type codes
        KwObject* found = nullptr;
        if (IsOrdinalForm(reference.form)) {
            // One stack routine serves ordinals and names: an ordinal passes no name, and the name
            // branch below passes kKwOrdinalByName with the text.
            found = stack->getClipByOrdinal(reference.form, nullptr, type);
        } else if (reference.form == kKwChunkFormId) {
            uint32_t id;
            if (!evalId(reference, kKwExecErrorChunkObject, id))
                return false;
            found = stack->findClipById(type, id);
        } else if (reference.form == kKwChunkFormExpression) {
            KwStringRef name;
            if (!evalName(reference, kKwExecErrorChunkObject, name))
                return false;
            found = stack->getClipByOrdinal(kKwOrdinalByName, name, type);
            KwValueRelease(name);
        } else {
            return fail(kKwExecErrorChunkObject);
        }
        if (found == nullptr)
            return fail(kKwExecErrorNoControl);
        current = {found, 0};
        return true;
    }

    // A string holding a reference: parsed as a chunk in the running context.
    bool indirect(KwStringRef text) {
        KwChunk parsed(false);
        KwScriptTokenizer sp(ctxt, text);
        // The lock covers the parse and the look at what follows it, and there is no return before
        // it is lowered. The evaluation below runs without it, so the errors it throws are seen by
        // the test of hasError.
        Kwerrorlock++;
        bool ok = parsed.parse(sp, false) == kKwParseOk;
        uint32_t type;
        // The whole string must be one reference. "button 1 of card 2" passes, but the same text
        // with a further word after it does not.
        ok = ok && sp.next(type) == kKwParseEndOfScript;
        Kwerrorlock--;
        KwObjectAndPart found;
        // Indirection is off for the parsed chunk, so a string that names a variable holding
        // another reference is not followed a second step. It gives no object and ends in the
        // error below.
        if (ok)
            parsed.evalObjectReference(ctxt, found, false);
        // An error thrown by the evaluation is more exact than the general one below, so it is
        // left in place.
        if (ctxt.hasError())
            return false;
        if (found.object == nullptr) {
            ctxt.throwError(kKwExecErrorChunkObject, text);
            return false;
        }
        // The parsed chunk is local and ends with this call, so the text chunks it read, such as
        // the word 2 in "word 2 of field 1", are handed to the chunk being resolved.
        c.adoptTextChunks(parsed);
        current = found;
        return true;
    }
};

// On return r_object holds the object, or null. Null can come without an error, for a chunk with
// no object part or a variable when indirection is not allowed, so callers test the object as well
// as the context's error.
void KwChunk::evalObjectReference(KwExecContext& ctxt, KwObjectAndPart& r_object,
                                  bool allow_indirect) {
    r_object = {};
    Resolver resolver{*this, ctxt, {}};
    switch (source_kind_) {
    case kKwChunkSourcePlain:
    case kKwChunkSourceDestination: {
        if (hasNoObjectPart())
            return;
        // A chunk with a url gets no starting stack and ends in the same error as having no
        // default stack.
        KwObject* stack = url_ == nullptr ? Kwdefaultstack.getObject() : nullptr;
        if (stack == nullptr) {
            ctxt.throwError(kKwExecErrorNoStack);
            return;
        }
        resolver.current = {stack, 0};
        if (resolver.objectPart())
            r_object = resolver.current;
        return;
    }
    case kKwChunkSourceVariable:
    case kKwChunkSourceExpression: {
        if (!allow_indirect)
            return;
        // The variable to be written to comes first; source_ holds the expression when there is
        // none.
        KwExpression* holder =
            dest_variable_ != nullptr ? static_cast<KwExpression*>(dest_variable_) : source_;
        KwStringRef text;
        if (!ctxt.evalExprAsString(holder, kKwExecErrorChunkObject, text))
            return;
        bool found = resolver.indirect(text);
        KwValueRelease(text);
        if (!found)
            return;
        // Goes on to the common end, where this chunk's own references are applied to the object
        // the string gave.
        break;
    }
    case kKwChunkSourceOwner: {
        // Indirection is passed on, not granted anew: a variable holding "owner of" itself
        // would otherwise resolve itself without end.
        KwObjectAndPart inner;
        static_cast<KwChunk*>(source_)->evalObjectReference(ctxt, inner, allow_indirect);
        if (ctxt.hasError())
            return;
        if (inner.object == nullptr) {
            ctxt.throwError(kKwExecErrorChunkObject);
            return;
        }
        KwObject* owner = inner.object->getOwner();
        // The stack keeps a card's controls; the card they are seen on is their owner.
        if (owner != nullptr && owner->getType() == kKwObjectTypeStack &&
            (inner.object->getType() == kKwObjectTypeGroup ||
             IsControlType(inner.object->getType())))
            owner = inner.object->getCard(inner.part);
        if (owner == nullptr || owner->getType() == kKwObjectTypeNone) {
            ctxt.throwError(kKwExecErrorNoObject); // a main stack has no owner
            return;
        }
        // The part goes along with the owner so that a further "owner of" can use it. For a button
        // in a group on card id 1005, the first step gives the group with part 1005, and the next
        // uses 1005 to answer with that card instead of the stack.
        resolver.current = {owner, inner.part};
        break;
    }
    case kKwChunkSourceMe:
        // A behaviour's handler runs for the object that uses it: that object is me.
        resolver.current = {me_object_ != nullptr && ctxt.getParentScript() == nullptr
                                ? me_object_
                                : ctxt.getObject(),
                            0};
        break;
    case kKwChunkSourceThisMe:
        resolver.current = {me_object_, 0};
        break;
    case kKwChunkSourceMenuObject:
        resolver.current = {Kwmenuobject.getObject(), 0};
        break;
    case kKwChunkSourceTarget:
        // The part is read only while the target handle is valid; otherwise it could belong to an
        // object that is gone.
        resolver.current = {Kwtarget.getObject(), Kwtarget.isValid() ? Kwtargetpart : 0};
        break;
    default:
        // This test is the range check that TemplateOfSource depends on.
        if (source_kind_ >= kKwChunkSourceTemplateFirst &&
            source_kind_ <= kKwChunkSourceTemplateLast) {
            // A template lies on no card.
            resolver.current = {KwTemplateGet(TemplateOfSource(source_kind_)), 0};
            if (resolver.current.object == nullptr)
                ctxt.throwError(kKwExecErrorNoObject);
            else if (resolver.objectPart())
                r_object = resolver.current;
            return;
        }
        break; // the objects of interface state this build does not keep
    }
    // A reference, not a copy: objectPart changes resolver.current, and the assignment at the end
    // reads the result through found.
    KwObjectAndPart& found = resolver.current;
    if (found.object == nullptr) {
        ctxt.throwError(kKwExecErrorNoObject);
        return;
    }
    // Sources such as "me" start with part 0, so a control gets the id of the card it lies on
    // here, before the references are applied. Groups keep the part they came with.
    if (IsControlType(found.object->getType()) && found.object->getType() != kKwObjectTypeGroup) {
        KwObject* card = found.object->getCard(found.part);
        if (card == nullptr)
            return;
        found.part = card->getId();
    }
    if (resolver.objectPart())
        r_object = found;
}

bool KwChunk::getObjectOrThrow(KwExecContext& ctxt, KwObjectAndPart& r_object,
                               bool allow_indirect) {
    evalObjectReference(ctxt, r_object, allow_indirect);
    // Tests the object, not the error, because evaluation can end with neither. The status is set
    // so that the caller's statement stops in that case too.
    if (r_object.object == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    return true;
}

// r_count is written only where something is counted. An object that is no stack, card or group,
// asked for its controls, returns true and leaves it alone, so the caller sets it to 0 first.
bool KwChunk::countObjects(KwExecContext& ctxt, uint32_t chunk_type, uint32_t qualifier,
                           uindex_t& r_count) {
    KwObjectAndPart found;
    evalObjectReference(ctxt, found, true);
    if (ctxt.hasError())
        return false;
    if (found.object == nullptr) {
        // A chunk that names a stack but gives no object is an error. One that names no stack
        // counts in the default stack.
        if (stacks_ != nullptr) {
            ctxt.setStatus(kKwExecStatusError);
            return false;
        }
        found = {Kwdefaultstack.getObject(), 0};
        if (found.object == nullptr) {
            ctxt.throwError(kKwExecErrorNoStack);
            return false;
        }
    }
    KwStack* stack = AsStack(found.object);
    if (chunk_type == kKwChunkTypeCard || chunk_type == kKwChunkTypeMarked) {
        if (stack == nullptr)
            stack = StackOf(found.object, found.part);
        if (stack == nullptr)
            return true;
        bool only_marked = chunk_type == kKwChunkTypeMarked;
        // The cards of a background are those that hold it.
        uint32_t background = found.object->getType() == kKwObjectTypeGroup
                                  ? found.object->getId()
                                  : stack->getBackgroundFilter();
        uint32_t n = 0;
        KwCard* first = stack->getCards();
        KwListNode* node = first;
        // The cards form a ring, so the loop ends on coming back to the first. The body runs
        // before the test, which is why an empty stack is kept out beforehand. Each card adds 1 or
        // 0: five cards of which two pass give 2.
        if (first != nullptr)
            do {
                n += static_cast<KwCard*>(node)->passesFilter(only_marked, background);
                node = node->next();
            } while (node != first);
        r_count = n;
        return true;
    }
    // A stack counts its backgrounds, substacks and clips itself, and its controls on the
    // current card.
    if (stack != nullptr) {
        r_count = stack->countObjects(chunk_type, uint8_t(qualifier), nullptr);
        return true;
    }
    auto type = KwObjectTypeCode(chunk_type);
    if (found.object->getType() == kKwObjectTypeCard) {
        uint32_t n = 0;
        static_cast<KwCard*>(found.object)
            ->getObjectNumber(type, uint8_t(qualifier), nullptr, n, true);
        r_count = n;
    } else if (KwGroup* group = KwGroupFromObject(found.object)) {
        // The qualifier applies to cards and stacks only; a group counts by type alone.
        r_count = group->countControls(type);
    }
    return true;
}
