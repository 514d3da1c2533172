// Runs the recorded-call tests within the foundation's and the graphics library's lifetimes.
#include "app/engine-services.h"
#include "foundation.h"
#include "graphics.h"

#include <gtest/gtest.h>

namespace {
class RecordedCallsEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(KwInitialize());
        KwGInitialize();
        KwEngineInstallServices();
    }
    void TearDown() override {
        KwGFinalize();
        KwFinalize();
    }
};
} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new RecordedCallsEnvironment);
    return RUN_ALL_TESTS();
}
