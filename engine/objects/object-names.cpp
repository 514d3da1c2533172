// Object names: assigning them, and the name and id forms from short names to long ids.
#include "objects/object.h"

#include "base/name-text.h"
#include "base/value-helpers.h"
#include "objects/stack-base.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {
// The type word that starts every form; a control in a stack with HyperCard-style addressing
// says which layer it is on.
void typeWord(const KwObject& object, char (&r_word)[32]) {
    const char* type = object.getTypeName();
    KwObject* owner = object.getOwner();
    KwStackBase* stack = owner != nullptr ? object.getStackObject() : nullptr;
    if (object.getType() >= kKwObjectTypeButton && stack != nullptr &&
        stack->isHyperCardAddressing()) {
        const char* layer = owner->getType() == kKwObjectTypeGroup ? "bkgnd" : "card";
        snprintf(r_word, sizeof r_word, "%s %s", layer, type);
        return;
    }
    snprintf(r_word, sizeof r_word, "%s", type);
}

bool isEmptyString(KwStringRef string) {
    return string == nullptr || KwStringIsEmpty(string);
}
} // namespace

const char* KwObject::getNameAsCString() const {
    return KwNameGetCString(name_);
}

bool KwObject::hasName(KwNameRef name) const {
    return KwNameIsEqualTo(name_, name); // caseless
}

void KwObject::assignName(KwNameRef name) {
    KwValueAssign(name, name_);
}

bool KwObject::assignNameFromCString(const char* name) {
    KwNameRef new_name;
    if (!KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(name), uindex_t(strlen(name)),
                                     new_name))
        return false;
    KwValueRelease(name_);
    name_ = new_name;
    return true;
}

// The long forms of a stack: its file name when it has one, else a main stack's name. r_done is
// false for a named substack, which goes on as any other object (so its long id equals its long
// name).
bool KwObject::getStackNameForm(bool& r_done, KwStringRef& r_string) const {
    r_done = true;
    KwStringRef file_name = static_cast<const KwStackBase*>(this)->getFileName();
    if (!isEmptyString(file_name))
        return KwStringFormat(r_string, "stack \"%@\"", file_name);
    // Main stacks may be owned by the first main stack: only a listed substack is not one.
    bool main_stack = static_cast<const KwStackBase*>(this)->isMainStack();
    if (KwNameIsEmpty(name_))
        return KwStringCopy(kKwEmptyString, r_string);
    if (main_stack)
        return KwStringFormat(r_string, "stack \"%@\"", KwNameGetString(name_));
    r_done = false;
    return true;
}

bool KwObject::getNameForm(KwObjectNameForm form, KwStringRef& r_string) const {
    char type[32];
    typeWord(*this, type);
    bool unnamed = KwNameIsEmpty(name_);
    KwStringRef name = KwNameGetString(name_);
    switch (form) {
    case kKwNameFormId:
    case kKwNameFormShortId:
        return KwStringFormat(r_string, "%u", id_);
    case kKwNameFormShortName:
        if (!unnamed)
            return KwStringCopy(name, r_string);
        [[fallthrough]];
    case kKwNameFormAbbreviatedId:
        return KwStringFormat(r_string, "%s id %u", type, id_); // ids are unsigned
    case kKwNameFormName:
    case kKwNameFormAbbreviatedName:
        if (unnamed)
            return KwStringFormat(r_string, "%s id %u", type, id_);
        return KwStringFormat(r_string, "%s \"%@\"", type, name);
    case kKwNameFormLongName:
    case kKwNameFormLongId:
        break;
    }

    KwObjectNameForm own_form = form;
    if (getType() == kKwObjectTypeStack) {
        bool done;
        if (!getStackNameForm(done, r_string))
            return false;
        if (done)
            return true;
        own_form = kKwNameFormLongName;
    }
    if (own_form == kKwNameFormLongName && unnamed)
        own_form = kKwNameFormLongId;
    KwObject* owner = getOwner();
    if (owner == nullptr) // a template object
        return KwStringFormat(r_string, "the template%c%s", toupper(type[0]), type + 1);
    KwStringRef owner_form;
    if (!owner->getNameForm(form, owner_form))
        return false;
    if (getType() == kKwObjectTypeGroup && owner->getType() == kKwObjectTypeStack)
        snprintf(type, sizeof type, "bkgnd");
    bool formatted = own_form == kKwNameFormLongId
                         ? KwStringFormat(r_string, "%s id %u of %@", type, id_, owner_form)
                         : KwStringFormat(r_string, "%s \"%@\" of %@", type, name, owner_form);
    KwValueRelease(owner_form);
    return formatted;
}
