// Start-up and shutdown: options, argument and environment variables, defaults, the order in
// which the later subsystems' services are made and freed, and the start-up error.
#include "app/display-base.h"
#include "app/process-entry.h"
#include "app/startup-services.h"
#include "app/startup.h"
#include "base/clipboard.h"
#include "base/engine-fiber.h"
#include "base/engine-settings.h"
#include "base/main-loop-services.h"
#include "base/name-constants.h"
#include "base/rectangle.h"
#include "base/script-run-globals.h"
#include "base/secure-mode.h"
#include "objects/font-table.h"
#include "objects/interface-state.h"
#include "objects/object-pool.h"
#include "objects/selection-list.h"
#include "script/variable.h"
#include "stacks/stack.h"
#include "system/system-settings.h"

#include "memory-internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

namespace {
constexpr const char* kExecutable = "/opt/orvane/orvane";

std::string TextOf(KwValueRef value) {
    if (value == nullptr || KwValueGetTypeCode(value) != kKwValueTypeCodeString)
        return "<not a string>";
    char* text = nullptr;
    if (!KwStringConvertToUTF8String(static_cast<KwStringRef>(value), text))
        return "<unconvertible>";
    std::string result(text);
    KwMemoryDeallocate(text);
    return result;
}

std::string GlobalText(const char* name) {
    KwVariable* variable = KwVariableLookupGlobalByCString(name);
    return variable != nullptr ? TextOf(variable->getValueRef()) : "<no global>";
}

// The globals' names, newest first.
std::vector<std::string> GlobalNames() {
    std::vector<std::string> names;
    for (KwVariable* global = KwVariableGetFirstGlobal(); global != nullptr;
         global = global->getNext())
        names.push_back(TextOf(KwNameGetString(global->getName())));
    return names;
}

KwNameRef NameOf(const char* text) {
    KwNameRef name = nullptr;
    EXPECT_TRUE(KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text),
                                            uindex_t(strlen(text)), name));
    return name;
}

std::string EnvironmentText(const char* name) {
    KwNameRef key = nullptr;
    KwValueRef value = nullptr;
    KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(name), uindex_t(strlen(name)), key);
    bool found = Kwenvironment != nullptr && KwArrayFetchValue(Kwenvironment, true, key, value);
    KwValueRelease(key);
    return found ? TextOf(value) : "<absent>";
}

// A display connection that says when it goes, and whether it opens.
class RecordingDisplay : public KwDisplayBase {
  public:
    static inline bool opens = true;
    static inline std::vector<std::string>* log = nullptr;
    bool open() override { return opens; }
    ~RecordingDisplay() override {
        if (log != nullptr)
            log->push_back("display");
    }
};

// Starts the engine with the arguments after the executable and the environment given, with test
// doubles in the service slots that log what they are asked, and always shuts it down again.
class StartupTest : public testing::Test {
  protected:
    static inline std::vector<std::string> log;
    static inline uint32_t installer_status = 0;
    static inline uint16_t theme_look_and_feel = 0;
    static inline bool theme_loads = false;
    static inline KwObject* tooltip_given_to_dispatcher = reinterpret_cast<KwObject*>(1);
    static inline bool names_alive_at_graphics_end = false;
    static inline uint32_t fonts_at_font_list_end = 0;

    void SetUp() override {
        log.clear();
        installer_status = 0;
        theme_look_and_feel = 0;
        theme_loads = false;
        RecordingDisplay::opens = true;
        RecordingDisplay::log = &log;
        Kwnoui = false;
        Kwsecuremode = 0;
        Kwstartupservices = {};
        Kwstartupservices.startInstaller = [] {
            log.push_back("installer");
            return installer_status;
        };
    }

    void InstallLoggingServices() {
        auto& s = Kwstartupservices;
        s.createTemplates = [] { log.push_back("templates"); };
        s.createTooltip = []() -> KwObject* {
            log.push_back("tooltip");
            return nullptr;
        };
        s.createEngineLists = [] { log.push_back("lists"); };
        s.createDispatcher = [](KwObject* tooltip) {
            tooltip_given_to_dispatcher = tooltip;
            log.push_back("dispatcher");
        };
        s.createDisplay = []() -> KwDisplayBase* {
            log.push_back("open display");
            return new RecordingDisplay();
        };
        s.openDispatcher = [] { log.push_back("open dispatcher"); };
        s.createEpsTemplate = [] { log.push_back("eps template"); };
        s.loadTheme = [](uint16_t& r_look_and_feel) {
            log.push_back("theme");
            r_look_and_feel = theme_look_and_feel;
            return theme_loads;
        };
        s.createPrinter = [] { log.push_back("printer"); };
        s.createWidgetEventManager = [] { log.push_back("widget manager"); };
        s.deleteExternals = [] { log.push_back("externals"); };
        s.finalizeEventQueue = [] { log.push_back("event queue"); };
        s.finalizeFontList = [] {
            fonts_at_font_list_end = KwLogicalFontTableGet().count;
            log.push_back("font list");
        };
        s.finalizeGraphics = [] {
            names_alive_at_graphics_end = KwN_shutDown != nullptr;
            log.push_back("graphics");
        };
    }

    bool Start(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
        arguments.insert(arguments.begin(), kExecutable);
        for (const std::string& text : arguments)
            arguments_.push_back(Make(text));
        for (const std::string& text : environment)
            environment_.push_back(Make(text));
        environment_.push_back(nullptr);
        started_ = true;
        return KwStartupInit(uint32_t(arguments_.size()), arguments_.data(), environment_.data());
    }

    int32_t Shutdown() {
        started_ = false;
        return KwStartupShutdown();
    }

    void TearDown() override {
        if (started_)
            Shutdown();
        for (KwStringRef string : arguments_)
            KwValueRelease(string);
        for (KwStringRef string : environment_)
            if (string != nullptr)
                KwValueRelease(string);
        arguments_.clear();
        environment_.clear();
        Kwstartupservices = {};
        RecordingDisplay::log = nullptr;
        Kwnoui = false;
        Kwsecuremode = 0;
    }

    static KwStringRef Make(const std::string& text) {
        KwStringRef string = nullptr;
        KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(text.data()),
                                uindex_t(text.size()), kKwStringEncodingUTF8, false, string);
        return string;
    }

  private:
    std::vector<KwStringRef> arguments_;
    std::vector<KwStringRef> environment_;
    bool started_ = false;
};
} // namespace

TEST_F(StartupTest, ArgumentsBecomeVariablesAndOptionsAreTakenOut) {
    ASSERT_TRUE(Start({"a", "-u", "b", "-h"}));
    EXPECT_TRUE(Kwnoui);
    EXPECT_EQ(GlobalText("$0"), kExecutable);
    EXPECT_EQ(GlobalText("$1"), "a");
    EXPECT_EQ(GlobalText("$2"), "b");
    EXPECT_EQ(GlobalText("$3"), "-h") << "-h is no option";
    KwVariable* count = KwVariableLookupGlobalByCString("$#");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(KwNumberFetchAsReal(static_cast<KwNumberRef>(count->getValueRef())), 4.0);
    ASSERT_EQ(Kwargumentcount, 4u);
    EXPECT_EQ(TextOf(Kwarguments[3]), "-h");
    KwProperListRef list = nullptr;
    ASSERT_TRUE(KwSCommandLineGetArguments(list));
    EXPECT_EQ(KwProperListGetLength(list), 3u);
    KwValueRelease(list);
    // The command arguments keep the command line as given, options included.
    EXPECT_EQ(TextOf(Kwcommandname), kExecutable);
    KwValueRef second = nullptr;
    ASSERT_TRUE(KwArrayFetchValueAtIndex(Kwcommandarguments, 2, second));
    EXPECT_EQ(TextOf(second), "-u");
}

TEST_F(StartupTest, OptionValues) {
    struct Case {
        std::vector<std::string> arguments;
        bool starts;
        const char* message; // on standard error, after "<executable>: "
    };
    const Case cases[] = {
        {{"-d"}, false, "bad display name"},
        {{"-d", "-x"}, false, "bad display name"},
        {{"-display", ":1"}, true, nullptr},
        {{"-g"}, false, "bad geometry"},
        {{"-g", "-1x1"}, true, nullptr},
        {{"-v"}, false, "bad visual id"},
        {{"-v", "12x"}, false, "bad visual id"},
        {{"-visualid", "-3"}, false, "bad visual id"},
        {{"-v", "12"}, true, nullptr},
        {{"-m", "-n", "-x", "-s", "+s", "-f"}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + (c.arguments.size() > 1 ? c.arguments[1] : ""));
        TearDown();
        SetUp();
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), "-u");
        testing::internal::CaptureStderr();
        bool started = Start(arguments);
        std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(started, c.starts);
        EXPECT_EQ(error,
                  c.message != nullptr ? std::string(kExecutable) + ": " + c.message + "\n" : "");
        EXPECT_EQ(GlobalText("$1"), "<no global>") << "options make no argument variables";
    }
    EXPECT_EQ(Kwvisualid, 0u);
    EXPECT_FALSE(Kwmemorymapfiles);
    EXPECT_TRUE(Kwscreennopixmaps);
    EXPECT_TRUE(Kwsharedmemoryoff && Kwsharedmemoryon);
    EXPECT_EQ(Kwsecuremode, kKwSecureModeAll);
    TearDown();
    SetUp();
    ASSERT_TRUE(Start({"-u", "-v", "12", "-d", ":2"}));
    EXPECT_EQ(Kwvisualid, 12u);
    EXPECT_EQ(TextOf(Kwdisplayname), ":2");
    EXPECT_TRUE(Kwmemorymapfiles) << "the defaults come back at every start-up";
}

TEST_F(StartupTest, EnvironmentEntriesAndTheirVariables) {
    ASSERT_TRUE(Start({"-u"}, {"ORVANE_T=first", "ORVANE_T=second", "1A=digit", "A B=blank",
                               "#H=hash", "ORVANE_EQ=x=y", "ORVANE_NAKED", "ORVANE_E="}));
    EXPECT_EQ(EnvironmentText("ORVANE_T"), "first");
    EXPECT_EQ(GlobalText("$ORVANE_T"), "first");
    EXPECT_EQ(EnvironmentText("orvane_t"), "<absent>") << "names keep their case";
    for (const char* name : {"1A", "A B", "#H"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(EnvironmentText(name), "<absent>");
        EXPECT_EQ(KwVariableLookupGlobalByCString((std::string("$") + name).c_str()), nullptr);
    }
    EXPECT_EQ(GlobalText("$ORVANE_EQ"), "x=y");
    EXPECT_EQ(EnvironmentText("ORVANE_NAKED"), "");
    EXPECT_EQ(KwVariableLookupGlobalByCString("$ORVANE_NAKED"), nullptr);
    EXPECT_EQ(GlobalText("$ORVANE_E"), "");
}

// The "$" globals are made when the global list is first used, whichever use comes first: the
// list then reads as if they had been made during start-up, in the environment's order, before
// anything made after it, each with its entry's value (the test's entries are not the process's
// own environment, which a global made later would read).
TEST_F(StartupTest, EnvironmentGlobalsComeBeforeAnyMadeLater) {
    enum class FirstUse { kCreate, kList, kLookup };
    for (FirstUse use : {FirstUse::kCreate, FirstUse::kList, FirstUse::kLookup}) {
        SCOPED_TRACE(int(use));
        ASSERT_TRUE(Start({"-u", "arg"}, {"ORVANE_A=1", "ORVANE_B=2", "1X=no", "ORVANE_A=3"}));
        if (use == FirstUse::kCreate) {
            KwNameRef name = NameOf("gLater");
            KwVariable* later = nullptr;
            EXPECT_TRUE(KwVariableFindOrCreateGlobal(name, later));
            KwValueRelease(name);
        } else if (use == FirstUse::kLookup) {
            EXPECT_EQ(GlobalText("$ORVANE_A"), "1");
        }
        std::vector<std::string> expected{"$ORVANE_B", "$ORVANE_A", "each", "msg", "$#", "$1",
                                          "$0"};
        if (use == FirstUse::kCreate)
            expected.insert(expected.begin(), "gLater");
        EXPECT_EQ(GlobalNames(), expected) << "newest first";
        EXPECT_EQ(GlobalText("$ORVANE_B"), "2");
        TearDown(); // each use in a start-up of its own
        SetUp();
    }
}

// Memory that runs out while the waiting "$" globals are made, at each allocation in turn, loses
// none of them: a creation fails with the error, a lookup answers with no error left pending, and
// the next use makes the rest, in the environment's order and with their values.
TEST_F(StartupTest, EnvironmentGlobalsNotMadeForLackOfMemoryWaitForTheNextUse) {
    for (bool create : {true, false}) {
        bool reached = true;
        for (uint32_t n = 1; reached; n++) {
            SCOPED_TRACE(testing::Message() << (create ? "create" : "lookup") << ", allocation " << n);
            ASSERT_TRUE(Start({"-u"}, {"ORVANE_A=1", "ORVANE_B=2", "ORVANE_C=3"}));
            KwNameRef name = NameOf(create ? "gLater" : "$ORVANE_C");
            KwVariable* global = nullptr;
            KwMemoryFailAllocation(n);
            bool done = true;
            if (create)
                done = KwVariableFindOrCreateGlobal(name, global);
            else
                KwVariableLookupGlobal(name);
            reached = KwMemoryDisarmFailure();
            KwValueRelease(name);
            KwErrorRef error = nullptr;
            EXPECT_EQ(KwErrorCatch(error), !done) << "the error pending exactly when it failed";
            if (error != nullptr)
                KwValueRelease(error);
            std::vector<std::string> expected{"$ORVANE_C", "$ORVANE_B", "$ORVANE_A", "each", "msg",
                                              "$#", "$0"};
            if (create && done)
                expected.insert(expected.begin(), "gLater");
            EXPECT_EQ(GlobalNames(), expected);
            EXPECT_EQ(GlobalText("$ORVANE_A"), "1");
            EXPECT_EQ(GlobalText("$ORVANE_C"), "3");
            TearDown();
            SetUp();
        }
    }
}

TEST_F(StartupTest, NoFilesTurnsSecureModeOnUnlessItBeginsWithZero) {
    const std::pair<const char*, uint32_t> cases[] = {{"KwNOFILES=0", 0},
                                                      {"KwNOFILES=01", 0},
                                                      {"KwNOFILES=1", kKwSecureModeAll},
                                                      {"KwNOFILES=", kKwSecureModeAll},
                                                      {"KWNOFILES=1", 0}};
    for (auto [entry, mask] : cases) {
        SCOPED_TRACE(entry);
        TearDown();
        SetUp();
        ASSERT_TRUE(Start({"-u"}, {entry}));
        EXPECT_EQ(Kwsecuremode, mask);
    }
}

TEST_F(StartupTest, DefaultsAndTheGlobalObjects) {
    Kwidlerate = 1;
    Kwgrid = false;
    Kwlockmessages = true;
    ASSERT_TRUE(Start({"-u"}));
    EXPECT_EQ(Kwidlerate, 200u);
    EXPECT_EQ(Kwblinkrate, 600u);
    EXPECT_EQ(Kwstackfileversion, 8100u);
    EXPECT_DOUBLE_EQ(Kwrecordrate, 22.05);
    EXPECT_STREQ(Kwrecordcompression, "raw ");
    EXPECT_TRUE(Kwgrid);
    EXPECT_FALSE(Kwlockmessages);
    EXPECT_EQ(Kwrecursionlimit, 400000u);
    EXPECT_EQ(Kwlinkattributes.colors[2].red, 0x5144);
    EXPECT_EQ(Kwlookandfeel, kKwLookAndFeelDefault);
    EXPECT_EQ(TextOf(Kwfiletype), "ttxtTEXT");
    EXPECT_EQ(TextOf(Kwstackfiletype), "QrlnRSTK");
    EXPECT_EQ(TextOf(Kwserialcontrolstring), "baud=9600 parity=N data=8 stop=1");
    // The portable display connection, whatever the platform slot holds.
    ASSERT_NE(Kwscreen, nullptr);
    EXPECT_EQ(typeid(*Kwscreen), typeid(KwDisplayBase));
    EXPECT_NE(Kwselected, nullptr);
    EXPECT_NE(Kwpoolcurrent, nullptr);
    EXPECT_NE(Kwresult, nullptr);
    EXPECT_NE(Kwurlresult, nullptr);
    EXPECT_NE(KwN_shutDown, nullptr);
    KwVariable* message = KwVariableLookupGlobalByCString("msg");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isMessageBox());
    EXPECT_NE(KwVariableLookupGlobalByCString("each"), nullptr);

    EXPECT_EQ(Shutdown(), 0);
    EXPECT_EQ(Kwscreen, nullptr);
    EXPECT_EQ(Kwselected, nullptr);
    EXPECT_EQ(Kwpoolcurrent, nullptr);
    EXPECT_EQ(Kwresult, nullptr);
    EXPECT_EQ(KwN_shutDown, nullptr);
    EXPECT_EQ(KwVariableGetFirstGlobal(), nullptr);
    EXPECT_EQ(Kwargumentcount, 0u);
}

TEST_F(StartupTest, ServicesAreMadeInOrderAndTheirAbsenceIsNoFailure) {
    InstallLoggingServices();
    ASSERT_TRUE(Start({}));
    const std::vector<std::string> made = {"templates",      "tooltip",         "lists",
                                           "dispatcher",     "open display",    "open dispatcher",
                                           "eps template",   "theme",           "printer",
                                           "widget manager", "installer"};
    EXPECT_EQ(log, made);
    EXPECT_NE(Kwclipboard, nullptr);
    EXPECT_TRUE(Kwdragboard != nullptr && Kwdragboard->isLocked()) << "made locked once";
    EXPECT_EQ(tooltip_given_to_dispatcher, nullptr) << "a tooltip that was not made stays null";
    EXPECT_EQ(typeid(*Kwscreen), typeid(RecordingDisplay));
    EXPECT_FALSE(Kwsystemfileselector) << "the portable display has no system dialogs";
}

TEST_F(StartupTest, ShutdownOrder) {
    InstallLoggingServices();
    ASSERT_TRUE(Start({}));
    KwNameRef font = nullptr;
    KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>("Courier"), 7, font);
    KwLogicalFontTableFindOrAdd(font, 0x55, 12, false, true);
    KwValueRelease(font);
    // Script-list entries a handler removed since the last turn are purged as a turn would.
    Kwmainloopservices.purgeScriptLists = [] { log.push_back("purge"); };
    log.clear();
    Kwexitcode = 300;
    EXPECT_EQ(Shutdown(), 300);
    Kwmainloopservices = {};
    const std::vector<std::string> freed = {"purge",       "display",   "externals",
                                            "event queue", "font list", "graphics"};
    EXPECT_EQ(log, freed);
    EXPECT_EQ(fonts_at_font_list_end, 0u) << "the font table is cleared before the font list";
    EXPECT_TRUE(names_alive_at_graphics_end) << "the names outlive the graphics library";
    EXPECT_EQ(KwN_shutDown, nullptr);
}

TEST_F(StartupTest, ThemeLookAndFeel) {
    struct Case {
        bool loads;
        uint16_t reported;
        uint16_t kept;
    };
    const Case cases[] = {{true, 3, 3},
                          {false, 3, kKwLookAndFeelDefault},
                          {false, kKwLookAndFeelWindowsVista, kKwLookAndFeelWindowsVista}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        InstallLoggingServices();
        theme_loads = c.loads;
        theme_look_and_feel = c.reported;
        ASSERT_TRUE(Start({}));
        EXPECT_EQ(Kwlookandfeel, c.kept);
    }
}

TEST_F(StartupTest, FailuresAndTheStartupErrorText) {
    struct Case {
        const char* what;
        void (*arrange)();
        const char* error;
    };
    const Case cases[] = {
        {"no installer", [] { Kwstartupservices.startInstaller = nullptr; },
         "ERROR: Initialization Error: installer corrupted\n"},
        {"installer fails", [] { installer_status = 2; },
         "ERROR: Initialization Error: unknown reason\n"},
        {"installer fails with a message",
         [] {
             Kwstartupservices.startInstaller = [] {
                 KwStringRef message = Make("project checksum mismatch \xC3\xA9");
                 Kwresult->setValueRef(message);
                 KwValueRelease(message);
                 return 2u;
             };
         },
         "ERROR: Initialization Error: project checksum mismatch \xC3\xA9\n"},
        {"display does not open",
         [] {
             Kwstartupservices.createDisplay = []() -> KwDisplayBase* {
                 return new RecordingDisplay();
             };
             RecordingDisplay::opens = false;
         },
         "ERROR: Initialization Error: unknown reason\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.arrange();
        EXPECT_FALSE(Start({}));
        char* text = nullptr;
        KwEngineFatalErrorText(text);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.error);
        free(text);
    }
}
