// Look-ups on their own threads: the callbacks run on the calling thread, once per address with
// the last flagged, or once with ok false.
#include "system/host-resolver.h"

#include "system/socket-headers.h"
#include "system/sockets.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Calls {
    std::vector<bool> ok, last;
    bool stop_after_first = false;
};

bool Record(void* context, bool ok, bool is_last, const sockaddr*, size_t) {
    auto* calls = static_cast<Calls*>(context);
    calls->ok.push_back(ok);
    calls->last.push_back(is_last);
    return !calls->stop_after_first;
}

TEST(HostResolver, EveryAddressOnceAndTheLastFlagged) {
    Calls calls;
    // A numeric host has one address.
    ASSERT_TRUE(KwResolveName("127.0.0.1", "", AI_PASSIVE, true, Record, &calls));
    ASSERT_EQ(calls.ok.size(), 1u);
    EXPECT_TRUE(calls.ok[0]);
    EXPECT_TRUE(calls.last[0]);
}

TEST(HostResolver, ANameThatDoesNotResolveCallsBackOnceWithOkFalse) {
    Calls calls;
    EXPECT_FALSE(KwResolveName("not-a-number", "", AI_NUMERICHOST, true, Record, &calls));
    EXPECT_EQ(calls.ok, std::vector<bool>{false});
    EXPECT_EQ(calls.last, std::vector<bool>{true});
}

TEST(HostResolver, AnAnswerOfFalseEndsTheCallbacks) {
    Calls calls;
    calls.stop_after_first = true;
    // localhost may have several addresses; the callback sees only the first.
    KwResolveName("localhost", "", AI_PASSIVE, true, Record, &calls);
    EXPECT_EQ(calls.ok.size(), 1u);
}

TEST(HostResolver, ANonBlockingLookUpCompletesOnTheEngineThreadsPoll) {
    Calls calls;
    ASSERT_TRUE(KwResolveName("127.0.0.1", "", AI_PASSIVE, false, Record, &calls));
    for (int i = 0; i < 50 && calls.ok.empty(); i++)
        KwSocketsPoll(0.1, -1);
    EXPECT_EQ(calls.ok, std::vector<bool>{true});
}

TEST(HostResolver, NumericTextAtOnce) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(0x7f000001);
    std::string text;
    EXPECT_TRUE(KwAddressToText(reinterpret_cast<sockaddr*>(&address), sizeof address, false, text));
    EXPECT_EQ(text, "127.0.0.1");
}

} // namespace
