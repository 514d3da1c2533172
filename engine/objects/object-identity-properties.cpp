// The object's identity rows: id, names, owner, script, script status and encoding.
#include "objects/object-properties.h"

#include "base/exec-errors.h"
#include "base/object-services.h"
#include "base/script-error-globals.h"
#include "base/stack-services.h"
#include "exec/exec-context.h"
#include "exec/exec-type-records.h"
#include "objects/object.h"
#include "objects/stack-base.h"
#include "objects/stack-messages.h"

enum : uint32_t {
    kPropertyName = 216,
    kPropertyShortName = 217,
    kPropertyAbbreviatedName = 218,
    kPropertyLongName = 219,
    kPropertyId = 220,
    kPropertyShortId = 221,
    kPropertyAbbreviatedId = 222,
    kPropertyLongId = 223,
    kPropertyAltId = 224,
    kPropertyScript = 318,
    kPropertyLayer = 455,
    kPropertyOwner = 356, // the short, abbreviated and long forms follow
    kPropertyEncoding = 607,
    kPropertyScriptStatus = 738,
};

// --- the accessors ---

void KwObject::setId(KwExecContext& ctxt, uint32_t id) {
    uint32_t old_id = id_;
    KwStackBase* stack = getOwner() != nullptr ? getStackObject() : nullptr;
    if (id == old_id || id == 0 || stack == nullptr)
        return;
    // The stack's id is its id counter: an id above it is free, one below may be taken.
    if (id > stack->getId())
        stack->assignId(id);
    else if (stack->findControlById(kKwObjectTypeAnyControl, id, true) != nullptr ||
             stack->findCardById(id) != nullptr) {
        ctxt.throwErrorWithNumber(kKwExecErrorDuplicateId, id);
        return;
    }
    KwObject* owner = getOwner();
    if (owner->getType() == kKwObjectTypeCard && Kwobjectservices.renumberCardEntry != nullptr)
        Kwobjectservices.renumberCardEntry(owner, old_id, id);
    if ((change_reporting_ & kKwObjectInIdCache) != 0)
        stack->removeFromIdCache(this);
    id_ = id;
    KwStackSendMessageWithNumbers(this, "idChanged", old_id, id);
}

void KwObject::setName(KwExecContext& ctxt, KwStringRef name) {
    KwStringRef text;
    KwNameRef new_name;
    if (!KwStringMutableCopy(name, text)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // A name is one line: it has to fit in a line of the long forms and of object lists.
    bool made = KwStringFindAndReplaceChar(text, '\n', '_', kKwStringOptionExact) &&
                KwNameCreate(text, new_name);
    KwValueRelease(text);
    if (!made) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (!KwStringIsEqualTo(KwNameGetString(name_), KwNameGetString(new_name),
                           kKwStringOptionExact)) {
        KwNameRef old_name = KwValueRetain(name_);
        assignName(new_name);
        KwStackSendMessageWithValues(this, "nameChanged", old_name, new_name);
        KwValueRelease(old_name);
    }
    KwValueRelease(new_name);
}

void KwObject::setScript(KwExecContext& ctxt, KwStringRef script) {
    if (running_handlers_ != 0) {
        ctxt.throwError(kKwExecErrorScriptRunning);
        return;
    }
    script_flags_ = 0;
    if (KwStringIsEmpty(script)) {
        assignScript(kKwEmptyString);
        setFlag(false, kKwObjectFlagScript);
        return;
    }
    KwStringRef text;
    bool made = KwStringMutableCopy(script, text);
    if (made && KwStringGetCharAtIndex(text, KwStringGetLength(text) - 1) != '\n')
        made = KwStringAppendNativeChar(text, '\n');
    KwStringRef stored;
    if (!made || !KwStringCopyAndRelease(text, stored)) {
        if (made)
            KwValueRelease(text);
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    assignScript(stored);
    KwValueRelease(stored);
    setFlag(true, kKwObjectFlagScript);
    if (id_ == 0)
        return;
    // Parsed at once, so that the errors of what was just set come back in the result; a script
    // with errors is kept all the same.
    Kwparsingerrors.clear();
    parseScript(false, true);
    if (Kwparsingerrors.getCount() == 0) {
        ctxt.setTheResultToEmpty();
        return;
    }
    KwStringRef errors;
    if (Kwparsingerrors.copyAsString(errors)) {
        ctxt.setTheResultToValue(errors);
        KwValueRelease(errors);
    }
    Kwparsingerrors.clear();
}

int32_t KwObject::getScriptStatus() {
    if ((script_flags_ & kKwScriptFlagParseFailed) != 0)
        return 3;
    return getFlag(kKwObjectFlagScript) && handlers_ == nullptr ? 1 : 0;
}

// --- the layer: the position among every control of a card, from 1 at the bottom ---

namespace {
// The card the part id names (the current card for 0), or null with error 88.
KwObject* layerCard(KwExecContext& ctxt, const KwObject& object, uint32_t part) {
    KwObject* card = object.getCard(part);
    if (card == nullptr || card->getType() != kKwObjectTypeCard) {
        ctxt.throwError(kKwExecErrorNoCard);
        return nullptr;
    }
    return card;
}

void getLayer(KwExecContext& ctxt, const void* target, void* r_record) {
    KwObject& object = KwObjectOfTarget(target);
    auto& layer = *static_cast<uint32_t*>(r_record);
    layer = 0;
    if (object.getOwner() == nullptr)
        return;
    KwObject* card = layerCard(ctxt, object, KwPartOfTarget(target));
    if (card != nullptr && Kwobjectservices.getCardControlLayer != nullptr)
        layer = Kwobjectservices.getCardControlLayer(card, &object);
}

void setLayer(KwExecContext& ctxt, const void* target, const void* record) {
    KwObject& object = KwObjectOfTarget(target);
    KwObject* card =
        object.getOwner() != nullptr ? object.getCard(KwPartOfTarget(target)) : nullptr;
    if (card == nullptr || card->getType() != kKwObjectTypeCard ||
        Kwobjectservices.relayerCardControl == nullptr ||
        !Kwobjectservices.relayerCardControl(card, &object, *static_cast<const uint32_t*>(record)))
        ctxt.throwError(kKwExecErrorLayerNotSet);
}
} // namespace

// --- the row forwarders ---

namespace {
void getName(KwExecContext& ctxt, const KwObject& object, KwObjectNameForm form,
             KwStringRef& r_value) {
    if (!object.getNameForm(form, r_value))
        ctxt.setStatus(kKwExecStatusError);
}

template <KwObjectNameForm form>
void getNameForm(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    getName(ctxt, KwObjectOfTarget(target), form, r_value);
}

// The owner's form, or no value for an object without a live owner. The dispatcher above the
// main stacks is no object of a stack: a main stack has no owner.
template <KwObjectNameForm form>
void getOwnerForm(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    const KwObject* owner = KwObjectOfTarget(target).getOwner();
    if (owner != nullptr && owner->getType() != kKwObjectTypeNone)
        getName(ctxt, *owner, form, r_value);
}

void getId(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = KwObjectOfTarget(target).getId();
}
void setId(KwExecContext& ctxt, const void* target, uint32_t value) {
    KwObjectOfTarget(target).setId(ctxt, value);
}
void setName(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwObjectOfTarget(target).setName(ctxt, value);
}
void getAltId(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = KwObjectOfTarget(target).getAltId();
}
void setAltId(KwExecContext&, const void* target, uint32_t value) {
    KwObjectOfTarget(target).assignAltId(uint16_t(value));
}
void getScript(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwStringRef script = KwObjectOfTarget(target).getScript();
    r_value = script != nullptr ? KwValueRetain(script) : nullptr;
}
void setScript(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwObjectOfTarget(target).setScript(ctxt, value);
}
void getScriptStatus(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = KwObjectOfTarget(target).getScriptStatus();
}
void getEncoding(KwExecContext&, const void* target, int32_t& r_value) {
    r_value =
        (KwObjectOfTarget(target).getFontAttributeBits() & kKwFontAttributeUnicode) != 0 ? 1 : 0;
}

const KwPropertyInfo kIdentityRows[] = {
    KwObjectPropertyRow(kPropertyId, kKwPropertyTypeUInt32, KwPropertyAccess(getId),
                        KwPropertyAccess(setId)),
    KwObjectPropertyRow(kPropertyShortId, kKwPropertyTypeUInt32, KwPropertyAccess(getId),
                        KwPropertyAccess(setId)),
    KwObjectPropertyRow(kPropertyAbbreviatedId, kKwPropertyTypeString,
                        KwPropertyAccess(getNameForm<kKwNameFormAbbreviatedId>)),
    KwObjectPropertyRow(kPropertyLongId, kKwPropertyTypeString,
                        KwPropertyAccess(getNameForm<kKwNameFormLongId>)),
    KwObjectPropertyRow(kPropertyName, kKwPropertyTypeString,
                        KwPropertyAccess(getNameForm<kKwNameFormName>), KwPropertyAccess(setName)),
    KwObjectPropertyRow(kPropertyShortName, kKwPropertyTypeString,
                        KwPropertyAccess(getNameForm<kKwNameFormShortName>)),
    KwObjectPropertyRow(kPropertyAbbreviatedName, kKwPropertyTypeString,
                        KwPropertyAccess(getNameForm<kKwNameFormAbbreviatedName>)),
    KwObjectPropertyRow(kPropertyLongName, kKwPropertyTypeString,
                        KwPropertyAccess(getNameForm<kKwNameFormLongName>)),
    KwObjectPropertyRow(kPropertyAltId, kKwPropertyTypeUInt32, KwPropertyAccess(getAltId),
                        KwPropertyAccess(setAltId)),
    KwObjectPropertyRow(kPropertyOwner, kKwPropertyTypeOptionalString,
                        KwPropertyAccess(getOwnerForm<kKwNameFormName>)),
    KwObjectPropertyRow(kPropertyOwner + 1, kKwPropertyTypeOptionalString,
                        KwPropertyAccess(getOwnerForm<kKwNameFormShortName>)),
    KwObjectPropertyRow(kPropertyOwner + 2, kKwPropertyTypeOptionalString,
                        KwPropertyAccess(getOwnerForm<kKwNameFormAbbreviatedName>)),
    KwObjectPropertyRow(kPropertyOwner + 3, kKwPropertyTypeOptionalString,
                        KwPropertyAccess(getOwnerForm<kKwNameFormLongName>)),
    KwObjectPropertyRow(kPropertyLayer, kKwPropertyTypeCustom, KwPropertyAccess(getLayer),
                        KwPropertyAccess(setLayer), &kKwCustomLayer),
    KwObjectPropertyRow(kPropertyScript, kKwPropertyTypeString, KwPropertyAccess(getScript),
                        KwPropertyAccess(setScript)),
    KwObjectPropertyRow(kPropertyScriptStatus, kKwPropertyTypeEnum,
                        KwPropertyAccess(getScriptStatus), nullptr, &kKwEnumScriptStatus),
    KwObjectPropertyRow(kPropertyEncoding, kKwPropertyTypeEnum, KwPropertyAccess(getEncoding),
                        nullptr, &kKwEnumEncoding),
};
} // namespace

const KwObjectPropertyTable kKwObjectIdentityPropertyTable = {
    &kKwObjectScriptUsePropertyTable, uint32_t(sizeof kIdentityRows / sizeof kIdentityRows[0]),
    kIdentityRows};
