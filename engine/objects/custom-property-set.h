// One custom property set of an object: a named array of the properties scripts made.
#pragma once

#include "foundation.h"

// A node of the object's list of sets (KwObject owns the list, the current set at its head). The
// default set has the empty name.
struct KwCustomPropertySet {
    KwCustomPropertySet* next;
    KwNameRef name;        // owned
    KwArrayRef properties; // owned, mutable
};

// The tag byte of a set record in a stack file.
constexpr uint8_t kKwCustomPropertySetTag = 24;
