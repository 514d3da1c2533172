// The system layer's life and the calls that reach the one instance, whichever system it is.
#include "system/system-interface.h"
#include "system/system-settings.h"

#include <cerrno>

KwSystemInterface* Kwsysteminterface = nullptr;

bool KwS_initialize() {
    int error = errno;
    if (Kwsysteminterface == nullptr)
        Kwsysteminterface = KwSystemInterfaceCreate();
    if (Kwsysteminterface == nullptr || !Kwsysteminterface->initialize())
        return false;
    Kwsysteminterface->setErrno(error);
    KwSystemSetResultText("");
    return true;
}

void KwS_finalize() {
    if (Kwsysteminterface == nullptr)
        return;
    Kwsysteminterface->finalize();
    delete Kwsysteminterface;
    Kwsysteminterface = nullptr;
}

double KwS_time() {
    return Kwsysteminterface->getCurrentTime();
}

void KwSystemSaveErrno(int error) {
    if (Kwsysteminterface != nullptr)
        Kwsysteminterface->setErrno(error);
}
