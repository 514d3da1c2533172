// What the engine tests share: owned values, value builders, text of values and error lists, a
// bare execution context and a tokenizer over one line of script.
#pragma once

#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "exec/exec-value.h"
#include "foundation.h"
#include "objects/object.h"
#include "script/expression.h"
#include "script/script-tokenizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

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

// Builders: each answers a new value that the caller owns (null when creation fails).
inline KwStringRef MakeString(const char* text) {
    KwStringRef string = nullptr;
    KwStringCreateWithCString(text, string);
    return string;
}

inline KwStringRef MakeUnicodeString(const std::u16string& text) {
    KwStringRef string = nullptr;
    EXPECT_TRUE(KwStringCreateWithChars(text.data(), uindex_t(text.size()), string));
    return string;
}

inline KwNameRef MakeName(const char* text) {
    KwNameRef name = nullptr;
    KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text), uindex_t(std::strlen(text)),
                                name);
    return name;
}

inline KwNumberRef MakeNumber(double n) {
    KwNumberRef number = nullptr;
    KwNumberCreateWithReal(n, number);
    return number;
}

inline KwDataRef MakeData(const char* bytes) {
    KwDataRef data = nullptr;
    KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes), std::strlen(bytes), data);
    return data;
}

// The native characters of a string.
inline std::string TextOf(KwStringRef string) {
    std::string text;
    for (uindex_t i = 0; i < KwStringGetLength(string); i++)
        text += char(KwStringGetNativeCharAtIndex(string, i));
    return text;
}

// The UTF-16 code units of a string.
inline std::u16string UnitsOf(KwStringRef string) {
    std::u16string units(KwStringGetLength(string), u' ');
    KwStringGetChars(string, 0, uindex_t(units.size()), units.data());
    return units;
}

// The whole text of a script error list: one "code,line,column[,token]" line each.
inline std::string ErrorListText(const KwScriptErrorList& list) {
    Owned<__KwString> text;
    list.copyAsString(text.out());
    return TextOf(text.get());
}

inline std::string ExecutionErrorsText() {
    return ErrorListText(Kwexecutionerrors);
}

// The codes of a list, innermost first; the hint of each line after its code when asked.
inline std::vector<std::string> ErrorLines(const KwScriptErrorList& list, bool with_hint = false) {
    std::vector<std::string> lines;
    std::istringstream in(ErrorListText(list));
    for (std::string line; std::getline(in, line);) {
        if (line.empty())
            continue;
        std::string code = line.substr(0, line.find(','));
        if (with_hint) {
            size_t third = line.find(',', line.find(',', line.find(',') + 1) + 1);
            code += third == std::string::npos ? "" : ":" + line.substr(third + 1);
        }
        lines.push_back(code);
    }
    return lines;
}

inline std::vector<std::string> ParseErrors(bool with_hint = false) {
    return ErrorLines(Kwparsingerrors, with_hint);
}

// A context of no object or handler, as the tests need nothing else.
struct ExecContextFixture {
    KwExecContext ctxt{nullptr, nullptr, nullptr};
};

// A tokenizer over one line of script, as the handler-list parser reads it; the error lists are
// emptied first so that a test sees only its own errors.
struct ScriptLine {
    explicit ScriptLine(const char* script)
        : text(MakeString(script)), sp(nullptr, nullptr, text.get()) {
        Kwparsingerrors.clear();
        Kwexecutionerrors.clear();
    }
    // The next token's text, or "" at the end of the line.
    std::string nextToken() {
        uint32_t type;
        return sp.next(type) == kKwParseOk ? TextOf(sp.tokenString()) : std::string();
    }
    Owned<__KwString> text;
    KwScriptTokenizer sp;
};

// Evaluates the node and expects a text value that reads as given and already carries the number,
// so that arithmetic on it does not parse the text again.
inline void ExpectTextCarryingNumber(KwExecContext& ctxt, KwExpression& node, const char* text,
                                     double number) {
    KwExecValue value;
    node.eval(ctxt, value);
    ASSERT_EQ(value.type, kKwExecTypeValueRef);
    KwStringRef string = reinterpret_cast<KwStringRef>(value.payload.valueRef);
    EXPECT_EQ(TextOf(string), text);
    double carried = 0;
    EXPECT_TRUE(KwStringGetNumericValue(string, carried));
    EXPECT_EQ(carried, number);
    KwExecValueRelease(value);
}

// A property of the object as text, through the property machinery ("<failed>" when it refuses,
// "<no text>" when the value has no text form); and one set from text, true when it took it.
inline std::string PropertyText(KwObject& object, KwExecContext& ctxt, uint32_t property,
                                const char* index = nullptr, bool effective = false) {
    ctxt.setStatus(kKwExecStatusNormal);
    Owned<__KwName> key(index != nullptr ? MakeName(index) : nullptr);
    KwExecValue value;
    if (!object.getProperty(ctxt, 0, property, key.get(), effective, value))
        return "<failed>";
    KwExecValuePayload text;
    if (!KwExecValueConvert(ctxt, value.type, value.payload, kKwExecTypeStringRef, text))
        return "<no text>";
    Owned<__KwString> owned(text.stringRef);
    return TextOf(owned.get());
}
inline bool SetPropertyText(KwObject& object, KwExecContext& ctxt, uint32_t property, const char* text,
                            const char* index = nullptr) {
    ctxt.setStatus(kKwExecStatusNormal);
    Owned<__KwName> key(index != nullptr ? MakeName(index) : nullptr);
    KwExecValue value;
    KwExecValueSetValueRef(value, MakeString(text));
    return object.setProperty(ctxt, 0, property, key.get(), false, value) &&
           ctxt.getStatus() == kKwExecStatusNormal;
}
