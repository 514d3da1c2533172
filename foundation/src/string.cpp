// String creation, concatenation, the string constants and the string kind's value hooks.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "modules.h"
#include "string-internal.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>

// Makes string records from UTF-16, native and C text, joins them, holds the shared constants and
// literals, and supplies the hooks through which the value system destroys, copies, compares,
// hashes and describes strings. Creation first settles the form, native when all units have a
// native form and UTF-16 otherwise, and then where the units lie: in the record's own room or in a
// heap buffer. Resizing, moving, reuse and destruction tell the two places apart by comparing
// chars with inline_units. Creating from empty input retains kKwEmptyString, so KwStringInitialize
// has to run before strings are made, and KwStringFinalize gives back the literals and constants.
KwStringRef kKwEmptyString = nullptr;
KwStringRef kKwTrueString = nullptr;
KwStringRef kKwFalseString = nullptr;
KwStringRef kKwStringMixed = nullptr;
KwStringRef kKwStringComma = nullptr;
KwStringRef kKwStringNewLine = nullptr;
KwStringRef kKwStringTab = nullptr;
KwStringRef kKwStringNul = nullptr;

// The cast comes before the addition, so the terminator is counted in size_t: 5 UTF-16 units ask
// for (5 + 1) * 2 = 12 bytes.
bool KwStringAllocateChars(uindex_t length, size_t unit_size, void*& r_chars) {
    return KwMemoryNew((size_t(length) + 1) * unit_size, r_chars);
}

// Neither length nor capacity changes here; a caller that grows the buffer sets the capacity
// afterwards, as KwStringOpenGap does. The result goes to a local first, so a failure leaves
// string->chars as it was.
bool KwStringResizeChars(KwStringRecord* string, size_t bytes) {
    void* chars;
    if (!KwStringCharsAreInline(string)) {
        if (!KwMemoryReallocate(string->chars, bytes, chars))
            return false;
    } else {
        // The record's own room is part of the record and cannot be reallocated, so a separate
        // buffer is made and the units are copied.
        if (!KwMemoryAllocate(bytes, chars))
            return false;
        // Counts the terminator too: a native text of 5 units holds 6 bytes, so growing to 64
        // copies 6 and leaves the rest unset. The smaller of the two sizes is copied, which keeps
        // a shrinking call within the new buffer.
        size_t held = (size_t(string->length) + 1) * KwStringUnitSize(string);
        std::memcpy(chars, string->inline_units, held < bytes ? held : bytes);
    }
    string->chars = chars;
    return true;
}

// The length and the flags do not move; the caller sets them on the receiving record. That record
// must own no buffer, because its chars pointer is overwritten without being freed.
void KwStringMoveChars(KwStringRecord* from, KwStringRecord* to) {
    if (KwStringCharsAreInline(from)) {
        // Handing over the pointer would leave the new record pointing into the old one. The whole
        // room is copied, so the terminator comes along whatever the length or unit size.
        std::memcpy(to->inline_units, from->inline_units, sizeof to->inline_units);
        to->chars = to->inline_units;
    } else {
        to->chars = from->chars;
    }
    to->capacity = from->capacity;
    // From here the buffer has one owner; keeping the pointer in both records would free it twice.
    from->chars = nullptr;
    from->capacity = 0;
}

// Units too many for the record's own room: a buffer of their own. Out of line, so that the short
// form stays free of the work of a call.
[[gnu::noinline]] static bool CreateRecordWithHeapUnits(uint32_t string_flags, const void* units,
                                                        uindex_t length, size_t unit_size,
                                                        KwStringRecord*& r_string) {
    // Every unit is copied over, so only the terminator needs zeroing.
    size_t bytes = size_t(length) * unit_size;
    void* chars;
    if (!KwMemoryAllocate(bytes + unit_size, chars))
        return false;
    KwStringRecord* string;
    // Capacity 0 records that the buffer holds exactly the length. Until the record exists the
    // buffer belongs to this function, which frees it on failure.
    if (!KwStringCreateRecord(string_flags, chars, length, 0, string)) {
        KwMemoryDeallocate(chars);
        return false;
    }
    std::memcpy(chars, units, bytes);
    // The terminator is as wide as a unit, so the form decides whether one or two bytes are
    // zeroed.
    if (unit_size == sizeof(unichar_t))
        static_cast<unichar_t*>(chars)[length] = 0;
    else
        static_cast<char_t*>(chars)[length] = 0;
    r_string = string;
    return true;
}

// The terminator must fit in the room too. Of the 32 bytes, native text can use 31 (31 + 1), and
// UTF-16 text 15 units (30 + 2); 16 UTF-16 units need 34 bytes and go to the heap.
bool KwStringCreateRecordWithUnits(uint32_t string_flags, const void* units, uindex_t length,
                                   KwStringRecord*& r_string) {
    size_t unit_size =
        (string_flags & kKwStringFlagUtf16) != 0 ? sizeof(unichar_t) : sizeof(char_t);
    size_t bytes = size_t(length) * unit_size;
    if (bytes + unit_size > kKwStringInlineBytes)
        return CreateRecordWithHeapUnits(string_flags, units, length, unit_size, r_string);
    KwStringRecord* string;
    // The record is made with null chars because its own room has no address until it exists;
    // KwStringFillShort then points chars at it.
    if (!KwStringCreateRecord(string_flags, nullptr, length, 0, string))
        return false;
    KwStringFillShort(string, units, bytes);
    r_string = string;
    return true;
}

// Adds a reference to the shared constant, so a caller releases the result in the same way whether
// or not its input was empty.
static bool CopyEmptyString(KwStringRef& r_string) {
    r_string = KwValueRetain(kKwEmptyString);
    return true;
}

// Converts and checks in one pass. For "A" followed by U+0416, the first byte is written, the
// second unit has no native form, the buffer is dropped and a UTF-16 record of length 2 is made
// from the original units. A native result keeps its heap buffer even when it would fit in the
// record.
extern "C" bool KwStringCreateWithChars(const unichar_t* chars, uindex_t char_count,
                                        KwStringRef& r_string) {
    if (chars == nullptr || char_count == 0)
        return CopyEmptyString(r_string);

    void* native;
    if (!KwStringAllocateChars(char_count, sizeof(char_t), native))
        return false;
    KwStringRecord* string;
    if (KwStringUnitsToNativeChars(chars, char_count, static_cast<char_t*>(native))) {
        if (!KwStringCreateRecord(kKwStringFlagsNativeFacts, native, char_count, 0, string)) {
            KwMemoryDeallocate(native);
            return false;
        }
    } else {
        // Only a character without a native form makes a string UTF-16; the analysis comes later.
        KwMemoryDeallocate(native);
        if (!KwStringCreateRecordWithUnits(kKwStringFlagUtf16, chars, char_count, string))
            return false;
    }
    r_string = string;
    return true;
}

// The units must come from malloc, since std::free takes them. They are freed only on success;
// after a failure they still belong to the caller.
extern "C" bool KwStringCreateWithCharsAndRelease(unichar_t* chars, uindex_t char_count,
                                                  KwStringRef& r_string) {
    if (!KwStringCreateWithChars(chars, char_count, r_string))
        return false;
    std::free(chars);
    return true;
}

// Null counts as empty; any other pointer must lead to a zero unit, as nothing else stops the
// loop.
static uindex_t WStringLength(const unichar_t* wstring) {
    uindex_t length = 0;
    if (wstring != nullptr)
        while (wstring[length] != 0)
            length++;
    return length;
}

extern "C" bool KwStringCreateWithWString(const unichar_t* wstring, KwStringRef& r_string) {
    return KwStringCreateWithChars(wstring, WStringLength(wstring), r_string);
}

extern "C" bool KwStringCreateWithWStringAndRelease(unichar_t* wstring, KwStringRef& r_string) {
    return KwStringCreateWithCharsAndRelease(wstring, WStringLength(wstring), r_string);
}

// KwStringCreateWithNativeChars when no pooled record takes the text: out of line, so that the
// common case saves no registers.
[[gnu::noinline]] static bool CreateWithNativeCharsInNewRecord(const char_t* chars,
                                                                uindex_t char_count,
                                                                KwStringRef& r_string) {
    // The null and empty inputs that the pooled path turns away end here.
    if (chars == nullptr || char_count == 0)
        return CopyEmptyString(r_string);
    KwStringRecord* string;
    if (!KwStringCreateRecordWithUnits(kKwStringFlagsNativeFacts, chars, char_count, string))
        return false;
    r_string = string;
    return true;
}

extern "C" bool KwStringCreateWithNativeChars(const char_t* chars, uindex_t char_count,
                                              KwStringRef& r_string) {
    // The common short text goes into a pooled record without a call.
    if (chars != nullptr && char_count != 0 && char_count < kKwStringInlineBytes) {
        // KwStringFillShort writes no terminator and the capacity is not set, so both rely on the
        // pooled record being zeroed. The limit of 31 characters leaves one zero byte after the
        // text.
        if (auto* pooled = KwValueTakePooledRecord<KwStringRecord>(kKwValueTypeCodeString)) {
            KwStringSetFlags(pooled, kKwStringFlagsNativeFacts);
            pooled->length = char_count;
            KwStringFillShort(pooled, chars, char_count);
            r_string = pooled;
            return true;
        }
    }
    return CreateWithNativeCharsInNewRecord(chars, char_count, r_string);
}

// Sets the reference count and the kind bits by hand, since the record does not come from
// KwValueCreateOfKind. The shared block flag later makes StringDestroy report the death to the
// name module.
void KwStringMakeShortNativeInBlock(KwStringRecord* record, const char_t* chars, uindex_t count) {
    record->references = 1;
    record->flags = (uint32_t(kKwValueTypeCodeString) << kKwValueKindShift) |
                    kKwValueSharedBlockFlag | kKwStringFlagsNativeFacts;
    record->length = count;
    KwStringFillShort(record, chars, count);
}

// The short native text written into a string only its caller holds, whose characters are gone:
// what a new native string knows, nothing analysed beyond the native facts, and the number when
// one is given. The flags are written once: a later read of them right after a narrow write of
// its own would wait for that write to reach the cache.
static inline void FillReusedShortNative(KwStringRecord* string, const char_t* chars,
                                         uindex_t char_count, const double* number) {
    // Drops what was known of the old text, such as UTF-16 form, analysis and number, while the
    // kind bits above the mask stay.
    KwStringClearFlags(string, kKwStringFlagMask);
    KwStringSetFlags(string, kKwStringFlagsNativeFacts |
                                 (number != nullptr ? uint32_t(kKwStringFlagHasNumber) : 0));
    if (number != nullptr)
        string->numeric_value = *number;
    string->length = char_count;
    string->capacity = 0;
    string->chars = string->inline_units;
    KwStringCopyShortUnits(string->inline_units, chars, char_count);
    // A reused record is not zeroed. Writing "hi" over "hello" leaves "hillo" in the room until
    // this zero ends the text after two bytes.
    string->inline_units[char_count] = 0;
}

// The reuse of a string that a chunk walk remembers or whose characters are on the heap: out of
// line, so that the usual reuse, of a short text nothing remembers, makes no frame.
[[gnu::noinline]] static bool ReuseAfterLettingGo(KwStringRecord* string, const char_t* chars,
                                                   uindex_t char_count, const double* number) {
    // Positions remembered for the old text would be wrong for the new one, so they go first. The
    // old buffer is then freed before the new text is read, so chars must not point into it.
    KwStringForgetRemembered(string);
    KwStringFreeChars(string);
    FillReusedShortNative(string, chars, char_count, number);
    return true;
}

// False leaves the string untouched. The text is replaced in place, so another holder of a
// reference would see its string change; hence the test for sole ownership. Mutable and indirect
// strings are refused, as are empty texts and those of 32 bytes or more. A UTF-16 string is
// accepted, because its flags and characters are replaced together.
extern "C" bool KwStringReuseWithNativeChars(KwStringRef string_ref, const char_t* chars,
                                            uindex_t char_count, const double* number) {
    KwStringRecord* string = KwStringRecordOf(string_ref);
    if (!KwValueIsSolelyOwned(string) ||
        KwStringHasFlag(string, kKwStringFlagMutable | kKwStringFlagIndirect) || char_count == 0 ||
        char_count >= kKwStringInlineBytes)
        return false;
    // Even a short string can have its units on the heap, for instance one made by
    // KwStringCreateWithChars.
    if (KwStringIsRemembered(string) || !KwStringCharsAreInline(string))
        return ReuseAfterLettingGo(string, chars, char_count, number);
    FillReusedShortNative(string, chars, char_count, number);
    return true;
}

// On success the buffer belongs to the string, or is freed at once when there is no text. If the
// record cannot be made, the buffer is still the caller's.
extern "C" bool KwStringCreateWithNativeCharBufferAndRelease(char_t* buffer, uindex_t char_count,
                                                             uindex_t buffer_capacity,
                                                             KwStringRef& r_string) {
    if (buffer == nullptr || char_count == 0) {
        KwMemoryDeallocate(buffer);
        return CopyEmptyString(r_string);
    }

    // The record comes first: once the buffer is reallocated the caller's pointer is gone.
    KwStringRecord* string;
    if (!KwStringCreateRecord(kKwStringFlagsNativeFacts, nullptr, char_count, 0, string))
        return false;
    size_t needed = size_t(char_count) + 1;
    // With 5 characters and a capacity of 5 the terminator needs a sixth byte, so the buffer is
    // reallocated and the string's capacity becomes 5. With a capacity of 64 the buffer is kept
    // and the string gets 63, the units that fit before the terminator.
    if (buffer_capacity < needed) {
        void* grown;
        if (!KwMemoryReallocate(buffer, needed, grown)) {
            KwValueRelease(string);
            return false;
        }
        buffer = static_cast<char_t*>(grown);
        buffer_capacity = uindex_t(needed);
    }
    // Has to follow the growth, since without it this index can lie just past the buffer.
    buffer[char_count] = 0;
    string->chars = buffer;
    string->capacity = buffer_capacity - 1;
    r_string = string;
    return true;
}

extern "C" bool KwStringCreateWithNativeCharsAndRelease(char_t* chars, uindex_t char_count,
                                                        KwStringRef& r_string) {
    // Giving the count as the capacity says there is no room for a terminator, so a buffer with
    // text in it is reallocated to one byte more.
    return KwStringCreateWithNativeCharBufferAndRelease(chars, char_count, char_count, r_string);
}

extern "C" bool KwStringCreateWithCString(const char* cstring, KwStringRef& r_string) {
    if (cstring == nullptr)
        return CopyEmptyString(r_string);
    size_t length = std::strlen(cstring);
    // Checked while the length is still a size_t; the narrowing cast below could otherwise cut a
    // longer text short.
    if (length > kKwStringMaxLength)
        return KwErrorThrowOutOfMemory();
    return KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(cstring), uindex_t(length),
                                         r_string);
}

// The text must come from new[], unlike the UTF-16 variants, which take memory from malloc. It is
// deleted only on success.
extern "C" bool KwStringCreateWithCStringAndRelease(char* cstring, KwStringRef& r_string) {
    if (!KwStringCreateWithCString(cstring, r_string))
        return false;
    delete[] cstring;
    return true;
}

extern "C" bool KwStringCreateWithPascalString(const uint8_t* pascal_string,
                                               KwStringRef& r_string) {
    if (pascal_string == nullptr || pascal_string[0] == 0)
        return CopyEmptyString(r_string);
    return false;
}

// Writes a string's units into a UTF-16 buffer, mapping native bytes; answers the end.
static unichar_t* WriteUnits(const KwStringRecord* string, unichar_t* units) {
    // Reads the record's own chars, so an indirect string must be resolved before it comes here.
    if (KwStringRecordIsNative(string))
        KwStringNativeCharsToUnits(KwStringNativeChars(string), string->length, units);
    else
        std::memcpy(units, string->chars, string->length * sizeof(unichar_t));
    return units + string->length;
}

// For native records only: a unit is one byte, so the length serves as the byte count.
static char_t* WriteNativeChars(const KwStringRecord* string, char_t* chars) {
    std::memcpy(chars, string->chars, string->length);
    return chars + string->length;
}

// The strings one after another, the separator (when there is one) between each two; always a
// new record, native when every part and the separator are.
static bool JoinRecords(const KwStringRef* strings, uindex_t count, const unichar_t* separator,
                        KwStringRef& r_string) {
    char_t native_separator = 0;
    // A separator without a native form makes the whole result UTF-16, even when every part is
    // native.
    bool native = separator == nullptr || KwStringUnitToNativeChar(*separator, native_separator);
    bool can_be_native = native;
    // Summed in 64 bits so that long parts cannot wrap before the limit is tested. Three parts of
    // 2, 0 and 3 units with a separator give 2 + 5 = 7. Testing the count first keeps count - 1
    // from wrapping when there are no parts.
    uint64_t length = separator != nullptr && count > 1 ? count - 1 : 0;
    for (uindex_t i = 0; i < count; i++) {
        const KwStringRecord* part = KwStringResolve(strings[i]);
        length += part->length;
        // One UTF-16 part makes the result UTF-16 even if all its characters have native forms;
        // can_be_native keeps track of that case for the flags.
        native = native && KwStringRecordIsNative(part);
        can_be_native = can_be_native && KwStringRecordCanBeNative(part);
    }
    if (length > kKwStringMaxLength)
        return KwErrorThrowOutOfMemory();

    uint32_t flags;
    void* chars;
    if (native) {
        flags = kKwStringFlagsNativeFacts;
        if (!KwStringAllocateChars(uindex_t(length), sizeof(char_t), chars))
            return false;
        // The buffer comes zeroed and has one unit more than the total, so neither branch writes a
        // terminator.
        char_t* end = static_cast<char_t*>(chars);
        for (uindex_t i = 0; i < count; i++) {
            if (i > 0 && separator != nullptr)
                *end++ = native_separator;
            end = WriteNativeChars(KwStringResolve(strings[i]), end);
        }
    } else {
        // Basic and trivial are not taken over from the parts: a lead surrogate ending one part
        // and a trail surrogate starting the next form a pair that neither part had.
        flags = kKwStringFlagUtf16 | (can_be_native ? uint32_t(kKwStringFlagCanBeNative) : 0u);
        if (!KwStringAllocateChars(uindex_t(length), sizeof(unichar_t), chars))
            return false;
        unichar_t* end = static_cast<unichar_t*>(chars);
        for (uindex_t i = 0; i < count; i++) {
            if (i > 0 && separator != nullptr)
                *end++ = *separator;
            end = WriteUnits(KwStringResolve(strings[i]), end);
        }
    }

    KwStringRecord* string;
    if (!KwStringCreateRecord(flags, chars, uindex_t(length), 0, string)) {
        KwMemoryDeallocate(chars);
        return false;
    }
    r_string = string;
    return true;
}

static bool Concatenate(KwStringRef left, const unichar_t* separator, KwStringRef right,
                        KwStringRef& r_string) {
    const KwStringRef parts[] = {left, right};
    return JoinRecords(parts, 2, separator, r_string);
}

// With a count of 0 the array is not read, and the result is a new empty record rather than
// kKwEmptyString.
extern "C" bool KwStringCreateWithStringList(const KwStringRef* strings, uindex_t count,
                                             KwStringRef& r_string) {
    return JoinRecords(strings, count, nullptr, r_string);
}

extern "C" bool KwStringCreateWithStrings(KwStringRef& r_string, KwStringRef left,
                                          KwStringRef right) {
    return Concatenate(left, nullptr, right, r_string);
}

// The separator is written even when a side is empty: "" and "a" with a comma give ",a".
// StringDescribe relies on this.
extern "C" bool KwStringCreateWithStringsAndSeparator(KwStringRef& r_string, unichar_t separator,
                                                      KwStringRef left, KwStringRef right) {
    return Concatenate(left, &separator, right, r_string);
}

// The references that literal strings hand out belong to the strings module, which gives them
// back when the library finalises; each literal is kept once however often it is asked for.
static std::unordered_set<KwStringRef>* s_literals = nullptr;

// The result is borrowed: the reference belongs to s_literals, so the caller must not release it,
// and it lasts until KwStringFinalize. The set compares addresses, which is enough because
// interning gives equal texts the same record. It exists only between KwStringInitialize and
// KwStringFinalize. Null means that creating or interning failed.
extern "C" KwStringRef KwSTR(const char* literal) {
    KwStringRef string;
    if (!KwStringCreateWithCString(literal, string))
        return nullptr;
    KwStringRef unique;
    bool interned = KwValueInterAndRelease(string, unique);
    if (!interned) {
        KwValueRelease(string);
        return nullptr;
    }
    if (!s_literals->insert(unique).second)
        KwValueRelease(unique); // already held: the module's one reference is enough
    return unique;
}

static void ReleaseLiterals() {
    for (KwStringRef literal : *s_literals)
        KwValueRelease(literal);
    delete s_literals;
    s_literals = nullptr;
}

// Value-kind hooks.

static void StringDestroy(KwValueRef value) {
    KwStringRecord* string = KwStringRecordOf(static_cast<KwStringRef>(value));
    // Comes before anything is freed: a new string could later get the same address and would be
    // taken for the remembered one.
    KwStringForgetRemembered(string);
    // An indirect string has no buffer; what it owns is its reference to the target.
    if (KwStringHasFlag(string, kKwStringFlagIndirect))
        KwValueRelease(string->target);
    else
        KwStringFreeChars(string);
    // A text in a shared block keeps its units in its own room, so no buffer was freed above. The
    // name module is told last, after the record's final use here.
    if ((string->flags & kKwValueSharedBlockFlag) != 0)
        KwNameBlockTextGone(string);
}

static bool StringCopy(KwValueRef value, bool release, KwValueRef& r_copy) {
    KwStringRef string = static_cast<KwStringRef>(value);
    // The string functions need a KwStringRef to write to, which r_copy is not; r_copy is set only
    // on success.
    KwStringRef copy;
    if (!(release ? KwStringCopyAndRelease(string, copy) : KwStringCopy(string, copy)))
        return false;
    r_copy = copy;
    return true;
}

static bool StringEqual(KwValueRef left, KwValueRef right) {
    return KwStringIsEqualTo(static_cast<KwStringRef>(left), static_cast<KwStringRef>(right),
                             kKwStringOptionExact);
}

// Has to use the same option as StringEqual, because values that compare equal must also hash
// alike.
static hash_t StringHash(KwValueRef value) {
    return KwStringHash(static_cast<KwStringRef>(value), kKwStringOptionExact);
}

// The text between double quotes.
static bool StringDescribe(KwValueRef value, KwStringRef& r_description) {
    // Two joins with a quote as separator: "" and abc give "abc with the opening quote (4 units),
    // then that and "" add the closing one (5 units). Quotes inside the text are not escaped.
    KwStringRef opened;
    if (!KwStringCreateWithStringsAndSeparator(opened, u'"', kKwEmptyString,
                                               static_cast<KwStringRef>(value)))
        return false;
    bool described =
        KwStringCreateWithStringsAndSeparator(r_description, u'"', opened, kKwEmptyString);
    KwValueRelease(opened);
    return described;
}

// Module life cycle.

static bool CreateEmptyString() {
    // An empty string that already exists gains a reference instead of being replaced, so pointers
    // to it stay valid.
    if (kKwEmptyString != nullptr) {
        KwValueRetain(kKwEmptyString);
        return true;
    }
    void* chars;
    // Built by hand, since the public creators answer empty input with the very constant being
    // made here. Zero units still get a buffer of one zeroed byte, the terminator.
    if (!KwStringAllocateChars(0, sizeof(char_t), chars))
        return false;
    KwStringRecord* empty;
    if (!KwStringCreateRecord(kKwStringFlagsNativeFacts, chars, 0, 0, empty)) {
        KwMemoryDeallocate(chars);
        return false;
    }
    kKwEmptyString = empty;
    return true;
}

bool KwStringInitialize() {
    // The hooks are registered before the first string is made, and the empty string comes before
    // the other constants.
    KwValueRegisterKind(kKwValueTypeCodeString, {StringDestroy, StringCopy, StringEqual, StringHash,
                                                 StringDescribe, nullptr});
    s_literals = new std::unordered_set<KwStringRef>;
    if (!CreateEmptyString())
        return false;

    static const struct {
        KwStringRef* constant;
        const char* chars;
        // Given explicitly because "\0" is a text of one zero character; measuring it with strlen
        // would give 0 and yield the empty string.
        uindex_t length;
    } kConstants[] = {
        {&kKwTrueString, "true", 4}, {&kKwFalseString, "false", 5}, {&kKwStringMixed, "mixed", 5},
        {&kKwStringComma, ",", 1},   {&kKwStringNewLine, "\n", 1},  {&kKwStringTab, "\t", 1},
        {&kKwStringNul, "\0", 1},
    };
    for (const auto& constant : kConstants)
        if (!KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(constant.chars),
                                           constant.length, *constant.constant))
            return false;
    return true;
}

void KwStringFinalize() {
    ReleaseLiterals();
    KwStringRef* constants[] = {&kKwFalseString, &kKwTrueString,  &kKwEmptyString,
                                &kKwStringMixed, &kKwStringComma, &kKwStringNewLine,
                                &kKwStringTab,   &kKwStringNul};
    for (KwStringRef* constant : constants) {
        // Clearing the pointer matters for a later KwStringInitialize: CreateEmptyString takes a
        // non-null kKwEmptyString for a live string and would retain a released one.
        KwValueRelease(*constant);
        *constant = nullptr;
    }
}
