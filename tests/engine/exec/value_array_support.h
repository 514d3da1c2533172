// Script arrays in the tests: made from pairs of texts, and read back as sorted "key=value" text.
#pragma once

#include "engine_test_support.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

inline KwArrayRef MakeTextArray(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    KwArrayRef array = nullptr;
    EXPECT_TRUE(KwArrayCreateMutable(array));
    for (const auto& [key, text] : pairs) {
        Owned<__KwString> value(MakeString(text));
        EXPECT_TRUE(KwArrayStoreValue(array, false, KwNAME(key), value.get()));
    }
    return array;
}

// The text of any value as the script sees it.
inline std::string ValueText(KwValueRef value) {
    ExecContextFixture fixture;
    Owned<__KwString> text;
    if (!fixture.ctxt.convertToString(value, text.out()))
        return "<no text>";
    return TextOf(text.get());
}

// "key=value" of every element, sorted, joined by ";"; a value that is no array by its text.
inline std::string ArrayText(KwValueRef value) {
    if (KwValueGetTypeCode(value) != kKwValueTypeCodeArray)
        return ValueText(value);
    std::vector<std::string> entries;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef element;
    while (KwArrayIterate(static_cast<KwArrayRef>(value), iterator, key, element))
        entries.push_back(TextOf(KwNameGetString(key)) + "=" + ValueText(element));
    std::sort(entries.begin(), entries.end());
    std::string text;
    for (const std::string& entry : entries)
        text += (text.empty() ? "" : ";") + entry;
    return text;
}
