// Start-up and shutdown: the engine's global objects made in their fixed order and freed again.
#include "app/startup.h"

#include "app/display-base.h"
#include "app/engine-services.h"
#include "app/interface-global-properties.h"
#include "app/leak-check.h"
#include "app/main-loop.h"
#include "app/pixel-scale.h"
#include "app/startup-services.h"
#include "base/clipboard.h"
#include "base/engine-fiber.h"
#include "base/engine-settings.h"
#include "base/engine-utilities.h"
#include "base/main-loop-services.h"
#include "base/name-constants.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "base/secure-mode.h"
#include "exec/exec-proxy-script.h"
#include "exec/exec-regex.h"
#include "exec/sound-recording.h"
#include "images/paint-settings.h"
#include "objects/debugger.h"
#include "objects/font-table.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/object-pool.h"
#include "objects/object.h"
#include "objects/selection-list.h"
#include "objects/visual-effect-queue.h"
#include "script/variable.h"
#include "system/date-locale.h"
#include "system/date-patterns.h"
#include "system/file-io.h"
#include "system/open-file-table.h"
#include "system/process-table.h"
#include "system/system-interface.h"
#include "system/system-settings.h"

#include <cstring>
#include <new>
#include <utility>

// Brings the engine up and takes it down in one fixed order. KwStartupInit makes the settings,
// names, error lists, locales and argument variables, then hands over to KwStartupOpen, which
// makes the engine's objects, opens the display and starts the installer last. Subsystem steps go
// through the Kwstartupservices table, where a null slot is skipped or replaced by a fallback. A
// start that fails returns false and leaves the globals made so far in place. KwStartupShutdown
// frees them, users before the things they use, and returns the exit code.
static KwLocaleRef basic_locale = nullptr;
// The system's own locale, while basic_locale is always en_US; both live until the last lines of
// KwStartupShutdown.
static KwLocaleRef user_locale = nullptr;

// A step of a subsystem that has not landed is skipped. Start-up fails on none of their answers.
template <typename Result> static void Call(Result (*step)()) {
    if (step != nullptr)
        step();
}

// Takes the pointer by reference and nulls it, so releasing the same global twice does nothing the
// second time.
template <typename T> static void Release(T*& value) {
    if (value != nullptr)
        KwValueRelease(value);
    value = nullptr;
}

static void DestroyVariable(KwVariable*& variable) {
    if (variable != nullptr)
        variable->destroy();
    variable = nullptr;
}

static void ReleaseLocale(KwLocaleRef& locale) {
    if (locale != nullptr)
        KwLocaleRelease(locale);
    locale = nullptr;
}

// Fails when either locale is missing. If only the system's is missing, basic_locale stays set and
// is left to KwStartupShutdown.
static bool MakeLocales() {
    KwStringRef name = nullptr;
    bool made =
        KwStringCreateWithCString("en_US", name) && KwLocaleCreateWithName(name, basic_locale);
    // The name is released whether or not the locale was made, since it is needed only for the
    // lookup.
    Release(name);
    if (!made)
        return false;
    user_locale = KwS_getsystemlocale();
    return user_locale != nullptr;
}

// A global found or made by name; null when memory runs out.
static KwVariable* FindOrCreateGlobal(const char* text) {
    // The variable stays null if the name cannot be made, so callers judge success by the pointer
    // alone. It belongs to the globals and dies in KwVariableDestroyGlobals; callers must not
    // destroy it.
    KwNameRef name = nullptr;
    KwVariable* variable = nullptr;
    if (KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text), uindex_t(strlen(text)),
                                    name))
        KwVariableFindOrCreateGlobal(name, variable);
    Release(name);
    return variable;
}

// Copies the count as it stands at the call, so it has to run after the arguments have been read.
static bool CreateArgumentCount() {
    KwVariable* count = FindOrCreateGlobal("$#");
    if (count == nullptr)
        return false;
    count->setNumber(double(Kwargumentcount));
    return true;
}

// The processes are ended by then; their pipes close and the rows go.
static void FreeOpenProcesses() {
    // Iterates by reference so that Release nulls the name in the row itself. Either pipe end may
    // be absent.
    for (KwProcessRow& row : KwOpenProcesses) {
        if (row.reader != nullptr)
            KwS_close(row.reader);
        if (row.writer != nullptr)
            KwS_close(row.writer);
        Release(row.name);
    }
    KwOpenProcesses.clear();
    // Clearing keeps the table's buffer; this asks for that memory to be given back too.
    KwOpenProcesses.shrink_to_fit();
}

// Returns false when the locales, the argument variables or the argument list cannot be made, and
// otherwise whatever KwStartupOpen answers. Element 0 of the arguments is read only when the count
// is above zero.
bool KwStartupInit(uint32_t argument_count, const KwStringRef* arguments,
                   const KwStringRef* environment) {
    // Level 0 is this function's own frame, so the mark is where KwStartupInit was entered and the
    // frames of its callers lie outside it.
    Kwstackbottom = __builtin_frame_address(0);
    // An address that is already set is kept; otherwise it is the errno of the thread running
    // start-up.
    if (Kwerrnolocation == nullptr)
        Kwerrnolocation = &errno;

    KwEngineInstallServices();
    KwStartupSetDefaults();
    KwInitializeNames();
    Call(Kwstartupservices.initializeFontList);
    KwLogicalFontTableInit();
    Call(Kwstartupservices.initializeEventQueue);

    // The system interface reports its start-up failures through the error lists and the result.
    KwScriptErrorListsCreate();
    KwVariableCreate(Kwresult);
    KwS_initialize();
    // Without a system interface, or when it cannot tell the path, the slot gets an empty string
    // so that StackFileTypeFor is still given a string to search.
    if (Kwsysteminterface == nullptr || !Kwsysteminterface->getExecutablePath(Kwexecutablepath))
        KwStringCreateWithCString("", Kwexecutablepath);

    if (!MakeLocales())
        return false;

    KwSCommandLineSetName(argument_count > 0 ? arguments[0] : kKwEmptyString);
    if (argument_count > 0 && !KwStartupAddArgumentVariable(arguments[0]))
        return false;
    KwProperListRef list = nullptr;
    if (!KwProperListCreateMutable(list))
        return false;
    // The outcome is held in a variable and not returned at once, so that the list is released on
    // success and failure alike.
    bool read = KwStartupReadArguments(argument_count, arguments, list);
    if (read) {
        read = CreateArgumentCount();
        KwSCommandLineSetArguments(list);
    }
    Release(list);
    if (!read)
        return false;
    return KwStartupOpen(argument_count, arguments, environment);
}

// Keeps the command name apart from the rest and numbers the arguments from 1: for "prog a b" the
// count is 3, the name is "prog", and the array holds a at 1 and b at 2. If the array cannot be
// made, only the name is kept.
static void KeepCommandArguments(uint32_t argument_count, const KwStringRef* arguments) {
    Kwcommandname = KwValueRetain(argument_count > 0 ? arguments[0] : kKwEmptyString);
    if (!KwArrayCreateMutable(Kwcommandarguments))
        return;
    for (uint32_t i = 1; i < argument_count; i++)
        KwArrayStoreValueAtIndex(Kwcommandarguments, index_t(i), arguments[i]);
}

// "KwRDMSTK" for an executable whose file name begins "qrl", else "QrlnRSTK".
static const char* StackFileTypeFor(KwStringRef path) {
    // For "/opt/qrl" the last slash is at 4, so the name starts at 5, is "qrl", and gives
    // "KwRDMSTK". Without a slash the whole path is the name.
    uindex_t slash = 0;
    uindex_t start =
        KwStringLastIndexOfChar(path, '/', UINT32_MAX, kKwStringOptionExact, slash) ? slash + 1 : 0;
    KwStringRef file_name = nullptr;
    if (!KwStringCopySubstring(path, start, UINT32_MAX, file_name))
        return "QrlnRSTK";
    bool qrl = KwStringBeginsWithCString(file_name, "qrl", kKwStringOptionExact);
    KwValueRelease(file_name);
    return qrl ? "KwRDMSTK" : "QrlnRSTK";
}

// Releases the old string before making the new one, so a failure leaves the slot null and not on
// its former value.
static void SetString(KwStringRef& slot, const char* text) {
    Release(slot);
    if (!KwStringCreateWithCString(text, slot))
        slot = nullptr;
}

// Uses the platform's display when there is a user interface and a factory for it, and the
// portable base otherwise. On true, Kwscreen is not null, which KwStartupOpen relies on
// afterwards.
static bool CreateDisplay() {
    if (!Kwnoui && Kwstartupservices.createDisplay != nullptr) {
        Kwscreen = Kwstartupservices.createDisplay();
        // A display that was made but would not open stays in Kwscreen, and KwStartupShutdown
        // closes and deletes it.
        if (Kwscreen == nullptr || !Kwscreen->open())
            return false;
        // The platform's clipboards take the in-process stores' place.
        const std::pair<KwClipboard*, KwRawClipboard*> boards[] = {
            {Kwclipboard, Kwscreen->createSystemClipboard()},
            {Kwselectionboard, Kwscreen->createSelectionClipboard()},
            {Kwdragboard, Kwscreen->createDragClipboard()}};
        // A null raw clipboard leaves the in-process store in use. One that was made goes to its
        // board, or is deleted here when there is no board to take it. The boards come from
        // KwClipboardsCreate, which must therefore have run.
        for (auto [board, raw] : boards)
            if (raw != nullptr)
                board != nullptr ? board->replaceRawClipboard(raw) : delete raw;
        return true;
    }
    Kwscreen = new (std::nothrow) KwDisplayBase();
    return Kwscreen != nullptr;
}

static void LoadTheme() {
    if (Kwstartupservices.loadTheme == nullptr)
        return;
    uint16_t look_and_feel = 0;
    bool loaded = Kwstartupservices.loadTheme(look_and_feel);
    // A theme that did not load still counts if it reports Windows Vista. In the other failing
    // cases the default look and feel stands: false with 0, for example, changes nothing.
    if (loaded || look_and_feel == kKwLookAndFeelWindowsVista)
        Kwlookandfeel = look_and_feel;
}

bool KwStartupOpen(uint32_t argument_count, const KwStringRef* arguments,
                   const KwStringRef* environment) {
    KwScriptErrorListsCreate();
    // Already made when KwStartupInit led here; the test keeps that variable and whatever the
    // system interface reported in it.
    if (Kwresult == nullptr)
        KwVariableCreate(Kwresult);
    KwVariableCreate(Kwurlresult);
    KwVariableCreate(Kwdialogdata);
    KwDebuggerAttach();
    // The message box's one writer: standard output without a user interface.
    Kwdebuggerservices.setMessageBox = KwSetMessageBox;

    KwEngineUtilitiesInitialize();
    Call(Kwstartupservices.initializeGraphics);

    // Running out of memory here does not stop the start; the variable is then simply not marked
    // as the message box.
    if (KwVariable* message = FindOrCreateGlobal("msg"))
        message->setMessageBox(true);
    FindOrCreateGlobal("each");

    // Has to come before the lookup below, which reads Kwenvironment.
    if (!KwStartupImportEnvironment(environment))
        return false;
    // Secure mode is switched on when KwNOFILES is present and its value does not begin with "0":
    // "1" turns it on, while "0" and "01" leave the default of 0. The length passed with the name
    // is its 9 characters.
    KwValueRef no_files = nullptr;
    KwNameRef no_files_name = nullptr;
    if (Kwenvironment != nullptr &&
        KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>("KwNOFILES"), 9,
                                    no_files_name) &&
        KwArrayFetchValue(Kwenvironment, true, no_files_name, no_files) &&
        !KwStringBeginsWithCString(static_cast<KwStringRef>(no_files), "0", kKwStringOptionExact))
        Kwsecuremode = kKwSecureModeAll;
    Release(no_files_name);

    KeepCommandArguments(argument_count, arguments);

    // Comes before the templates and the tooltip are made; KwStartupShutdown finalises the pool
    // only after they have gone.
    KwObjectPoolInitialize();
    Call(Kwstartupservices.createTemplates);
    KwObject* tooltip =
        Kwstartupservices.createTooltip != nullptr ? Kwstartupservices.createTooltip() : nullptr;
    // The handle, not the raw pointer, is what lasts: shutdown asks it whether the tooltip still
    // exists.
    Kwtooltip = KwObjectHandle(tooltip);
    KwClipboardsCreate();
    Kwdragaction = 0;

    Call(Kwstartupservices.createEngineLists);
    Kwselected = new (std::nothrow) KwSelectionList();

    SetString(Kwvcplayer, "");
    SetString(Kwfiletype, "ttxtTEXT");
    SetString(Kwstackfiletype, StackFileTypeFor(Kwexecutablepath));
    SetString(Kwserialcontrolstring, "baud=9600 parity=N data=8 stop=1");

    // Made before the display and opened only after it, so a display that fails leaves a
    // dispatcher that was never opened.
    if (Kwstartupservices.createDispatcher != nullptr)
        Kwstartupservices.createDispatcher(tooltip);
    KwPixelScaleInitialize();
    if (!CreateDisplay())
        return false;
    // Runs a second time because the first call came before CreateDisplay had set up the display.
    KwPixelScaleInitialize();
    Call(Kwstartupservices.openDispatcher);
    Call(Kwstartupservices.createEpsTemplate);

    // Replaces the defaults of true with what this display really offers.
    Kwsystemfileselector = Kwscreen->hasFeature(1);
    Kwsystemcolorselector = Kwscreen->hasFeature(2);
    Kwsystemprintselector = Kwscreen->hasFeature(3);
    LoadTheme();
    Call(Kwstartupservices.createPrinter);
    Call(Kwstartupservices.createWidgetEventManager);

    // Clears what earlier steps left in the result, so that after a failure it tells only of the
    // installer.
    KwResultClear();
    if (Kwstartupservices.startInstaller == nullptr) {
        KwResultSetText("installer corrupted"); // a build without the installer has no capsule
        return false;
    }
    // The installer counts 0 as success, so 0 becomes true and any other value false.
    return Kwstartupservices.startInstaller() == 0;
}

// Each entry of Kwarguments below Kwargumentcount must hold a value, as none is tested for null.
// The array must come from new[]. Zeroing the count makes a second call loop over nothing.
static void ReleaseProcessValues() {
    Release(Kwenvironment);
    Release(Kwcommandname);
    Release(Kwcommandarguments);
    for (uint32_t i = 0; i < Kwargumentcount; i++)
        KwValueRelease(Kwarguments[i]);
    delete[] Kwarguments;
    Kwarguments = nullptr;
    Kwargumentcount = 0;
    Release(Kwexecutablepath);
}

// Takes down what start-up made, including after a start that stopped part-way, hence the null
// tests. Pass false for process_exits when the process lives on, so that memory is released as
// well.
int32_t KwStartupShutdown(bool process_exits) {
    if (!Kwnoui && Kwscreen != nullptr) {
        Kwscreen->disableBackdrop(false);
        Kwscreen->disableBackdrop(true);
    }
    Call(Kwstartupservices.closeEverything);
    if (Kwrecording)
        KwSoundRecordStop();
    // Empties the selection while the selected objects can still exist; the list itself is deleted
    // after the dispatcher has closed.
    if (Kwselected != nullptr)
        Kwselected->clear(false);
    // Set after the stacks have closed, so the lock covers the teardown below and not that
    // closing.
    Kwlockmessages = true;

    // The processes must end before FreeOpenProcesses closes their pipes and drops their rows.
    if (Kwsysteminterface != nullptr)
        Kwsysteminterface->killAllProcesses();
    // The clipboards let go of their contents here, but the objects stay until KwClipboardsDestroy
    // further down.
    KwClipboardsRelease();
    // The handle gives null if the tooltip has already gone, so it is not deleted twice.
    if (KwObject* tooltip = Kwtooltip.getObject();
        tooltip != nullptr && Kwstartupservices.destroyTooltip != nullptr)
        Kwstartupservices.destroyTooltip(tooltip);
    Kwtooltip.reset();

    FreeOpenProcesses();
    KwOpenFilesCloseAll();

    Call(Kwstartupservices.closeDispatcher);
    Call(Kwstartupservices.destroyTemplates);
    KwNetworkReleaseProxyScript(); // its script environment belongs to the display connection
    if (Kwscreen != nullptr)
        Kwscreen->close(true);

    delete Kwselected;
    Kwselected = nullptr;
    Call(Kwstartupservices.destroyEngineLists);
    KwRegexCacheClear();
    KwPendingEffectsClear();
    KwDebugClearBreakpoints(nullptr);
    KwDebugClearWatchedVariables();
    KwObjectPoolFinalize();
    DestroyVariable(Kwresult);
    DestroyVariable(Kwurlresult);
    DestroyVariable(Kwdialogdata);

    // Entries that handlers marked removed since the last turn are destroyed, as a turn does.
    Call(Kwmainloopservices.purgeScriptLists);
    // Also destroys the globals that start-up made, such as "$#" and "msg"; pointers to them are
    // dead from here on.
    KwVariableDestroyGlobals();
    // Frees the file types and the other strings that KwStartupOpen or later code stored.
    KwStartupReleaseSettings();
    KwPaintSettingsFinalize();
    KwInterfaceGlobalsFinalize();
    KwDateTimeFinalize();
    KwScriptErrorListsDestroy();
    KwClipboardsDestroy();

    Call(Kwstartupservices.deletePrinter);
    Call(Kwstartupservices.deleteWidgetEventManager);
    KwS_finalize();
    Call(Kwstartupservices.unloadTheme);

    // Deleted well after its close, once the printer, the widget event manager, the system
    // interface and the theme have been taken down.
    delete Kwscreen;
    Kwscreen = nullptr;
    Call(Kwstartupservices.deleteExternals);

    // The environment, the arguments and the names are memory alone, which an exit takes back
    // (a leak-checked build frees them, so that what its checker reports is real).
    const bool release_memory = !process_exits || kKwLeakChecked;
    // Skipped only when the process exits in a build without leak checking.
    if (release_memory)
        ReleaseProcessValues();
    Call(Kwstartupservices.finalizeEventQueue);
    KwLogicalFontTableClear();
    Call(Kwstartupservices.finalizeFontList);
    Call(Kwstartupservices.finalizeGraphics);
    // The names go after the modules, fonts and graphics have been finalised, since those may hold
    // names to the end.
    if (release_memory)
        KwFinalizeNames();
    // The locales are released on every shutdown, whatever process_exits says.
    ReleaseLocale(user_locale);
    ReleaseLocale(basic_locale);
    return Kwexitcode;
}
