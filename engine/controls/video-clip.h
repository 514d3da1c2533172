// Video clips: the bytes of a movie file kept inside a stack, with a frame rate and a scale for
// playing it, and their stack-file record and property table. The clip plays nothing itself:
// the play command writes it to a temporary file for a player.
#pragma once

#include "stacks/stack-members.h"

#include <cstdint>
#include <vector>

// The clip's bits of the object's flag word.
enum : uint32_t {
    kKwVideoClipFlagFrameRate = 0x4000, // a frame rate is set, and saved
    kKwVideoClipFlagScale = 0x8000,     // the scale was set, and is saved
    kKwVideoClipFlagDontRefresh = 0x10000,
};

constexpr uint8_t kKwVideoClipRecordTag = 21;

class KwVideoClip : public KwClipBase {
  public:
    KwVideoClip() = default;
    KwVideoClip(const KwVideoClip& source) = default;

    KwObjectTypeCode getType() const override { return kKwObjectTypeVideoClip; }
    const char* getTypeName() const override { return "videoclip"; }
    KwClipBase* cloneClip() const override { return new (std::nothrow) KwVideoClip(*this); }
    const KwObjectPropertyTable* getPropertyTable() const override;

    // The tag is written by save, read by the caller.
    KwIOStatus save(KwFileHandle* handle, uint32_t part, bool force_extension,
                    uint32_t version) override;
    KwIOStatus load(KwFileHandle* handle, uint32_t version) override;
    bool deleteObject(bool) override;
    void paste() override;

    // Names the clip after the path's last component and takes the stream's remaining bytes as
    // the movie; false, the movie unchanged, when they cannot all be read.
    bool importFile(KwStringRef path, KwFileHandle* stream);
    // The movie written to a new temporary file, whose path r_path gets; false (no file left
    // behind) when there is no movie or it cannot be written.
    bool writeTemporaryFile(KwStringRef& r_path) const;

    const std::vector<uint8_t>& getMovie() const { return movie_; }
    void setMovie(std::vector<uint8_t> movie) { movie_ = std::move(movie); }
    double getScale() const { return scale_; }
    void setScale(double scale) {
        scale_ = scale;
        setFlag(true, kKwVideoClipFlagScale);
    }
    // Null while no frame rate is set.
    const uint16_t* getFrameRate() const {
        return getFlag(kKwVideoClipFlagFrameRate) ? &frame_rate_ : nullptr;
    }
    void setFrameRate(const uint16_t* rate) {
        setFlag(rate != nullptr, kKwVideoClipFlagFrameRate);
        frame_rate_ = rate != nullptr ? *rate : 0;
    }

  private:
    std::vector<uint8_t> movie_;
    uint16_t frame_rate_ = 0;
    double scale_ = 1.0;
};

inline KwVideoClip* KwVideoClipFromObject(KwObject* object) {
    return object != nullptr && object->getType() == kKwObjectTypeVideoClip
               ? static_cast<KwVideoClip*>(object)
               : nullptr;
}
