// The engine's command line and environment: options, argument variables, the "$" globals.
#include "app/startup.h"
#include "base/engine-settings.h"
#include "base/secure-mode.h"
#include "script/variable.h"
#include "system/system-settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// The callers set the variable at once: a "$" global made here need not read the environment.
static bool FindOrCreateGlobal(KwStringRef text, KwVariable*& r_variable) {
    KwNameRef name = nullptr;
    // The lookup runs only if the name could be made. The reference to the name is needed just for
    // this call and is dropped whether or not the lookup succeeds.
    bool made = KwNameCreate(text, name) && KwVariableFindOrCreateGlobal(name, r_variable, false);
    if (name != nullptr)
        KwValueRelease(name);
    return made;
}

// Records the argument twice under one number: as the value of a "$" global and as an entry of
// Kwarguments. With two arguments held, the next one becomes $2 and Kwarguments[2], and the count
// goes to 3.
bool KwStartupAddArgumentVariable(KwStringRef argument) {
    KwStringRef variable_name = nullptr;
    // The count stops at 65535, so the highest number handed out is 65534.
    if (Kwargumentcount == UINT16_MAX ||
        !KwStringFormat(variable_name, "$%u", unsigned(Kwargumentcount)))
        return false;
    KwVariable* variable = nullptr;
    bool made = FindOrCreateGlobal(variable_name, variable) && variable->setValueRef(argument);
    KwValueRelease(variable_name);
    if (!made)
        return false;
    // The old list stays in place until the larger one is filled, so a failed allocation leaves
    // the list and its count as they were.
    auto* grown = new (std::nothrow) KwStringRef[Kwargumentcount + 1];
    if (grown == nullptr)
        return false;
    for (uint32_t i = 0; i < Kwargumentcount; i++)
        grown[i] = Kwarguments[i];
    // The list holds a reference of its own to the new argument. The older entries were copied as
    // pointers, which hands their references over, so deleting the old array must not release
    // them.
    grown[Kwargumentcount++] = KwValueRetain(argument);
    delete[] Kwarguments;
    Kwarguments = grown;
    return true;
}

static bool Is(KwStringRef argument, const char* short_form, const char* long_form) {
    return KwStringIsEqualToCString(argument, short_form, kKwStringOptionExact) ||
           KwStringIsEqualToCString(argument, long_form, kKwStringOptionExact);
}

// Prints "<executable>: <what>" and fails.
static bool BadOption(KwStringRef executable, const char* what) {
    char* path = nullptr;
    // A path that cannot be converted is printed as empty, so the message itself still comes out,
    // as in ": bad geometry".
    if (!KwStringConvertToUTF8String(executable, path))
        path = nullptr;
    fprintf(stderr, "%s: %s\n", path != nullptr ? path : "", what);
    KwMemoryDeallocate(path);
    return false;
}

// The value after an option; null when there is none or it begins with "-" (when refused).
static KwStringRef OptionValue(uint32_t& x_index, uint32_t count, const KwStringRef* arguments,
                               bool refuse_dash) {
    // With a count of 3, an option at index 2 has nothing after it: 3 >= 3 answers null.
    if (x_index + 1 >= count)
        return nullptr;
    KwStringRef value = arguments[x_index + 1];
    if (refuse_dash && KwStringBeginsWithCString(value, "-", kKwStringOptionExact))
        return nullptr;
    // Moves the caller's loop onto the value, so that its next step goes past it. The index stays
    // put when null is answered.
    x_index++;
    return value;
}

static bool ParseVisualId(KwStringRef text, uint32_t& r_id) {
    char* digits = nullptr;
    if (!KwStringConvertToUTF8String(text, digits))
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise spoil the test below.
    errno = 0;
    long long id = strtoll(digits, &end, 10);
    // The whole text must be one decimal number: "33" passes, while "0x21" stops at the x and is
    // refused, as is empty text. The range takes signed and unsigned 32-bit values alike, so -1
    // would be stored as 4294967295.
    bool whole = end != digits && *end == '\0' && errno == 0 && id >= INT32_MIN && id <= UINT32_MAX;
    KwMemoryDeallocate(digits);
    r_id = uint32_t(id);
    return whole;
}

// Goes through the arguments after the executable, which serves only to head error messages. For
// "-g 10x20 notes", the option consumes "10x20", and "notes" becomes the next argument variable
// and is added to the list. The first failure ends the walk, with the settings made so far left in
// place.
bool KwStartupReadArguments(uint32_t count, const KwStringRef* arguments, KwProperListRef list) {
    KwStringRef executable = count > 0 ? arguments[0] : kKwEmptyString;
    for (uint32_t i = 1; i < count; i++) {
        KwStringRef argument = arguments[i];
        if (Is(argument, "-d", "-display")) {
            KwStringRef name = OptionValue(i, count, arguments, true);
            if (name == nullptr)
                return BadOption(executable, "bad display name");
            // When the option is repeated the last name wins, and the earlier one is released
            // here.
            if (Kwdisplayname != nullptr)
                KwValueRelease(Kwdisplayname);
            Kwdisplayname = KwValueRetain(name);
        } else if (Is(argument, "-f", "-files")) {
            Kwsecuremode = kKwSecureModeAll;
        } else if (Is(argument, "-g", "-geometry")) {
            // The value is required and skipped but not stored. A leading "-" is allowed because X
            // geometries can begin with one, as in "-0+0".
            if (OptionValue(i, count, arguments, false) == nullptr)
                return BadOption(executable, "bad geometry");
        } else if (Is(argument, "-m", "-mmap")) {
            Kwmemorymapfiles = false;
        } else if (Is(argument, "-n", "-nopixmaps")) {
            Kwscreennopixmaps = true;
        } else if (Is(argument, "-x", "-xftoff")) {
            // accepted for compatibility; fonts are always rendered the one way
        } else if (Is(argument, "-s", "-sharedoff")) {
            Kwsharedmemoryoff = true;
        } else if (Is(argument, "+s", "+sharedon")) {
            Kwsharedmemoryon = true;
        } else if (Is(argument, "-u", "-ui")) {
            Kwnoui = true;
        } else if (Is(argument, "-v", "-visualid")) {
            KwStringRef id = OptionValue(i, count, arguments, true);
            if (id == nullptr || !ParseVisualId(id, Kwvisualid))
                return BadOption(executable, "bad visual id");
        } else if (!KwStartupAddArgumentVariable(argument) ||
                   !KwProperListPushElementOntoBack(list, argument)) {
            // An argument that matches no option ends up in the branch above even if it begins
            // with "-"; it is not refused as unknown.
            return false;
        }
    }
    return true;
}

// One entry: the first occurrence of a name wins; with make_variable and a name that reads as
// one identifier (not starting with "#" or a digit) also the global "$" + name, made when the
// global list is first used.
static bool StoreEnvironmentEntry(KwStringRef name, KwArrayRef array, KwStringRef value,
                                  bool make_variable) {
    KwNameRef key = nullptr;
    if (!KwNameCreate(name, key))
        return false;
    KwValueRef existing = nullptr;
    // The store runs only when the fetch finds nothing, so existing stays null exactly when this
    // call is the one to add the name.
    bool stored =
        KwArrayFetchValue(array, true, key, existing) || KwArrayStoreValue(array, true, key, value);
    KwValueRelease(key);
    // A repeated name makes no second variable: after "A=1", a later "A=2" changes neither the
    // array nor the global.
    if (!stored || existing != nullptr || !make_variable)
        return stored;
    return KwVariableDeferEnvironmentGlobal(name, value);
}

static bool SplitEntry(KwStringRef entry, KwArrayRef array, KwProperListRef unvalued) {
    uindex_t equals = 0;
    // The first "=" divides the entry, so "A=b=c" has the name "A" and the value "b=c". An entry
    // without one is set aside for the caller's second pass.
    if (!KwStringFirstIndexOfChar(entry, '=', 0, kKwStringOptionExact, equals))
        return KwProperListPushElementOntoBack(unvalued, entry);
    KwStringRef name = nullptr, value = nullptr;
    bool stored = KwStringCopySubstring(entry, 0, equals, name) &&
                  KwStringCopySubstring(entry, equals + 1, UINT32_MAX, value) &&
                  StoreEnvironmentEntry(name, array, value, true);
    if (name != nullptr)
        KwValueRelease(name);
    if (value != nullptr)
        KwValueRelease(value);
    return stored;
}

// Works in two passes over an array of its own: entries with a value first, then the bare names
// with an empty value. Since the first occurrence of a name wins, a bare "A" listed ahead of "A=1"
// would otherwise hide the value.
bool KwStartupImportEnvironment(const KwStringRef* environment) {
    if (environment == nullptr)
        return KwArrayCreateMutable(Kwenvironment);
    KwArrayRef array = nullptr;
    KwProperListRef unvalued = nullptr;
    bool imported =
        KwArrayCreateMutableWithOptions(array, true, true) && KwProperListCreateMutable(unvalued);
    for (const KwStringRef* entry = environment; imported && *entry != nullptr; entry++)
        imported = SplitEntry(*entry, array, unvalued);
    for (uindex_t i = 0; imported && i < KwProperListGetLength(unvalued); i++)
        imported = StoreEnvironmentEntry(
            static_cast<KwStringRef>(KwProperListFetchElementAtIndex(unvalued, i)), array,
            kKwEmptyString, false);
    // Kwenvironment is assigned only after both passes succeed, so a failure midway does not leave
    // a partly filled array there.
    if (imported)
        imported = KwArrayCopy(array, Kwenvironment);
    if (array != nullptr)
        KwValueRelease(array);
    if (unvalued != nullptr)
        KwValueRelease(unvalued);
    return imported;
}
