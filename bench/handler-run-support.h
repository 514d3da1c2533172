// What the loop benchmarks share: an object whose script's handler "run" they call.
#pragma once

#include "base/script-run-globals.h"
#include "foundation.h"
#include "objects/object.h"
#include "script/handler.h"
#include "script/variable.h"

// Owns the object (in a tree of its own, as scripts are parsed for objects in a tree only) and
// the result variable a run needs while it lives. The first run parses the script and warms up.
class KwBenchScriptObject {
  public:
    explicit KwBenchScriptObject(const char* script) {
        KwVariableCreate(result_);
        Kwresult = result_;
        KwStringRef text;
        KwStringCreateWithCString(script, text);
        object_.setOwner(&owner_);
        object_.assignScript(text);
        KwValueRelease(text);
        run();
    }
    ~KwBenchScriptObject() {
        Kwresult = nullptr;
        result_->destroy();
    }
    KwBenchScriptObject(const KwBenchScriptObject&) = delete;
    KwBenchScriptObject& operator=(const KwBenchScriptObject&) = delete;

    // Whether the handler completed.
    bool run() {
        return object_.handle(kKwHandlerKindMessage, KwNAME("run"), nullptr, &object_) ==
               kKwExecStatusNormal;
    }

  private:
    KwVariable* result_ = nullptr;
    KwObject owner_;
    KwObject object_;
};
