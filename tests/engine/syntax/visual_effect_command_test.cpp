// The visual effect command: its grammar, and the effect it queues from the words written and
// from the text its effect evaluates to.
#include "../engine_test_support.h"

#include "exec/exec-context.h"
#include "objects/visual-effect-queue.h"
#include "script/parse-errors.h"
#include "syntax/visual-effect-command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Strings = std::vector<std::string>;

Strings Parse(const char* text, KwVisual& r_effect) {
    ScriptLine line(text);
    line.nextToken(); // "visual"
    r_effect.parse(line.sp);
    return ParseErrors();
}

struct Queued {
    std::string name;
    bool has_sound;
    std::string sound;
    int32_t type, direction, speed, image;
    Strings arguments; // "key=value", in the queue's order
};

// Parses and runs the statement, and answers the effect it queued (the queue is emptied).
Queued RunAndTake(const char* text) {
    KwVisual effect;
    EXPECT_EQ(Parse(text, effect), Strings{}) << text;
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    effect.exec(ctxt);
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal) << text;
    Queued queued{};
    KwPendingEffect* effects = KwPendingEffectsTake();
    EXPECT_NE(effects, nullptr) << text;
    if (effects == nullptr)
        return queued;
    EXPECT_EQ(effects->next, nullptr) << text;
    queued = {TextOf(effects->name),  effects->sound != nullptr,
              effects->sound != nullptr ? TextOf(effects->sound) : "",
              effects->type,          effects->direction,
              effects->speed,         effects->image,
              {}};
    for (KwPendingEffectArgument* argument = effects->arguments; argument != nullptr;
         argument = argument->next)
        queued.arguments.push_back(TextOf(argument->key) + "=" + TextOf(argument->value));
    KwPendingEffectsFree(effects);
    return queued;
}

TEST(VisualEffectParse, ErrorsOfTheGrammar) {
    const struct {
        const char* text;
        Strings errors;
    } kCases[] = {
        {"visual", {"448"}},
        {"visual effect", {"448"}},
        {"visual effect dissolve left right", {"444"}},
        {"visual effect dissolve sideways", {"448"}},
        {"visual effect dissolve with sound", {"448"}},
        // An argument without a value is reported and dropped; the effect still parses.
        {"visual effect dissolve with speed", {"471"}},
        {"visual effect dissolve very slowly to black", {}},
        {"visual effect dissolve, 2", {}}, // what is no word ends the effect
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        KwVisual effect;
        Strings errors = Parse(c.text, effect);
        ASSERT_FALSE(errors.empty() && !c.errors.empty());
        EXPECT_EQ(errors.empty() ? Strings{} : Strings{errors.back()}, c.errors);
    }
}

TEST(VisualEffectRun, QueuesTheKindDirectionSpeedAndImageOfTheWords) {
    const struct {
        const char* text;
        const char* name;
        int32_t type, direction, speed, image;
    } kCases[] = {
        {"visual effect dissolve slow", "dissolve", 17, 0, 31, 38},
        {"visual dissolve", "dissolve", 17, 0, 32, 38},
        {"visual effect wipe left very fast to black", "wipe", 27, 8, 34, 37},
        {"visual effect wipe very slow", "wipe", 27, 0, 30, 38},
        {"visual effect wipe very normal", "wipe", 27, 0, 30, 38},
        {"visual effect iris open slowly to grey", "iris", 18, 4, 31, 39},
        {"visual effect zoom in", "zoom", 28, 5, 32, 38},
        {"visual effect barn door close fast", "barn", 14, 3, 33, 38},
        {"visual effect venetian blinds to inverse", "venetian", 25, 0, 32, 40},
        // The text an expression gives counts as effect words; the statement's own direction
        // applies where the text gives none.
        {"visual effect \"dissolve very fast\" left", "dissolve very fast", 17, 8, 34, 38},
        {"visual effect \"push up\" right slow", "push up", 20, 10, 31, 38},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        Queued queued = RunAndTake(c.text);
        EXPECT_EQ(queued.name, c.name);
        EXPECT_EQ(queued.type, c.type);
        EXPECT_EQ(queued.direction, c.direction);
        EXPECT_EQ(queued.speed, c.speed);
        EXPECT_EQ(queued.image, c.image);
    }
}

TEST(VisualEffectRun, QueuesTheSoundAndTheArgumentsLastFirst) {
    Queued queued = RunAndTake("visual effect dissolve with sound \"boom\" and a 1 and b id 7 and c 3");
    EXPECT_TRUE(queued.has_sound);
    EXPECT_EQ(queued.sound, "boom");
    EXPECT_EQ(queued.arguments, (Strings{"c=3", "b=id 7", "a=1"}));
    // Without a sound the arguments follow "with" at once; an empty sound queues none.
    EXPECT_EQ(RunAndTake("visual effect wipe with x 2").arguments, Strings{"x=2"});
    EXPECT_FALSE(RunAndTake("visual effect wipe with sound \"\"").has_sound);
}

TEST(VisualEffectRun, EffectsQueueInTheOrderRun) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    for (const char* text : {"visual effect wipe", "visual effect zoom", "visual effect push"}) {
        KwVisual effect;
        ASSERT_EQ(Parse(text, effect), Strings{});
        effect.exec(ctxt);
    }
    std::vector<int32_t> types;
    KwPendingEffect* effects = KwPendingEffectsTake();
    for (KwPendingEffect* effect = effects; effect != nullptr; effect = effect->next)
        types.push_back(effect->type);
    KwPendingEffectsFree(effects);
    EXPECT_EQ(types, (std::vector<int32_t>{27, 28, 20}));
    EXPECT_EQ(Kwpendingeffects, nullptr);
}

// An argument that does not evaluate is error 623 and leaves the queue as it was.
TEST(VisualEffectRun, AFailedArgumentQueuesNothing) {
    KwVisual effect;
    ASSERT_EQ(Parse("visual effect wipe with a 1 and b (1 div 0)", effect), Strings{});
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    effect.exec(ctxt);
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    Strings errors = ErrorLines(Kwexecutionerrors);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "623");
    EXPECT_EQ(Kwpendingeffects, nullptr);
}
} // namespace
