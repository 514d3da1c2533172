// The lock record of single-instance relaunch and the command line a first instance receives.
#include "platform/instance-relaunch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Follows a second start of a program from its raw command line to the decision whether the first
// instance has taken it over. Command lines are split into UTF-8 arguments, lock names are built
// from a record of the executable and the stack name, and packets carry two tokens and the command
// line as UTF-16 units. The last test fixes, for each mix of answer and claim, who runs the
// command line.
std::vector<std::string> Split(const std::u16string& line) {
    return KwRelaunchSplitCommandLine(reinterpret_cast<const unichar_t*>(line.data()),
                                      line.size());
}

TEST(InstanceRelaunch, CommandLinesSplitIntoArgumentsWithForwardSlashes) {
    struct Case {
        std::u16string line;
        // UTF-8 with backslashes turned into forward slashes. The emoji is two UTF-16 units in the
        // line, which have to be joined into one four-byte character.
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
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(arguments.size(), c.arguments.size());
        for (size_t i = 0; i < arguments.size(); ++i)
            EXPECT_EQ(arguments[i], c.arguments[i]) << i;
    }
}

TEST(InstanceRelaunch, LockNamesShareThePrefixOfOneExecutableAndName) {
    const uint32_t identity[3] = {0x1234, 0, 0x5678};
    KwInstanceRecord record = KwInstanceRecordFor(identity, "app.exe", "My Stack", 0x1A2B, 99);
    std::string name = KwInstanceLockName(record);
    // "._" and eight words of eight hex digits make the 66 characters of the prefix; "_", eight
    // more digits and ".pid" add 13.
    EXPECT_EQ(name.size(), 79u);
    EXPECT_EQ(name.substr(0, 26), "._000012340000000000005678");
    EXPECT_EQ(name.substr(kKwInstanceLockPrefixLength), "_00001a2b.pid");
    // The last argument is kept in the record but does not appear in the name.
    EXPECT_EQ(record.words[8], 99u);
    EXPECT_EQ(record.words[9], 0x1A2Bu);

    // Cuts off the part that differs between running instances, so that the comparisons below see
    // only what instances of one program share.
    auto prefix = [](const KwInstanceRecord& r) {
        return KwInstanceLockName(r).substr(0, kKwInstanceLockPrefixLength);
    };
    EXPECT_EQ(prefix(KwInstanceRecordFor(identity, "elsewhere.exe", "My Stack", 7, 1)),
              prefix(record)) << "the file's identity, not its path, names the executable";
    EXPECT_NE(prefix(KwInstanceRecordFor(identity, "app.exe", "Other", 0x1A2B, 99)),
              prefix(record));
    EXPECT_NE(prefix(KwInstanceRecordFor(nullptr, "app.exe", "My Stack", 0x1A2B, 99)),
              prefix(record));
    // With no file identity the path has to tell executables apart, so two paths give two
    // prefixes.
    EXPECT_NE(prefix(KwInstanceRecordFor(nullptr, "a.exe", "My Stack", 1, 1)),
              prefix(KwInstanceRecordFor(nullptr, "b.exe", "My Stack", 1, 1)));
}

TEST(InstanceRelaunch, PacketsCarryTheProofTheTicketAndTheCommandLine) {
    KwRelaunchToken proof, ticket;
    ASSERT_TRUE(KwRelaunchMakeToken(proof));
    ASSERT_TRUE(KwRelaunchMakeToken(ticket));
    EXPECT_FALSE(KwRelaunchTokensMatch(proof, ticket)) << "two tokens are not alike";
    KwRelaunchToken same = proof;
    EXPECT_TRUE(KwRelaunchTokensMatch(proof, same));
    // Changes a single bit of the last of the 16 bytes, which a comparison that stopped early
    // would miss.
    same.bytes[15] ^= 0x80;
    EXPECT_FALSE(KwRelaunchTokensMatch(proof, same)) << "the last byte counts too";

    const std::u16string line = u"app \u20AC";
    std::string packet = KwRelaunchEncodePacket(
        proof, ticket, reinterpret_cast<const unichar_t*>(line.data()), line.size());
    ASSERT_EQ(packet.size(), kKwRelaunchPacketHeaderSize + 2 * line.size());
    // The euro sign is unit 4, so it starts 8 bytes into the text, and its low byte 0xAC comes
    // first.
    EXPECT_EQ(uint8_t(packet[kKwRelaunchPacketHeaderSize + 8]), 0xAC) << "units are little-endian";
    KwRelaunchToken read_proof, read_ticket;
    std::vector<unichar_t> units;
    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.data());
    ASSERT_TRUE(KwRelaunchDecodePacket(bytes, packet.size(), read_proof, read_ticket, units));
    EXPECT_TRUE(KwRelaunchTokensMatch(read_proof, proof));
    EXPECT_TRUE(KwRelaunchTokensMatch(read_ticket, ticket));
    EXPECT_EQ(std::u16string(units.begin(), units.end()), line);

    EXPECT_FALSE(KwRelaunchDecodePacket(bytes, kKwRelaunchPacketHeaderSize - 1, read_proof,
                                        read_ticket, units)) << "no whole ticket";
    EXPECT_FALSE(KwRelaunchDecodePacket(bytes, packet.size() - 1, read_proof, read_ticket, units))
        << "half a unit";
    EXPECT_FALSE(KwRelaunchDecodePacket(nullptr, 0, read_proof, read_ticket, units));
    // One whole unit over the limit, so that it is the size that is refused and not half a unit.
    std::string huge(kKwRelaunchPacketHeaderSize + kKwRelaunchMaxCommandLineBytes + 2, 'a');
    EXPECT_FALSE(KwRelaunchDecodePacket(reinterpret_cast<const uint8_t*>(huge.data()), huge.size(),
                                        read_proof, read_ticket, units));

    std::string name = KwRelaunchTicketName(ticket);
    EXPECT_EQ(name.size(), 2u + 32 + 7);
    // The search starts after the two leading characters and must first stop at 2 + 32 = 34, which
    // proves that all 32 digits are lower-case hex, two for each byte of the ticket.
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 2), 34u) << name;
}

// Whoever holds the ticket decides: a start goes on alone only when the first instance never
// claimed it (and so will never run the command line), or claimed it and refused in time.
TEST(InstanceRelaunch, AHandOverHasOneOutcomeEvenWhenTheAnswerIsLate) {
    struct Case {
        const char* what;
        bool answered;
        // Has a meaning only when answered is true.
        uint32_t reply;
        // True when the starting instance got its ticket back unclaimed. That settles the outcome
        // whatever the reply says. Once the ticket is claimed, silence counts as a hand-over,
        // because going on alone could run the command line twice.
        bool withdrawn;
        bool handed_over;
    } cases[] = {
        {"taken and answered", true, kKwRelaunchBackground, false, true},
        {"taken, raised", true, kKwRelaunchRaised, false, true},
        {"claimed, no answer in time: the first runs it", false, 0, false, true},
        {"claimed and refused by its handler", true, kKwRelaunchRefused, false, false},
        {"never claimed before the time ran out", false, 0, true, false},
        {"an answer without a claim is no hand-over", true, kKwRelaunchBackground, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KwRelaunchWasHandedOver(c.answered, c.reply, c.withdrawn), c.handed_over)
            << c.what;
}

} // namespace
