// The installer's own command: its grammar, the payload sub-commands and the host's answers.
#include "../../fixtures/payload_fixtures.inc"
#include "app/executable-path.h"
#include "installer/installer-commands.h"
#include "objects/message-path.h"
#include "objects/object_test_support.h"
#include "script/script_run_support.h"
#include "system/system_test_support.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// A script object in a stack of its own, so that messages sent to it travel its path.
class ObjectInAStack : public ScriptObject {
  public:
    explicit ObjectInAStack(const char* script) : ScriptObject(script) {}
    KwObjectHandle getStack() const override { return KwObjectHandle(&stack_); }

  private:
    TestStack stack_;
};

class InstallerCommands : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        Kwparsingerrors.clear();
        Kwexecutionerrors.clear();
        std::ofstream(folder_ + "/payload.zip", std::ios::binary)
            .write(reinterpret_cast<const char*>(kInstallerPayload), kInstallerPayloadSize);
    }
    void TearDown() override {
        KwInstallerPayloadClose();
        Kwtarget.reset();
        Kwparsingerrors.clear();
        Kwexecutionerrors.clear();
        SystemTest::TearDown();
    }
    static Strings parse(const std::string& body) { return HandlerBodyParseErrors(body, false); }
    // Runs the lines in the folder's payload; "note" logs, and progress messages are logged as
    // "progress:item,delivered,total".
    std::vector<std::string> run(const std::string& body) {
        std::string script = "on run\n_internal payload open \"" + folder_ + "/payload.zip\"\n" +
                             body +
                             "\nend run\non payloadProgress i, d, t\nnote \"progress:\" & i, d, t\n"
                             "end payloadProgress";
        ObjectInAStack object(script.c_str());
        Kwtarget.setObject(&object);
        object.send("run");
        Kwtarget.reset();
        return object.log;
    }
    std::string fileText(const std::string& name) {
        std::stringstream text;
        text << std::ifstream(folder_ + "/" + name, std::ios::binary).rdbuf();
        return text.str();
    }
};

// A statement that does not parse leaves its code, then the statement's and the handler's.
TEST_F(InstallerCommands, WordsAreExactAndNothingFollows) {
    struct Case {
        const char* line;
        const char* code; // null: it parses; "": no code of its own
    } cases[] = {
        {"_internal payload open", nullptr},
        {"_internal payload open \"a.zip\"", nullptr},
        {"_internal payload close", nullptr},
        {"_internal payload extract \"a\" to \"b\"", nullptr},
        {"_internal payload patch \"p\" to \"b\" into \"f\"", nullptr},
        {"_internal showBalloon \"t\" \"m\"", nullptr},
        {"_internal canDeleteKey \"HKCU\\x\"", nullptr},
        {"_internal bounceCancel", nullptr},
        {"_internal Payload open", "494"},
        {"_internal payload", "494"},
        {"_internal payload Open", "494"},
        {"_internal payload nonsense", "494"},
        {"_internal 12", "494"},
        {"_internal", "494"},
        {"_internal bounce x", "496"},
        {"_internal payload list now", "496"},
        {"_internal payload describe", "301"},
        {"_internal payload extract \"a\" to", "301"},
        {"_internal payload patch \"p\" into \"f\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Strings codes = parse(c.line);
        if (c.code == nullptr) {
            EXPECT_EQ(codes, Strings{});
        } else if (*c.code == 0) {
            EXPECT_EQ(codes, (Strings{"166", "165"}));
        } else {
            ASSERT_GE(codes.size(), 3u);
            EXPECT_EQ(codes[codes.size() - 3], c.code);
        }
    }
}

TEST_F(InstallerCommands, PayloadIsListedDescribedAndExtracted) {
    std::string big = folder_ + "/big.bin";
    EXPECT_EQ(run("note the result\n"
                  "_internal payload open \"elsewhere\"\nnote the result\n"
                  "_internal payload list\nnote it\n"
                  "_internal payload describe \"readme.txt\"\nnote it\n"
                  "_internal payload describe \"missing\"\nnote the result\n"
                  "put \"left over\" into it\n"
                  "_internal payload extract \"readme.txt\"\nnote it, the result\n"
                  "_internal payload extract \"data/big.bin\" to \"" +
                  big + "\"\nnote the result\n"),
              (Strings{"", "",
                       "readme.txt\x04"
                       "data/big.bin\x04"
                       "base.bin\x04"
                       "update.patch\x04"
                       "../escape.txt\x04/absolute.txt\x04"
                       "data\\..\\..\\escape.txt",
                       ",979083074,16,,16,", "describe failed", "progress:readme.txt,16,16",
                       "Hello, payload!\n,", "progress:data/big.bin,65536,70000",
                       "progress:data/big.bin,70000,70000", ""}));
    std::string expected;
    for (uint32_t i = 0; i < 70000; i++)
        expected += char((i * 7 + 3) % 256);
    EXPECT_EQ(fileText("big.bin"), expected);
}

TEST_F(InstallerCommands, UnknownItemsFailEachInItsWords) {
    EXPECT_EQ(run("put \"left over\" into it\n"
                  "_internal payload extract \"missing\"\nnote it & \".\", the result\n"
                  "_internal payload patch \"missing\" to \"base.bin\" into \"" +
                  folder_ +
                  "/out.bin\"\nnote the result\n"
                  "_internal payload close\n_internal payload list\nnote the result\n"),
              (Strings{".,extract failed", "patch failed", "payload not open"}));
}

TEST_F(InstallerCommands, PatchWritesTheNewFile) {
    EXPECT_EQ(run("_internal payload patch \"update.patch\" to \"base.bin\" into \"" + folder_ +
                  "/new.bin\"\nnote the result & \".\""),
              Strings{"."});
    EXPECT_EQ(fileText("new.bin"), std::string("\x00\x03\x13\x04new", 7));
}

// No item is written out under a name that leaves the folder, and no file through a link.
TEST_F(InstallerCommands, ExtractionStaysInItsFolder) {
    ASSERT_EQ(mkdir((folder_ + "/target").c_str(), 0777), 0);
    for (const char* item : {"../escape.txt", "/absolute.txt", "data\\..\\..\\escape.txt"}) {
        SCOPED_TRACE(item);
        EXPECT_EQ(run(std::string("_internal payload extract \"") + item + "\" to \"" + folder_ +
                      "/target/x.txt\"\nnote the result"),
                  Strings{"extract failed"});
    }
#ifndef _WIN32 // a symbolic link made by this host's call
    std::string outside = folder_ + "/outside.txt";
    std::ofstream(outside) << "keep";
    ASSERT_EQ(symlink(outside.c_str(), (folder_ + "/target/link.txt").c_str()), 0);
    EXPECT_EQ(run("_internal payload extract \"readme.txt\" to \"" + folder_ +
                  "/target/link.txt\"\nnote the result\n"
                  "_internal payload patch \"update.patch\" to \"base.bin\" into \"" +
                  folder_ + "/target/link.txt\"\nnote the result"),
              (Strings{"could not open file", "patch failed"}));
    EXPECT_EQ(fileText("outside.txt"), "keep");
#endif
}

TEST_F(InstallerCommands, WhatCanBeDeleted) {
    std::ofstream(folder_ + "/there.txt") << "x";
    ASSERT_EQ(mkdir((folder_ + "/folder").c_str(), 0777), 0);
    EXPECT_EQ(run("_internal canDeleteFile \"" + folder_ +
                  "/there.txt\"\nnote the result\n"
                  "_internal canDeleteFile \"" +
                  folder_ +
                  "/missing.txt\"\nnote the result\n"
                  "_internal canDeleteFile \"" +
                  folder_ +
                  "/folder\"\nnote the result\n"
                  "_internal canDeleteKey \"HKCU\\Software\\None\"\nnote the result\n"
                  "_internal canDeleteKey \"hklm\\Software\"\nnote the result\n"
                  "_internal canDeleteKey \"HKEY_CURRENT_USER\\Software\"\nnote the result\n"),
              (Strings{"true", "false", "false", "true", "true", "false"}));
}

// The engine's own program maps its own executable.
TEST_F(InstallerCommands, TasksWithAModuleNameTheirExecutable) {
    KwStringRef own = nullptr;
    ASSERT_TRUE(KwProcessExecutablePath(own));
    std::string path = TextOf(own);
    KwValueRelease(own);
    std::string upper = path;
    for (char& c : upper)
        c = char(toupper(uint8_t(c)));
    Strings log = run("_internal listTasksWithModule \"" + upper + "\"\nnote the result");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(("\n" + log[0] + "\n").find("\n" + path + ",\n"), std::string::npos) << log[0];
}

} // namespace
