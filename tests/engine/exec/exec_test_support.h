// Helpers of the exec tests: owned foundation values and their text.
#pragma once

#include "exec/exec-context.h"
#include "foundation.h"
#include "runtime/script-error-globals.h"

#include <string>

// Releases its value when the test is done with it.
template <typename T> class Owned {
  public:
    Owned() = default;
    explicit Owned(T* value) : value_(value) {}
    ~Owned() {
        if (value_ != nullptr)
            KwValueRelease(value_);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* get() const { return value_; }
    T*& out() { return value_; } // for r_ parameters; the slot must be empty
  private:
    T* value_ = nullptr;
};

inline KwStringRef MakeString(const char* text) {
    KwStringRef string = nullptr;
    KwStringCreateWithCString(text, string);
    return string;
}

inline std::string TextOf(KwStringRef string) {
    std::string text;
    for (uindex_t i = 0; i < KwStringGetLength(string); i++)
        text += char(KwStringGetNativeCharAtIndex(string, i));
    return text;
}

// Texts beyond the native set, unit by unit.
inline KwStringRef MakeUnicodeString(const std::u16string& units) {
    KwStringRef string = nullptr;
    KwStringCreateWithChars(reinterpret_cast<const unichar_t*>(units.data()),
                            uindex_t(units.size()), string);
    return string;
}

inline std::u16string UnitsOf(KwStringRef string) {
    std::u16string units;
    for (uindex_t i = 0; i < KwStringGetLength(string); i++)
        units += char16_t(KwStringGetCharAtIndex(string, i));
    return units;
}

// The whole text of the execution error list.
inline std::string ExecutionErrorsText() {
    Owned<__KwString> text;
    Kwexecutionerrors.copyAsString(text.out());
    return TextOf(text.get());
}

// A context of no object or handler, as the tests need nothing else.
struct ExecContextFixture {
    KwExecContext ctxt{nullptr, nullptr, nullptr};
};
