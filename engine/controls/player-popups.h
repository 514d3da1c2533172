// The two small stacks a player's controller bar opens above itself: a volume slider over the
// volume button and a rate slider over the step buttons. Each is made on first use, kept until
// the engine ends and lent to the player that opened it last; while open it takes every mouse
// and key event of the engine as the menu does.
#pragma once

#include "stacks/stack.h"

class KwContext;
class KwPlayer;

class KwPlayerPopup : public KwStack {
  public:
    // Opens in the pop-up menu mode over the player's card rectangle, for the player.
    void openFor(KwPlayer& player, KwRectangle card_rect);
    // Closes the window; the engine's input goes back to the stacks and the player redraws.
    void closePopup();
    KwPlayer* getPlayer() const;
    // Where it opens over a player whose rectangle inside the border is given (card coordinates).
    virtual KwRectangle placeOver(KwRectangle player) const = 0;

    bool mouseDown(uint16_t which) override;
    bool mouseUp(uint16_t which, bool release) override;
    bool mouseMove(int32_t x, int32_t y) override;
    // Quick presses are presses like any other.
    bool doubleDown(uint16_t which) override { return mouseDown(which); }
    bool doubleUp(uint16_t which) override { return mouseUp(which, false); }
    bool keyDown(KwStringRef text, uint32_t key) override;
    void drawContent(KwContext& context, KwRectangle dirty) override;

  protected:
    // The tracked part is the untracked one while nothing is pressed since the pop-up opened.
    KwPlayerPopup(const char* name, uint16_t width, uint16_t height, int32_t untracked_part);
    // The pointer is in the pop-up's own coordinates.
    virtual void press(int32_t x, int32_t y) = 0;
    virtual void drag(int32_t x, int32_t y) = 0;
    virtual void release() = 0;
    virtual void draw(KwContext& context, KwPlayer& player) = 0;
    // The pointer's last position, moved from the window it was reported in to this one.
    void lastPoint(int32_t& r_x, int32_t& r_y) const;
    void redrawWithPlayer();

    int32_t tracked_part_ = 0;

  private:
    int32_t untracked_part_;
    KwObjectHandle player_;
    int32_t mouse_x_ = 0, mouse_y_ = 0; // as the engine reported it, in the mouse stack's window
};

// Parts: 2 anywhere, 3 the track, 4 the knob.
class KwPlayerVolumePopup final : public KwPlayerPopup {
  public:
    static constexpr uint16_t kWidth = 26, kHeight = 80;
    KwPlayerVolumePopup();
    // At the player's left, its bottom a pixel above the controller bar.
    KwRectangle placeOver(KwRectangle player) const override;
    KwRectangle getPartRect(int32_t part, uint16_t loudness) const;
    int32_t hitTest(int32_t x, int32_t y, uint16_t loudness) const;

  private:
    void press(int32_t x, int32_t y) override;
    void drag(int32_t x, int32_t y) override;
    void release() override;
    void draw(KwContext& context, KwPlayer& player) override;
    void setLoudnessAt(int32_t y);
};

// Parts: 5 the track, 6 anywhere, 7 the knob. The tracked part starts at -1, for the release of
// the click that opened it.
class KwPlayerRatePopup final : public KwPlayerPopup {
  public:
    static constexpr uint16_t kWidth = 52, kHeight = 26;
    KwPlayerRatePopup();
    // Over the two step buttons.
    KwRectangle placeOver(KwRectangle player) const override;
    KwRectangle getPartRect(int32_t part, double rate) const;
    int32_t hitTest(int32_t x, int32_t y, double rate) const;

  private:
    void press(int32_t x, int32_t y) override;
    void drag(int32_t x, int32_t y) override;
    void release() override;
    void draw(KwContext& context, KwPlayer& player) override;
    void setRateAt(int32_t x);
};

// The pop-up, made on the first ask when create is set; null otherwise or when it cannot be.
KwPlayerVolumePopup* KwPlayerVolumePopupGet(bool create);
KwPlayerRatePopup* KwPlayerRatePopupGet(bool create);
// The engine ends: both pop-ups go.
void KwPlayerPopupsDestroy();
