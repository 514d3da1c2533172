// What the object base asks of the display platform for native layers: empty until filled.
#include "base/native-layer-services.h"

KwNativeLayerServices Kwnativelayerservices = {};
