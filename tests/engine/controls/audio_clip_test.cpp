// Audio clips: sound files of every kind read by the clip (the files made by Python's own
// writers), the files it refuses, its record, its loudness, and playing through an output on a
// virtual clock: the conversion to the output's order and what a save stores afterwards.
#include "../stacks/stack_io_test_support.h"
#include "controls/audio-clip.h"
#include "controls/audio-output.h"
#include "stacks/stack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// file and samples are hexadecimal text, turned into bytes by FromHex. The struct has to come
// before the included table that uses it. Other tests pick rows by position (0 and 1 as wave, 3 as
// aiff, 5 as snd), so reordering the table breaks them.
struct SoundFileCase {
    const char* label;
    const char* file;
    uint16_t format, channels, width, rate;
    const char* samples;
};
#include "../../fixtures/sound_file_cases.inc"

// Reads two digits a byte and stops at the terminator; a single digit left at the end is dropped,
// so "0AB" gives just 0A. std::stoi throws if a pair does not start with a hexadecimal digit.
Bytes FromHex(const char* hex) {
    Bytes bytes;
    for (size_t i = 0; hex[i] != '\0' && hex[i + 1] != '\0'; i += 2)
        bytes.push_back(uint8_t(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    return bytes;
}

// Overwrites two bytes in place, so at + 1 must lie inside b. 0x1234 is stored as 12 34 when big
// is set and as 34 12 otherwise.
void Put16(Bytes& b, size_t at, uint16_t v, bool big) {
    b[at] = uint8_t(big ? v >> 8 : v);
    b[at + 1] = uint8_t(big ? v : v >> 8);
}
// The shift runs 24, 16, 8, 0 for big-endian and 0, 8, 16, 24 for little-endian, so 0x7FFFFFF0
// becomes F0 FF FF 7F in a wave file.
void Put32(Bytes& b, size_t at, uint32_t v, bool big) {
    for (int i = 0; i < 4; i++)
        b[at + size_t(i)] = uint8_t(v >> (big ? 24 - 8 * i : 8 * i));
}

TEST(AudioSoundFile, EveryKindReadsItsFields) {
    for (const SoundFileCase& c : kSoundFileCases) {
        SCOPED_TRACE(c.label);
        Bytes file = FromHex(c.file);
        KwAudioSamples sound;
        ASSERT_TRUE(KwAudioSoundDecode(file.data(), file.size(), sound));
        EXPECT_EQ(sound.format, c.format);
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.width, c.width);
        EXPECT_EQ(sound.rate, c.rate);
        EXPECT_EQ(sound.bytes, FromHex(c.samples));
    }
}

// A file whose fields point outside it, or that gives no sample width, reads as nothing; each
// is cut from a well-formed file so that only the fault differs.
TEST(AudioSoundFile, DamagedFilesAreRefused) {
    // A chunk has a four-byte name, a four-byte size, then its body. With fmt at 12 its size is at
    // 16 and its bits per sample at 34; the size of data is at 40. In the aiff file the COMM size
    // is at 16, its bits per sample at 26 and the SSND size at 42. The patches below rely on these
    // offsets.
    Bytes wave = FromHex(kSoundFileCases[0].file);  // fmt at 12, data at 36
    Bytes aiff = FromHex(kSoundFileCases[3].file);  // COMM at 12, SSND at 38
    Bytes snd = FromHex(kSoundFileCases[5].file);
    struct Damage {
        const char* label;
        Bytes file;
    };
    std::vector<Damage> cases;
    // Takes the file by value, so the change is made to a copy and the well-formed original stays
    // usable for the next case.
    auto with = [](Bytes b, auto change) {
        change(b);
        return b;
    };
    cases.push_back({"empty", {}});
    cases.push_back({"wave data chunk past the end", with(wave, [](Bytes& b) { Put32(b, 40, 0x7FFFFFF0, false); })});
    // In 32-bit arithmetic the body start 44 plus 0xFFFFFFFF gives 43, which looks like an end
    // inside the file. The size has to be compared without that wrap.
    cases.push_back({"wave data size wrapping 32 bits", with(wave, [](Bytes& b) { Put32(b, 40, 0xFFFFFFFF, false); })});
    cases.push_back({"wave fmt shorter than 16 bytes", with(wave, [](Bytes& b) { Put32(b, 16, 8, false); })});
    cases.push_back({"wave 4 bits a sample", with(wave, [](Bytes& b) { Put16(b, 34, 4, false); })});
    cases.push_back({"wave without data", Bytes(wave.begin(), wave.begin() + 36)});
    // The SSND body opens with an offset and a block size, 8 bytes together, so a size of 4 cannot
    // hold them.
    cases.push_back({"aiff SSND shorter than its header", with(aiff, [](Bytes& b) {
                         Put32(b, 42, 4, true);
                     })});
    cases.push_back({"aiff COMM shorter than 18 bytes", with(aiff, [](Bytes& b) { Put32(b, 16, 10, true); })});
    cases.push_back({"aiff 7 bits a sample", with(aiff, [](Bytes& b) { Put16(b, 26, 7, true); })});
    // Adding the 8 bytes of chunk header to this size wraps to 0 in 32 bits.
    cases.push_back({"aiff chunk past the end", with(aiff, [](Bytes& b) { Put32(b, 42, 0xFFFFFFF8, true); })});
    cases.push_back({"aiff without SSND", Bytes(aiff.begin(), aiff.begin() + 38)});
    cases.push_back({"snd header beyond the data", with(snd, [&](Bytes& b) { Put32(b, 4, uint32_t(b.size() + 1), true); })});
    // The fixed part of an snd header is six 32-bit words, 24 bytes, so 20 bytes lose the last
    // word.
    cases.push_back({"snd cut inside its header", Bytes(snd.begin(), snd.begin() + 20)});
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.label);
        KwAudioSamples sound;
        sound.rate = 1234;
        EXPECT_FALSE(KwAudioSoundDecode(d.file.data(), d.file.size(), sound));
        EXPECT_TRUE(sound.bytes.empty());
    }
}

TEST(AudioClip, ImportNamesTheClipAfterTheFile) {
    Bytes wave = FromHex(kSoundFileCases[1].file);
    // The name is what follows the last slash, or the whole path when there is none. The first
    // pair is spelled out because it fixes the element type for the braces after it.
    for (auto [path, name] : {std::pair{"/a/b/tune.wav", "tune.wav"}, {"tune.wav", "tune.wav"}}) {
        KwAudioClip clip;
        BytesReader reader(wave);
        ASSERT_TRUE(clip.importSound(Owned<__KwString>(MakeString(path)).get(), reader.handle()));
        EXPECT_STREQ(clip.getNameAsCString(), name);
        EXPECT_EQ(clip.getSamples().rate, 44100);
    }
    KwAudioClip clip;
    BytesReader empty(Bytes{});
    EXPECT_FALSE(clip.importSound(Owned<__KwString>(MakeString("x")).get(), empty.handle()));
}

TEST(AudioClip, LoudnessClampsAndIsSavedOnlyWhenNotFull) {
    // Pairs of the loudness set and the one read back: 150 is held to 100 and -5 to 0.
    for (auto [set, read] : {std::pair{150, 100}, {-5, 0}, {40, 40}, {100, 100}}) {
        SCOPED_TRACE(set);
        KwAudioClip clip(KwAudioSamples{{1, 2, 3}, kKwAudioFormatLinear, 1, 1, 8000});
        clip.assignId(5);
        clip.setLoudness(set);
        EXPECT_EQ(clip.getLoudness(), read);
        Bytes saved = SavedRecord(clip, 8100);
        ASSERT_EQ(saved[0], kKwAudioClipRecordTag);
        KwAudioClip again;
        ASSERT_EQ(LoadRecord(saved, again, 8100, 0), kKwIOStatusNormal);
        EXPECT_EQ(again.getLoudness(), read);
        EXPECT_EQ(again.getSamples().bytes, (Bytes{1, 2, 3}));
        // The record ends with the four fields, then the loudness only when it is not 100.
        size_t tail = read == 100 ? 8 : 10;
        // The fields are big-endian 16-bit values: format 0, channels 1, width 1 and rate 0x1F40,
        // which is 8000. A loudness other than 100 adds two bytes after them, so the fields then
        // start 10 bytes from the end instead of 8. Setting 150 saves the short form, as it was
        // clamped to 100.
        EXPECT_EQ(Bytes(saved.end() - long(tail), saved.end() - long(tail) + 8),
                  (Bytes{0, 0, 0, 1, 0, 1, 0x1F, 0x40}));
    }
}

TEST(AudioClip, DamagedRecordsFailToLoad) {
    KwAudioClip clip(KwAudioSamples{{1, 2, 3, 4}, kKwAudioFormatLinear, 1, 1, 8000});
    Bytes saved = SavedRecord(clip, 8100);
    // The cuts leave the tag and one byte, drop the last eight bytes, and drop only the final
    // byte.
    for (size_t cut : {size_t(2), saved.size() - 8, saved.size() - 1}) {
        SCOPED_TRACE(cut);
        KwAudioClip again;
        EXPECT_NE(LoadRecord(Bytes(saved.begin(), saved.begin() + long(cut)), again, 8100, 0),
                  kKwIOStatusNormal);
    }
}

// An output on a virtual clock: it keeps what it was given and reports the end when told.
struct TestOutput : KwAudioOutput {
    // The answer open gives is the reverse of this; a refused open is still counted in opens.
    bool refuse = false;
    bool done = false;
    KwAudioOutputFormat format{};
    // Holds a copy of the last write only, since assign replaces what was there. The tests can
    // compare it after the clip has stopped.
    Bytes played;
    uint32_t loops = 0;
    uint16_t volume = 65535;
    int opens = 0, closes = 0;
    bool open(const KwAudioOutputFormat& f) override {
        format = f;
        opens++;
        return !refuse;
    }
    bool write(const uint8_t* samples, uint32_t size, uint32_t count) override {
        played.assign(samples, samples + size);
        loops = count;
        return true;
    }
    bool isDone() override { return done; }
    void close() override { closes++; }
    // Only the left level is kept, and getVolume reports that one.
    void setVolume(uint16_t left, uint16_t) override { volume = left; }
    uint16_t getVolume() override { return volume; }
};

struct AudioPlayback : testing::Test {
    void SetUp() override { KwAudioOutputInstall(&output); }
    // Looping and the current clip are set through free functions rather than on a clip, so that
    // state is cleared between tests. The output is taken out last, before the fixture that
    // contains it is destroyed.
    void TearDown() override {
        KwAudioClipResetState();
        KwAudioOutputInstall(nullptr);
    }
    // gtest builds a new fixture for each test, so the counters start from zero.
    TestOutput output;
};

// Mu-law becomes unsigned 8-bit through the linear value's high byte; a save afterwards stores
// the mu-law bytes again.
TEST_F(AudioPlayback, MuLawPlaysAsUnsigned8BitAndSavesAsStored) {
    // These bytes cover both codes for zero and both extremes. The high byte of 32124 is 125, and
    // adding 128 gives 253; that of -32124 is -126, which gives 2.
    Bytes mu_law = {0xFF, 0x80, 0x00, 0x7F};
    KwAudioClip clip(KwAudioSamples{mu_law, kKwAudioFormatMuLaw, 1, 1, 8000});
    ASSERT_TRUE(clip.play());
    // G.711: 0xFF is 0, 0x80 is +32124, 0x00 is -32124, 0x7F is 0.
    EXPECT_EQ(output.played, (Bytes{128, 253, 2, 128}));
    EXPECT_EQ(output.format.rate, 8000u);
    EXPECT_EQ(output.format.bits, 8);
    EXPECT_EQ(output.loops, 1u);
    // Playing replaces the clip's own samples with the converted ones, so the save below has to
    // bring back the stored mu-law bytes.
    EXPECT_EQ(clip.getSamples().format, kKwAudioFormatDevice);
    clip.stop();
    Bytes saved = SavedRecord(clip, 8100);
    KwAudioClip again;
    ASSERT_EQ(LoadRecord(saved, again, 8100, 0), kKwIOStatusNormal);
    EXPECT_EQ(again.getSamples().bytes, mu_law);
    EXPECT_EQ(again.getSamples().format, kKwAudioFormatMuLaw);
}

TEST_F(AudioPlayback, LinearSamplesTakeTheOutputsOrder) {
    // Stored 8-bit samples are signed and the output takes unsigned ones, so they shift by 0x80:
    // 0x00 becomes 0x80 and 0x80 becomes 0x00. 16-bit samples are stored high byte first and
    // played low byte first, so 12 34 becomes 34 12.
    struct Case {
        uint16_t width;
        Bytes stored, played;
    } cases[] = {{1, {0x00, 0x7F, 0x80, 0xFF}, {0x80, 0xFF, 0x00, 0x7F}},
                 {2, {0x12, 0x34, 0xAB, 0xCD}, {0x34, 0x12, 0xCD, 0xAB}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        KwAudioClip clip(KwAudioSamples{c.stored, kKwAudioFormatLinear, 1, c.width, 22050});
        ASSERT_TRUE(clip.play());
        EXPECT_EQ(output.played, c.played);
        EXPECT_EQ(output.format.bits, c.width * 8);
        clip.stop();
    }
}

TEST_F(AudioPlayback, PollReportsPlayingUntilTheOutputIsDone) {
    KwAudioClip clip(KwAudioSamples{Bytes(800, 0x80), kKwAudioFormatDevice, 1, 1, 8000});
    KwAudioClipSetLooping(true);
    // Nothing called play: the first poll itself opens the output and starts the sound. With
    // looping on, the count handed to write is 65535, against 1 for a sound played once.
    EXPECT_TRUE(clip.poll());
    EXPECT_EQ(output.loops, 65535u);
    EXPECT_TRUE(clip.poll());
    EXPECT_EQ(output.opens, 1) << "an open output is not opened again";
    // Once the output reports its end, the next poll closes it and answers false.
    output.done = true;
    EXPECT_FALSE(clip.poll());
    EXPECT_EQ(output.closes, 1);
}

TEST_F(AudioPlayback, AnOutputThatRefusesTheSoundIsNotPlaying) {
    output.refuse = true;
    KwAudioClip clip(KwAudioSamples{Bytes(8, 0x80), kKwAudioFormatDevice, 1, 1, 8000});
    EXPECT_FALSE(clip.play());
    EXPECT_FALSE(clip.poll());
}

TEST_F(AudioPlayback, TheCurrentClipIsForgottenWhenItEnds) {
    // Made on the heap because the test deletes it while it is current. Being current does not
    // hand over ownership: the clip outlives being forgotten at its end and is set as current
    // again.
    auto* clip = new KwAudioClip(KwAudioSamples{Bytes(8, 0x80), kKwAudioFormatDevice, 1, 1, 8000});
    KwAudioClipSetCurrent(clip);
    KwAudioClipPollCurrent();
    EXPECT_EQ(KwAudioClipGetCurrent(), clip);
    output.done = true;
    KwAudioClipPollCurrent();
    EXPECT_EQ(KwAudioClipGetCurrent(), nullptr);
    KwAudioClipSetCurrent(clip);
    delete clip; // a clip deleted while current stops the output and is forgotten
    EXPECT_EQ(KwAudioClipGetCurrent(), nullptr);
}

// The sound of a visual effect: the stack's clip of that name starts as the current clip; a name
// that gives no clip (and no file) only stops the one playing.
TEST_F(AudioPlayback, AnEffectsSoundIsTheStacksClipOfThatName) {
    KwStack stack;
    auto* clip = new KwAudioClip(KwAudioSamples{Bytes(8, 0x80), kKwAudioFormatDevice, 1, 1, 8000});
    clip->assignNameFromCString("boom");
    stack.appendAudioClip(clip);
    Owned<__KwString> boom(MakeString("boom")), missing(MakeString("no such sound"));
    KwAudioClipPlayEffectSound(&stack, boom.get());
    EXPECT_EQ(KwAudioClipGetCurrent(), clip);
    EXPECT_EQ(output.opens, 1);
    KwAudioClipPlayEffectSound(&stack, missing.get());
    EXPECT_EQ(KwAudioClipGetCurrent(), nullptr);
    EXPECT_EQ(output.closes, 1);
}

TEST_F(AudioPlayback, SystemVolumeMapsToPercent) {
    // Device levels round to the nearest percent: 32767 is 49.999 and reads 50, 300 is 0.46 and
    // reads 0, 400 is 0.61 and reads 1.
    for (auto [device, percent] : {std::pair{65535, 100}, {0, 0}, {32767, 50}, {300, 0}, {400, 1}}) {
        output.volume = uint16_t(device);
        EXPECT_EQ(KwAudioGetSystemVolume(), percent) << device;
    }
    // Half of 65535 is 32767.5, and setting drops the fraction.
    KwAudioSetSystemVolume(50);
    EXPECT_EQ(output.volume, 32767);
    // Dropping the fraction loses less than one device step, about 0.0015 percent, so rounding to
    // the nearest on the way back restores the level.
    for (uint16_t level = 0; level <= 100; level++) {
        KwAudioSetSystemVolume(level);
        ASSERT_EQ(KwAudioGetSystemVolume(), level) << "a level set reads back as set";
    }
}

} // namespace
