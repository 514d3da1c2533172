// Runs the start-up tests with only the foundation library started: each test brings the engine
// up and takes it down itself.
#include "foundation.h"

#include <gtest/gtest.h>

namespace {
class FoundationEnvironment : public testing::Environment {
  public:
    void SetUp() override { ASSERT_TRUE(KwInitialize() && KwSInitialize()); }
    void TearDown() override {
        KwSFinalize();
        KwFinalize();
    }
};
} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new FoundationEnvironment);
    return RUN_ALL_TESTS();
}
