// The interface module's enumerations that the object model reads and writes by name.
#pragma once

#include "exec/exec-enum-type.h"

// "Interface.Theme": the empty name (inherit), "native", "legacy".
extern const KwEnumTypeInfo kKwInterfaceThemeEnum;
// "Interface.ControlType": the theme class of an object, by the kind of control it draws as.
extern const KwEnumTypeInfo kKwInterfaceControlTypeEnum;
