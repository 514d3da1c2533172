// Finding objects of a large stack: 10^4 cards of 10 controls each, every object looked up by id
// and by name; the time per iteration is the time of one lookup. The id and card-name runs visit
// every object once, after a first sweep has filled the id cache; names of controls are found by a walk of all controls, so that run takes
// the controls in turn for as long as the benchmark's time allows.
#include "bench-support.h"
#include "stacks/card.h"
#include "stacks/stack-members.h"
#include "stacks/stack.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr uint32_t kCards = 10000;
constexpr uint32_t kControlsPerCard = 10;

class BenchControl : public KwCardControl {
  public:
    BenchControl() = default;
    BenchControl(const BenchControl& source) = default;
    KwObjectTypeCode getType() const override { return kKwObjectTypeButton; }
    const char* getTypeName() const override { return "button"; }
    KwCardControl* cloneControl() const override { return new BenchControl(*this); }
};

KwNameRef makeName(const char* text) {
    KwNameRef name = nullptr;
    KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text), uindex_t(strlen(text)), name);
    return name;
}

// Built once for all benchmarks, on first use (after the engine globals exist).
struct LargeStack {
    KwStack stack;
    std::vector<uint32_t> card_ids, control_ids;
    std::vector<KwStringRef> card_names; // owned for the program's life
    std::vector<KwNameRef> control_names;

    LargeStack() {
        for (uint32_t c = 0; c < kCards; c++) {
            auto* card = new KwCard;
            card->assignId(stack.newObjectId());
            char card_name[32];
            snprintf(card_name, sizeof card_name, "card %u", c);
            card->assignNameFromCString(card_name);
            stack.linkCard(card, nullptr);
            card_ids.push_back(card->getId());
            KwStringRef text = nullptr;
            KwStringCreateWithCString(card_name, text);
            card_names.push_back(text);
            for (uint32_t n = 0; n < kControlsPerCard; n++) {
                auto* control = new BenchControl;
                control->assignId(stack.newObjectId());
                char name[32];
                snprintf(name, sizeof name, "b%u", control->getId());
                control->assignNameFromCString(name);
                control->setOwner(&stack);
                stack.appendControl(control);
                card->insertObject(control);
                control_ids.push_back(control->getId());
                control_names.push_back(makeName(name));
            }
        }
        stack.setCurrentCard(stack.getCards());
        // The first search of an id walks the lists and caches what it finds; the runs measure
        // the lookups after that, so the objects are cached as such a search would.
        for (KwCard* card = stack.getCards(); card != nullptr;) {
            stack.cacheObject(card);
            card = card->next() != stack.getCards() ? static_cast<KwCard*>(card->next()) : nullptr;
        }
        for (KwObject* control = stack.getControls(); control != nullptr;) {
            stack.cacheObject(control);
            control = control->next() != stack.getControls() ? static_cast<KwObject*>(control->next())
                                                             : nullptr;
        }
    }
};

LargeStack& large() {
    static LargeStack* instance = new LargeStack; // lives until the process ends
    return *instance;
}

// Each iteration finds the next object in turn, wrapping; every lookup must succeed.
template <typename Find> void lookEach(benchmark::State& state, size_t count, Find find) {
    size_t i = 0, found = 0;
    for (auto _ : state) {
        found += find(i) != nullptr;
        if (++i == count)
            i = 0;
    }
    if (found != size_t(state.iterations()))
        state.SkipWithError("a lookup failed");
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_CardById(benchmark::State& state) {
    LargeStack& s = large();
    lookEach(state, s.card_ids.size(), [&](size_t i) { return s.stack.findCardById(s.card_ids[i]); });
}
BENCHMARK(BM_CardById)->Iterations(kCards);

void BM_ControlById(benchmark::State& state) {
    LargeStack& s = large();
    lookEach(state, s.control_ids.size(), [&](size_t i) {
        return s.stack.findControlById(kKwObjectTypeAnyControl, s.control_ids[i], false);
    });
}
BENCHMARK(BM_ControlById)->Iterations(kCards * kControlsPerCard);

// The family search, which goes through the same cache.
void BM_ObjectById(benchmark::State& state) {
    LargeStack& s = large();
    lookEach(state, s.control_ids.size(), [&](size_t i) {
        return s.stack.findObjectById(kKwObjectTypeButton, s.control_ids[i]);
    });
}
BENCHMARK(BM_ObjectById)->Iterations(kCards * kControlsPerCard);

// Names are found by walking the list in order: the average lookup walks half of it.
void BM_CardByName(benchmark::State& state) {
    LargeStack& s = large();
    lookEach(state, s.card_names.size(), [&](size_t i) { return s.stack.getCardByName(s.card_names[i]); });
}
BENCHMARK(BM_CardByName)->Iterations(kCards);

void BM_ControlByName(benchmark::State& state) {
    LargeStack& s = large();
    lookEach(state, s.control_names.size(), [&](size_t i) {
        return s.stack.findControlByName(kKwObjectTypeButton, s.control_names[i]);
    });
}
BENCHMARK(BM_ControlByName);
} // namespace

int main(int argc, char** argv) {
    return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals);
}
