// The engine-wide state of running script: the result and its mode, exit-all, try depth, dialogs.
#pragma once

#include <cstdint>

class KwVariable;

// How the result was last set: a plain result, or a return "for value" or "for error". The
// handler-call statement and the function call read it and put it back to plain.
enum KwResultMode : uint32_t {
    kKwResultModePlain = 0,
    kKwResultModeForValue = 1,
    kKwResultModeForError = 2,
};

// The global "the result"; made at start-up and kept while scripts run (null before).
extern KwVariable* Kwresult;
extern KwResultMode Kwresultmode;
// Set by exit to top; every running statement list, loop and try stops at its next check until
// the interface reset clears it.
extern bool Kwexitall;
// The number of try statements running: while above 0 failures are not offered to the debugger.
extern int32_t Kwtrydepth;
// "lockerrordialogs": failures are not offered to the debugger either.
extern bool Kwlockerrordialogs;
// "explicitvariables": undeclared words and new variables are parse errors.
extern bool Kwexplicitvariables;
// Set when the engine is to end: the main loop stops after the turn that sees it.
extern bool Kwquitting;
// Set when a join cannot allocate or the running script must be abandoned; file reads stop until
// it is cleared.
extern bool Kwabortflag;
