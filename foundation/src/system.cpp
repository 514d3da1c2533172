// The system layer's start and stop.
#include "system-internal.h"

extern "C" bool KwSInitialize() {
    KwSCommandLineClear();
    if (!KwSFileErrorsInitialize())
        return false;
    KwSStandardStreamsClear();
    return KwSStreamErrorsInitialize();
}

extern "C" void KwSFinalize() {
    KwSStandardStreamsClear();
    KwSStreamErrorsFinalize();
    KwSFileErrorsFinalize();
    KwSCommandLineClear();
}
