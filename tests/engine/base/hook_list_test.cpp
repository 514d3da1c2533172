// The engine hook list: registration order, removal and the dispatchers of each kind.
#include "base/hook-list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Registers hook tables and checks which callbacks the dispatchers reach and in what order. Most
// callbacks append a word to this shared log before answering, so comparing it shows who was asked
// as well as who answered. The hook list is global too, so the fixture empties the log before a
// test and the list after it.
std::vector<std::string> g_asked;

bool NewerIsLibrary(KwNameRef) {
    g_asked.push_back("newer");
    return true;
}
bool OlderIsLibrary(KwNameRef) {
    g_asked.push_back("older");
    return true;
}
bool NotLibrary(KwNameRef) {
    g_asked.push_back("none");
    return false;
}
// Leaves no entry in the log; its mark is the status changed to 1.
bool TakesMessage(KwObject*, KwNameRef, uint32_t& x_status) {
    x_status = 1;
    return true;
}
// Logs the text passed as its first argument, which also proves that the dispatcher hands
// arguments through.
bool SecondEntry(void* first, void*) {
    g_asked.push_back(static_cast<const char*>(first));
    return true;
}
bool FourArguments(void*, void*, void*, void* fourth) {
    g_asked.push_back(static_cast<const char*>(fourth));
    return true;
}

class HookListTest : public ::testing::Test {
  protected:
    void SetUp() override { g_asked.clear(); }
    // Records left behind would be asked in the next test. TearDown also runs after a failed
    // ASSERT has ended the test body early.
    void TearDown() override { KwHookClear(); }
};

TEST_F(HookListTest, WithNoHooksEveryDispatcherAnswersFalse) {
    uint32_t status = 10;
    EXPECT_FALSE(KwHookIsLibraryHandler(kKwEmptyName));
    EXPECT_FALSE(KwHookHandleMessage(nullptr, kKwEmptyName, status));
    // An unanswered message must leave the caller's status as it was.
    EXPECT_EQ(status, 10u);
    for (uint32_t entry = 0; entry < 4; entry++)
        EXPECT_FALSE(KwHookCallOffered(entry, nullptr, nullptr));
    EXPECT_FALSE(KwHookCallOfferedFour(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(HookListTest, TheNewestHookIsAskedFirstAndAnAnswerStopsTheWalk) {
    const KwLibraryHooks none{NotLibrary, nullptr}, older{OlderIsLibrary, nullptr},
        newer{NewerIsLibrary, TakesMessage};
    ASSERT_TRUE(KwHookRegister(kKwHookKindLibrary, &older));
    ASSERT_TRUE(KwHookRegister(kKwHookKindLibrary, &newer));
    ASSERT_TRUE(KwHookRegister(kKwHookKindLibrary, &none));
    EXPECT_TRUE(KwHookIsLibraryHandler(kKwEmptyName));
    // The walk goes none, newer, older: the first declines, the second accepts, and older is not
    // reached.
    EXPECT_EQ(g_asked, (std::vector<std::string>{"none", "newer"}));
    uint32_t status = 10;
    // The newest table has no message callback, so the walk has to pass over the null and go on to
    // newer.
    EXPECT_TRUE(KwHookHandleMessage(nullptr, kKwEmptyName, status));
    EXPECT_EQ(status, 1u);
}

TEST_F(HookListTest, UnregisteringATableRegisteredTwiceRemovesTheNewerRecord) {
    const KwLibraryHooks table{NewerIsLibrary, nullptr}, between{OlderIsLibrary, nullptr};
    ASSERT_TRUE(KwHookRegister(kKwHookKindLibrary, &table));
    ASSERT_TRUE(KwHookRegister(kKwHookKindLibrary, &between));
    ASSERT_TRUE(KwHookRegister(kKwHookKindLibrary, &table));
    // The walk was table, between, table. Dropping the newest record puts between in front;
    // dropping the oldest would have logged "newer" instead.
    KwHookUnregister(kKwHookKindLibrary, &table);
    EXPECT_TRUE(KwHookIsLibraryHandler(kKwEmptyName));
    EXPECT_EQ(g_asked, (std::vector<std::string>{"older"})); // the older record stays behind it
    KwHookUnregister(kKwHookKindLibrary, &between);
    g_asked.clear();
    EXPECT_TRUE(KwHookIsLibraryHandler(kKwEmptyName));
    EXPECT_EQ(g_asked, (std::vector<std::string>{"newer"}));
    // Removal matches the kind as well as the table's address, so the record is still there for
    // the next call.
    KwHookUnregister(kKwHookKindOffered, &table); // another kind: nothing goes
    KwHookUnregister(kKwHookKindLibrary, &table);
    EXPECT_FALSE(KwHookIsLibraryHandler(kKwEmptyName));
}

TEST_F(HookListTest, OfferedHooksAnswerByEntryAndSkipAMissingFourArgumentEntry) {
    // The braces set the unassigned entries to null, which is why entry 1 finds no taker below.
    KwOfferedHooks with{};
    with.entries[2] = SecondEntry;
    with.fourArguments = FourArguments;
    KwOfferedHooks without{};
    without.entries[2] = SecondEntry;
    const KwLibraryHooks library{NewerIsLibrary, nullptr};
    ASSERT_TRUE(KwHookRegister(kKwHookKindOffered, &with));
    ASSERT_TRUE(KwHookRegister(kKwHookKindOffered, &without));
    // The library table is now the newest record, so the offered dispatchers must pass over a
    // record of another kind.
    ASSERT_TRUE(KwHookRegister(kKwHookKindLibrary, &library));
    char first[] = "entry 2", fourth[] = "fourth";
    EXPECT_FALSE(KwHookCallOffered(1, first, nullptr));
    EXPECT_TRUE(KwHookCallOffered(2, first, nullptr));
    // The newer table, without, lacks this callback, so the older one answers.
    EXPECT_TRUE(KwHookCallOfferedFour(nullptr, nullptr, nullptr, fourth));
    EXPECT_EQ(g_asked, (std::vector<std::string>{"entry 2", "fourth"}));
    // Valid entries are 0 to 3, so 4 is one past the end and must be refused rather than looked
    // up.
    EXPECT_FALSE(KwHookCallOffered(4, first, nullptr)); // no such entry
}

} // namespace
