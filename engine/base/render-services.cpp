// The render layer's slots, empty until it fills them.
#include "base/render-services.h"

KwRenderServices Kwrenderservices = {};
