// Fuzz target: a group record read from arbitrary bytes (with stand-in control records) fails
// cleanly, or loads a group whose record, written and read again, holds the same custom property
// sets and otherwise writes back the same bytes.
#include "../engine/stacks/group_record_standin.h"
#include "base/name-constants.h"
#include "fuzz-engine-support.h"
#include "objects/custom-property-set.h"
#include "objects/object-pool.h"

#include <cstring>
#include <vector>

namespace {
constexpr uint32_t kVersion = 8100;

bool StartEngine() {
    FuzzStartEngine();
    KwInitializeNames();
    InstallRecordStandins();
    return KwObjectPoolInitialize();
}

// The group's record written to memory; false when the save fails.
bool Written(KwGroup& group, void*& r_bytes, uint32_t& r_length) {
    KwFileHandle* output = KwS_openmemorywrite();
    bool saved = group.save(output, 0, false, kVersion) == kKwIOStatusNormal;
    r_bytes = nullptr;
    r_length = 0;
    return KwS_closetakingbuffer(output, r_bytes, r_length) == kKwIOStatusNormal && saved;
}

std::vector<KwGroup*> NestedGroups(const KwGroup& group) {
    std::vector<KwGroup*> nested;
    group.forEachChild([&](KwCardControl* child) {
        if (KwGroup* inner = KwGroupFromObject(child))
            nested.push_back(inner);
        return true;
    });
    return nested;
}

// The same sets in the same order, each with equal contents. An array lists its elements in
// the order of its hash table, where keys that share a slot lie in the order they were stored:
// reading them back in the written order can swap them, so arrays are compared by contents.
bool SameCustomPropertySets(const KwObject& left, const KwObject& right) {
    const KwCustomPropertySet* left_set = left.getCustomPropertySets();
    const KwCustomPropertySet* right_set = right.getCustomPropertySets();
    for (; left_set != nullptr && right_set != nullptr;
         left_set = left_set->next, right_set = right_set->next)
        if (!KwStringIsEqualTo(KwNameGetString(left_set->name), KwNameGetString(right_set->name),
                               kKwStringOptionExact) ||
            !FuzzValuesAreEqual(left_set->properties, right_set->properties))
            return false;
    return left_set == nullptr && right_set == nullptr;
}

// Compares the sets of both groups and their nested groups, then empties them all (keeping at
// most a default set, as both have one or neither), so that the records compare byte for byte.
bool SameSetsThenEmptied(KwGroup& left, KwGroup& right) {
    if (!SameCustomPropertySets(left, right))
        return false;
    for (KwObject* object : {static_cast<KwObject*>(&left), static_cast<KwObject*>(&right)})
        FuzzRequire(object->setCustomPropertySetNames(kKwEmptyString) &&
                    object->setCustomProperties(kKwEmptyName, kKwEmptyString));
    std::vector<KwGroup*> left_nested = NestedGroups(left), right_nested = NestedGroups(right);
    if (left_nested.size() != right_nested.size())
        return false;
    for (size_t i = 0; i < left_nested.size(); i++)
        if (!SameSetsThenEmptied(*left_nested[i], *right_nested[i]))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_started = StartEngine();
    FuzzRequire(s_started);
    KwFileHandle* input = KwS_openmemoryread(data, uint32_t(size));
    KwGroup group;
    bool loaded = group.load(input, kVersion) == kKwIOStatusNormal;
    KwS_close(input);
    if (loaded) {
        void* first = nullptr;
        uint32_t first_length = 0;
        FuzzRequire(Written(group, first, first_length));
        KwFileHandle* again =
            KwS_openmemoryread(static_cast<uint8_t*>(first) + 1, first_length - 1);
        KwGroup reread;
        FuzzRequire(reread.load(again, kVersion) == kKwIOStatusNormal);
        KwS_close(again);
        free(first);
        FuzzRequire(SameSetsThenEmptied(group, reread));
        void* second = nullptr;
        uint32_t second_length = 0;
        FuzzRequire(Written(group, first, first_length));
        FuzzRequire(Written(reread, second, second_length));
        FuzzRequire(first_length == second_length && memcmp(first, second, first_length) == 0);
        free(first);
        free(second);
    }
    FuzzDropPendingError();
    return 0;
}
