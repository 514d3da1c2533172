// The lock record of single-instance relaunch and the command line a first instance receives.
#include "platform/instance-relaunch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(const std::u16string& line) {
    return KwRelaunchSplitCommandLine(reinterpret_cast<const unichar_t*>(line.data()),
                                      line.size());
}

TEST(InstanceRelaunch, CommandLinesSplitIntoArgumentsWithForwardSlashes) {
    struct Case {
        std::u16string line;
        std::vector<std::string> arguments;
    } cases[] = {
        {u"\"C:\\Program Files\\My App\\app.exe\" -x",
         {"C:/Program Files/My App/app.exe", "-x"}},
        {u"  one\ttwo  ", {"one", "two"}},
        {u"\"\" a \"b", {"a", "b"}}, // an empty quoted argument goes, an unclosed one runs out
        {u"caf\u00E9 \U0001F600", {"caf\xC3\xA9", "\xF0\x9F\x98\x80"}},
        {u"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = Split(c.line);
        ASSERT_EQ(arguments.size(), c.arguments.size());
        for (size_t i = 0; i < arguments.size(); ++i)
            EXPECT_EQ(arguments[i], c.arguments[i]) << i;
    }
}

TEST(InstanceRelaunch, LockNamesShareThePrefixOfOneExecutableAndName) {
    const uint32_t identity[3] = {0x1234, 0, 0x5678};
    KwInstanceRecord record = KwInstanceRecordFor(identity, "app.exe", "My Stack", 0x1A2B, 99);
    std::string name = KwInstanceLockName(record);
    EXPECT_EQ(name.size(), 79u);
    EXPECT_EQ(name.substr(0, 26), "._000012340000000000005678");
    EXPECT_EQ(name.substr(kKwInstanceLockPrefixLength), "_00001a2b.pid");
    EXPECT_EQ(record.words[8], 99u);
    EXPECT_EQ(record.words[9], 0x1A2Bu);

    auto prefix = [](const KwInstanceRecord& r) {
        return KwInstanceLockName(r).substr(0, kKwInstanceLockPrefixLength);
    };
    EXPECT_EQ(prefix(KwInstanceRecordFor(identity, "elsewhere.exe", "My Stack", 7, 1)),
              prefix(record)) << "the file's identity, not its path, names the executable";
    EXPECT_NE(prefix(KwInstanceRecordFor(identity, "app.exe", "Other", 0x1A2B, 99)),
              prefix(record));
    EXPECT_NE(prefix(KwInstanceRecordFor(nullptr, "app.exe", "My Stack", 0x1A2B, 99)),
              prefix(record));
    EXPECT_NE(prefix(KwInstanceRecordFor(nullptr, "a.exe", "My Stack", 1, 1)),
              prefix(KwInstanceRecordFor(nullptr, "b.exe", "My Stack", 1, 1)));
}

} // namespace
