// The system module: the operating system's name, the command name and arguments, and quitting.
#include "library-modules.h"

namespace {

constexpr KwScriptImageHandler kHandlers[] = {
    {"KwSystemExecGetOperatingSystem", "(out Platform String)"},
    {"KwSystemExecGetCommandName", "(out Platform String)"},
    {"KwSystemExecGetCommandArguments", "(out CommandArguments List)"},
    // The C library's exit, which the program does not export: quitting fails as an unbound
    // foreign handler does.
    {"__exit", "(in ExitStatus Int32)", "exit"},
};

constexpr KwScriptImageForwarder kForwarders[] = {
    {"KwSystemExecQuit", "()", "__exit", "0"},
    {"KwSystemExecQuitWithStatus", "(in Status Number)", "__exit", "Status"},
};

constexpr KwScriptImageSyntax kSyntax[] = {
    {"OperatingSystem", "KwSystemExecGetOperatingSystem"},
    {"QuitWithStatus", "KwSystemExecQuit KwSystemExecQuitWithStatus"},
    {"CommandName", "KwSystemExecGetCommandName"},
    {"CommandArguments", "KwSystemExecGetCommandArguments"},
};

} // namespace

extern "C" {

const KwScriptModuleImage kKwSystemModuleImage = {"com.orvane.system", {}, kHandlers, kForwarders,
                                                  kSyntax};

// The host's name for itself.
void KwSystemExecGetOperatingSystem(KwStringRef& r_platform) {
#ifdef _WIN32
    r_platform = KwValueRetain(KwSTR("windows"));
#else
    r_platform = KwValueRetain(KwSTR("linux"));
#endif
}

void KwSystemExecGetCommandName(KwStringRef& r_name) { KwSCommandLineGetName(r_name); }
void KwSystemExecGetCommandArguments(KwProperListRef& r_arguments) {
    KwSCommandLineGetArguments(r_arguments);
}
}
