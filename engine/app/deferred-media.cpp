// The stand-ins that load the media library on first use, then hand over to what it installs.
#include "app/deferred-media.h"

#include "base/platform-player.h"
#include "controls/audio-clip.h"
#include "controls/audio-output.h"

#include "foundation-native-library.h"

namespace {

// True once the library's own player factory and sound output are installed.
bool LoadMediaLibrary() {
    static const bool s_loaded = [] {
        auto install = reinterpret_cast<void (*)()>(
            KwSCompanionLibraryFindSymbol(KW_MEDIA_LIBRARY, KW_MEDIA_LIBRARY_ENTRY));
        if (install != nullptr)
            install();
        return install != nullptr;
    }();
    return s_loaded;
}

KwPlatformPlayerRef CreatePlayerAfterLoading(bool dont_use_qt) {
    if (!LoadMediaLibrary() || Kwplatformplayerfactory == CreatePlayerAfterLoading) {
        Kwplatformplayerfactory = nullptr;
        return nullptr;
    }
    return Kwplatformplayerfactory(dont_use_qt);
}

// Installed until the first sound is opened or written, which loads the library (whose output
// then takes its place) and passes the call on, with the volume set so far. The volume alone
// loads nothing: a script that only reads or sets the loudness plays nothing. Without the library
// there is no output from then on, and that first call answers as a device that cannot play.
class OutputAfterLoading : public KwAudioOutput {
  public:
    bool open(const KwAudioOutputFormat& format) override {
        KwAudioOutput* output = loaded();
        return output != nullptr && output->open(format);
    }
    bool write(const uint8_t* samples, uint32_t size, uint32_t loops) override {
        KwAudioOutput* output = loaded();
        return output != nullptr && output->write(samples, size, loops);
    }
    bool isDone() override { return true; } // nothing was opened through this stand-in
    void close() override {}
    void setVolume(uint16_t left, uint16_t right) override {
        left_ = left;
        right_ = right;
    }
    uint16_t getVolume() override { return left_; }

  private:
    KwAudioOutput* loaded() {
        if (LoadMediaLibrary() && KwAudioOutputGet() != this) {
            KwAudioOutputGet()->setVolume(left_, right_);
            return KwAudioOutputGet();
        }
        // No output at all: the engine keeps the volume itself from here on.
        if (KwAudioOutputGet() == this) {
            KwAudioOutputInstall(nullptr);
            KwAudioSetSystemVolume(uint16_t((uint32_t(left_) * 100 + 32767) / 65535));
        }
        return nullptr;
    }

    uint16_t left_ = 65535;
    uint16_t right_ = 65535;
};

} // namespace

void KwDeferredMediaInstall() {
    static OutputAfterLoading s_output;
    Kwplatformplayerfactory = CreatePlayerAfterLoading;
    KwAudioOutputInstall(&s_output);
}
