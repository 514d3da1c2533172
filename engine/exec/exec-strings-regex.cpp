// The Strings module's regular-expression functions: matchText, matchChunk and replaceText.
#include "exec/exec-context.h"
#include "exec/exec-regex.h"
#include "exec/exec-strings.h"

#include <new>
#include <vector>

namespace {

// The group a slot reports: 1, 2, ... 49, then the whole match, then 1 again.
uint32_t GroupOfSlot(uint32_t slot) {
    return (slot + 1) % KwRegexPattern::kGroupCount;
}

// Compiles the pattern case-sensitively, matches it against the whole string and lets fill put
// the groups into the slots (fill(compiled, matched) answers whether it could). A pattern that
// does not compile lists the error; a fill that fails releases every slot.
template <typename Fill>
void MatchIntoSlots(KwExecContext& ctxt, KwStringRef string, KwStringRef pattern,
                    KwStringRef* r_slots, uint32_t slot_count, bool& r_matched, Fill fill) {
    KwRegexPattern* compiled = KwRegexCompile(pattern, true);
    if (compiled == nullptr) {
        ctxt.throwError(kKwExecErrorBadPattern);
        return;
    }
    bool matched = KwRegexExecute(compiled, string, 0, KwStringGetLength(string));
    for (uint32_t i = 0; i < slot_count; i++)
        r_slots[i] = nullptr;
    if (!fill(compiled, matched)) {
        for (uint32_t i = 0; i < slot_count; i++)
            if (r_slots[i] != nullptr) {
                KwValueRelease(r_slots[i]);
                r_slots[i] = nullptr;
            }
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    r_matched = matched;
}

// The 1-based grapheme positions of a group's first and last characters.
bool CreateGroupPositions(KwStringRef string, KwRegexGroup group, KwStringRef& r_first,
                          KwStringRef& r_last) {
    KwRange before, within;
    if (!KwStringUnmapIndices(string, kKwCharUnitGrapheme, 0, uindex_t(group.start), before) ||
        !KwStringUnmapIndices(string, kKwCharUnitGrapheme, uindex_t(group.start),
                              uindex_t(group.end - group.start), within))
        return false;
    if (!KwStringFormat(r_first, "%u", before.length + 1))
        return false;
    return KwStringFormat(r_last, "%u", before.length + within.length); // the caller releases both
}

} // namespace

void KwStringsEvalMatchText(KwExecContext& ctxt, KwStringRef string, KwStringRef pattern,
                            KwStringRef* r_slots, uint32_t slot_count, bool& r_matched) {
    auto fill = [&](const KwRegexPattern* compiled, bool matched) {
        for (uint32_t i = 0; i < slot_count; i++) {
            KwRegexGroup group = compiled->groups[GroupOfSlot(i)];
            bool made = matched && group.start != -1
                            ? KwStringCopySubstring(string, uindex_t(group.start),
                                                    uindex_t(group.end - group.start), r_slots[i])
                            : KwStringCopy(kKwEmptyString, r_slots[i]);
            if (!made)
                return false;
        }
        return true;
    };
    MatchIntoSlots(ctxt, string, pattern, r_slots, slot_count, r_matched, fill);
}

void KwStringsEvalMatchChunk(KwExecContext& ctxt, KwStringRef string, KwStringRef pattern,
                             KwStringRef* r_slots, uint32_t slot_count, bool& r_matched) {
    auto fill = [&](const KwRegexPattern* compiled, bool matched) {
        uint32_t i = 0;
        for (; i + 1 < slot_count; i += 2) {
            KwRegexGroup group = compiled->groups[GroupOfSlot(i / 2)];
            bool made = matched && group.start != -1
                            ? CreateGroupPositions(string, group, r_slots[i], r_slots[i + 1])
                            : KwStringCopy(kKwEmptyString, r_slots[i]) &&
                                  KwStringCopy(kKwEmptyString, r_slots[i + 1]);
            if (!made)
                return false;
        }
        return i == slot_count || KwStringCopy(kKwEmptyString, r_slots[i]); // an odd slot out
    };
    MatchIntoSlots(ctxt, string, pattern, r_slots, slot_count, r_matched, fill);
}

void KwStringsEvalReplaceText(KwExecContext& ctxt, KwStringRef string, KwStringRef pattern,
                              KwStringRef replacement, KwStringRef& r_result) {
    KwRegexPattern* compiled = KwRegexCompile(pattern, true);
    if (compiled == nullptr) {
        ctxt.throwError(kKwExecErrorReplaceBadPattern);
        return;
    }
    const unichar_t* units;
    uindex_t length;
    unichar_t* owned_units;
    bool valid;
    if (!KwRegexFetchSubjectUnits(string, units, length, owned_units, valid)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    unichar_t* replacement_units = nullptr;
    uindex_t replacement_length = 0;
    bool built = KwStringConvertToUnicode(replacement, replacement_units, replacement_length);
    // The result grows in a plain buffer: thousands of replacements in a long text would spend
    // most of their time in string appends.
    std::vector<unichar_t> result;
    try {
        result.reserve(length);
        // Every search sees the whole text, so that anchors, "\b" and lookbehinds judge each
        // match by what really comes before it. An empty match ends the replacing: it could
        // repeat forever.
        uindex_t position = 0;
        while (built && position < length &&
               KwRegexExecuteUnits(compiled, units, length, position, valid)) {
            KwRegexGroup match = compiled->groups[0];
            if (match.start == match.end)
                break;
            result.insert(result.end(), units + position, units + match.start);
            result.insert(result.end(), replacement_units, replacement_units + replacement_length);
            position = uindex_t(match.end);
        }
        result.insert(result.end(), units + position, units + length);
    } catch (const std::bad_alloc&) {
        built = false;
    }
    built = built && KwStringCreateWithChars(result.data(), uindex_t(result.size()), r_result);
    KwMemoryDeallocate(replacement_units);
    KwMemoryDeallocate(owned_units);
    if (!built)
        ctxt.setStatus(kKwExecStatusError);
}
