// The interface module's enumerations that the object model reads and writes by name.
#pragma once

#include "exec/exec-enum-type.h"

// "Interface.Theme": the empty name (inherit), "native", "legacy".
extern const KwEnumTypeInfo kKwInterfaceThemeEnum;
// "Interface.ControlType": the theme class of an object, by the kind of control it draws as.
extern const KwEnumTypeInfo kKwInterfaceControlTypeEnum;
// "Interface.BitmapEffectBlendMode", "Interface.BitmapEffectFilter" and
// "Interface.BitmapEffectSource": the words of a bitmap effect's array.
extern const KwEnumTypeInfo kKwInterfaceBitmapEffectBlendModeEnum;
extern const KwEnumTypeInfo kKwInterfaceBitmapEffectFilterEnum;
extern const KwEnumTypeInfo kKwInterfaceBitmapEffectSourceEnum;
// "Interface.GradientFillKind" and "Interface.GradientFillQuality": a gradient's type and quality.
extern const KwEnumTypeInfo kKwInterfaceGradientFillKindEnum;
extern const KwEnumTypeInfo kKwInterfaceGradientFillQualityEnum;
