// The engine program.
#include "app/process-entry.h"
#include "platform/platform-services.h"

extern char** environ;

int main(int argc, char** argv) {
    KwPlatformInstallServices();
    return KwEngineMain(argc, argv, environ);
}
