// Runs the graphics tests within the foundation's lifetime, with the blend-mode table made.
#include "foundation.h"
#include "graphics.h"

#include <gtest/gtest.h>

namespace {
class GraphicsEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(KwInitialize());
        KwGBlendModeTableInitialize();
    }
    void TearDown() override {
        KwGBlendModeTableFinalize();
        KwFinalize();
    }
};
} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new GraphicsEnvironment);
    return RUN_ALL_TESTS();
}
