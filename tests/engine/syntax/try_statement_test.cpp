// Tests of try, catch, finally and throw: what is caught, what runs, and what travels on.
#include "script/script_run_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

class TryStatement : public ScriptRunTest {
  protected:
    // Runs the body as the handler "run" and answers its status; the try depth must be back.
    KwExecStatus run(const std::string& body) {
        object_ = std::make_unique<ScriptObject>(("on run\n" + body + "\nend run").c_str());
        KwExecStatus status = object_->send("run");
        EXPECT_EQ(ParseErrors(), Strings{}) << body;
        EXPECT_EQ(Kwtrydepth, 0) << body;
        return status;
    }
    Strings log() const { return object_->log; }

    std::unique_ptr<ScriptObject> object_;
};

TEST_F(TryStatement, AnErrorIsCaughtAsTheErrorListsText) {
    EXPECT_EQ(run("try\nnosuch 1\nnote skipped\ncatch e\nnote caught\nnote e\n"
                  "end try\nnote ended"),
              kKwExecStatusNormal);
    EXPECT_EQ(log(), (Strings{"caught", "573,3,1,nosuch", "ended"}));
    EXPECT_EQ(errors(), Strings{});
}

TEST_F(TryStatement, TheErrorListsAreEmptyWhileCatchRuns) {
    object_ = std::make_unique<ScriptObject>("on run\ntry\nnosuch\ncatch e\nprobeErrors\nend try\n"
                                             "end run");
    EXPECT_EQ(object_->send("run"), kKwExecStatusError); // probeErrors itself is no command
    // The error of the catch part is all that travels on: nothing of the caught one is left.
    Strings codes = errors();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), "573");
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "573"), 1);
}

TEST_F(TryStatement, AThrownTextIsCaughtExactly) {
    EXPECT_EQ(run("try\nthrow \"myError\"\ncatch e\nnote e\nend try"), kKwExecStatusNormal);
    EXPECT_EQ(log(), Strings{"myError"});
    EXPECT_EQ(errors(), Strings{});
}

TEST_F(TryStatement, AnUncaughtThrowEndsTheHandlerWithExactlyItsText) {
    EXPECT_EQ(run("note begun\nthrow \"myError\"\nnote ended"), kKwExecStatusError);
    EXPECT_EQ(log(), Strings{"begun"});
    EXPECT_EQ(ExecutionErrorsText(), "myError");
}

TEST_F(TryStatement, PassInCatchReraisesTheVariablesTextWithA603Line) {
    EXPECT_EQ(run("try\nnosuch\ncatch err\nsetTo err, \"x\"\npass run\nfinally\nnote fin\n"
                  "end try\nnote ended"),
              kKwExecStatusError);
    EXPECT_EQ(log(), Strings{"fin"});
    std::string text = ExecutionErrorsText();
    EXPECT_EQ(text.substr(0, text.find('\n', 2) + 1), "x\n603,2,1\n") << text;
}

TEST_F(TryStatement, WhatRunsOnEachPath) {
    const struct {
        const char* body;
        KwExecStatus status;
        Strings log;
    } kCases[] = {
        // An error in catch leaves at once: finally does not run.
        {"try\nnosuch\ncatch e\nnosuch2\nfinally\nnote fin\nend try\nnote ended",
         kKwExecStatusError, {}},
        // Leaving the handler from try runs finally first.
        {"try\nnote t\nexit run\nnote skip\nfinally\nnote fin\nend try\nnote ended",
         kKwExecStatusNormal, {"t", "fin"}},
        // Leaving from finally is dropped: the handler goes on after the try.
        {"try\nnote t\nfinally\nexit run\nnote skip\nend try\nnote ended", kKwExecStatusNormal,
         {"t", "ended"}},
        // No catch part: finally runs and the try completes normally.
        {"try\nnosuch\nfinally\nnote fin\nend try\nnote ended", kKwExecStatusNormal,
         {"fin", "ended"}},
        // An empty try part runs neither catch nor finally.
        {"try\ncatch e\nnote c\nfinally\nnote f\nend try\nnote ended", kKwExecStatusNormal,
         {"ended"}},
        // A second finally starts the finally part anew.
        {"try\nnote t\nfinally\nnote f1\nfinally\nnote f2\nend try", kKwExecStatusNormal,
         {"t", "f2"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.body);
        Kwexecutionerrors.clear();
        EXPECT_EQ(run(c.body), c.status);
        EXPECT_EQ(log(), c.log);
        if (c.status == kKwExecStatusNormal) {
            EXPECT_EQ(errors(), Strings{});
        }
    }
}

TEST_F(TryStatement, ExitToTopRunsAtMostOneFinallyStatement) {
    EXPECT_EQ(run("try\nnote t\nexit to top\nnote skip\nfinally\nnote f1\nnote f2\nend try\n"
                  "note ended"),
              kKwExecStatusNormal);
    // Calls are not delivered while exit to top unwinds, so even the one finally statement that
    // runs notes nothing; the second is never reached.
    EXPECT_EQ(log(), Strings{"t"});
    EXPECT_TRUE(Kwexitall);
}

TEST_F(TryStatement, NestedTriesCatchInnermostFirst) {
    EXPECT_EQ(run("try\ntry\nthrow \"in\"\ncatch a\nnote a\nthrow \"out\"\nend try\n"
                  "catch b\nnote b\nend try"),
              kKwExecStatusNormal);
    EXPECT_EQ(log(), (Strings{"in", "out"}));
}

TEST_F(TryStatement, ParseErrors) {
    const struct {
        const char* body;
        Strings codes;
    } kCases[] = {
        {"try\nnote 1\ncatch\nend try", {"219", "166", "165"}},
        {"try\nnote 1\ncatch 3\nend try", {"219", "166", "165"}},
        {"try\nnote 1\ncatch empty\nend try", {"219", "166", "165"}},
        {"try\ncatch a\ncatch b\nend try", {"219", "166", "165"}},
        {"try\nnote 1\nend if", {"428", "166", "165"}},
        {"try\nelse\nend try", {"425", "166", "165"}},
        {"try\n3\nend try", {"427", "166", "165"}},
        {"throw", {"114", "419", "166", "165"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.body);
        Kwparsingerrors.clear();
        std::string text = "on run\n" + std::string(c.body) + "\nend run";
        Owned<__KwString> script(MakeString(text.c_str()));
        KwHandlerList list;
        EXPECT_FALSE(list.parse(nullptr, script.get()));
        EXPECT_EQ(ParseErrors(), c.codes);
    }
}

} // namespace
