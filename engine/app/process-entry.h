// The process entry: the engine started on its fiber, the fatal start-up error, the exit status.
#pragma once

#include <cstdint>

// The whole life of the engine process: libraries, start-up on its fiber, the chain of turns,
// shutdown. argv and envp as main receives them (UTF-8); answers the exit status.
int KwEngineMain(int argc, const char* const* argv, const char* const* envp);
// Reports the failed start-up and ends the process with status 255; never returns.
[[noreturn]] void KwEngineFatalError();
// "ERROR: <title>: <message>\n": the start-up error as standard error shows it without a user
// interface; title and message are the installer mode's (getStartupErrorText of base/mode-hooks.h).
void KwEngineFatalErrorText(char*& r_text);
// The exit status the parent sees: the code when it is 0 to 255, else 255 (the system keeps only
// the low byte, and 256 must not read as 0, success).
uint8_t KwExitStatusAsSeen(int32_t code);
// The status of a run that reported a script failure (an uncaught error, a stack's script that
// does not parse) and did not quit with a failure status of its own.
constexpr int32_t kKwExitStatusScriptFailed = 1;
