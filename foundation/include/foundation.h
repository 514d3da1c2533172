// The foundation library's whole exported interface.
#pragma once

#include "foundation-types.h"
#include "foundation-memory.h"
#include "foundation-value.h"
#include "foundation-error.h"
#include "foundation-number.h"
#include "foundation-string.h"
#include "foundation-unicode.h"
