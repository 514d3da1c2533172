// Images decoded ahead of use: the prepare command's image forms.
#pragma once

#include "foundation.h"

class KwExecContext;
class KwImage;

// The image decodes the picture it shows.
void KwGraphicsExecPrepareImage(KwExecContext& ctxt, KwImage* image);
// The file's picture is read into the image cache, its first frame decoded.
void KwGraphicsExecPrepareImageFile(KwExecContext& ctxt, KwStringRef path);
