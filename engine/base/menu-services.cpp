// What button menus ask of the application shell: empty until the shell fills it.
#include "base/menu-services.h"

KwMenuServices Kwmenuservices = {};
