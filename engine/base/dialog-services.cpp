// What the dialog commands ask of the display connection: empty until filled.
#include "base/dialog-services.h"

KwDialogServices Kwdialogservices = {};
