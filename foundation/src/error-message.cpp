// Expansion of error message templates: "%{key}" placeholders filled from the info array.
#include "error-internal.h"
#include "foundation-array.h"
#include "foundation-name.h"
#include "foundation-string-edit.h"
#include "foundation-string.h"
#include "foundation-value.h"

// The value under the key's text (units [start, start + count) of the template), caselessly;
// null when there is none.
static bool FetchPlaceholderValue(KwStringRef message_template, uindex_t start, uindex_t count,
                                  KwArrayRef info, KwValueRef& r_value) {
    r_value = nullptr;
    // Without an info array a placeholder expands to nothing, and that is not an error.
    if (info == nullptr)
        return true;
    KwStringRef key_text;
    if (!KwStringCopySubstring(message_template, start, count, key_text))
        return false;
    KwNameRef key;
    if (!KwNameCreateAndRelease(key_text, key)) {
        // The name takes over key_text only on success, so a failure leaves it to be released
        // here.
        KwValueRelease(key_text);
        return false;
    }
    // The result tells found, absent and failed apart. Absent tests as false but is still a
    // success for the caller, so only a real failure stops the expansion.
    KwArrayFetchResult found = KwArrayFetchValue(info, false, key, r_value);
    if (!found)
        r_value = nullptr; // absent: nothing to append
    KwValueRelease(key);
    return !found.failed();
}

// Scans the template alone, so a "%{" inside an inserted value is not expanded again. On failure
// the message may be partly filled, and KwErrorExpandMessage discards it.
static bool AppendExpansion(KwStringRef message, KwStringRef message_template, KwArrayRef info) {
    uindex_t length = KwStringGetLength(message_template);
    for (uindex_t i = 0; i < length;) {
        unichar_t unit = KwStringGetCharAtIndex(message_template, i);
        unichar_t next = i + 1 < length ? KwStringGetCharAtIndex(message_template, i + 1) : 0;
        // In "%{reason}" the key runs from 2 to 8, and scanning goes on at 9. A "%{" that ends the
        // template does not enter this branch and is copied as plain text.
        if (unit == '%' && next == '{' && i + 2 < length) {
            uindex_t key_start = i + 2, key_end = key_start;
            while (key_end < length && KwStringGetCharAtIndex(message_template, key_end) != '}')
                key_end++;
            if (key_end == length) // unterminated: the key text stands as it is
                return KwStringAppendSubstring(message, message_template, key_start,
                                               length - key_start);
            KwValueRef value;
            if (!FetchPlaceholderValue(message_template, key_start, key_end - key_start, info,
                                       value))
                return false;
            if (value != nullptr && !KwStringAppendFormat(message, "%@", value))
                return false;
            // Steps over the closing brace, whether or not a value was found.
            i = key_end + 1;
        } else if (unit == '%' && next == '%') {
            if (!KwStringAppendChar(message, '%'))
                return false;
            i += 2;
        } else {
            if (!KwStringAppendChar(message, unit))
                return false;
            i += 1;
        }
    }
    return true;
}

bool KwErrorExpandMessage(KwStringRef message_template, KwArrayRef info, KwStringRef& r_message) {
    KwStringRef message;
    if (!KwStringCreateMutable(0, message))
        return false;
    // The text is built in a mutable string and handed out as a copy. The copying call consumes
    // that string only on success, so either failure releases it here.
    if (!AppendExpansion(message, message_template, info) ||
        !KwStringCopyAndRelease(message, r_message)) {
        KwValueRelease(message);
        return false;
    }
    return true;
}
