// Single-instance relaunch on every host: the lock record that instances of one program and one
// application name find each other by, the command line a first instance receives, and what it
// answers. Each host carries the hand-over its own way.
#pragma once

#include "foundation.h"

#include <cstdint>
#include <string>
#include <vector>

// The 48 bytes of a lock file, little-endian words: the executable's identity (three words of
// its file's identity and 0, or the MD5 digest of its path when it cannot be read), the MD5
// digest of the application name, the millisecond time it was made, the process id, the hidden
// window (0 where instances speak otherwise) and 0.
struct KwInstanceRecord {
    uint32_t words[12];
};
constexpr uint32_t kKwInstanceRecordSize = 48;

// The record of this process; file_identity null when the executable's file could not be read.
KwInstanceRecord KwInstanceRecordFor(const uint32_t* file_identity,
                                     const std::string& executable_path,
                                     const std::string& application_name, uint32_t process_id,
                                     uint32_t time);
// "._" and the first eight words in hexadecimal (the prefix every instance of one executable and
// one name shares), "_", the process id in eight digits and ".pid": 79 characters.
std::string KwInstanceLockName(const KwInstanceRecord& record);
constexpr size_t kKwInstanceLockPrefixLength = 66;

// The mark of a hand-over message; any other is refused.
constexpr uint32_t kKwRelaunchMark = 1027;
// The largest command line a first instance reads, in bytes.
constexpr uint32_t kKwRelaunchMaxCommandLineBytes = 256 * 1024;
// How long a second instance waits for a first instance's answer before it moves on and starts
// alone, so that a hung first instance never holds up this start.
constexpr int kKwRelaunchReplyTimeoutMs = 10000;

// What the first instance answers a hand-over: refused (its handler did not take it), taken and
// left in the background, taken and brought to the front.
enum KwRelaunchReply : uint32_t {
    kKwRelaunchRefused = 0,
    kKwRelaunchBackground = 1,
    kKwRelaunchRaised = 2,
};

// A random value of 16 bytes. A first instance keeps one as its proof beside its record in its
// lock file, which only its user can read, and hears only hand-overs that carry it: a process
// that merely shares the desktop cannot know it. A second instance leaves one as the ticket of a
// single hand-over in the lock folder (see KwRelaunchWasHandedOver).
struct KwRelaunchToken {
    uint8_t bytes[16];
};
constexpr uint32_t kKwRelaunchTokenSize = 16;
// A fresh token from the system's cryptographic generator; false when it gives none.
bool KwRelaunchMakeToken(KwRelaunchToken& r_token);
// Compares every byte whatever the first difference, so that the time taken tells nothing.
bool KwRelaunchTokensMatch(const KwRelaunchToken& left, const KwRelaunchToken& right);
// The ticket's file name in the lock folder: "._", 32 hexadecimal digits, ".ticket".
std::string KwRelaunchTicketName(const KwRelaunchToken& ticket);

// A hand-over carried as one block of bytes: the first instance's proof, the ticket, then the
// command line as UTF-16 units. Decoding refuses a block shorter than the two tokens, an odd
// count of command-line bytes, or more than the largest command line.
constexpr uint32_t kKwRelaunchPacketHeaderSize = 2 * kKwRelaunchTokenSize;
std::string KwRelaunchEncodePacket(const KwRelaunchToken& proof, const KwRelaunchToken& ticket,
                                   const unichar_t* units, size_t count);
bool KwRelaunchDecodePacket(const uint8_t* bytes, size_t count, KwRelaunchToken& r_proof,
                            KwRelaunchToken& r_ticket, std::vector<unichar_t>& r_units);

// One hand-over has one outcome: either the first instance runs the command line or this one
// starts, never both, even when the answer comes too late. The second instance leaves a ticket
// in the lock folder before it offers; the first claims it (removes it) before it acts, and
// hears nothing whose ticket it cannot claim. After the offer the second removes the ticket if it
// is still there: then the first never claimed it and never will, and this start goes on. A
// claimed ticket without an answer in time means the first instance has the command line; a
// claimed ticket answered refused means its handler turned it down.
bool KwRelaunchWasHandedOver(bool answered, uint32_t reply, bool ticket_withdrawn);

// A command line as one text (UTF-16) split into its arguments: every "\" becomes "/"; white space
// separates; an argument that starts with a double quote runs to the next one (both left out).
// Empty arguments are dropped. The arguments come back as UTF-8.
std::vector<std::string> KwRelaunchSplitCommandLine(const unichar_t* units, size_t count);

// The first instance's handling of a hand-over, on the engine thread: "relaunch" with the
// arguments goes to the first main stack; refused unless its handler ran to the end; background
// when the result is "background" or the default stack has no window; else the default stack's
// window is raised.
KwRelaunchReply KwRelaunchReceive(const std::vector<std::string>& arguments);
