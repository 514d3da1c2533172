// The script context stack: do, send, call and dispatch push the running context while they run.
#pragma once

#include "exec/debugger-hooks.h"

// The script context stack is the debugger's context stack (Kwdebugcontexts): one stack serves
// both the debugger and "do in caller". A push beyond its 100 entries pushes nothing, and the
// call still runs.
class KwScriptContextPush {
  public:
    explicit KwScriptContextPush(KwExecContext& ctxt) : pushed_(Kwdebugdepth < kKwDebugContextMax) {
        if (pushed_)
            Kwdebugcontexts[Kwdebugdepth++] = &ctxt;
    }
    ~KwScriptContextPush() {
        if (pushed_)
            Kwdebugdepth--;
    }
    KwScriptContextPush(const KwScriptContextPush&) = delete;
    KwScriptContextPush& operator=(const KwScriptContextPush&) = delete;

  private:
    bool pushed_;
};

// Clears lockMessages for the life of the scope and puts it back afterwards: a message that a
// script sends on purpose is delivered even while messages are locked.
class KwMessagesUnlocked {
  public:
    KwMessagesUnlocked();
    ~KwMessagesUnlocked();
    KwMessagesUnlocked(const KwMessagesUnlocked&) = delete;
    KwMessagesUnlocked& operator=(const KwMessagesUnlocked&) = delete;

  private:
    bool saved_;
};
