// A card's controls by number: adding n controls to one card (then asking for the last, which
// builds the layer order once) should grow with n; asking for the n-th control, or the n-th
// button, of a card of n controls should not grow with n at all.
#include "bench-support.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/stack-members.h"
#include "stacks/stack.h"

namespace {
class BenchControl : public KwCardControl {
  public:
    explicit BenchControl(KwObjectTypeCode type) : type_(type) {}
    BenchControl(const BenchControl& source) = default;
    KwObjectTypeCode getType() const override { return type_; }
    const char* getTypeName() const override { return "control"; }
    KwCardControl* cloneControl() const override { return new BenchControl(*this); }

  private:
    KwObjectTypeCode type_;
};

// A stack of one card holding n controls, every fourth a field and every hundredth a group of
// three buttons.
struct OneCard {
    KwStack stack;
    KwCard* card;

    explicit OneCard(int64_t n) : card(new KwCard) {
        card->assignId(stack.newObjectId());
        stack.linkCard(card, nullptr);
        stack.setCurrentCard(card);
        for (int64_t i = 0; i < n; i++)
            add(i);
    }
    void add(int64_t i) {
        KwCardControl* control;
        if (i % 100 == 99) {
            auto* group = new KwGroup;
            for (int k = 0; k < 3; k++) {
                auto* child = new BenchControl(kKwObjectTypeButton);
                child->assignId(stack.newObjectId());
                group->appendAndOpenControl(child);
            }
            control = group;
        } else {
            control = new BenchControl(i % 4 == 3 ? kKwObjectTypeField : kKwObjectTypeButton);
        }
        control->assignId(stack.newObjectId());
        control->setOwner(&stack);
        stack.appendControl(control);
        card->insertObject(control);
    }
};

void BM_AddControlsToOneCard(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto* s = new OneCard(0);
        state.ResumeTiming();
        for (int64_t i = 0; i < state.range(0); i++)
            s->add(i);
        benchmark::DoNotOptimize(s->card->getControlByNumber(int32_t(state.range(0))));
        state.PauseTiming();
        delete s;
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AddControlsToOneCard)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

// Each iteration asks for the next number in turn; every lookup must succeed.
template <typename Find> void lookEach(benchmark::State& state, uint32_t count, Find find) {
    uint32_t number = 1, found = 0;
    for (auto _ : state) {
        found += find(number) != nullptr;
        if (++number > count)
            number = 1;
    }
    if (found != state.iterations())
        state.SkipWithError("a lookup failed");
    state.SetComplexityN(state.range(0));
}

void BM_NthControl(benchmark::State& state) {
    OneCard s(state.range(0));
    uint32_t count = 0;
    s.card->getObjectNumber(kKwObjectTypeAnyControl, 0, nullptr, count, false);
    lookEach(state, count, [&](uint32_t n) { return s.card->getControlByNumber(int32_t(n)); });
}
BENCHMARK(BM_NthControl)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::o1);

void BM_NthButton(benchmark::State& state) {
    OneCard s(state.range(0));
    uint32_t count = 0;
    s.card->getObjectNumber(kKwObjectTypeButton, 0, nullptr, count, false);
    lookEach(state, count, [&](uint32_t n) { return s.card->findObjectByNumber(n, kKwObjectTypeButton, 0); });
}
BENCHMARK(BM_NthButton)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::o1);
} // namespace

int main(int argc, char** argv) {
    return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals);
}
