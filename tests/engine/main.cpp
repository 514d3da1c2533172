// Runs the engine tests with the foundation and graphics libraries, the engine's global names,
// error lists and object pool, and the virtual machine started around them.
#include "app/browser-module.h"
#include "app/engine-module.h"
#include "app/engine-services.h"
#include "app/widget-module.h"
#include "controls/canvas-module.h"
#include "base/name-constants.h"
#include "base/script-error-globals.h"
#include "compiled-runtime.h"
#include "foundation.h"
#include "graphics.h"
#include "objects/object-pool.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
class EngineEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(KwInitialize());
        KwGInitialize();
        KwEngineInstallServices();
        KwInitializeNames();
        KwScriptErrorListsCreate();
        ASSERT_TRUE(KwObjectPoolInitialize());
        KwCanvasModuleSupply();
        KwEngineModuleSupply();
        KwWidgetModuleSupply();
        KwBrowserModuleSupply();
        ASSERT_TRUE(KwScriptLibraryInitializeModules() && KwScriptInitializeBuiltinModule());
    }
    void TearDown() override {
        KwScriptFinalizeBuiltinModule();
        KwScriptLibraryFinalizeModules();
        KwObjectPoolFinalize();
        KwScriptErrorListsDestroy();
        KwFinalizeNames();
        KwGFinalize();
        KwFinalize();
    }
};
} // namespace

int main(int argc, char** argv) {
    // Text is measured in the fonts the tests pin, the same on every machine.
    setenv("FONTCONFIG_FILE", ORVANE_SOURCE_DIR "/tests/fixtures/fonts/fonts.conf", 1);
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new EngineEnvironment);
    return RUN_ALL_TESTS();
}
