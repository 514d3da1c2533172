// The look and feel the controls draw in, as the "lookAndFeel" global property.
#pragma once

#include "exec/exec-property-types.h"

class KwExecContext;

// Code 1 ("Appearance Manager") asks for the native theme; as this build has no theme that can
// load, the look and feel stays as it is. Any other code is taken as it stands.
void KwInterfaceSetLookAndFeel(KwExecContext& ctxt, int32_t code);

const KwPropertyInfo* KwLookAndFeelPropertyInfoLookup(uint32_t property, bool effective,
                                                      bool keyed);
