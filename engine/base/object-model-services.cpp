// What the layers below the object model ask of it: empty until the object model fills it.
#include "base/object-model-services.h"

KwObjectModelServices Kwobjectmodelservices = {};
