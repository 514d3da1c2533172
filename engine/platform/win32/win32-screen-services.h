// Screen-wide services of the Windows display: the backdrop window behind the stacks, and the
// window procedures of the backdrop and of the snapshot's drag overlay.
#pragma once

#include "base/color.h"
#include "platform/backdrop-picture.h"

#include <windows.h>

#include <cstdint>

class KwWin32Display;
struct KwImageBitmap;

// The backdrop: a window over the first screen's working area, below every stack, filled with a
// colour or tiled with a pattern's picture.
class KwWin32Backdrop {
  public:
    explicit KwWin32Backdrop(KwWin32Display& display) : display_(display) {}
    ~KwWin32Backdrop();
    KwWin32Backdrop(const KwWin32Backdrop&) = delete;
    KwWin32Backdrop& operator=(const KwWin32Backdrop&) = delete;

    // Use 0 is the script's backdrop; use 1 is another's and never shown by the engine itself.
    // The window stays while either use shows it; showing a use twice makes no second window.
    // It covers the first screen's working area, or the whole screen when the taskbar has just
    // come back from being hidden.
    void show(uint32_t use, bool whole_screen);
    void hide(uint32_t use);
    // Repaints when the colour, the pattern or its picture changed (the picture is copied).
    void configure(const KwColor& color, uint32_t pattern, const KwImageBitmap* picture);
    // A shown window follows the first screen's working area.
    void fitToWorkArea();
    bool isShown() const { return shown_[0] || shown_[1]; }
    HWND getWindow() const { return window_; }
    // The window procedure's share.
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  private:
    // The first screen's working area, or its whole area, in device pixels.
    RECT firstScreen(bool whole);
    void paint(HDC dc);

    KwWin32Display& display_;
    HWND window_ = nullptr;
    bool shown_[2] = {false, false};
    KwBackdropLook look_;
};

LRESULT CALLBACK KwWin32BackdropWindowProc(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam);
LRESULT CALLBACK KwWin32SnapshotWindowProc(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam);
