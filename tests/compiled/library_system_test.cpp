// The file, stream, system and date modules, called from compiled code.
#include "library-caller.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

namespace {

// A folder of its own under the temporary folder, removed afterwards.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        // mkdtemp rewrites the six trailing X characters in place, so the pattern has to be a
        // writable string and not a literal.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orvane-files-XXXXXX").generic_string();
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : "";
        EXPECT_FALSE(path_.empty());
    }
    ~TemporaryFolder() {
        // The overload taking an error code reports a failed removal without throwing; an
        // exception leaving a destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // The path of an entry as a quoted string argument.
    std::string quoted(const char* entry) const { return "\"" + path_ + "/" + entry + "\""; }

  private:
    std::string path_;
};

TEST(FileModule, ContentsFilesAndFolders) {
    TemporaryFolder folder;
    LibraryCaller caller("com.orvane.file");
    std::string sub = folder.quoted("sub"), file = folder.quoted("sub/f");
    struct Row {
        const char* handler;
        std::string arguments, outcome;
    };
    // Rows run top to bottom on the same folder, so their order matters: the file needs its
    // folder, and the folder is emptied before it is deleted. The 00 byte shows that contents are
    // counted data, not terminated text, and writing `<>` over three bytes must leave an empty
    // file rather than old bytes.
    const Row rows[] = {
        {"KwFileExecCreateDirectory", sub, ""},
        {"KwFileExecSetContents", "<41 00 42>, " + file, ""},
        {"KwFileExecGetContents", file + ", _", "<41 00 42>"},
        {"KwFileExecSetContents", "<>, " + file, ""},
        {"KwFileExecGetContents", file + ", _", "<>"},
        {"KwFileExecGetDirectoryEntries", sub + ", _", R"(["f"])"},
        {"KwFileExecDeleteFile", file, ""},
        {"KwFileExecGetDirectoryEntries", sub + ", _", "[]"},
        {"KwFileExecDeleteDirectory", sub, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.handler) + "(" + row.arguments + ")");
        EXPECT_EQ(caller.call(row.handler, row.arguments), row.outcome);
    }
    // What is no longer there fails with the system layer's errors.
    for (const char* handler :
         {"KwFileExecGetContents", "KwFileExecGetDirectoryEntries", "KwFileExecDeleteFile", "KwFileExecDeleteDirectory"}) {
        std::string arguments = std::string(handler).find("Get") != std::string::npos ? file + ", _" : file;
        EXPECT_EQ(caller.call(handler, arguments).rfind("!FileIOError: ", 0), 0u) << handler;
    }
    EXPECT_EQ(caller.uncalled(), std::vector<std::string>{});
}

TEST(StreamModule, WritingNeedsAWritableStream) {
    LibraryCaller caller("com.orvane.stream");
    KwValueRef standard[2] = {};
    for (int i = 0; i < 2; i++) {
        const char* handler = i == 0 ? "KwStreamExecGetStandardOutput" : "KwStreamExecGetStandardError";
        std::vector<KwValueRef> values = {nullptr};
        KwValueRef result = nullptr;
        ASSERT_TRUE(caller.invoke(handler, values, result));
        KwValueRelease(result);
        standard[i] = values[0];
        EXPECT_EQ(KwValueGetTypeInfo(standard[i]), kKwStreamTypeInfo) << handler;
    }

    // The standard error stream takes bytes; a read-only stream refuses them.
    KwValueRef result = nullptr;
    KwStreamRef input = nullptr;
    ASSERT_TRUE(KwMemoryInputStreamCreate("x", 1, input));
    KwStreamRef output = nullptr;
    ASSERT_TRUE(KwMemoryOutputStreamCreate(output));
    for (KwStreamRef stream : {static_cast<KwStreamRef>(standard[1]), output, input}) {
        std::vector<KwValueRef> arguments = library_values::Reader("<0a>").list();
        // The cleanup loop releases the whole argument list, stream included. Without this extra
        // reference it would use up the one that `standard`, `output` or `input` still holds for
        // later.
        arguments.push_back(KwValueRetain(stream));
        bool written = caller.invoke("KwStreamExecWriteToStream", arguments, result);
        EXPECT_EQ(written, stream != input);
        // Only a successful call leaves a result to release. The read-only stream comes last, when
        // `result` may still hold the value already released in the turn before.
        if (written) {
            KwValueRelease(result);
        } else {
            EXPECT_EQ(CaughtOutcome().message, "stream is not writable");
        }
        for (KwValueRef argument : arguments)
            KwValueRelease(argument);
    }
    void* bytes;
    uindex_t count;
    ASSERT_TRUE(KwMemoryOutputStreamFinish(output, bytes, count));
    // One newline, byte 0a, shows that the memory stream took exactly one of the three writes. The
    // string is built with `count` because the buffer is not assumed to end in a zero.
    EXPECT_EQ(std::string(static_cast<char*>(bytes), count), "\n");
    KwMemoryDeallocate(bytes);
    KwValueRelease(output);
    KwValueRelease(input);
    KwValueRelease(standard[0]);
    KwValueRelease(standard[1]);
    EXPECT_EQ(caller.uncalled(), std::vector<std::string>{});
}

#ifdef _WIN32
const char* const kOperatingSystem = R"("windows")";
#else
const char* const kOperatingSystem = R"("linux")";
#endif

// Quitting calls the C library's exit, which the program does not export: the call fails instead
// of ending the process.
TEST(SystemModule, TheHostAndTheCommandLine) {
    KwProperListRef arguments = nullptr;
    ASSERT_TRUE(KwProperListCreate(nullptr, 0, arguments));
    KwValueRef argument = KwSTR("-x");
    KwProperListRef one = nullptr;
    ASSERT_TRUE(KwProperListCreate(&argument, 1, one));
    ASSERT_TRUE(KwSCommandLineSetName(KwSTR("tests-program")));
    ASSERT_TRUE(KwSCommandLineSetArguments(one));
    CheckCalls("com.orvane.system",
               {
                   {"KwSystemExecGetOperatingSystem", "_", kOperatingSystem},
                   {"KwSystemExecGetCommandName", "_", R"("tests-program")"},
                   {"KwSystemExecGetCommandArguments", "_", R"(["-x"])"},
                   {"KwSystemExecQuit", "", Unbound("com.orvane.system", "__exit")},
                   {"KwSystemExecQuitWithStatus", "3", Unbound("com.orvane.system", "__exit")},
                   {"__exit", "0", Unbound("com.orvane.system", "__exit")},
               });
    // Puts an empty argument list in place so that "-x" does not reach later tests; the command
    // name set above stays.
    KwSCommandLineSetArguments(arguments);
    KwValueRelease(arguments);
    KwValueRelease(one);
}

// Runs in a time zone one hour ahead of universal time, without daylight saving.
class DateModule : public testing::Test {
  protected:
    void SetUp() override {
        const char* zone = getenv("TZ");
        // Copied into a string because the pointer from getenv may stop being valid once setenv
        // changes the variable. An unset zone stays distinct from an empty one, so TearDown can
        // put either back.
        saved_zone_ = zone != nullptr ? std::optional<std::string>(zone) : std::nullopt;
        // POSIX zone strings count hours west of Greenwich as positive, so "UTC-1" means one hour
        // ahead. tzset then makes the C library read the new value.
        setenv("TZ", "UTC-1", 1);
        tzset();
    }
    void TearDown() override {
        if (saved_zone_)
            setenv("TZ", saved_zone_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> saved_zone_;
};

struct DateList {
    int year, month, day, hour, minute, second, offset;
};

DateList ReadDate(const std::string& outcome) {
    DateList date = {};
    EXPECT_EQ(std::sscanf(outcome.c_str(), "[%d, %d, %d, %d, %d, %d, %d]", &date.year, &date.month, &date.day,
                          &date.hour, &date.minute, &date.second, &date.offset),
              7)
        << outcome;
    return date;
}

TEST_F(DateModule, LocalDatesCarryTheZoneAndUniversalOnesDoNot) {
    LibraryCaller caller("com.orvane.date");
    DateList local = {}, universal = {};
    // Zones a whole hour apart share the minute. If the local date is read at 13:59:59 and the
    // universal one at 13:00:00, minutes 59 and 0 differ and both are read again, three attempts
    // at the most.
    for (int attempt = 0; attempt < 3; attempt++) { // again when a minute turned between the two
        local = ReadDate(caller.call("KwDateExecGetLocalDate", "_"));
        universal = ReadDate(caller.call("KwDateExecGetUniversalDate", "_"));
        if (local.minute == universal.minute)
            break;
    }
    // The offset is what has to be added to local time to reach universal time, in seconds: one
    // hour ahead gives -3600, the opposite sign to the usual +01:00 notation.
    EXPECT_EQ(local.offset, -3600);
    EXPECT_EQ(universal.offset, 0);
    // The remainder covers midnight: 23 universal is 0 local.
    EXPECT_EQ(local.hour, (universal.hour + 1) % 24);
    EXPECT_EQ(local.minute, universal.minute);
    time_t now = time(nullptr);
    tm fields;
    gmtime_r(&now, &fields);
    EXPECT_NEAR(universal.year, fields.tm_year + 1900, 1);
    EXPECT_GE(universal.month, 1);
    EXPECT_LE(universal.month, 12);

    // The universal time is universal, whatever the zone.
    std::string seconds = caller.call("KwDateExecGetUniversalTime", "_");
    // Two seconds allow for the clock moving on between the readings, while a zone wrongly applied
    // would shift the result by 3600.
    EXPECT_NEAR(std::stod(seconds), double(time(nullptr)), 2.0) << seconds;
    EXPECT_EQ(caller.uncalled(), std::vector<std::string>{});
}

} // namespace
