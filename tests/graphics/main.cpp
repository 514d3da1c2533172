// Runs the graphics tests within the foundation's and the graphics library's lifetimes.
#include "foundation.h"
#include "graphics.h"

#include <gtest/gtest.h>

namespace {
class GraphicsEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(KwInitialize());
        KwGInitialize();
    }
    void TearDown() override {
        KwGFinalize();
        KwFinalize();
    }
};
} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new GraphicsEnvironment);
    return RUN_ALL_TESTS();
}
