// Single-instance relaunch on this host: instances of one program and one application name find
// each other through lock files in a per-user folder, and a second instance hands its command
// line to the first over a local socket beside the lock.
#pragma once

#include "foundation.h"
#include "platform/instance-relaunch.h"

#include <cstdint>
#include <string>
#include <vector>

// The lock record of this host: the executable's identity is its device and the high and low
// words of its inode (or the MD5 digest of its path when it cannot be read).
KwInstanceRecord KwInstanceRecordMake(const std::string& executable_path,
                                      const std::string& application_name, uint32_t process_id,
                                      uint32_t time);

// Runs on the engine thread with the arguments a second instance sent (its program path first).
typedef KwRelaunchReply (*KwRelaunchHandler)(const std::vector<std::string>& arguments);

// One process's side of the relaunch: the lock it holds and the socket it listens on once it is
// the first instance. The folder must be the user's own, mode 0700 (made so when missing).
class KwRelaunchChannel {
  public:
    // reply_timeout_ms: how long a hand-over waits for a first instance's answer before it moves
    // on, so that a hung first instance never holds up this start.
    KwRelaunchChannel(std::string folder, KwRelaunchHandler handler,
                      int reply_timeout_ms = kKwRelaunchReplyTimeoutMs);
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
