// Small value helpers of the engine: appending native text and numbers to string lists, joining
// an array's values, holding value references in slots and for a scope, and strings to and from
// UTF-8 text.
#pragma once

#include "foundation.h"

#include <string>
#include <vector>

// Appends the native text of s as the list's next item; a null s appends nothing.
bool KwListAppendCString(KwListRef list, const char* s);
bool KwListAppendInteger(KwListRef list, int32_t n);   // "%d"
bool KwListAppendUnsigned(KwListRef list, uint32_t n); // "%u"

// The array's values, in its iteration order, joined by the delimiter.
bool KwArrayCombineElements(KwArrayRef array, char_t delimiter, KwStringRef& r_string);

// r_copy takes one more reference to value (null stays null); always true.
bool KwValueCopyRetained(KwValueRef value, KwValueRef& r_copy);
// The slot (null or owning one reference) takes a reference to value (or null) and drops its old
// value; nothing happens when it already holds value.
void KwValueAssign(KwValueRef value, KwValueRef& x_slot);
template <typename T> inline void KwValueAssign(T* value, T*& x_slot) {
    KwValueRef slot = x_slot;
    KwValueAssign(static_cast<KwValueRef>(value), slot);
    x_slot = static_cast<T*>(slot);
}

// Strings held for a scope: each reference it adopts (null allowed) is released when it ends.
class KwHeldStrings {
  public:
    KwHeldStrings() = default;
    KwHeldStrings(const KwHeldStrings&) = delete;
    KwHeldStrings& operator=(const KwHeldStrings&) = delete;
    ~KwHeldStrings() {
        for (KwStringRef string : strings_)
            KwValueRelease(string);
    }
    void adopt(KwStringRef string) { strings_.push_back(string); }
    const KwStringRef* data() const { return strings_.data(); }
    uint32_t size() const { return uint32_t(strings_.size()); }

  private:
    std::vector<KwStringRef> strings_;
};

// The string's UTF-8 text; false for null or a string that does not convert.
bool KwStringToUTF8Text(KwStringRef text, std::string& r_utf8);
// The same, empty where it fails.
std::string KwUTF8TextOf(KwStringRef text);
// A new string (the caller releases it) of the UTF-8 text; null when it cannot be made.
KwStringRef KwStringFromUTF8Text(const std::string& utf8);
