// Runs the compiled-module tests with the foundation library and the virtual machine started the
// way the process entry starts them.
#include "compiled.h"
#include "foundation.h"

#include <gtest/gtest.h>

namespace {
class VirtualMachineEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(KwInitialize());
        ASSERT_TRUE(KwSInitialize());
        ASSERT_TRUE(KwScriptLibraryInitializeModules());
        ASSERT_TRUE(KwScriptInitializeBuiltinModule());
    }
    void TearDown() override {
        KwScriptFinalizeBuiltinModule();
        KwScriptLibraryFinalizeModules();
        KwSFinalize();
        KwFinalize();
    }
};
} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new VirtualMachineEnvironment);
    return RUN_ALL_TESTS();
}
