// The name record and the global name table, shared by the name and array modules and their tests.
#pragma once

#include "foundation-name.h"
#include "foundation-string.h"
#include "value-internal.h"

struct KwNameRecord : __KwName {
    KwNameRecord* next; // the next name of the same bucket chain
    KwNameRecord* key; // the first name of the run of caselessly equal names; a key's key is itself
    KwStringRef string; // immutable
    hash_t hash;        // of the string under kKwNameKeyOption
    // A name whose text shares its block (kKwValueSharedBlockFlag): the parts of the block still
    // alive, the name and its text, which may outlive it; the last to go gives the block back.
    uint32_t block_parts;
};

// Names are grouped by caseless text after normalisation; this option decides both the runs and
// the hash that buckets (and arrays) probe with.
constexpr KwStringOptions kKwNameKeyOption = kKwStringOptionFolded;

inline KwNameRecord* KwNameRecordOf(KwNameRef name) {
    return static_cast<KwNameRecord*>(name);
}

// A name that only arrays hold, made for a key stored by its characters: it is in no bucket chain
// and its text is not unique, so it compares by text and never leaves the array module; the
// array hands out the table's name of its text instead (KwNameAttach). Bit 0x1 marks literals.
constexpr uint32_t kKwNameFlagDetached = 0x2;

inline bool KwNameIsDetached(KwNameRef name) {
    return (name->flags & kKwNameFlagDetached) != 0;
}

// A detached name of the characters, whose hash under kKwNameKeyOption is given.
bool KwNameCreateDetachedWithNativeChars(const char_t* chars, uindex_t count, hash_t hash,
                                         KwNameRef& r_name);
// Takes the reference to the name and gives one to the table's name of its exact text: a name
// that is already the table's comes back as it is, a detached one whose text the table lacks
// joins the table itself. Never fails.
KwNameRef KwNameAttach(KwNameRef name);

// Array keys compare here: the usual caseless comparison is one pointer comparison of keys, and
// exact comparison is identity because exact texts are unique.
inline bool KwNameKeysMatch(KwNameRef left, KwNameRef right, bool case_sensitive,
                            bool form_sensitive) {
    if (left == right)
        return true;
    if (!case_sensitive && !form_sensitive)
        return KwNameRecordOf(left)->key == KwNameRecordOf(right)->key;
    if (case_sensitive && form_sensitive)
        return false;
    KwStringOptions option = case_sensitive ? kKwStringOptionNormalized : kKwStringOptionCaseless;
    return KwStringIsEqualTo(KwNameRecordOf(left)->string, KwNameRecordOf(right)->string, option);
}

// KwNameCreateWithNativeChars with the characters' hash under kKwNameKeyOption already taken.
bool KwNameCreateWithNativeCharsAndHash(const char_t* chars, uindex_t count, hash_t hash,
                                        KwNameRef& r_name);

// The table (name-table.cpp). Its bucket count is a power of two, never below the initial one,
// doubled when it would hold more runs than buckets and halved when under 5/16 of them are used.
constexpr uindex_t kKwNameTableInitialBucketCount = 1024;

bool KwNameTableInitialize();
void KwNameTableFinalize();
// The key of the run caselessly equal to the string, or null.
KwNameRecord* KwNameTableFindRun(KwStringRef string, hash_t hash);
// The same for a text given as native characters.
KwNameRecord* KwNameTableFindRunWithNativeChars(const char_t* chars, uindex_t count, hash_t hash);
// Links a new name directly after its run's key.
void KwNameTableInsertIntoRun(KwNameRecord* key, KwNameRecord* name);
// Links a new name as the key of a new run, growing the table first when it is full. Never fails:
// a table that cannot grow takes the name at its current size.
void KwNameTableInsertRun(KwNameRecord* name);
// Unlinks a dying name; a dying key ends its run.
void KwNameTableRemove(KwNameRecord* name);
// Asks for the bucket of the hash ahead of a removal, so that a caller releasing many names can
// overlap their cache misses.
void KwNameTablePrefetchBucket(hash_t hash);

uindex_t KwNameTableBucketCount();
uindex_t KwNameTableKeyCount();

// The bucket-array resize, replaceable so that tests can make it fail; null restores the
// foundation allocator.
using KwNameBucketResizer = bool (*)(uindex_t new_count, KwNameRecord**& x_buckets,
                                     uindex_t& x_count);
void KwNameTableSetResizer(KwNameBucketResizer resizer);
