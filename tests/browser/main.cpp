// Runs the browser library's tests with the foundation initialised, whose allocator gives the
// strings the library hands out.
#include "foundation.h"

#include <gtest/gtest.h>

namespace {
class FoundationEnvironment : public testing::Environment {
  public:
    void SetUp() override { ASSERT_TRUE(KwInitialize()); }
    void TearDown() override { KwFinalize(); }
};
} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new FoundationEnvironment);
    return RUN_ALL_TESTS();
}
