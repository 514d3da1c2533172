// The engine-wide state of running script: the result and its mode, exit-all, try depth, dialogs.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwTextChunkIterator;
class KwVariable;
struct KwExecValue;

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
// The context that made the innermost handler call (lent), saved and restored around each call.
extern KwExecContext* Kwcurrentcontext;
// Set when the engine is to end: the main loop stops after the turn that sees it.
extern bool Kwquitting;
// Counts the changes that can change which handler of its own script an object runs first for a
// call: scripts, handler lists, behaviours. A call site keeps the handler its object ran with the
// count of then, and takes it again while the count stands (the rest of the path, front and back
// scripts and libraries among it, is walked afresh whenever the handler passes).
extern uint64_t Kwscriptchanges;
inline void KwNoteScriptChange() {
    Kwscriptchanges += 1;
}
// Set when a join cannot allocate or the running script must be abandoned; file reads stop until
// it is cleared.
extern bool Kwabortflag;

// What the layers below the script layer ask of it: stores into "the result" and into "it" of
// the handler a context runs, and the tokens of a text. The script layer fills the slots; a null
// slot stores nothing (as a store into the result before start-up makes it) or makes nothing.
struct KwRunServices {
    // "the result": emptied; given an immutable copy of the value (false, the old value kept, when
    // it cannot be made); given the native characters of the text; given the number.
    void (*clearResult)();
    bool (*setResultValue)(KwValueRef value);
    bool (*setResultText)(const char* text);
    void (*setResultNumber)(double number);
    // "it": the value stored (lent), or the exec value given (taken over whatever the outcome);
    // nothing without a handler.
    void (*setIt)(KwExecContext& ctxt, KwValueRef value);
    void (*giveIt)(KwExecContext& ctxt, KwExecValue& x_value);
    // The chunks of the text as the script tokenizer reads its tokens (a quoted literal without
    // its quotes): a new iterator, the caller's; null when memory runs out.
    KwTextChunkIterator* (*newTokenIterator)(KwStringRef text);
};

extern KwRunServices Kwrunservices;

// "the result" takes the text, or is emptied, outside any context (start-up, loaders, modes).
void KwResultSetText(const char* text);
void KwResultClear();
