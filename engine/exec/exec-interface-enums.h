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
// "Interface.ProcessType": "background" 0, "foreground" 1; a second record of that name is the
// selection mode, "surround" 0 and "intersect" 1.
extern const KwEnumTypeInfo kKwInterfaceProcessTypeEnum;
extern const KwEnumTypeInfo kKwInterfaceSelectionModeEnum;
// "Interface.PaintCompression": the picture format painted pixels are kept in.
extern const KwEnumTypeInfo kKwInterfacePaintCompressionEnum;
