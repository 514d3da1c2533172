// The engine program under a test's own X server: a capsule of one stack script in a fresh folder,
// the windows it shows, and typing into them through XTest.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace xtest {

// Polls until done answers true; false when the time ran out first.
bool WaitFor(const std::function<bool()>& done, int milliseconds);

// The top-level window whose _NET_WM_NAME is the title and which is shown, else 0.
Window FindShownWindow(Display* display, const std::string& title);

// Presses and releases the keys of the text, with Shift where the layout needs it; the
// characters are ASCII.
void TypeText(Display* display, const std::string& text);
// Presses the keysym with the modifier keysyms held (none for a lone key).
void TypeKey(Display* display, KeySym key, const std::vector<KeySym>& modifiers = {});

// The engine program with a capsule of the stack script beside it, in a fresh folder that goes
// with the object.
class EngineRun {
  public:
    EngineRun() = default;
    EngineRun(const EngineRun&) = delete;
    EngineRun& operator=(const EngineRun&) = delete;
    ~EngineRun();

    // Builds the capsule and starts the program in the folder on the display, with the extra
    // environment variables given.
    bool start(const std::string& stack_script, const std::string& display_name,
               const std::vector<std::pair<std::string, std::string>>& environment = {});
    // The exit status, or -1 when the program had not ended in the time (it is then killed).
    int finish(int milliseconds);
    const std::string& folder() const { return folder_; }
    std::string readFile(const std::string& name) const;

  private:
    std::string folder_;
    pid_t pid_ = -1;
};

} // namespace xtest
