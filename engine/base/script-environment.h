// Code of another scripting language installed on the system, run beside the engine's own: the
// display connection makes an environment for a language name (none when the system has no such
// language). Text crosses the boundary as UTF-8.
#pragma once

#include "foundation.h"

#include <cstdint>
#include <string>

// A handler the loaded code may call by name: its arguments in the code's order; false when it
// gives no answer.
using KwScriptHandlerCallback = bool (*)(const char* const* arguments, uint32_t count,
                                         std::string& r_answer);

class KwScriptEnvironment {
  public:
    virtual void retain() = 0;
    // The last release closes the language's engine.
    virtual void release() = 0;
    virtual bool defineHandler(const char* name, KwScriptHandlerCallback callback) = 0;
    // Runs the text; the answer is the code's global "result" (empty when it sets none). False
    // when the text does not run.
    virtual bool run(const char* script, KwStringRef& r_answer) = 0;
    // Calls a function of the loaded code with text arguments; false when the call fails.
    virtual bool call(const char* function, const char* const* arguments, uint32_t count,
                      std::string& r_answer) = 0;

  protected:
    virtual ~KwScriptEnvironment() = default;
};
