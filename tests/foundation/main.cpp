// Runs a test program with the foundation library and its system layer initialised around it:
// the foundation tests, and the start-up tests, which bring the engine up and down themselves.
#include "foundation.h"

#include <gtest/gtest.h>

namespace {
class FoundationEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(KwInitialize());
        ASSERT_TRUE(KwSInitialize());
    }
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
