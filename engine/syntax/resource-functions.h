// copyResource, deleteResource, getResource, getResources and setResource.
#pragma once

#include <cstdint>

class KwExpression;

// The function of the id (48, 53, 86, 87 or 202).
KwExpression* KwResourceFunctionCreate(uint32_t id);
