// The scrollbar control: a number inside a range shown as a scrollbar (arrows, track and thumb),
// a scale (a slider, optionally with its value) or a progress bar; its value model, thumb
// geometry, mouse, key and repeat handling, property table, stack-file record and drawing.
// Fields and groups keep scrollbars of their own that report back to them.
#pragma once

#include "base/number-format.h"
#include "stacks/stack-members.h"

class KwContext;
struct KwFont;
struct KwThemeWidget;

// The scrollbar's bits of the object's flag word.
enum : uint32_t {
    kKwScrollbarFlagOrientationMask = 0x7, // 0 vertical, 1 horizontal; set by each drawing
    kKwScrollbarFlagHorizontal = 0x1,
    kKwScrollbarFlagHasValues = 0x4000,   // the record holds the four values
    kKwScrollbarFlagScale = 0x8000,
    kKwScrollbarFlagCustomRange = 0x10000, // the record holds the range texts and the format
    kKwScrollbarFlagShowValue = 0x20000,
    kKwScrollbarFlagProgress = 0x40000,
};

// The scrollbar's bits of the run-time state word.
enum : uint32_t {
    kKwScrollbarStatePressed = 0x20,
    kKwScrollbarStateHilited = 0x40,
    kKwScrollbarStateDragging = 0x2000,
    kKwScrollbarStateGrabbed = 0x40000000,
    kKwScrollbarStateMenuTracking = 0x80000000,
};

// What a press on a scrollbar does while the button is held.
enum KwScrollbarMode : uint8_t {
    kKwScrollbarModeNone = 0, // dragging, or nothing
    kKwScrollbarModeBeginning = 1,
    kKwScrollbarModeEnd = 2,
    kKwScrollbarModeLineDec = 3,
    kKwScrollbarModeLineInc = 4,
    kKwScrollbarModePageDec = 5,
    kKwScrollbarModePageInc = 6,
};

enum KwScrollbarStyle : uint8_t {
    kKwScrollbarStyleScrollbar = 0,
    kKwScrollbarStyleScale = 1,
    kKwScrollbarStyleProgress = 2,
};

constexpr uint8_t kKwScrollbarRecordTag = 15;
constexpr double kKwScrollbarDefaultEnd = 65535;
// The look whose pieces the scrollbar draws besides Motif and Windows (base/engine-settings.h).
constexpr uint16_t kKwScrollbarLookMacintosh = 4;

// Only one scrollbar can be pressed at a time: what the press does, and where a drag started.
extern KwScrollbarMode Kwscrollbarmode;
extern double Kwscrollbardragvalue;

class KwScrollbar : public KwScrollbarBase {
  public:
    KwScrollbar();
    // Takes the values, the range texts and the number format; not embedded, no hover part.
    KwScrollbar(const KwScrollbar& source);
    ~KwScrollbar() override;

    KwCardControl* cloneControl() const override { return new KwScrollbar(*this); }
    const KwObjectPropertyTable* getPropertyTable() const override;

    // --- the record (scrollbar-record.cpp); save writes the tag, the caller reads it ---
    KwIOStatus save(KwFileHandle* handle, uint32_t part, bool force_extension,
                    uint32_t version) override;
    KwIOStatus load(KwFileHandle* handle, uint32_t version) override;

    // --- values (scrollbar.cpp) ---
    void setRange(double thumb_position, double thumb_size, double line_increment,
                  double end_value) override;
    void setThumbPosition(double position) override;
    double getThumbPosition() const override { return thumb_position_; }
    // Clamps the value into the range and stores it; when it changed (or an arrow is held) and
    // the scrollbar shows, redraws, reports it with the message (and "scrollbarDrag" when that
    // went unhandled) and lets the owner it scrolls follow.
    void moveThumb(double value, const char* message);
    // The range back to 0 to 65535 with no texts.
    void resetRange();
    // The thumb position as the number format writes it (a new reference), null when it cannot
    // be made.
    KwStringRef formatPosition() const;
    double span() const { return end_value_ - start_value_; }
    bool increasing() const { return end_value_ > start_value_; }

    KwScrollbarStyle getStyle() const;
    void setStyle(KwScrollbarStyle style);
    bool isScale() const { return getFlag(kKwScrollbarFlagScale); }
    bool isProgress() const { return getFlag(kKwScrollbarFlagProgress); }
    bool isVertical() const { return (getFlags() & kKwScrollbarFlagOrientationMask) == 0; }
    bool showsValue() const { return getFlag(kKwScrollbarFlagShowValue); }
    // Disabled, or (outside Motif) a plain scrollbar whose thumb covers the whole range.
    bool isInactive() const;
    // The orientation from the rectangle: horizontal when it is wider than high.
    void updateOrientation();

    // --- geometry (scrollbar.cpp) ---
    void setRect(KwRectangle rectangle) override;
    void computeBarThickness();
    KwRectangle getBarRect() const;
    KwRectangle computeThumbRect(double value) const;
    // Moves both long edges outward by the growth of the border width.
    void changeBorderWidth(uint16_t width) override;
    // Scale 18, progress 15, little arrows 19 (short or thin), else 17, unless the object sets one.
    uint32_t getThemeControlType() const override;
    // The native theme's kind of it: progress bar, slider, little arrows (short or thin) or
    // scrollbar.
    uint32_t getWidgetType() const;
    // What the native theme is told of it with the thumb at the value: its kind, its state, the
    // part being pressed, its orientation and range.
    KwThemeWidget getThemeWidget(double value) const;

    // --- input (scrollbar-input.cpp) ---
    void open() override;
    bool keyDown(KwStringRef text, uint32_t key) override;
    bool mouseMove(int32_t x, int32_t y) override;
    bool mouseDown(uint16_t which) override;
    bool mouseUp(uint16_t which, bool release) override;
    bool doubleDown(uint16_t which) override;
    bool doubleUp(uint16_t which) override;
    uint32_t timer(KwNameRef name, KwParameter* parameters) override;

    // --- drawing (scrollbar-draw.cpp) ---
    void draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) override;

    // Redraws the scrollbar (through its owner when embedded).
    void redraw();

    double thumb_position_ = 0;
    double thumb_size_ = 8192;
    double line_increment_ = 512;
    double page_increment_ = 8192;
    double start_value_ = 0;
    double end_value_ = kKwScrollbarDefaultEnd;
    KwStringRef start_value_text_ = nullptr; // owned; kept only while the range is not the default
    KwStringRef end_value_text_ = nullptr;
    KwNumberFormat format_{0, 0, 0};
    uint16_t bar_thickness_ = 20;

  private:
    // One step of the held arrow or page press; the repeat is queued by the caller.
    void repeatStep();
    // The last mouse point along the bar's axis.
    int32_t pressPoint() const;
    void startCentredDrag(KwRectangle bar);
    void chooseModeAndAct(KwRectangle bar);
    void sendRelease(uint16_t which, bool release);
    bool first_open_ = true;
};

// The scrollbar the object is, or null.
inline KwScrollbar* KwScrollbarFromObject(KwObject* object) {
    return dynamic_cast<KwScrollbar*>(object);
}
