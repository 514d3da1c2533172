// Single-instance relaunch between channels of this process: lock names, locks of ended
// processes, instances of other names, the hand-over and who may make one.
#include "platform/x11/relaunch.h"

#include "app/notifications.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::vector<std::string> g_received;
KwRelaunchReply g_reply = kKwRelaunchBackground;

KwRelaunchReply Record(const std::vector<std::string>& arguments) {
    g_received = arguments;
    return g_reply;
}

class Relaunch : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(KwNotifyInitialize());
        char pattern[] = "/tmp/orvane-relaunch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
        folder_ = base_ + "/data/._Orvane_.";
        g_received.clear();
        g_reply = kKwRelaunchBackground;
    }
    void TearDown() override { std::system(("rm -rf '" + base_ + "'").c_str()); }

    KwInstanceRecord record(const char* name, uint32_t process) {
        return KwInstanceRecordMake("/proc/self/exe", name, process, 1234);
    }
    // Hands over from another thread while this one, the engine thread, answers.
    bool handOverAnswered(KwRelaunchChannel& channel, const KwInstanceRecord& from,
                          const std::vector<std::string>& arguments) {
        auto handed =
            std::async(std::launch::async, [&] { return channel.handOver(from, arguments); });
        while (handed.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            KwNotifyDispatch(false);
        return handed.get();
    }

    std::string base_;
    std::string folder_;
};

TEST_F(Relaunch, TheLockNameIsThePrefixAndTheProcessId) {
    KwInstanceRecord r = record("My Stack", 0x1A2B);
    std::string name = KwInstanceLockName(r);
    EXPECT_EQ(name.size(), 79u);
    EXPECT_EQ(name.substr(0, 2), "._");
    EXPECT_EQ(name.substr(kKwInstanceLockPrefixLength), "_00001a2b.pid");
    // Another process of the same program and name shares the prefix; another name does not.
    EXPECT_EQ(KwInstanceLockName(record("My Stack", 7)).substr(0, kKwInstanceLockPrefixLength),
              name.substr(0, kKwInstanceLockPrefixLength));
    EXPECT_NE(KwInstanceLockName(record("Other", 0x1A2B)).substr(0, kKwInstanceLockPrefixLength),
              name.substr(0, kKwInstanceLockPrefixLength));
    // Another program (a path that cannot be read: its digest) does not either.
    EXPECT_NE(KwInstanceLockName(KwInstanceRecordMake("/no/such/program", "My Stack", 0x1A2B, 1))
                  .substr(0, kKwInstanceLockPrefixLength),
              name.substr(0, kKwInstanceLockPrefixLength));
}

TEST_F(Relaunch, TheSecondInstanceHandsItsCommandLineToTheFirst) {
    KwRelaunchChannel first(folder_, Record);
    EXPECT_FALSE(first.handOver(record("App", 100), {"/bin/app"}));
    ASSERT_FALSE(first.getLockPath().empty());
    struct stat info;
    ASSERT_EQ(stat(folder_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    KwRelaunchChannel second(folder_, Record);
    EXPECT_TRUE(handOverAnswered(second, record("App", 200), {"/bin/app", "-x", "", "a b"}));
    EXPECT_EQ(g_received, (std::vector<std::string>{"/bin/app", "-x", "", "a b"}));
    EXPECT_TRUE(second.getLockPath().empty()); // it quits: no lock of its own

    // A first instance whose handler refuses: the next start becomes an instance of its own.
    g_reply = kKwRelaunchRefused;
    KwRelaunchChannel third(folder_, Record);
    EXPECT_FALSE(handOverAnswered(third, record("App", 300), {"/bin/app"}));
    EXPECT_FALSE(third.getLockPath().empty());
}

TEST_F(Relaunch, OtherNamesAndEndedProcessesAreNotInstances) {
    KwRelaunchChannel first(folder_, Record);
    EXPECT_FALSE(first.handOver(record("One", 100), {}));
    KwRelaunchChannel other(folder_, Record);
    EXPECT_FALSE(handOverAnswered(other, record("Two", 200), {}));
    EXPECT_TRUE(g_received.empty());

    // A lock left behind by a process that ended: nobody holds it, so it goes.
    std::string stale = folder_ + "/" + KwInstanceLockName(record("One", 300));
    std::ofstream(stale) << std::string(48, '\0');
    std::string short_lock = folder_ + "/" + KwInstanceLockName(record("One", 301));
    std::ofstream(short_lock) << "short"; // unreadable as a record: left alone
    first.release();
    EXPECT_EQ(access(first.getLockPath().c_str(), F_OK), -1); // released: gone
    KwRelaunchChannel next(folder_, Record);
    EXPECT_FALSE(handOverAnswered(next, record("One", 400), {}));
    EXPECT_EQ(access(stale.c_str(), F_OK), -1);
    EXPECT_EQ(access(short_lock.c_str(), F_OK), 0);
    EXPECT_FALSE(next.getLockPath().empty());
}

TEST_F(Relaunch, AHungFirstInstanceDoesNotHoldUpTheStart) {
    ASSERT_EQ(std::system(("mkdir -p '" + folder_ + "' && chmod 700 '" + folder_ + "'").c_str()),
              0);
    // A live lock (held) whose socket accepts but never answers.
    KwInstanceRecord hung = record("App", 0x55);
    std::string lock = folder_ + "/" + KwInstanceLockName(hung);
    int held = open(lock.c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(write(held, hung.words, 48), 48);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = folder_ + "/._00000055.sock";
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);

    KwRelaunchChannel second(folder_, Record, 300);
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(second.handOver(record("App", 0x66), {"/bin/app"}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_FALSE(second.getLockPath().empty());
    close(listener);
    close(held);
}

TEST_F(Relaunch, OnlyTheSameUserIsHeard) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to speak as another user";
    KwRelaunchChannel first(folder_, Record);
    EXPECT_FALSE(first.handOver(record("App", 100), {}));
    // Let another user reach the socket at all, so that only the peer check stands in its way.
    ASSERT_EQ(chmod(folder_.c_str(), 0711), 0);
    ASSERT_EQ(chmod((base_ + "/data").c_str(), 0711), 0);
    ASSERT_EQ(chmod(base_.c_str(), 0711), 0);
    std::string socket_path = folder_ + "/._00000064.sock";
    ASSERT_EQ(chmod(socket_path.c_str(), 0777), 0);
    pid_t child = fork();
    if (child == 0) {
        if (setuid(65534) != 0)
            _exit(2);
        int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
        if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            _exit(3);
        std::string message = KwRelaunchEncodeHandOver({"intruder"});
        if (send(descriptor, message.data(), message.size(), MSG_NOSIGNAL) < 0)
            _exit(0); // already shut out
        // Closed (or reset) without an answer; a first instance that never looks leaves the
        // wait to end at its time-out, not the test.
        timeval patience{5, 0};
        setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        char reply[4];
        ssize_t got = recv(descriptor, reply, sizeof reply, 0);
        _exit(got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) ? 0 : 4);
    }
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 1400 && (ended = waitpid(child, &status, WNOHANG)) == 0; i++) {
        KwNotifyDispatch(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ended == 0) { // a child still waiting would hold the test's output open
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    KwNotifyDispatch(false);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(g_received.empty());
}

TEST(RelaunchHandOver, DecodingTakesOneWholeHandOver) {
    std::string message = KwRelaunchEncodeHandOver({"a", "", "b c"});
    std::vector<std::string> arguments;
    auto bytes = reinterpret_cast<const uint8_t*>(message.data());
    ASSERT_TRUE(KwRelaunchDecodeHandOver(bytes, message.size(), arguments));
    EXPECT_EQ(arguments, (std::vector<std::string>{"a", "", "b c"}));
    EXPECT_FALSE(KwRelaunchDecodeHandOver(bytes, message.size() - 1, arguments)); // cut short
    EXPECT_FALSE(KwRelaunchDecodeHandOver(bytes, 4, arguments));
    std::string wrong_mark = message;
    wrong_mark[0] = 0x04;
    EXPECT_FALSE(KwRelaunchDecodeHandOver(reinterpret_cast<const uint8_t*>(wrong_mark.data()),
                                          wrong_mark.size(), arguments));
    uint32_t huge[2] = {1027, kKwRelaunchMaxCommandLineBytes + 1};
    EXPECT_FALSE(
        KwRelaunchDecodeHandOver(reinterpret_cast<const uint8_t*>(huge), sizeof huge, arguments));
}

} // namespace
