// The object's timer: idle messages to open objects that handle them, and their next idle.
#include "message_path_support.h"

#include "base/display-services.h"

namespace {

struct ObjectTimerTest : MessagePathTest {
    void SetUp() override {
        MessagePathTest::SetUp();
        saved_ = Kwdisplayservices;
        delays.clear();
        Kwdisplayservices.delayMessage = [](KwObject* object, KwNameRef name, double ms) {
            delays.push_back(PathObject::NameOf(object) + ":" + TextOf(KwNameGetString(name)) +
                             ":" + std::to_string(int(ms)));
        };
        Kwidlerate = 150;
    }
    void TearDown() override {
        Kwdisplayservices = saved_;
        Kwidlerate = 200;
        MessagePathTest::TearDown();
    }
    static inline std::vector<std::string> delays;
    KwDisplayServices saved_{};
};

TEST_F(ObjectTimerTest, AnIdleGoesToAnOpenObjectThatHandlesItAndQueuesTheNext) {
    button.setScript("on idle\nnote \"idle\"\nend idle");
    EXPECT_EQ(button.timer(KwNAME("idle"), nullptr), kKwExecStatusNotHandled); // not open
    button.open();
    delays.clear(); // the parse of an open object's script queues its first idle
    button.parseScript(false, true);
    EXPECT_EQ(button.timer(KwNAME("IDLE"), nullptr), kKwExecStatusNormal);
    Kwtool = 2; // a tool other than browse sends none
    EXPECT_EQ(button.timer(KwNAME("idle"), nullptr), kKwExecStatusNotHandled);
    EXPECT_EQ(PathObject::log, Strings{"B:idle"});
    EXPECT_EQ(delays, (Strings{"B:idle:200", "B:idle:150"}));
    button.close();
}

TEST_F(ObjectTimerTest, AnIdleHandlerThatFailsEndsItsCycle) {
    button.setScript("on idle\nnosuch\nend idle");
    button.open();
    button.parseScript(false, true);
    delays.clear();
    EXPECT_EQ(button.timer(KwNAME("idle"), nullptr), kKwExecStatusError);
    EXPECT_EQ(delays, Strings{});
    button.close();
}

} // namespace
