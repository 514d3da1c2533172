// Runs the WebKit browser's tests on an X server of their own, with GTK started on it as the
// engine's host starts it, the foundation initialised, and the web processes' home and data in a
// folder of the run's own.
#include "foundation.h"
#include "x_test_server.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// GTK, GLib's type system, fontconfig and WebKit keep their caches and types until the process
// ends and free none of them at exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgtk-3.so\nleak:libgdk-3.so\nleak:libpangoft2-1.0.so\nleak:libpango-1.0.so\n"
           "leak:libwebkit2gtk-4.1.so\nleak:libjavascriptcoregtk-4.1.so\nleak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\nleak:libgio-2.0.so\nleak:libfontconfig.so\nleak:libsoup-3.0.so\n";
}

namespace {
class WebKitEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        char pattern[] = "/tmp/orvane-webkit-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home_ = pattern;
        for (const char* folder : {"HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                   "XDG_CONFIG_HOME"}) {
            std::string path = home_ + "/" + folder;
            std::filesystem::create_directories(path);
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
            setenv(folder, path.c_str(), 1);
        }
        // No desktop bus: accessibility stays off rather than warning in the web process.
        setenv("NO_AT_BRIDGE", "1", 1);
        ASSERT_TRUE(server_.start(800, 600)) << server_.error();
        setenv("DISPLAY", server_.displayName().c_str(), 1);
        gdk_set_allowed_backends("x11");
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
        ASSERT_TRUE(KwInitialize());
    }
    void TearDown() override {
        KwFinalize();
        server_.stop();
        std::filesystem::remove_all(home_);
    }

  private:
    XTestServer server_;
    std::string home_;
};
} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new WebKitEnvironment);
    return RUN_ALL_TESTS();
}
