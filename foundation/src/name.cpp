// Name values: creation and lookup through the name table, comparison and the value behaviour.
#include "foundation-memory.h"
#include "name-internal.h"
#include "string-compare-internal.h"
#include "string-internal.h"

#include <initializer_list>

// Makes names unique by exact text, so that equal names are the same pointer, with detached names
// as the exception. Creation hashes the caselessly folded text, finds its run in the name table,
// then looks along the run for the exact text and adds a record only when there is none. The table
// holds no counted reference to a name: the last release runs DestroyName, which unlinks it.
// Detached names stay out of the table until KwNameAttach swaps them for the table's name or puts
// them in. KwNameInitialize must run before names are created, as it sets up the table.
KwNameRef kKwEmptyName = nullptr;
KwNameRef kKwTrueName = nullptr;
KwNameRef kKwFalseName = nullptr;

// Marks a name that KwNAME holds for the library's lifetime.
constexpr uint32_t kNameFlagLiteral = 0x1;
static_assert((kNameFlagLiteral & kKwNameFlagDetached) == 0);

// The names held by KwNAME, released at finalisation.
static KwNameRef* s_literals = nullptr;
static uindex_t s_literal_count = 0;
static uindex_t s_literal_capacity = 0;

static KwNameRef Retained(KwNameRecord* name) {
    return KwValueRetain(static_cast<KwNameRef>(name));
}

// The name of the run of the key (null: none yet) whose text `is_exact` accepts; else a new name
// record of the text that `make_record` makes, in that run or a run of its own.
template <typename IsExact, typename MakeRecord>
static bool FindOrAddName(hash_t hash, KwNameRecord* key, IsExact is_exact, MakeRecord make_record,
                          KwNameRef& r_name) {
    // A run is consecutive in its bucket chain and starts at its key, so the walk ends at the
    // first name with another key. With "Foo" as key and "FOO" after it, asking for "foo" passes
    // both and adds a third name to the run.
    if (key != nullptr)
        for (KwNameRecord* name = key; name != nullptr && name->key == key; name = name->next)
            if (is_exact(name->string)) {
                r_name = Retained(name);
                return true;
            }

    KwNameRecord* name;
    // The record is made before the table is touched, so a failure leaves the table as it was.
    if (!make_record(name))
        return false;
    // The hash must be set before linking, because KwNameTableInsertRun picks the bucket from it.
    name->hash = hash;
    if (key != nullptr)
        KwNameTableInsertIntoRun(key, name);
    else
        KwNameTableInsertRun(name);
    r_name = name;
    return true;
}

// A name record of its own holding the text, whose reference it takes.
static bool CreateRecordTakingText(KwStringRef text, KwNameRecord*& r_name) {
    // The text's reference is used up either way: it moves into the record or is released here, so
    // callers never release it after this call.
    if (!KwValueCreateOfKind(kKwValueTypeCodeName, r_name)) {
        KwValueRelease(text);
        return false;
    }
    r_name->string = text;
    return true;
}

// Array keys are mostly short texts made by the million: such a name and its text take one
// block, so a new key costs one allocation, and an array's lookup finds the key's characters
// beside the name it reaches first.
constexpr size_t kBlockTextOffset =
    (sizeof(KwNameRecord) + alignof(KwStringRecord) - 1) / alignof(KwStringRecord) *
    alignof(KwStringRecord);

static bool CreateRecordWithShortNativeText(const char_t* chars, uindex_t count,
                                            KwNameRecord*& r_name) {
    void* block;
    if (!KwMemoryNew(kBlockTextOffset + sizeof(KwStringRecord), block))
        return false;
    // The text starts at the record's size rounded up to the text's alignment: a 44-byte record
    // with alignment 8 would give (44 + 7) / 8 * 8 = 48.
    KwNameRecord* name = static_cast<KwNameRecord*>(block);
    KwStringRecord* text =
        reinterpret_cast<KwStringRecord*>(static_cast<char*>(block) + kBlockTextOffset);
    name->references = 1;
    name->flags = (uint32_t(kKwValueTypeCodeName) << kKwValueKindShift) | kKwValueSharedBlockFlag;
    // One part is for the name and one for its text. If someone still holds the text when the name
    // dies, the count goes from 2 to 1 and the block stays until the text goes too.
    name->block_parts = 2;
    KwStringMakeShortNativeInBlock(text, chars, count);
    name->string = text;
    r_name = name;
    return true;
}

static bool CreateRecordWithNativeText(const char_t* chars, uindex_t count,
                                       KwNameRecord*& r_name) {
    // Only a nonempty text shorter than the inline size fits in the shared block; others get a
    // string value of their own.
    if (count != 0 && count < kKwStringInlineBytes)
        return CreateRecordWithShortNativeText(chars, count, r_name);
    KwStringRef text;
    return KwStringCreateWithNativeChars(chars, count, text) && CreateRecordTakingText(text, r_name);
}

static void GiveBackBlockPart(KwNameRecord* name) {
    if (--name->block_parts == 0)
        KwMemoryDelete(name);
}

void KwNameBlockTextGone(KwStringRecord* text) {
    // Steps back from the text to the start of the block, which is the name record, so the offset
    // must be the one used when the block was laid out.
    GiveBackBlockPart(reinterpret_cast<KwNameRecord*>(reinterpret_cast<char*>(text) -
                                                      kBlockTextOffset));
}

extern "C" bool KwNameCreate(KwStringRef string, KwNameRef& r_name) {
    // The check for null lets KwNameInitialize create the empty name itself through the table;
    // after that, empty strings take this shortcut.
    if (kKwEmptyName != nullptr && KwStringIsEmpty(string)) {
        r_name = KwValueRetain(kKwEmptyName);
        return true;
    }
    hash_t hash = KwStringHash(string, kKwNameKeyOption);
    return FindOrAddName(
        hash, KwNameTableFindRun(string, hash),
        [&](KwStringRef text) { return KwStringIsEqualTo(text, string, kKwStringOptionExact); },
        [&](KwNameRecord*& r_record) {
            KwStringRef text;
            return KwStringCopy(string, text) && CreateRecordTakingText(text, r_record);
        },
        r_name);
}

extern "C" bool KwNameCreateAndRelease(KwStringRef string, KwNameRef& r_name) {
    if (!KwNameCreate(string, r_name))
        return false;
    // The string is released only on success; after a failure the caller still owns it.
    KwValueRelease(string);
    return true;
}

// A name that exists already is found by the characters themselves: only a new one makes a text.
extern "C" bool KwNameCreateWithNativeChars(const char_t* chars, uindex_t count,
                                            KwNameRef& r_name) {
    return KwNameCreateWithNativeCharsAndHash(
        chars, count, KwStringHashNativeChars(chars, count, kKwNameKeyOption), r_name);
}

bool KwNameCreateWithNativeCharsAndHash(const char_t* chars, uindex_t count, hash_t hash,
                                        KwNameRef& r_name) {
    if (kKwEmptyName != nullptr && count == 0) {
        r_name = KwValueRetain(kKwEmptyName);
        return true;
    }
    return FindOrAddName(
        hash, KwNameTableFindRunWithNativeChars(chars, count, hash),
        [&](KwStringRef text) {
            return KwStringIsEqualToNativeChars(text, chars, count, kKwStringOptionExact);
        },
        [&](KwNameRecord*& r_record) { return CreateRecordWithNativeText(chars, count, r_record); },
        r_name);
}

bool KwNameCreateDetachedWithNativeChars(const char_t* chars, uindex_t count, hash_t hash,
                                         KwNameRef& r_name) {
    if (kKwEmptyName != nullptr && count == 0) {
        r_name = KwValueRetain(kKwEmptyName);
        return true;
    }
    KwNameRecord* name;
    if (!CreateRecordWithNativeText(chars, count, name))
        return false;
    name->flags |= kKwNameFlagDetached;
    name->hash = hash;
    // Being its own key means that DestroyName has no key reference to give back.
    name->key = name;
    name->next = nullptr;
    r_name = name;
    return true;
}

KwNameRef KwNameAttach(KwNameRef name_ref) {
    KwNameRecord* detached = KwNameRecordOf(name_ref);
    if (!KwNameIsDetached(detached))
        return name_ref;
    KwStringRef string = detached->string;
    KwNameRef attached;
    // Making the record is taking the detached one itself, which cannot fail.
    FindOrAddName(
        detached->hash, KwNameTableFindRun(string, detached->hash),
        [&](KwStringRef text) { return KwStringIsEqualTo(text, string, kKwStringOptionExact); },
        [&](KwNameRecord*& r_record) {
            detached->flags &= ~kKwNameFlagDetached;
            r_record = detached;
            return true;
        },
        attached);
    // When the table already had the text, the detached name is given up for it. Otherwise both
    // are the same record, and the caller's reference simply carries over.
    if (attached != name_ref)
        KwValueRelease(name_ref);
    return attached;
}

extern "C" bool KwNameCreateWithChars(const unichar_t* chars, uindex_t count, KwNameRef& r_name) {
    KwStringRef string;
    if (!KwStringCreateWithChars(chars, count, string))
        return false;
    bool created = KwNameCreate(string, r_name);
    KwValueRelease(string);
    return created;
}

// The first call for a text keeps its reference for the library; later calls give theirs back,
// so repeated calls do not pile up references.
static bool HoldLiteral(KwNameRef name) {
    if ((name->flags & kNameFlagLiteral) != 0) {
        KwValueRelease(name);
        return true;
    }
    // Growing comes before the flag is set, so a failure leaves the name unmarked and its
    // reference with the caller. The capacity goes 0, 32, 64 and so on.
    if (s_literal_count == s_literal_capacity &&
        !KwMemoryReallocateArray(s_literal_capacity == 0 ? 32 : s_literal_capacity * 2, s_literals,
                                 s_literal_capacity))
        return false;
    name->flags |= kNameFlagLiteral;
    s_literals[s_literal_count++] = name;
    return true;
}

extern "C" KwNameRef KwNAME(const char* literal) {
    KwStringRef string = KwSTR(literal);
    KwNameRef name;
    if (string == nullptr || !KwNameCreate(string, name))
        return nullptr;
    if (!HoldLiteral(name)) {
        KwValueRelease(name);
        return nullptr;
    }
    return name;
}

extern "C" KwNameRef KwNameLookup(KwStringRef string) {
    // The answer is the run's key, without a new reference: if "Foo" came first, looking up "FOO"
    // gives the name "Foo". Null means that no caselessly equal name exists.
    return KwNameTableFindRun(string, KwStringHash(string, kKwNameKeyOption));
}

extern "C" KwStringRef KwNameGetString(KwNameRef name) {
    return KwNameRecordOf(name)->string;
}

extern "C" uintptr_t KwNameGetCaselessSearchKey(KwNameRef name) {
    return reinterpret_cast<uintptr_t>(KwNameRecordOf(name)->key);
}

extern "C" bool KwNameIsEmpty(KwNameRef name) {
    // Comparing pointers is enough because the creation functions, the detached one included,
    // return this one name for empty text.
    return name == kKwEmptyName;
}

extern "C" bool KwNameIsEqualTo(KwNameRef left, KwNameRef right) {
    return KwNameKeysMatch(left, right, false, false);
}

extern "C" bool KwNameIsEqualToWithOptions(KwNameRef left, KwNameRef right, bool case_sensitive,
                                           bool form_sensitive) {
    return KwNameKeysMatch(left, right, case_sensitive, form_sensitive);
}

static void DestroyName(KwValueRef value) {
    KwNameRecord* name = static_cast<KwNameRecord*>(static_cast<KwNameRef>(value));
    if (!KwNameIsDetached(name))
        KwNameTableRemove(name);
    // A name that is not a key holds a reference to its key, so the key cannot die before the rest
    // of its run. It is released only after unlinking, which still reads it.
    if (name->key != name)
        KwValueRelease(static_cast<KwNameRef>(name->key));
    KwValueRelease(name->string);
    // The name's own part is given back last: until then the block stays alive, even if releasing
    // the text above gave back the text's part.
    if ((name->flags & kKwValueSharedBlockFlag) != 0)
        GiveBackBlockPart(name);
}

static hash_t HashName(KwValueRef value) {
    return KwNameRecordOf(static_cast<KwNameRef>(value))->hash;
}

static bool DescribeName(KwValueRef value, KwStringRef& r_description) {
    return KwStringCopy(KwNameRecordOf(static_cast<KwNameRef>(value))->string, r_description);
}

bool KwNameInitialize() {
    KwValueRegisterKind(kKwValueTypeCodeName,
                        {DestroyName, nullptr, nullptr, HashName, DescribeName, nullptr});
    // The order matters: the table must exist before the first name, and the string constants must
    // already be set up.
    return KwNameTableInitialize() && KwNameCreate(kKwEmptyString, kKwEmptyName) &&
           KwNameCreate(kKwTrueString, kKwTrueName) && KwNameCreate(kKwFalseString, kKwFalseName);
}

void KwNameFinalize() {
    for (uindex_t index = 0; index < s_literal_count; index++)
        KwValueRelease(s_literals[index]);
    KwMemoryDeleteArray(s_literals);
    s_literals = nullptr;
    s_literal_count = s_literal_capacity = 0;
    for (KwNameRef* constant : {&kKwFalseName, &kKwTrueName, &kKwEmptyName}) {
        KwValueRelease(*constant);
        *constant = nullptr;
    }
    // The table goes last because the names released above unlink themselves from it. A name
    // released later finds no buckets and skips that step.
    KwNameTableFinalize();
}
