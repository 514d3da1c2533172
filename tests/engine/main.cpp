// Runs the engine tests with the foundation and graphics libraries and the engine's global names,
// error lists and object pool started around them.
#include "app/engine-services.h"
#include "foundation.h"
#include "graphics.h"
#include "objects/object-pool.h"
#include "base/name-constants.h"
#include "base/script-error-globals.h"

#include <gtest/gtest.h>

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
    }
    void TearDown() override {
        KwObjectPoolFinalize();
        KwScriptErrorListsDestroy();
        KwFinalizeNames();
        KwGFinalize();
        KwFinalize();
    }
};
} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new EngineEnvironment);
    return RUN_ALL_TESTS();
}
