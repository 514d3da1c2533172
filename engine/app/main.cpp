// The engine program.
#include "app/process-entry.h"
#include "platform/platform-services.h"

// The environment comes as main's third argument, which both hosts' run times give (Windows's
// has no "environ" under the standard's names).
int main(int argc, char** argv, char** environment) {
    KwPlatformInstallServices();
    return KwEngineMain(argc, argv, environment);
}
