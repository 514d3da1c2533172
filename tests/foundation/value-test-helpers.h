// Small helpers shared by the foundation tests: owned references, value builders and texts.
#pragma once

#include "foundation.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace test_values {

inline std::u16string UnitsOf(KwStringRef string) {
    std::u16string units(KwStringGetLength(string), u'\0');
    KwStringGetChars(string, 0, 0xFFFFFFFF, units.data());
    return units;
}

inline KwStringRef MakeUnits(std::u16string_view units) {
    KwStringRef string = nullptr;
    EXPECT_TRUE(KwStringCreateWithChars(units.data(), uindex_t(units.size()), string));
    return string;
}

// A native string of the bytes (a C string's, or any others, zeros included); the caller releases it.
inline KwStringRef MakeNative(std::string_view bytes) {
    KwStringRef string = nullptr;
    EXPECT_TRUE(KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(bytes.data()),
                                              uindex_t(bytes.size()), string));
    return string;
}

// The string's text as native bytes, "?" for characters without a native form.
inline std::string NativeTextOf(KwStringRef string) {
    std::string text(KwStringGetLength(string), '\0');
    KwStringGetNativeChars(string, 0, 0xFFFFFFFF, reinterpret_cast<char_t*>(text.data()));
    return text;
}

// A string made from UTF-16 units, released when the test ends.
struct UnitString {
    explicit UnitString(std::u16string_view units) {
        EXPECT_TRUE(KwStringCreateWithChars(units.data(), uindex_t(units.size()), ref));
    }
    UnitString(const UnitString&) = delete;
    UnitString& operator=(const UnitString&) = delete;
    ~UnitString() { KwValueRelease(ref); }
    KwStringRef ref = nullptr;
};

// Releases what it holds when the test ends, so tests leave nothing behind for the leak checker.
struct Owned {
    KwValueRef value = nullptr;
    Owned() = default;
    explicit Owned(KwValueRef held) : value(held) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { KwValueRelease(value); }
};

// The string's text as UTF-8 (zero units included).
inline std::string Text(KwStringRef string) {
    char* utf8;
    uindex_t length;
    if (!KwStringConvertToUTF8(string, utf8, length))
        return "<unconvertible>";
    std::string text(utf8, length);
    KwMemoryDeallocate(utf8);
    return text;
}

inline std::string Describe(KwValueRef value) {
    KwStringRef description;
    if (!KwValueCopyDescription(value, description))
        return "<no description>";
    std::string text = Text(description);
    KwValueRelease(description);
    return text;
}

// Takes the pending error's message, leaving nothing pending.
inline std::string CatchMessage() {
    KwErrorRef error;
    if (!KwErrorCatch(error))
        return "<nothing pending>";
    std::string message = Text(KwErrorGetMessage(error));
    KwValueRelease(error);
    return message;
}

inline KwStringRef String(Owned& owner, const char* text) {
    KwStringRef string = nullptr;
    EXPECT_TRUE(KwStringCreateWithCString(text, string));
    owner.value = string;
    return string;
}

inline KwNumberRef Integer(Owned& owner, int32_t value) {
    KwNumberRef number = nullptr;
    EXPECT_TRUE(KwNumberCreateWithInteger(value, number));
    owner.value = number;
    return number;
}

inline KwNumberRef Real(Owned& owner, double value) {
    KwNumberRef number = nullptr;
    EXPECT_TRUE(KwNumberCreateWithReal(value, number));
    owner.value = number;
    return number;
}

} // namespace test_values
