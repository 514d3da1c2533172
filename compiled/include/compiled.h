// The compiled-language runtime's whole exported interface.
#pragma once

#include "compiled-module.h"
#include "compiled-bytecode.h"
#include "compiled-builder.h"
#include "compiled-runtime.h"
#include "compiled-instance.h"
#include "compiled-conversion.h"
