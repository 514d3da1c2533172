// The process entry: libraries up, start-up on its own fiber, turns on a chain of fibers, shutdown.
#include "app/process-entry.h"

#include "app/executable-path.h"
#include "app/leak-check.h"
#include "app/main-loop.h"
#include "app/startup-services.h"
#include "app/startup.h"
#include "base/engine-fiber.h"
#include "base/mode-hooks.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "script/variable.h"
#include "system/system-settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h> // _exit
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// What the start-up fiber is handed and hands back.
struct StartupRecord {
    uint32_t argument_count;
    const KwStringRef* arguments;
    const KwStringRef* environment;
    bool succeeded;
};

// The process's strings, made once and kept until the process ends: memory alone, which the exit
// takes back (a leak-checked build releases them).
struct ProcessStrings {
    KwStringRef* arguments = nullptr;
    uint32_t argument_count = 0;
    KwStringRef* environment = nullptr; // ends in a null entry
    uint32_t environment_count = 0;

    ~ProcessStrings() {
        if (!kKwLeakChecked)
            return;
        for (uint32_t i = 0; i < argument_count; i++)
            KwValueRelease(arguments[i]);
        for (uint32_t i = 0; i < environment_count; i++)
            KwValueRelease(environment[i]);
        delete[] arguments;
        delete[] environment;
    }
};
} // namespace

static constexpr const char* kElevatedSwitch = "-elevated-slave";
static constexpr size_t kElevatedCommandLength = 23; // the switch and eight hex digits

uint8_t KwExitStatusAsSeen(int32_t code) {
    return code >= 0 && code <= 255 ? uint8_t(code) : 255;
}

void KwEngineFatalErrorText(char*& r_text) {
    const char* title = nullptr;
    KwStringRef text = nullptr;
    char* message = nullptr;
    if (Kwmodehooks.getStartupErrorText(title, text)) {
        KwStringConvertToUTF8String(text, message); // the system's encoding
        KwValueRelease(text);
    }
    const char* shown = message != nullptr ? message : "";
    size_t size = strlen("ERROR: : \n") + strlen(title) + strlen(shown) + 1;
    r_text = static_cast<char*>(malloc(size));
    if (r_text != nullptr)
        snprintf(r_text, size, "ERROR: %s: %s\n", title, shown);
    KwMemoryDeallocate(message);
}

// A message box comes with the display platform; until then the error goes to standard error,
// with or without a user interface.
void KwEngineFatalError() {
    char* text = nullptr;
    KwEngineFatalErrorText(text);
    if (text != nullptr)
        fputs(text, stderr);
    free(text);
    fflush(nullptr);
    _exit(KwExitStatusAsSeen(-1));
}

static void EngineFiberMain(void* context) {
    auto* record = static_cast<StartupRecord*>(context);
    Kwerrnolocation = &errno;
    record->succeeded =
        KwStartupInit(record->argument_count, record->arguments, record->environment);
}

static bool MakeString(const char* text, KwStringRef& r_string) {
    return KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(text), uindex_t(strlen(text)),
                                   kKwStringEncodingUTF8, false, r_string);
}

// The strings of a null-terminated array, with a null entry after the last.
static bool MakeStrings(const char* const* texts, KwStringRef*& r_strings, uint32_t& r_count) {
    uint32_t count = 0;
    while (texts != nullptr && texts[count] != nullptr)
        count++;
    r_strings = new (std::nothrow) KwStringRef[count + 1]();
    if (r_strings == nullptr)
        return false;
    for (uint32_t i = 0; i < count; i++) {
        if (!MakeString(texts[i], r_strings[r_count]))
            return false;
        r_count++;
    }
    return true;
}

static bool IsElevatedHelperCommand(int argc, const char* const* argv) {
    return argc == 2 && strncmp(argv[1], kElevatedSwitch, strlen(kElevatedSwitch)) == 0 &&
           strlen(argv[1]) == kElevatedCommandLength;
}

// Large blocks always get pages of their own. The C library otherwise raises its threshold once
// a large block is freed and takes later ones from the heap, where freeing one (a name table
// halving as the names of a large array die) first merges every small block freed so far, in
// the random order they were freed: a quarter of the run that ends a million-key array.
static void FixLargeBlockThreshold() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

int KwEngineMain(int argc, const char* const* argv, const char* const* envp) {
    FixLargeBlockThreshold();
    if (IsElevatedHelperCommand(argc, argv))
        return Kwstartupservices.runElevatedHelper != nullptr
                   ? KwExitStatusAsSeen(Kwstartupservices.runElevatedHelper(argv[1]))
                   : KwExitStatusAsSeen(-1);

    if (!KwInitialize() || !KwSInitialize() ||
        (Kwstartupservices.initializeModules != nullptr && !Kwstartupservices.initializeModules()))
        return KwExitStatusAsSeen(-1);

    int32_t exit_code = -1;
    {
        ProcessStrings strings;
        if (!MakeStrings(argv, strings.arguments, strings.argument_count) ||
            !MakeStrings(envp, strings.environment, strings.environment_count))
            return KwExitStatusAsSeen(-1);
        // Argument 0 is the executable's path, not the name it was started by.
        KwStringRef path = nullptr;
        if (strings.argument_count > 0 && KwProcessCommandPath(path)) {
            KwValueRelease(strings.arguments[0]);
            strings.arguments[0] = path;
        }
        StartupRecord record{strings.argument_count, strings.arguments, strings.environment, false};
        KwFiber* startup = KwFiberCreate(Kweffectivestacklimit, EngineFiberMain, &record);
        if (startup == nullptr)
            return KwExitStatusAsSeen(-1);
        KwFiberRun(startup);
        KwFiberDelete(startup);
        if (!record.succeeded)
            KwEngineFatalError();
        if (!KwEngineRunFiberChain(KwMainLoopIteration))
            return KwExitStatusAsSeen(-1);
        Kwstackbottom = __builtin_frame_address(0);
        Kwerrnolocation = &errno;
        exit_code = KwStartupShutdown(true);
        if (exit_code == 0 && Kwscriptfailurereported)
            exit_code = kKwExitStatusScriptFailed;
    }
    if (Kwstartupservices.finalizeModules != nullptr)
        Kwstartupservices.finalizeModules();
    KwSFinalize();
    // The foundation's constants and tables are memory alone, which the exit takes back.
    if (kKwLeakChecked)
        KwFinalize();
    return KwExitStatusAsSeen(exit_code);
}
