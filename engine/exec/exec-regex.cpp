// The regular-expression service: PCRE2 patterns compiled into a cache of 20, matching, errors.
#include "exec/exec-regex.h"

// Compiles patterns with PCRE2, keeps them in a small cache and matches them against 16-bit text,
// which is why the code unit width is set before pcre2.h is read. KwRegexCompile returns a cached
// record or builds one. The execute functions run a record on units and leave the match positions
// in its groups, so the next successful match on that record replaces them. Failures outside
// PCRE2's plain "no match" mostly end as a text in one shared last error, which later successes do
// not clear.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <new>

namespace {

constexpr uindex_t kCacheSize = 20;

// The cache owns its records; a pointer handed out stays valid only until its record is displaced
// or the cache is cleared.
KwRegexPattern* Kwregexcache[kCacheSize] = {};
KwStringRef KwRegexLastError = nullptr;

// The messages scripts see, by index.
constexpr const char* kKwRegexErrorMessages[] = {
    "",
    "internal error",
    "invalid repeat counts in {}",
    "pattern error",
    "? * + invalid",
    "unbalanced {}",
    "unbalanced []",
    "collation error - not relevant",
    "bad class",
    "bad escape sequence",
    "empty expression",
    "unbalanced ()",
    "bad range inside []",
    "expression too big",
    "failed to get memory",
    "bad back reference",
    "bad argument",
    "match failed",
};
// These three are positions in the message list above, so they must move with it.
constexpr uint32_t kMessageInternalError = 1;
constexpr uint32_t kMessageNoMemory = 14;
constexpr uint32_t kMessageBadArgument = 16;
constexpr uint32_t kMessageCount = sizeof kKwRegexErrorMessages / sizeof *kKwRegexErrorMessages;

// Compile failures by row: the message index of each.
constexpr uint8_t kKwRegexCompileErrorIndex[] = {
    9, 9, 9, 2, 2, 6, 8,  12, 4, 4, 1, 3, 13, 11, 15, 16, 16, 11, 13, 13, 14, 11, 1, 3, 3, 3,
    3, 3, 3, 8, 3, 16, 3, 3,  3, 3, 9, 3, 3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3, 3, 3, 0,
};
// One past the last row, used as the mark for an error without a row.
constexpr uint32_t kRowCount = sizeof kKwRegexCompileErrorIndex;

// The row of each PCRE2 compile error from 101 on, chosen by what the error means: 0-2 and 36
// bad escapes, 3 repeat counts, 5 classes left open, 6 and 29 bad classes, 7 ranges, 8 nothing to
// repeat, 10 and 22 internal errors, 13, 17 and 21 parentheses, 14 references, 15, 16 and 31
// unsupported options, 18-19 size limits, 20 memory, 23 everything else.
constexpr uint8_t kCompileErrorRows[] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  10, // 101-110
    11, 29, 30, 13, 14, 15, 16, 17, 18, 19, // 111-120
    20, 21, 22, 13, 23, 23, 23, 23, 23, 29, // 121-130
    10, 31, 18, 2,  23, 36, 36, 23, 13, 2,  // 131-140
    23, 23, 23, 23, 31, 2,  2,  23, 18, 7,  // 141-150
    2,  22, 22, 23, 2,  22, 14, 13, 22, 23, // 151-160
    14, 23, 22, 2,  23, 23, 2,  2,  14, 22, // 161-170
    6,  18, 2,  31, 31, 18, 2,  2,  23, 22, // 171-180
    23, 23, 31, 18, 31, 18, 18, 18, 22, 22, // 181-190
    31, 31, 2,  23, 23, 31, 18, 23, 23,     // 191-199
};
constexpr int kFirstCompileError = 101;
constexpr uint32_t kRowPatternError = 11; // a pattern that is not valid UTF-16

// The new string is made before the old one is released, so a failed creation leaves the pointer
// usable.
void SetLastErrorText(const char* text) {
    KwStringRef message;
    if (!KwStringCreateWithCString(text, message))
        return; // the old text stays rather than none
    if (KwRegexLastError != nullptr)
        KwValueRelease(KwRegexLastError);
    KwRegexLastError = message;
}

void SetLastErrorMessage(uint32_t index) {
    SetLastErrorText(index < kMessageCount ? kKwRegexErrorMessages[index] : "unknown error code");
}

// The row of a PCRE2 compile error; kRowCount for one this table does not know.
uint32_t CompileErrorRow(int error) {
    // PCRE2's UTF-16 errors are negative, with ERR3 the lowest, so the range runs from ERR3 up to
    // ERR1.
    if (error >= PCRE2_ERROR_UTF16_ERR3 && error <= PCRE2_ERROR_UTF16_ERR1)
        return kRowPatternError;
    // For an error below 101 the subtraction wraps to a huge index; the signed test in the next
    // statement rejects it as well.
    uint32_t index = uint32_t(error - kFirstCompileError);
    return error >= kFirstCompileError && index < sizeof kCompileErrorRows
               ? kCompileErrorRows[index]
               : kRowCount;
}

// Two lookups lead from error to text. Error 114 has index 13, which gives row 13, then message
// 11, "unbalanced ()". Error 200 lies past the table, so kMessageCount is passed on and yields
// "unknown error code".
void SetCompileError(int error) {
    uint32_t row = CompileErrorRow(error);
    SetLastErrorMessage(row < kRowCount ? kKwRegexCompileErrorIndex[row] : kMessageCount);
}

// Frees everything a record owns, including the reference to its pattern text. invalid_utf_code is
// null unless text with lone surrogates was matched, and pcre2_code_free accepts null.
void FreePattern(KwRegexPattern* pattern) {
    if (pattern == nullptr)
        return;
    pcre2_match_data_free(pattern->match_data);
    pcre2_code_free(pattern->invalid_utf_code);
    pcre2_code_free(pattern->code);
    KwValueRelease(pattern->pattern);
    delete pattern;
}

// Case sensitivity is part of the key, since it is compiled into the code. Comparing the pointers
// first spares a text comparison when the same string object comes again.
bool IsKeyOf(const KwRegexPattern* cached, KwStringRef pattern, bool caseless) {
    return cached->caseless == caseless &&
           (cached->pattern == pattern ||
            KwStringIsEqualTo(cached->pattern, pattern, kKwStringOptionExact));
}

// Null with the compile error when the pattern does not compile.
pcre2_code* CompileCode(KwStringRef pattern, bool caseless, uint32_t extra_options, int& r_error) {
    unichar_t* units;
    uindex_t length;
    if (!KwStringConvertToUnicode(pattern, units, length)) {
        // A failed conversion is reported as PCRE2's own memory error, so callers handle both with
        // one test.
        r_error = PCRE2_ERROR_NOMEMORY;
        return nullptr;
    }
    uint32_t options = PCRE2_UTF | extra_options | (caseless ? PCRE2_CASELESS : 0);
    PCRE2_SIZE error_offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(units), length, options,
                                     &r_error, &error_offset, nullptr);
    // The compiled code keeps no pointer to the units, so they can go at once, whether or not
    // compiling succeeded.
    KwMemoryDeallocate(units);
    return code;
}

// Builds a complete record or returns null with the last error set; it does not touch the cache.
KwRegexPattern* CreatePattern(KwStringRef pattern, bool caseless) {
    int error = 0;
    pcre2_code* code = CompileCode(pattern, caseless, 0, error);
    if (code == nullptr) {
        if (error == PCRE2_ERROR_NOMEMORY)
            SetLastErrorMessage(kMessageNoMemory);
        else
            SetCompileError(error);
        return nullptr;
    }
    KwRegexPattern* record = new (std::nothrow) KwRegexPattern{};
    // The match data is sized by the fixed group count, not by the pattern, so the second compiled
    // form can use it too.
    pcre2_match_data* match_data = pcre2_match_data_create(KwRegexPattern::kGroupCount, nullptr);
    // Either allocation may have failed alone, so both are released here; each release accepts
    // null.
    if (record == nullptr || match_data == nullptr) {
        delete record;
        pcre2_match_data_free(match_data);
        pcre2_code_free(code);
        SetLastErrorMessage(kMessageNoMemory);
        return nullptr;
    }
    record->code = code;
    record->match_data = match_data;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &record->capture_count);
    for (KwRegexGroup& group : record->groups)
        group = {-1, -1};
    // The retained text serves as the cache key and as the source for compiling the second form
    // later.
    record->pattern = KwValueRetain(pattern);
    record->caseless = caseless;
    return record;
}

// The form that matches text with lone surrogates; null (the last error set) when it can't be
// made, though the pattern compiled once already.
pcre2_code* InvalidUTFCode(KwRegexPattern* pattern) {
    // Compiled on first need and then kept with the record. A failure is not remembered, so the
    // next such text tries again.
    if (pattern->invalid_utf_code == nullptr) {
        int error = 0;
        pattern->invalid_utf_code =
            CompileCode(pattern->pattern, pattern->caseless, PCRE2_MATCH_INVALID_UTF, error);
        if (pattern->invalid_utf_code == nullptr)
            SetLastErrorMessage(error == PCRE2_ERROR_NOMEMORY ? kMessageNoMemory
                                                              : kMessageInternalError);
    }
    return pattern->invalid_utf_code;
}

} // namespace

// The result belongs to the cache and must not be freed by the caller. Null means the pattern did
// not compile or memory ran out, and the cache is then unchanged, because the record is built
// before anything is evicted. A hit returns the record without moving it.
extern "C" KwRegexPattern* KwRegexCompile(KwStringRef pattern, bool case_sensitive) {
    bool caseless = !case_sensitive;
    uindex_t empty_slot = kCacheSize;
    for (uindex_t i = 0; i < kCacheSize; i++) {
        if (Kwregexcache[i] == nullptr)
            empty_slot = i;
        else if (IsKeyOf(Kwregexcache[i], pattern, caseless))
            return Kwregexcache[i];
    }
    KwRegexPattern* record = CreatePattern(pattern, caseless);
    if (record == nullptr)
        return nullptr;
    // The newest pattern goes first; the one it displaces takes the free slot or the victim's,
    // chosen by the text's hash.
    uindex_t slot = empty_slot;
    // With all 20 slots taken, a hash of 45 picks slot 5: its record is freed and the one from
    // slot 0 moves there. With a free slot nothing is freed; the scan leaves the highest free one,
    // so the second pattern sends the first to slot 19.
    if (slot == kCacheSize) {
        slot = KwStringHash(pattern, kKwStringOptionExact) % kCacheSize;
        FreePattern(Kwregexcache[slot]);
        Kwregexcache[slot] = nullptr;
    }
    // When the victim was slot 0 itself there is nothing left to move.
    if (slot != 0)
        Kwregexcache[slot] = Kwregexcache[0];
    Kwregexcache[0] = record;
    return record;
}

bool KwRegexUnitsAreValidUTF16(const unichar_t* units, uindex_t length) {
    // Most text has no surrogates at all: a branch-free pass (which vectorises) says so quickly.
    unsigned surrogates = 0;
    // The mask keeps the top five bits, so exactly 0xD800 to 0xDFFF compare equal: 0xDC00 gives
    // 0xD800, while 0xE000 stays 0xE000.
    for (uindex_t i = 0; i < length; i++)
        surrogates |= (units[i] & 0xF800) == 0xD800;
    if (surrogates == 0)
        return true;
    for (uindex_t i = 0; i < length; i++) {
        if (units[i] < 0xD800 || units[i] > 0xDFFF)
            continue;
        // A trail unit with no lead before it fails, and so does a lead without a trail after it.
        // The end test comes before the reads of the next unit, which keeps them inside the text.
        if (units[i] > 0xDBFF || i + 1 == length || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
            return false;
        // Steps over the trail of a good pair, such as 0xD83D 0xDE00, which would otherwise be
        // taken for a lone one.
        i++;
    }
    return true;
}

// valid_utf16 must be true only for text that really is valid, because PCRE2 then skips its own
// check and its behaviour on bad text is undefined. Group positions count from units, not from
// start_offset.
bool KwRegexExecuteUnits(KwRegexPattern* pattern, const unichar_t* units, uindex_t length,
                         uindex_t start_offset, bool valid_utf16) {
    pcre2_code* code = valid_utf16 ? pattern->code : InvalidUTFCode(pattern);
    if (code == nullptr)
        return false;
    int count = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(units), length, start_offset,
                            valid_utf16 ? PCRE2_NO_UTF_CHECK : 0, pattern->match_data, nullptr);
    if (count < 0) {
        switch (count) {
        // No match is an ordinary false: the last error and the groups of an earlier match stay as
        // they were.
        case PCRE2_ERROR_NOMATCH:
            break;
        case PCRE2_ERROR_NOMEMORY:
            SetLastErrorMessage(kMessageNoMemory);
            break;
        case PCRE2_ERROR_NULL:
        case PCRE2_ERROR_BADOPTION:
        case PCRE2_ERROR_BADMAGIC:
        case PCRE2_ERROR_BADMODE:
        case PCRE2_ERROR_BADOFFSET:
            SetLastErrorMessage(kMessageBadArgument);
            break;
        default:
            SetLastErrorMessage(kMessageInternalError);
            break;
        }
        return false;
    }
    uint32_t taken = count == 0 ? KwRegexPattern::kGroupCount : uint32_t(count); // 0: all full
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(pattern->match_data);
    // Groups past the pattern's own never take part and keep {-1, -1} from the start.
    uint32_t groups = std::min(pattern->capture_count + 1, KwRegexPattern::kGroupCount);
    // Each of the pattern's groups is rewritten, so nothing remains of an earlier match. For
    // (a)|(b) on "a" the count is 2, so group 2 becomes {-1, -1}; on "b" the count is 3 and group
    // 1 is the unset one.
    for (uint32_t i = 0; i < groups; i++) {
        bool took_part = i < taken && offsets[2 * i] != PCRE2_UNSET;
        pattern->groups[i] = took_part ? KwRegexGroup{int32_t(offsets[2 * i]),
                                                      int32_t(offsets[2 * i + 1])}
                                       : KwRegexGroup{-1, -1};
    }
    return true;
}

// On success r_units either points into the subject, with r_owned null, or at a widened copy in
// r_owned that the caller must deallocate. Borrowed units need the subject to stay alive and
// unchanged. Failure sets no last error.
bool KwRegexFetchSubjectUnits(KwStringRef subject, const unichar_t*& r_units, uindex_t& r_length,
                              unichar_t*& r_owned, bool& r_valid) {
    r_owned = nullptr;
    r_length = KwStringGetLength(subject);
    if (!KwStringIsNative(subject)) {
        r_units = KwStringGetCharPtr(subject);
        r_valid = r_units != nullptr && KwRegexUnitsAreValidUTF16(r_units, r_length);
        return r_units != nullptr;
    }
    void* block = nullptr;
    // The extra unit keeps the request above zero bytes for an empty subject.
    if (!KwMemoryAllocate((r_length + 1) * sizeof(unichar_t), block))
        return false;
    r_owned = static_cast<unichar_t*>(block);
    KwStringGetChars(subject, 0, r_length, r_owned);
    r_units = r_owned;
    r_valid = true; // native characters are all outside the surrogates
    return true;
}

// Matches only the given range, as if it were the whole text: anchors and lookbehind see nothing
// before start, and group positions count from start, so a caller adds start to get positions in
// the subject.
extern "C" bool KwRegexExecute(KwRegexPattern* pattern, KwStringRef subject, uindex_t start,
                               uindex_t length) {
    uindex_t subject_length = KwStringGetLength(subject);
    if (start > subject_length)
        start = subject_length;
    // Comparing with the remainder avoids a sum that could overflow. With 10 characters, start 4
    // and length 100, the length becomes 6.
    if (length > subject_length - start)
        length = subject_length - start;
    // Stands in for the block when the range is empty and nothing was allocated, so the matcher
    // still gets a real pointer.
    static const unichar_t kNoUnits[1] = {0};
    if (!KwStringIsNative(subject)) {
        const unichar_t* units = KwStringGetCharPtr(subject);
        if (units == nullptr) {
            SetLastErrorMessage(kMessageNoMemory);
            return false;
        }
        units += start;
        return KwRegexExecuteUnits(pattern, units, length, 0,
                                   KwRegexUnitsAreValidUTF16(units, length));
    }
    // Native text is widened piece by piece: filters match piece after piece of one long text.
    void* block = nullptr;
    if (length > 0 && !KwMemoryAllocate(length * sizeof(unichar_t), block)) {
        SetLastErrorMessage(kMessageNoMemory);
        return false;
    }
    unichar_t* units = static_cast<unichar_t*>(block);
    KwStringGetChars(subject, start, length, units);
    bool matched =
        KwRegexExecuteUnits(pattern, units != nullptr ? units : kNoUnits, length, 0, true);
    KwMemoryDeallocate(units);
    return matched;
}

// The caller receives its own reference and must release it; before any failure the text is empty.
extern "C" void KwRegexGetLastError(KwStringRef& r_error) {
    r_error = KwValueRetain(KwRegexLastError != nullptr ? KwRegexLastError : kKwEmptyString);
}

const KwRegexPattern* KwRegexCacheFetchSlot(uindex_t slot) {
    return slot < kCacheSize ? Kwregexcache[slot] : nullptr;
}

// Every record pointer obtained earlier is invalid after this. The last error text is kept.
extern "C" void KwRegexCacheClear() {
    for (KwRegexPattern*& slot : Kwregexcache) {
        FreePattern(slot);
        slot = nullptr;
    }
}
