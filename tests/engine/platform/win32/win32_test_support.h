// What the Windows build's window and player tests share: media files written into the system's
// temporary folder (each answers its engine path), and serving the thread's messages.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// The bytes written to a file of the system's temporary folder.
std::string WriteTemporary(const char* name, const std::vector<uint8_t>& bytes);
// A mono 16-bit sound of the length, at 8000 samples a second.
std::string WriteTone(const char* name, double seconds);
// An uncompressed movie of ten 32 by 24 frames at ten a second, each a shade of grey.
std::string WriteMovie(const char* name);

// Serves the thread's messages, as the engine's wait does, until the condition holds or the
// time is up; whether it holds.
template <typename Condition> bool PumpUntil(Condition condition, int milliseconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition() && std::chrono::steady_clock::now() < until) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
    return condition();
}
