// The engine program.
#include "app/process-entry.h"

extern char** environ;

int main(int argc, char** argv) {
    return KwEngineMain(argc, argv, environ);
}
