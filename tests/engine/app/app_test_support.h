// Test doubles of the application shell tests: a clock the test moves, objects that record the messages
// they are sent, and a display connection installed for the test and removed after it.
#pragma once

#include "../objects/object_test_support.h"
#include "app/display-base.h"
#include "app/main-loop.h"
#include "app/system-seam.h"
#include "base/engine-settings.h"
#include "base/main-loop-services.h"
#include "base/script-run-globals.h"
#include "objects/debugger.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/object-pool.h"
#include "script/parameter.h"
#include "script/variable.h"
#include "stacks/stack.h"

#include "app/notifications.h"
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#endif

#include <functional>
#include <string>
#include <vector>

// Whether the wake event is set within the time, by the wait of each host.
inline bool WakeIsSetWithin(int milliseconds) {
#ifdef _WIN32
    HANDLE event = reinterpret_cast<HANDLE>(intptr_t(KwNotifyGetWakeDescriptor()));
    return WaitForSingleObject(event, DWORD(milliseconds)) == WAIT_OBJECT_0;
#else
    pollfd wake{KwNotifyGetWakeDescriptor(), POLLIN, 0};
    return poll(&wake, 1, milliseconds) == 1;
#endif
}

// The time as the test sets it; a poll sleeps by moving it on, unless the wake event is set,
// which ends it at once as it ends a real one.
struct FakeClock {
    static inline double now = 1000.0;
    static inline double tick = 0;           // added at every reading, for loops that never sleep
    static inline std::vector<double> polls; // the time-out of each poll

    static double currentTime() { return now += tick; }
    static bool poll(double timeout, int wake) {
        polls.push_back(timeout);
        if (wake >= 0 && WakeIsSetWithin(0))
            return true;
        now += timeout;
        return false;
    }
    static void install() {
        now = 1000.0;
        tick = 0;
        polls.clear();
        Kwruntimesystem.currentTime = currentTime;
        Kwruntimesystem.pollSockets = poll;
    }
};

// What the recording objects were sent, in order: "name" or "name(first parameter)".
inline std::vector<std::string> g_delivered;

inline std::string ParameterText(KwParameter* parameter) {
    KwValueRef value = parameter != nullptr ? parameter->getValueRef() : nullptr;
    if (value == nullptr || KwValueGetTypeCode(value) != kKwValueTypeCodeString)
        return "?";
    return TextOf(reinterpret_cast<KwStringRef>(value));
}

inline std::string Describe(KwNameRef name, KwParameter* parameters) {
    std::string text = TextOf(KwNameGetString(name));
    return parameters != nullptr ? text + "(" + ParameterText(parameters) + ")" : text;
}

// An object whose timer records the message.
class RecordingObject : public TestObject {
  public:
    uint32_t timer(KwNameRef name, KwParameter* parameters) override {
        g_delivered.push_back(Describe(name, parameters));
        if (on_timer)
            on_timer();
        return kKwExecStatusNormal;
    }
    std::function<void()> on_timer;
};

// The message path's double: records "target-tag:name(parameter)".
inline std::vector<std::string> g_sent;

inline uint32_t RecordSend(KwObject* target, KwNameRef name, KwStringRef parameter) {
    std::string text =
        std::string(target->getNameAsCString() != nullptr ? target->getNameAsCString() : "?") +
        ":" + TextOf(KwNameGetString(name));
    if (parameter != nullptr)
        text += "(" + TextOf(parameter) + ")";
    g_sent.push_back(text);
    return kKwExecStatusNormal;
}

// A display connection as Kwscreen, a fake clock, a result variable and clean engine settings;
// everything the test changed goes back afterwards.
class DisplayTest : public testing::Test {
  protected:
    void SetUp() override {
        FakeClock::install();
        ASSERT_TRUE(KwVariableCreate(result_));
        saved_result_ = Kwresult;
        Kwresult = result_;
        screen_ = new KwDisplayBase;
        Kwscreen = screen_;
        g_delivered.clear();
        g_sent.clear();
    }
    void TearDown() override {
        Kwscreen = nullptr;
        delete screen_;
        Kwresult = saved_result_;
        result_->destroy();
        KwRuntimeSystemReset();
        Kwmainloopservices = {};
        Kwquitting = false;
        Kwidlerate = 200;
        Kwiconicstacks = 0;
        Kwdefaultstack.reset();
        Kwrecordeddefaultstack.reset();
        Kwtracetarget.reset();
        KwInterfaceResetState(false);
    }
    std::string resultText() {
        KwValueRef value = Kwresult->getValueRef();
        return value != nullptr && KwValueGetTypeCode(value) == kKwValueTypeCodeString
                   ? TextOf(reinterpret_cast<KwStringRef>(value))
                   : "?";
    }
    // A parameter chain of one text.
    static KwParameter* TextParameter(const char* text) {
        auto* parameter = new KwParameter;
        Owned<__KwString> string(MakeString(text));
        parameter->setValueRef(string.get());
        return parameter;
    }

    KwDisplayBase* screen_ = nullptr;
    KwVariable* result_ = nullptr;
    KwVariable* saved_result_ = nullptr;
};
