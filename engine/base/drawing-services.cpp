// What the drawing contexts ask of the layers above them: empty until filled.
#include "base/drawing-services.h"

KwDrawingServices Kwdrawingservices = {};
