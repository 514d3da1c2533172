// Custom property sets of an object: the list of sets, the operations behind the four properties
// that manage it, stored values, and the set records of stack files.
#include "objects/custom-property-set.h"
#include "objects/object.h"

#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "script/handler.h"
#include "script/parameter.h"
#include "script/variable.h"
#include "system/io-primitives.h"
#include "system/legacy-arrays.h"
#include "system/object-stream.h"

#include <new>

namespace {
// Files name sets by number in the nested sub-record; a damaged number must not make an object
// create sets without end.
constexpr uint32_t kMaxNumberedSets = 65535;

// A set with the name (retained) and an empty array; null when memory runs out.
KwCustomPropertySet* NewSet(KwNameRef name) {
    // The array is made first and the name retained last, so the one thing to undo when the set
    // itself can't be allocated is the array. The new set is linked to nothing; the caller puts it
    // in a list or deletes it.
    KwArrayRef properties;
    if (!KwArrayCreateMutable(properties))
        return nullptr;
    auto* set = new (std::nothrow) KwCustomPropertySet{nullptr, name, properties};
    if (set == nullptr) {
        KwValueRelease(properties);
        return nullptr;
    }
    KwValueRetain(name);
    return set;
}

// Drops the set's references to its name and array, then the record. It doesn't look at next, so
// the caller must have unlinked the set first, or the rest of the list is lost.
void DeleteSet(KwCustomPropertySet* set) {
    KwValueRelease(set->name);
    KwValueRelease(set->properties);
    delete set;
}

// Replaces the set's array, taking over the new one.
void ReplaceProperties(KwCustomPropertySet* set, KwArrayRef properties) {
    // The old array is released here and the set now owns the new one, so a caller must not
    // release the array it passed in.
    KwValueRelease(set->properties);
    set->properties = properties;
}

bool EmptyProperties(KwCustomPropertySet* set) {
    KwArrayRef properties;
    // The new array is made before the old one is dropped, so a failure leaves the set with its
    // values.
    if (!KwArrayCreateMutable(properties))
        return false;
    ReplaceProperties(set, properties);
    return true;
}

// The lines of the text as a list of strings; an empty text has none.
bool SplitLines(KwStringRef text, KwProperListRef& r_lines) {
    // Handled apart so that an empty text gives a list of length zero, which lets callers loop
    // over the lines without a special case. On success the caller owns the list and releases it.
    if (KwStringIsEmpty(text))
        return KwProperListCreate(nullptr, 0, r_lines);
    return KwStringSplitByDelimiter(text, kKwStringNewLine, kKwStringOptionExact, r_lines);
}

// Makes a name of one line. The caller releases the name, but not the string it came from, which
// belongs to the list.
bool NameOfLine(KwProperListRef lines, uindex_t index, KwNameRef& r_name) {
    return KwNameCreate(static_cast<KwStringRef>(KwProperListFetchElementAtIndex(lines, index)),
                        r_name);
}
} // namespace

// --- the list ---

KwCustomPropertySet* KwObject::findCustomPropertySet(KwNameRef name, bool empty_is_current) const {
    // The head of the list is the current set. With empty_is_current an empty name means that
    // head, whatever it is called, and gives null when the list is empty; without it an empty name
    // is searched for like any other and finds the default set, the one with the empty name.
    if (empty_is_current && KwNameIsEmpty(name))
        return custom_sets_;
    for (KwCustomPropertySet* set = custom_sets_; set != nullptr; set = set->next)
        if (KwNameIsEqualTo(set->name, name))
            return set;
    return nullptr;
}

// Null means that memory ran out. The first use on an object without sets also makes the default
// set as head: asking for A on an empty list leaves "", A, and asking for B next leaves "", B, A.
// Creating a set this way therefore never changes which one is current.
KwCustomPropertySet* KwObject::findOrCreateCustomPropertySet(KwNameRef name,
                                                             bool empty_is_current) {
    if (custom_sets_ == nullptr && (custom_sets_ = NewSet(kKwEmptyName)) == nullptr)
        return nullptr;
    KwCustomPropertySet* set = findCustomPropertySet(name, empty_is_current);
    if (set != nullptr || (set = NewSet(name)) == nullptr)
        return set;
    set->next = custom_sets_->next; // new sets go right after the current one
    custom_sets_->next = set;
    return set;
}

// The default set need not be the head: after another set has been made current it lies further
// down the list, so it is looked up by its empty name.
KwCustomPropertySet* KwObject::findDefaultCustomPropertySet() const {
    return findCustomPropertySet(kKwEmptyName, false);
}

// Each set is unlinked before it is deleted, and the list ends up null, so the object can be given
// new sets afterwards.
void KwObject::destroyCustomPropertySets() {
    while (custom_sets_ != nullptr)
        DeleteSet(std::exchange(custom_sets_, custom_sets_->next));
}

// Appends copies in the source's order, so the same set is current in both lists. The object's own
// list must be empty on entry, because the first copy is written straight over custom_sets_.
void KwObject::copyCustomPropertySets(const KwCustomPropertySet* source) {
    KwCustomPropertySet** link = &custom_sets_;
    for (; source != nullptr; source = source->next) {
        KwCustomPropertySet* set = NewSet(source->name);
        if (set == nullptr)
            return; // a copy short of memory lacks the sets it could not make
        // If the array can't be copied the set stays in the list with the empty array NewSet gave
        // it, so its name and place survive without its values.
        KwArrayRef properties;
        if (KwArrayMutableCopy(source->properties, properties))
            ReplaceProperties(set, properties);
        *link = set;
        link = &set->next;
    }
}

// --- the four properties ---

KwNameRef KwObject::getCustomPropertySetName() const {
    // The returned name is not retained for the caller; it belongs to the head set, or is the
    // shared empty name when there are no sets.
    return custom_sets_ != nullptr ? custom_sets_->name : kKwEmptyName;
}

// Makes the named set current by moving it to the front, or by creating it there. From "", A, B
// the name B gives B, "", A; the name C then gives C, B, "", A. An empty name brings the default
// set back to the front.
bool KwObject::setCustomPropertySetName(KwNameRef name) {
    if (custom_sets_ == nullptr && (custom_sets_ = NewSet(kKwEmptyName)) == nullptr)
        return false;
    if (KwNameIsEqualTo(custom_sets_->name, name))
        return true;
    // The head was compared above, so the search starts at the second set and keeps its
    // predecessor, which is needed to unlink the match.
    for (KwCustomPropertySet* previous = custom_sets_; previous->next != nullptr;
         previous = previous->next) {
        KwCustomPropertySet* set = previous->next;
        if (!KwNameIsEqualTo(set->name, name))
            continue;
        previous->next = set->next;
        set->next = custom_sets_;
        custom_sets_ = set;
        return true;
    }
    KwCustomPropertySet* set = NewSet(name);
    if (set == nullptr)
        return false;
    set->next = custom_sets_;
    custom_sets_ = set;
    return true;
}

// Names are listed from the current set on, one a line. The default set has no name to show and is
// left out, so the text alone doesn't tell whether it exists or is current.
bool KwObject::copyCustomPropertySetNames(KwStringRef& r_names) const {
    KwListRef list;
    if (!KwListCreateMutable('\n', list))
        return false;
    for (const KwCustomPropertySet* set = custom_sets_; set != nullptr; set = set->next)
        if (!KwNameIsEmpty(set->name) && !KwListAppend(list, KwNameGetString(set->name))) {
            KwValueRelease(list);
            return false;
        }
    return KwListCopyAsStringAndRelease(list, r_names);
}

// Makes the list match the lines while sets that are still named keep their arrays. With "", A, B,
// C and the lines C, A, the sets C and A move over in that order, B is deleted, and the default
// set goes in front: "", C, A. The default set is thus current afterwards, whichever set was
// before.
bool KwObject::setCustomPropertySetNames(KwStringRef names) {
    KwProperListRef lines;
    if (!SplitLines(names, lines))
        return false;
    // The old list is detached so that custom_sets_ holds just the sets placed so far. That is
    // what lets the lookup in the loop recognise a repeated line.
    KwCustomPropertySet* old_sets = std::exchange(custom_sets_, nullptr);
    KwCustomPropertySet** tail = &custom_sets_;
    bool made = true;
    for (uindex_t i = 0; made && i < KwProperListGetLength(lines); i++) {
        KwNameRef name;
        if (!NameOfLine(lines, i, name)) {
            made = false;
            break;
        }
        // Empty lines name no set; a name given twice keeps its first place.
        bool skip = KwNameIsEmpty(name) || findCustomPropertySet(name, false) != nullptr;
        KwCustomPropertySet* set = nullptr;
        // Walking by link rather than by set allows the match to be cut out of the old list
        // without a separate case for its head.
        for (KwCustomPropertySet** link = &old_sets; !skip && *link != nullptr;
             link = &(*link)->next)
            if (KwNameIsEqualTo((*link)->name, name)) {
                set = *link;
                *link = set->next;
                // The moved set becomes the last of the new list, so its old successor must be
                // cleared; otherwise the new list would run on into the old one.
                set->next = nullptr;
                break;
            }
        if (!skip && set == nullptr && (set = NewSet(name)) == nullptr)
            made = false;
        KwValueRelease(name);
        if (set != nullptr) {
            *tail = set;
            tail = &set->next;
        }
    }
    KwValueRelease(lines);
    if (!made) { // the list is left as far as it got, the old sets behind it
        *tail = old_sets;
        return false;
    }
    // What remains in the old list was not named by any line. The first set with an empty name is
    // kept as the default set and the others are deleted with their values.
    KwCustomPropertySet* default_set = nullptr;
    while (old_sets != nullptr) {
        KwCustomPropertySet* set = std::exchange(old_sets, old_sets->next);
        if (default_set == nullptr && KwNameIsEmpty(set->name))
            default_set = set;
        else
            DeleteSet(set);
    }
    // A default set is made only when there are named sets to put behind it; empty text on an
    // object without a default set leaves the list empty.
    if (default_set == nullptr && custom_sets_ != nullptr &&
        (default_set = NewSet(kKwEmptyName)) == nullptr)
        return false;
    if (default_set != nullptr) {
        default_set->next = custom_sets_;
        custom_sets_ = default_set;
    }
    return true;
}

// An empty set name means the current set. A set that doesn't exist is no error: it gives an empty
// list of keys.
bool KwObject::copyCustomKeys(KwNameRef set_name, KwStringRef& r_keys) const {
    KwListRef list;
    if (!KwListCreateMutable('\n', list))
        return false;
    if (const KwCustomPropertySet* set = findCustomPropertySet(set_name, true)) {
        uindex_t iterator = 0;
        KwNameRef key;
        KwValueRef value;
        bool listed = true;
        while (listed && KwArrayIterate(set->properties, iterator, key, value))
            listed = KwListAppend(list, KwNameGetString(key));
        // Iteration ends with the same false result at the last key and on a failure, so the
        // iterator has to be asked which it was before the list can count as complete.
        if (!listed || KwArrayIterationFailed(iterator)) {
            KwValueRelease(list);
            return false;
        }
    }
    return KwListCopyAsStringAndRelease(list, r_keys);
}

// Rebuilds the set's array from the lines: a key that is already there keeps its value, a new one
// gets the empty string, and a key left out is dropped. From a=1, b=2 the lines b, c give b=2 and
// c empty.
bool KwObject::setCustomKeys(KwNameRef set_name, KwStringRef keys) {
    // Clearing the keys of a set that doesn't exist succeeds without creating it, whereas any
    // other text creates the set first.
    if (KwStringIsEmpty(keys)) {
        KwCustomPropertySet* set = findCustomPropertySet(set_name, true);
        return set == nullptr || EmptyProperties(set);
    }
    KwCustomPropertySet* set = findOrCreateCustomPropertySet(set_name, true);
    KwProperListRef lines;
    if (set == nullptr || !SplitLines(keys, lines))
        return false;
    KwArrayRef properties;
    bool made = KwArrayCreateMutable(properties);
    for (uindex_t i = 0; made && i < KwProperListGetLength(lines); i++) {
        KwNameRef key;
        if (!NameOfLine(lines, i, key)) {
            made = false;
            break;
        }
        KwValueRef value;
        // Both the lookup and the store ignore case, so a line that differs from an old key only
        // in case still carries the old value over. The fetched value is borrowed from the old
        // array, which must therefore stay in place until the loop is done.
        KwArrayFetchResult found = KwArrayFetchValue(set->properties, false, key, value);
        if (!found)
            value = kKwEmptyString;
        made = !found.failed() && KwArrayStoreValue(properties, false, key, value);
        KwValueRelease(key);
    }
    KwValueRelease(lines);
    if (!made) {
        if (properties != nullptr)
            KwValueRelease(properties);
        return false;
    }
    // The old array is replaced only now that the new one is complete; every failure above leaves
    // the set's values as they were.
    ReplaceProperties(set, properties);
    return true;
}

// A missing set reads as the empty string rather than an empty array, and still counts as success.
// The caller owns the result in both cases.
bool KwObject::copyCustomProperties(KwNameRef set_name, KwValueRef& r_properties) const {
    const KwCustomPropertySet* set = findCustomPropertySet(set_name, true);
    if (set == nullptr) {
        r_properties = KwValueRetain(kKwEmptyString);
        return true;
    }
    KwArrayRef copy;
    if (!KwArrayCopy(set->properties, copy))
        return false;
    r_properties = copy;
    return true;
}

bool KwObject::setCustomProperties(KwNameRef set_name, KwValueRef properties) {
    // Any value that isn't an array, such as a string, empties the set instead of failing, and
    // doesn't create one that is missing.
    if (KwValueGetTypeCode(properties) != kKwValueTypeCodeArray) {
        KwCustomPropertySet* set = findCustomPropertySet(set_name, true);
        return set == nullptr || EmptyProperties(set);
    }
    // The set receives a mutable copy, so later stores into it don't reach the caller's array.
    KwCustomPropertySet* set = findOrCreateCustomPropertySet(set_name, true);
    KwArrayRef copy;
    if (set == nullptr || !KwArrayMutableCopy(static_cast<KwArrayRef>(properties), copy))
        return false;
    ReplaceProperties(set, copy);
    return true;
}

// --- getprop and setprop ---

KwExecStatus KwObject::sendCustomPropertyMessage(KwExecContext& ctxt, uint32_t kind,
                                                 KwNameRef set_name, KwNameRef property,
                                                 KwValueRef value) {
    // For the default set the message is named after the property and its first parameter is
    // empty; for a named set the message is the set's name and the parameter is the property.
    // Property p of set A sends A with p, while p of the default set sends p with an empty name. A
    // value, if there is one, follows as second parameter.
    bool default_set = KwNameIsEmpty(set_name);
    KwNameRef message = default_set ? property : set_name;
    // Not handled is the status on which both callers go on to the stored value, so locked
    // messages bypass handlers without blocking access to the property.
    if (Kwlockmessages)
        return kKwExecStatusNotHandled;
    // A handler reading or setting its own property reaches the stored value, not itself.
    KwHandler* running = ctxt.getHandler();
    if (ctxt.getObject() == this && running != nullptr &&
        KwNameIsEqualTo(running->getName(), message))
        return kKwExecStatusNotHandled;
    KwParameter first, second;
    first.setValueRef(default_set ? kKwEmptyName : property);
    if (value != nullptr) {
        second.setValueRef(value);
        first.setNext(&second);
    }
    // Handlers run with this object's stack as the default stack. The earlier one is put back
    // afterwards if its handle is still valid, since a handler may have deleted that stack.
    KwObjectHandle saved_default_stack = Kwdefaultstack;
    Kwdefaultstack = getStack();
    KwExecStatus status = handle(kind, message, &first, this); // along the whole path
    first.setNext(nullptr);                                    // both live here, not in a list
    if (saved_default_stack.isValid() && !saved_default_stack.refersTo(Kwdefaultstack.getObject()))
        Kwdefaultstack = saved_default_stack;
    return status;
}

bool KwObject::getCustomProperty(KwExecContext& ctxt, KwNameRef set_name, KwNameRef property,
                                 const KwNameRef* path, KwExecValue& r_value) {
    // A path into the property's value isn't served here: the get fails before any message is
    // sent, and so does the set, which first releases the value it was given.
    if (path != nullptr)
        return false;
    KwExecStatus status =
        sendCustomPropertyMessage(ctxt, kKwHandlerKindGetProp, set_name, property, nullptr);
    KwValueRef value;
    switch (status) {
    case kKwExecStatusNormal: // handled: the handler's result is the value
        if (Kwresult == nullptr || !Kwresult->copyValueRef(value))
            return false;
        break;
    // A handler that passes the message and the absence of a handler come to the same thing: the
    // stored value is read, with the case sensitivity of the running context.
    case kKwExecStatusPass:
    case kKwExecStatusNotHandled:
        if (!fetchCustomProperty(set_name, property, ctxt.getCaseSensitive(), value))
            return false;
        break;
    default:
        return false;
    }
    KwExecValueSetValueRef(r_value, value);
    return true;
}

// Uses up x_value. The new value goes to a handler first and is stored only when no handler took
// it, so a handler that ends normally without storing anything leaves the old value in place.
bool KwObject::setCustomProperty(KwExecContext& ctxt, KwNameRef set_name, KwNameRef property,
                                 const KwNameRef* path, KwExecValue& x_value) {
    if (path != nullptr) {
        KwExecValueRelease(x_value);
        return false;
    }
    KwValueRef value;
    if (!KwExecTypeToValueRef(ctxt, x_value.type, x_value.payload, value))
        return false;
    // From here on x_value is empty and value holds the one reference to release, which happens at
    // the end for every status.
    x_value = KwExecValue{};
    KwExecStatus status =
        sendCustomPropertyMessage(ctxt, kKwHandlerKindSetProp, set_name, property, value);
    bool done = status == kKwExecStatusNormal;
    if (status == kKwExecStatusPass || status == kKwExecStatusNotHandled)
        done = storeCustomProperty(set_name, property, ctxt.getCaseSensitive(), value);
    KwValueRelease(value);
    return done;
}

// --- stored values ---

bool KwObject::fetchCustomProperty(KwNameRef set_name, KwNameRef property, bool case_sensitive,
                                   KwValueRef& r_value) const {
    // An empty name here is the default set, not the current one as in the key and array
    // operations. While A is current, reading p with no set name looks in the default set, though
    // the keys listed with no set name are those of A.
    const KwCustomPropertySet* set = findCustomPropertySet(set_name, false);
    KwValueRef value;
    KwArrayFetchResult found =
        set == nullptr ? KwArrayFetchResult::kAbsent
                       : KwArrayFetchValue(set->properties, case_sensitive, property, value);
    if (found.failed())
        return false;
    // A missing set and a missing property both read as the empty string; only a failed lookup is
    // an error.
    if (!found)
        value = kKwEmptyString;
    r_value = KwValueRetain(value);
    return true;
}

// Storing creates a missing set behind the head, so a script can write to a set it never declared
// and the current set stays the same.
bool KwObject::storeCustomProperty(KwNameRef set_name, KwNameRef property, bool case_sensitive,
                                   KwValueRef value) {
    KwCustomPropertySet* set = findOrCreateCustomPropertySet(set_name, false);
    return set != nullptr && KwArrayStoreValue(set->properties, case_sensitive, property, value);
}

// --- stack files ---

KwIOStatus KwObject::saveCustomPropertySets(KwFileHandle* handle, uint32_t version) const {
    // From 7000 every set is written as a tagged record in list order, the default set included,
    // so the current set is kept. Older versions get records for the named sets only, with names
    // and arrays in the older form.
    bool unicode = version >= 7000;
    KwIOStatus status = kKwIOStatusNormal;
    for (const KwCustomPropertySet* set = custom_sets_;
         status == kKwIOStatusNormal && set != nullptr; set = set->next) {
        if (!unicode && KwNameIsEmpty(set->name))
            continue; // the default set lies inside the common record
        status = KwIOWriteUInt8(kKwCustomPropertySetTag, handle);
        if (status == kKwIOStatusNormal)
            status = KwIOWriteName(set->name, handle, unicode, 2);
        if (status == kKwIOStatusNormal)
            status = unicode ? KwIOWriteValue(set->properties, handle)
                             : KwLegacyArraySave(set->properties, handle);
    }
    return status;
}

// Reads tagged records until another tag turns up. Before 7000 the sets may already exist without
// names, made by number from the nested sub-record: with a head and two such sets, the records A
// and B name the second and third.
KwIOStatus KwObject::loadCustomPropertySets(KwFileHandle* handle, uint32_t version) {
    bool unicode = version >= 7000;
    // From 7000 the first record's set becomes the head, or follows the head the object has.
    KwCustomPropertySet** link = custom_sets_ != nullptr ? &custom_sets_->next : &custom_sets_;
    // Before 7000 the records name the sets after the head, in order.
    KwCustomPropertySet* previous = custom_sets_;
    for (;;) {
        uint8_t tag;
        KwIOStatus status = KwIOReadUInt8(tag, handle);
        if (status != kKwIOStatusNormal)
            return status;
        // The byte belongs to whatever follows the sets, so it is put back for the next reader.
        // This is the normal way out of the loop.
        if (tag != kKwCustomPropertySetTag)
            return KwS_seek_cur(handle, -1);
        KwNameRef name;
        status = KwIOReadName(name, handle, unicode, 2);
        if (status != kKwIOStatusNormal)
            return status;
        KwCustomPropertySet* set;
        if (unicode) {
            set = NewSet(name);
            KwValueRelease(name);
            if (set == nullptr)
                return kKwIOStatusError;
            // The set is linked before its array is read, so if reading fails it already belongs
            // to the object and is freed with the others. Moving link forward keeps the sets in
            // file order.
            set->next = *link;
            *link = set;
            link = &set->next;
            KwValueRef properties;
            status = KwIOReadValue(properties, handle);
            if (status != kKwIOStatusNormal)
                return kKwIOStatusError;
            KwArrayRef copy;
            bool is_array = KwValueGetTypeCode(properties) == kKwValueTypeCodeArray &&
                            KwArrayMutableCopy(static_cast<KwArrayRef>(properties), copy);
            KwValueRelease(properties);
            if (!is_array)
                return kKwIOStatusError;
            ReplaceProperties(set, copy);
            continue;
        }
        if (previous == nullptr) // no head yet: the record's set follows a default one
            previous = findOrCreateCustomPropertySet(kKwEmptyName, false);
        set = previous != nullptr ? previous->next : nullptr;
        if (set != nullptr) {
            // The set takes over the reference that reading the name produced, so the name is not
            // released here, unlike in the other two branches, where NewSet retains its own or
            // nothing keeps it.
            KwValueRelease(set->name);
            set->name = name;
        } else if (previous != nullptr && (set = NewSet(name)) != nullptr) {
            previous->next = set;
            KwValueRelease(name);
        } else {
            KwValueRelease(name);
            return kKwIOStatusError;
        }
        previous = set;
        status = KwLegacyArrayLoad(set->properties, handle);
        if (status != kKwIOStatusNormal)
            return status;
    }
}

// The default set's array in the flat legacy form (an empty array when there is no default set).
KwIOStatus KwObject::saveLegacyDefaultSet(KwFileHandle* handle) const {
    const KwCustomPropertySet* set = findDefaultCustomPropertySet();
    if (set == nullptr)
        return KwIOWriteUInt32(0, handle);
    return KwLegacyArraySave(set->properties, handle);
}

KwIOStatus KwObject::loadLegacyDefaultSet(KwFileHandle* handle) {
    // Loads into the head, which is the default set when it has just been made here. This gives
    // the named records read later a head to follow.
    if (custom_sets_ == nullptr && (custom_sets_ = NewSet(kKwEmptyName)) == nullptr)
        return kKwIOStatusError;
    return KwLegacyArrayLoad(custom_sets_->properties, handle);
}

// The nested sub-record numbers the default set 1 and the named sets 2, 3, ... in list order: the
// order in which the legacy reader rebuilds them (the default set first, then the named records).
namespace {
template <typename Visit>
KwIOStatus ForEachNumberedSet(const KwCustomPropertySet* sets,
                              const KwCustomPropertySet* default_set, Visit visit) {
    // Numbers go up before each named visit, so named sets start at 2 even when there is no
    // default set. For A, "", B the default set is 1, A is 2 and B is 3. A status other than
    // normal ends the walk.
    uint32_t number = 1;
    KwIOStatus status = default_set != nullptr ? visit(default_set, number) : kKwIOStatusNormal;
    for (const KwCustomPropertySet* set = sets; status == kKwIOStatusNormal && set != nullptr;
         set = set->next)
        if (set != default_set && !KwNameIsEmpty(set->name))
            status = visit(set, ++number);
    return status;
}
} // namespace

uint32_t KwObject::measureNestedCustomPropertySets() const {
    uint64_t size = 0;
    ForEachNumberedSet(custom_sets_, findDefaultCustomPropertySet(),
                       [&size](const KwCustomPropertySet* set, uint32_t) {
                           // A set that measures zero takes no room; any other adds four bytes for
                           // its number. Arrays of 20 and 0 bytes give 24. The sum is kept in 64
                           // bits so that it can't wrap before it is capped.
                           uint32_t nested = KwLegacyArrayMeasure(set->properties, true);
                           size += nested != 0 ? uint64_t(nested) + 4 : 0;
                           return kKwIOStatusNormal;
                       });
    return size > UINT32_MAX ? UINT32_MAX : uint32_t(size); // too long for a record: refused there
}

KwIOStatus KwObject::saveNestedCustomPropertySets(KwObjectOutputStream& stream) const {
    KwIOStatus status = ForEachNumberedSet(
        custom_sets_, findDefaultCustomPropertySet(),
        [&stream](const KwCustomPropertySet* set, uint32_t number) {
            // An empty set is skipped but still uses up its number, so later sets keep theirs.
            // This test must agree with the one in the measuring method, or the measured size
            // won't fit what is written.
            if (KwLegacyArrayMeasure(set->properties, true) == 0)
                return kKwIOStatusNormal;
            KwIOStatus written = stream.writeUInt32(number);
            return written != kKwIOStatusNormal
                       ? written
                       : KwLegacyArraySaveElements(set->properties, true, stream);
        });
    return status != kKwIOStatusNormal ? status : stream.writeUInt32(0);
}

KwIOStatus KwObject::loadNestedCustomPropertySets(KwObjectInputStream& stream) {
    for (;;) {
        uint32_t number;
        KwIOStatus status = stream.readUInt32(number);
        if (status != kKwIOStatusNormal || number == 0)
            return status;
        // Zero ends the list and is accepted above. The limit is checked before the walk, because
        // the walk creates every set up to the number.
        if (number > kMaxNumberedSets)
            return kKwIOStatusError;
        KwCustomPropertySet* set = findOrCreateCustomPropertySet(kKwEmptyName, true);
        // Number 1 is the head, so number 3 takes two steps. Sets the file skipped as empty are
        // created on the way without a name, which keeps the positions right for the named records
        // that follow.
        for (uint32_t i = 1; set != nullptr && i < number; i++) {
            if (set->next == nullptr && (set->next = NewSet(kKwEmptyName)) == nullptr)
                return kKwIOStatusError;
            set = set->next;
        }
        if (set == nullptr)
            return kKwIOStatusError;
        status = KwLegacyArrayLoadElements(set->properties, stream);
        if (status != kKwIOStatusNormal)
            return status;
    }
}
