// Single-instance relaunch on this host: instances of one program and one application name find
// each other through lock files in a per-user folder, and a second instance hands its command
// line to the first over a local socket beside the lock.
#pragma once

#include "foundation.h"

#include <cstdint>
#include <string>
#include <vector>

// The 48 bytes of a lock file, little-endian words: the executable's identity (device, the high
// and low words of its inode, 0; or the MD5 digest of its path when it cannot be read), the MD5
// digest of the application name, the millisecond time it was made, the process id, the hidden
// window (0 here: instances speak over the socket) and 0.
struct KwInstanceRecord {
    uint32_t words[12];
};
constexpr uint32_t kKwInstanceRecordSize = 48;

KwInstanceRecord KwInstanceRecordMake(const std::string& executable_path,
                                      const std::string& application_name, uint32_t process_id,
                                      uint32_t time);
// "._" and the first eight words in hexadecimal (the prefix every instance of one executable and
// one name shares), "_", the process id in eight digits and ".pid": 79 characters.
std::string KwInstanceLockName(const KwInstanceRecord& record);
constexpr size_t kKwInstanceLockPrefixLength = 66;

// What the first instance answers a hand-over: refused (its handler did not take it), taken and
// left in the background, taken and brought to the front.
enum KwRelaunchReply : uint32_t {
    kKwRelaunchRefused = 0,
    kKwRelaunchBackground = 1,
    kKwRelaunchRaised = 2,
};

// Runs on the engine thread with the arguments a second instance sent (its program path first).
typedef KwRelaunchReply (*KwRelaunchHandler)(const std::vector<std::string>& arguments);

// One process's side of the relaunch: the lock it holds and the socket it listens on once it is
// the first instance. The folder must be the user's own, mode 0700 (made so when missing).
class KwRelaunchChannel {
  public:
    // reply_timeout_ms: how long a hand-over waits for a first instance's answer before it moves
    // on, so that a hung first instance never holds up this start.
    KwRelaunchChannel(std::string folder, KwRelaunchHandler handler,
                      int reply_timeout_ms = kReplyTimeoutMs);
    ~KwRelaunchChannel();
    KwRelaunchChannel(const KwRelaunchChannel&) = delete;
    KwRelaunchChannel& operator=(const KwRelaunchChannel&) = delete;

    // Offers the arguments to every live instance of the record's prefix, removing the locks of
    // ended ones; true when one took them. Otherwise this channel becomes the first instance:
    // it takes its lock and listens, and answers false (also when anything failed).
    bool handOver(const KwInstanceRecord& record, const std::vector<std::string>& arguments);
    // The lock file this channel holds, empty while it holds none.
    const std::string& getLockPath() const { return lock_path_; }
    // Lets go of the lock and stops listening.
    void release();

    static constexpr int kReplyTimeoutMs = 10000;

  private:
    struct Listener;
    bool becomeFirst(const KwInstanceRecord& record);

    std::string folder_;
    KwRelaunchHandler handler_;
    int reply_timeout_ms_;
    std::string lock_path_;
    int lock_descriptor_ = -1;
    Listener* listener_ = nullptr;
};

// The bytes of a hand-over: the mark 1027 and the payload's byte count (two little-endian words),
// then each argument followed by a NUL. Decoding takes exactly one whole hand-over and refuses a
// payload larger than the largest command line a first instance reads.
constexpr uint32_t kKwRelaunchMaxCommandLineBytes = 256 * 1024;
constexpr uint32_t kKwRelaunchHeaderSize = 8;
std::string KwRelaunchEncodeHandOver(const std::vector<std::string>& arguments);
bool KwRelaunchDecodeHandOver(const uint8_t* bytes, size_t count,
                              std::vector<std::string>& r_arguments);

// The per-user lock folder: "._Orvane_." in $XDG_DATA_HOME, else in ~/.local/share; empty when
// neither can be found.
std::string KwRelaunchFolder();

// The hand-over of start-up: this process's command line to a running instance of the same
// program and application name; true when one took it (this process then quits). The first
// instance keeps its lock until the process ends.
bool KwRelaunchToRunningInstance(KwStringRef application_name);

// The first instance's handling of a hand-over: "relaunch" with the arguments goes to the first
// main stack; refused unless its handler ran to the end; background when the result is
// "background" or the default stack has no window; else the default stack's window is raised.
KwRelaunchReply KwRelaunchReceive(const std::vector<std::string>& arguments);
