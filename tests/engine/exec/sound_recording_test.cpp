// Sound recording and QuickTime: the fixed answers of a platform without them.
#include "../app/app_test_support.h"

#include "exec/sound-recording.h"

namespace {

using SoundRecording = DisplayTest;

// Kwresult is cleared before the second and third recording calls, since a "not supported" left by
// an earlier call would satisfy their checks. The loudness starts as kKwNull rather than nullptr,
// so the nullptr expected afterwards has to come from the call. The two list queries answer with
// empty text.
TEST_F(SoundRecording, RecordingAndQuickTimeAreNotSupported) {
    KwValueRef loudness = kKwNull;
    KwSoundRecordLoudness(loudness);
    EXPECT_EQ(loudness, nullptr);
    EXPECT_EQ(resultText(), "not supported");
    Owned<__KwString> types;
    Kwresult->clear();
    KwSoundRecordCompressionTypes(types.out());
    EXPECT_EQ(TextOf(types.get()), "");
    EXPECT_EQ(resultText(), "not supported");
    Owned<__KwString> version, effects, inputs;
    Kwresult->clear();
    KwSoundRecordStart();
    EXPECT_EQ(resultText(), "not supported");
    ASSERT_TRUE(KwQuickTimeGetVersion(version.out()));
    EXPECT_EQ(TextOf(version.get()), "0.0");
    KwQuickTimeListEffects(effects.out());
    EXPECT_EQ(TextOf(effects.get()), "");
    EXPECT_TRUE(KwQuickTimeListRecordInputs(inputs.out()));
    EXPECT_EQ(TextOf(inputs.get()), "");
}

} // namespace
