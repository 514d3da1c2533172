// The registry functions of two or more parameters: queryRegistry(key[, type variable]) and
// setRegistry(key, value[, type]). deleteRegistry and listRegistry take one and are rows of the
// one-parameter family.
#pragma once

#include <cstdint>

class KwExpression;

// For the function ids of queryRegistry and setRegistry; null for any other.
KwExpression* KwRegistryFunctionCreate(uint32_t id);
