// The magnifier control: the content of the magnify window, an enlarged view of the image being
// edited. What it shows and what a click in it does belong to the image's magnify operations; the
// control keeps its record and its place as the open magnifier, and never takes the focus.
#pragma once

#include "images/image-magnify.h"
#include "stacks/stack-members.h"

class KwImage;

constexpr uint8_t kKwMagnifierRecordTag = 16;

class KwMagnifier : public KwCardControl {
  public:
    KwMagnifier() = default;
    KwMagnifier(const KwMagnifier& source) : KwCardControl(source) {}
    ~KwMagnifier() override;

    KwObjectTypeCode getType() const override { return kKwObjectTypeMagnifier; }
    KwCardControl* cloneControl() const override { return new KwMagnifier(*this); }

    // The common record alone.
    KwIOStatus save(KwFileHandle* handle, uint32_t part, bool force_extension,
                    uint32_t version) override;
    KwIOStatus load(KwFileHandle* handle, uint32_t version) override;

    void open() override;
    void close() override;
    // Tabbing never gives the magnifier the keyboard focus.
    bool focusNext(bool) override { return false; }
    bool focusPrevious(bool) override { return false; }

    // The pointer goes to the magnified image; with none (or one deleted) nothing is taken. The
    // first move after opening, or after the pointer left, shows the image's stack's cursor.
    bool mouseMove(int32_t x, int32_t y) override;
    void mouseUnfocus() override;
    bool mouseDown(uint16_t button) override;
    bool mouseUp(uint16_t button, bool release) override;
    bool doubleDown(uint16_t button) override;
    bool doubleUp(uint16_t button) override;
    // The magnified part of the image's card; nothing without a magnified image.
    void draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) override;

  private:
    bool cursor_set_ = false;
};
