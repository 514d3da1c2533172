// The Files module's processes: kill, launch, the shell function and the process lists.
#include "base/display-services.h"
#include "base/secure-mode.h"
#include "exec/exec-files.h"
#include "system/host-system.h"
#include "system/process-table.h"
#include "system/system_test_support.h"

#include <csignal>
#include <unistd.h>

namespace {

#ifdef SIGXFSZ
constexpr int32_t kFileSizeSignal = SIGXFSZ;
#else
constexpr int32_t kFileSizeSignal = SIGTERM; // a system without it terminates for its name
#endif

// The system with its launches and foreign signals recorded instead of done.
class RecordingSystem : public KwHostSystem {
  public:
    void launchUrl(KwStringRef url) override { launched = TextOf(url); }
    bool signalProcess(int32_t pid, int32_t signal) override {
        signalled.push_back({pid, signal});
        return true;
    }
    std::string launched = "<none>";
    std::vector<std::pair<int32_t, int32_t>> signalled;
};

class Processes : public SystemTest, public ExecContextFixture {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        saved_display_ = Kwdisplayservices;
        // Waits without a display: the time passes, and nothing aborts them.
        Kwdisplayservices.wait = [](double seconds, bool, bool) {
            usleep(useconds_t(seconds * 1e6));
            return false;
        };
        real_ = Kwsysteminterface;
        Kwexecutionerrors.clear();
    }
    void TearDown() override {
        Kwsysteminterface = real_;
        Kwdisplayservices = saved_display_;
        Kwsysteminterface->killAllProcesses();
        KwOpenProcessesPrune();
        Kwsecuremode = 0;
        Kwexecutionerrors.clear();
        SystemTest::TearDown();
    }
    // The output's UTF-16 code units.
    std::u16string shell(const std::string& command) {
        Owned<__KwString> text(MakeString(command.c_str())), output;
        KwFilesEvalShell(ctxt, text.get(), output.out());
        if (output.get() == nullptr)
            return u"<none>";
        std::u16string units;
        for (uindex_t at = 0; at < KwStringGetLength(output.get()); at++)
            units += char16_t(KwStringGetCharAtIndex(output.get(), at));
        return units;
    }
    void kill(const char* process, const char* signal) {
        Owned<__KwString> name(MakeString(process)), number(MakeString(signal ? signal : ""));
        KwFilesExecKillProcess(ctxt, name.get(), signal ? number.get() : nullptr);
    }
    KwSystemInterface* real_ = nullptr;
    KwDisplayServices saved_display_;
};

TEST_F(Processes, ShellGivesTheOutputAsTextAndTheExitCodeAsResult) {
    struct Case {
        std::string command;
        std::u16string output;
        std::string result;
    } cases[] = {
#ifdef _WIN32
        {ChildCommand("bytes 610D0A62 3"), u"a\nb", "3"},
        {ChildCommand("bytes 6F6B 0"), u"ok", ""},
        // UTF-8 keeps its characters; output that is not UTF-8 is a character a byte.
        {ChildCommand("bytes C3A9CEA9E282AC 0"), u"\u00E9\u03A9\u20AC", ""},
        {ChildCommand("bytes E974E9 0"), u"\u00E9t\u00E9", ""},
#else
        {"printf 'a\\r\\nb'; exit 3", u"a\nb", "3"},
        {"printf ok", u"ok", ""},
        // UTF-8 keeps its characters; output that is not UTF-8 is a character a byte.
        {"printf '\\303\\251\\316\\251\\342\\202\\254'", u"\u00E9\u03A9\u20AC", ""},
        {"printf '\\351t\\351'", u"\u00E9t\u00E9", ""},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(shell(c.command), c.output);
        EXPECT_EQ(resultText(), c.result);
        EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);
    }
}

TEST_F(Processes, ShellNeedsProcessAccess) {
    Kwsecuremode = kKwSecureModeProcess;
    EXPECT_EQ(shell("echo no"), u"<none>");
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    EXPECT_EQ(ErrorLines(Kwexecutionerrors), (std::vector<std::string>{"541"}));
}

// Every byte that a URL does not hold as it is written is %XX of its native byte; a file URL goes
// as it is.
TEST_F(Processes, LaunchedUrlsArePercentEncoded) {
    RecordingSystem recording;
    Kwsysteminterface = &recording;
    struct Case {
        const char* url;
        const char* launched;
    } cases[] = {
        {"http://a.b/c d?x=1&y=$-_.+!*'%(),;/:@=#", "http://a.b/c%20d?x=1&y=$-_.+!*'%(),;/:@=#"},
        {"http://a/\"<>\\^`{|}~", "http://a/%22%3C%3E%5C%5E%60%7B%7C%7D%7E"},
        {"http://a/caf\xE9", "http://a/caf%E9"}, // é, as native text
        {"FILE:///a b", "FILE:///a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Owned<__KwString> url(MakeString(c.url));
        KwFilesExecLaunchUrl(ctxt, url.get());
        EXPECT_EQ(recording.launched, c.launched);
    }
}

// A name that is no open process is signalled only as a positive id that is not the engine's.
TEST_F(Processes, KillSignalsOnlyPositiveIdsOfOtherProcesses) {
    RecordingSystem recording;
    Kwsysteminterface = &recording;
    std::string own = std::to_string(getpid());
    struct Case {
        const char* process;
        const char* signal;
        std::vector<std::pair<int32_t, int32_t>> signalled;
    } cases[] = {
        {"4321", nullptr, {{4321, 15}}},
        {"4321", "-9", {{4321, 9}}},
        {"4321", "XFSZ", {{4321, kFileSizeSignal}}},
        {"4321", "nonsense", {{4321, 15}}},
        {"0", nullptr, {}},
        {"-1", nullptr, {}},
        {"-4321", "9", {}},
        {own.c_str(), nullptr, {}},
        {"not open", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.process);
        recording.signalled.clear();
        kill(c.process, c.signal);
        EXPECT_EQ(recording.signalled, c.signalled);
        EXPECT_EQ(resultText(), "");
    }
}

TEST_F(Processes, KilledProcessesLeaveTheLists) {
    Owned<__KwName> name(MakeName(SleepCommand(30).c_str()));
    KwFilesExecOpenProcess(ctxt, name.get(), kKwOpenModeRead, kKwFileTextDetect);
    ASSERT_EQ(KwOpenProcesses.size(), 1u);
    EXPECT_EQ(KwOpenProcesses[0].text_encoding, kKwFileTextNative);
    Owned<__KwString> names, ids;
    KwFilesEvalOpenProcesses(ctxt, names.out());
    KwFilesEvalOpenProcessesIds(ctxt, ids.out());
    EXPECT_EQ(TextOf(names.get()), SleepCommand(30));
    EXPECT_EQ(TextOf(ids.get()), std::to_string(KwOpenProcesses[0].pid));
    kill(SleepCommand(30).c_str(), "9");
    EXPECT_EQ(resultText(), "");
    EXPECT_TRUE(KwOpenProcesses.empty());
}

} // namespace
