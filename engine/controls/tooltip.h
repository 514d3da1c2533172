// The tooltip: one engine-wide stack that shows a control's tooltip text in a small window of
// its own under the pointer, after the pointer has rested on the control for the tooltip delay,
// and hides it again after the hide delay or at the next key or press.
#pragma once

#include "stacks/stack.h"

#include <algorithm>
#include <functional>

class KwContext;
struct KwFont;

class KwTooltip : public KwStack {
  public:
    static constexpr uint32_t kHideDelay = 5000; // milliseconds a shown tip stays
    static constexpr int32_t kLineGap = 3;       // between the lines of a tip, and below the last
    static constexpr int32_t kTextInset = 4;     // the text's left edge
    static constexpr int32_t kPointerSquare = 16;

    KwTooltip();
    ~KwTooltip() override;

    // A new text (lent) waits for the delay, or replaces a shown one at once; the same text does
    // nothing and an empty one clears the tip.
    void setTip(KwStringRef text);
    // The card reports the pointer: restarts the wait to show, or the wait to hide a shown tip.
    void track(int16_t x, int16_t y, KwObject* target);
    // The text goes: a shown tip closes and the waits end.
    void clearTip();
    // The tip closes (a key or a press on the card); the text stays, so it shows again only once
    // it is set anew.
    void closeTip();
    // The card going away is no longer the target.
    void forgetTarget(KwObject* object);

    uint32_t timer(KwNameRef name, KwParameter* parameters) override;
    uint32_t getThemeControlType() const override;

    // Opens the window under the pointer when the text, the target and the point allow it.
    void show();
    // The tip's content over (0, 0, width, height): background, lines and border.
    void drawTip(KwContext& context);
    // The window shows the tip.
    void drawContent(KwContext& context, KwRectangle) override { drawTip(context); }

    // The window's size for the text: each line widens it to its width plus 8 and adds the line
    // height (ascent + descent) plus 3; extra is the theme's own addition to the height.
    template <typename Measure>
    static KwPoint sizeFor(KwStringRef text, int32_t ascent, int32_t descent, int32_t extra,
                           Measure measure_line);

    KwStringRef getTipText() const { return tip_text_; } // lent, never null
    bool isShown() const { return shown_; }
    KwObject* getTarget() const { return target_.getObject(); }

  private:
    void cancelWaits();
    void closeWindow();
    // The text of the lines, split at line feeds: start and length of each.
    static void forEachLine(KwStringRef text, const std::function<void(uindex_t, uindex_t)>& each);

    KwStringRef tip_text_;
    int16_t point_x_ = 0, point_y_ = 0;
    KwObjectHandle target_;
    KwFont* font_ = nullptr;
    // Set when the tip opened for the current text: later pointer moves do not show it again.
    bool shown_ = false;
};

template <typename Measure>
KwPoint KwTooltip::sizeFor(KwStringRef text, int32_t ascent, int32_t descent, int32_t extra,
                           Measure measure_line) {
    int32_t width = 0, height = extra;
    forEachLine(text, [&](uindex_t start, uindex_t length) {
        width = std::max<int32_t>(width, measure_line(start, length) + 2 * kTextInset);
        height += ascent + descent + kLineGap;
    });
    return KwPoint{int16_t(std::min(width, int32_t(INT16_MAX))),
                   int16_t(std::min(height, int32_t(INT16_MAX)))};
}

// The engine's tooltip, or null before start-up made it.
KwTooltip* KwTooltipGet();
