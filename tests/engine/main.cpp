// Runs the engine tests with the foundation library, the engine's global names, error lists and
// object pool, and the virtual machine started around them.
#include "app/engine-module.h"
#include "app/engine-services.h"
#include "compiled-runtime.h"
#include "foundation.h"
#include "objects/object-pool.h"
#include "base/name-constants.h"
#include "base/script-error-globals.h"

#include <gtest/gtest.h>

namespace {
class EngineEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(KwInitialize());
        KwEngineInstallServices();
        KwInitializeNames();
        KwScriptErrorListsCreate();
        ASSERT_TRUE(KwObjectPoolInitialize());
        KwEngineModuleSupply();
        ASSERT_TRUE(KwScriptLibraryInitializeModules() && KwScriptInitializeBuiltinModule());
    }
    void TearDown() override {
        KwScriptFinalizeBuiltinModule();
        KwScriptLibraryFinalizeModules();
        KwObjectPoolFinalize();
        KwScriptErrorListsDestroy();
        KwFinalizeNames();
        KwFinalize();
    }
};
} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new EngineEnvironment);
    return RUN_ALL_TESTS();
}
