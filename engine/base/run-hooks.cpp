// The application shell's services to running script: the abort key, and the pass flag.
#include "base/run-hooks.h"

bool Kwpassflag = false;
bool Kwhandlerran = false;
std::atomic<bool> Kwalarmraised{false};
