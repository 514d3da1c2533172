// Starting GTK on the engine's display and running a dialog modally beside the engine's wait.
#include "platform/x11/gtk-host.h"

#include "app/event-queue.h"
#include "platform/x11/stack-window.h"
#include "platform/x11/x11-display.h"
#include "stacks/stack.h"

#include <gdk/gdkx.h>

#include <glib-unix.h>

namespace {
bool s_running = false;

struct DialogState {
    int response = GTK_RESPONSE_NONE;
    bool answered = false;
};

void OnResponse(GtkDialog*, int response, gpointer data) {
    auto* state = static_cast<DialogState*>(data);
    state->response = response;
    state->answered = true;
}

// The engine's connection readable: its exposures are painted, other events wait in its queue.
gboolean OnEngineEvents(int, GIOCondition, gpointer) {
    if (Kwscreen != nullptr)
        Kwscreen->pumpMessages();
    return G_SOURCE_CONTINUE;
}

// The press and release kinds of the display's event flush.
constexpr uint32_t kMousePresses = 1, kMouseReleases = 2;
} // namespace

bool KwGtkStart(const char* display_name) {
    if (s_running)
        return true;
    if (display_name == nullptr)
        return false;
    // GTK's own connection goes to the engine's server, whatever else the desktop offers.
    gdk_set_allowed_backends("x11");
    char program[] = "orvane", option[] = "--display";
    std::string name = display_name;
    char* arguments[] = {program, option, name.data(), nullptr};
    int count = 3;
    char** vector = arguments;
    s_running = gtk_init_check(&count, &vector);
    return s_running;
}

bool KwGtkIsRunning() {
    return s_running;
}

namespace {
// The window the dialogs belong to: the default stack's, else the top stack's while it has one;
// None when neither shows a window.
Window DialogOwnerWindow() {
    for (const KwObjectHandle* handle : {&Kwdefaultstack, &Kwtopstack})
        if (auto* stack = dynamic_cast<KwStack*>(handle->getObject()))
            if (KwWindowRef window = stack->getWindow())
                return KwX11StackWindow::from(window)->getXWindow();
    return None;
}

// The dialog stays above its owner's window and goes with it.
void SetOwner(GtkWidget* dialog) {
    Window owner = DialogOwnerWindow();
    GdkDisplay* display = gtk_widget_get_display(dialog);
    if (owner == None || !GDK_IS_X11_DISPLAY(display))
        return;
    gtk_widget_realize(dialog);
    if (GdkWindow* window = gtk_widget_get_window(dialog))
        XSetTransientForHint(gdk_x11_display_get_xdisplay(display), gdk_x11_window_get_xid(window),
                             owner);
}
} // namespace

bool KwGtkRunDialog(GtkWidget* dialog, const std::function<bool()>& take) {
    DialogState state;
    gulong handler = g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), &state);
    // Closing the window (Escape, the window manager) answers; the dialog lives on until read.
    gulong close_handler = g_signal_connect(dialog, "delete-event", G_CALLBACK(gtk_true), nullptr);
    KwX11Display* engine = KwX11Display::current();
    guint watch = 0;
    if (engine != nullptr && engine->getXDisplay() != nullptr)
        watch = g_unix_fd_add(ConnectionNumber(engine->getXDisplay()), G_IO_IN, OnEngineEvents,
                              nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    SetOwner(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
    while (!state.answered) {
        // Events the engine's connection has already read make its descriptor look idle.
        if (engine != nullptr && engine->getXDisplay() != nullptr) {
            engine->pumpMessages();
            XFlush(engine->getXDisplay());
        }
        g_main_context_iteration(nullptr, TRUE);
    }
    if (watch != 0)
        g_source_remove(watch);
    g_signal_handler_disconnect(dialog, handler);
    g_signal_handler_disconnect(dialog, close_handler);
    bool taken = (state.response == GTK_RESPONSE_ACCEPT || state.response == GTK_RESPONSE_OK) &&
                 take();
    gtk_widget_destroy(dialog);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (Kwscreen != nullptr) {
        Kwscreen->flushEvents(kMousePresses);
        Kwscreen->flushEvents(kMouseReleases);
        Kwmodifierstate = Kwscreen->queryModifiers();
    }
    return taken;
}

std::string KwGtkTextOf(KwStringRef text) {
    std::string utf8;
    char* bytes = nullptr;
    if (text != nullptr && KwStringConvertToUTF8String(text, bytes)) {
        utf8 = bytes;
        KwMemoryDeallocate(bytes);
    }
    return utf8;
}

bool KwGtkCreateText(const std::string& utf8, KwStringRef& r_text) {
    return KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(utf8.data()),
                                   uindex_t(utf8.size()), kKwStringEncodingUTF8, false, r_text);
}
