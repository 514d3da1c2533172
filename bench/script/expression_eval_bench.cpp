// Evaluating arithmetic operator trees on numbers: doubles from operand to result, nothing made.
#include "bench-support.h"
#include "exec/exec-context.h"
#include "foundation.h"
#include "script/literals.h"
#include "syntax/arithmetic-operators.h"
#include "syntax/comparison-operators.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The variable x of the benchmarks: it reads a double that the loop changes.
class DoubleCell : public KwExpression {
  public:
    explicit DoubleCell(const double& cell) : cell_(cell) {}
    void eval(KwExecContext&, KwExecValue& r_value) override {
        r_value.payload.doubleValue = cell_;
        r_value.type = kKwExecTypeDouble;
    }

  private:
    const double& cell_;
};

// A variable holding a number value, as script variables hold what put stores.
class NumberCell : public KwExpression {
  public:
    explicit NumberCell(double n) { KwNumberCreateWithReal(n, number_); }
    ~NumberCell() override { KwValueRelease(number_); }
    void eval(KwExecContext&, KwExecValue& r_value) override {
        KwExecValueSetValueRef(r_value, KwValueRetain(number_));
    }

  private:
    KwNumberRef number_ = nullptr;
};

KwExpression* Constant(double n) {
    KwNumberRef number = nullptr;
    KwNumberCreateWithReal(n, number);
    return new KwLiteral(number, n);
}

template <typename Operator> KwExpression* Node(KwExpression* left, KwExpression* right) {
    auto* node = new Operator;
    node->setLeft(left);
    node->setRight(right);
    return node;
}

void Evaluate(benchmark::State& state, KwExpression& tree, double& x) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    double sum = 0;
    for (auto _ : state) {
        KwExecValue value;
        tree.eval(ctxt, value);
        sum += value.payload.doubleValue;
        x += 1;
    }
    benchmark::DoNotOptimize(sum);
    if (ctxt.getStatus() != kKwExecStatusNormal)
        state.SkipWithError("the evaluation failed");
}

// x + 1
void XPlusOne(benchmark::State& state) {
    double x = 0;
    std::unique_ptr<KwExpression> tree(Node<KwPlus>(new DoubleCell(x), Constant(1)));
    Evaluate(state, *tree, x);
}

// (x + 1) * (x - 2) / 3 mod 7 div 1 wrap 5
void MixedArithmetic(benchmark::State& state) {
    double x = 0;
    KwExpression* product = Node<KwTimes>(Node<KwPlus>(new DoubleCell(x), Constant(1)),
                                          Node<KwMinus>(new DoubleCell(x), Constant(2)));
    KwExpression* rest = Node<KwWrap>(
        Node<KwDiv>(Node<KwMod>(Node<KwOver>(product, Constant(3)), Constant(7)), Constant(1)),
        Constant(5));
    std::unique_ptr<KwExpression> tree(rest);
    Evaluate(state, *tree, x);
}

// A chain of a hundred additions: x + 1 + 1 + ...
void LongSum(benchmark::State& state) {
    double x = 0;
    KwExpression* tree = new DoubleCell(x);
    for (int i = 0; i < 100; i++)
        tree = Node<KwPlus>(tree, Constant(1));
    std::unique_ptr<KwExpression> root(tree);
    Evaluate(state, *root, x);
}

KwExpression* Chain(double& x, int64_t terms) {
    KwExpression* tree = new DoubleCell(x);
    for (int64_t i = 1; i < terms; i++)
        tree = Node<KwPlus>(tree, Constant(1));
    return tree;
}

// x + 1 + 1 + ... of n terms: the chain evaluates in a loop, so the time grows with n alone.
void ChainOfAdditions(benchmark::State& state) {
    double x = 0;
    std::unique_ptr<KwExpression> root(Chain(x, state.range(0)));
    Evaluate(state, *root, x);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

// The baseline of ChainOfAdditions: a walk that only reads the same nodes, so that what the
// caches add once the tree outgrows them shows apart from the evaluation's own cost.
void WalkOfTheSameChain(benchmark::State& state) {
    double x = 0;
    std::unique_ptr<KwExpression> root(Chain(x, state.range(0)));
    for (auto _ : state) {
        uint32_t ranks = 0;
        for (KwExpression* node = root.get(); node != nullptr; node = node->getLeft()) {
            KwExpression* operand = node->getRight();
            ranks += node->getRank() + (operand != nullptr ? operand->getRank() : 0);
        }
        benchmark::DoNotOptimize(ranks);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

// v + 1 where v holds a number value: the operand is read out of the value, still no new value.
void NumberValuePlusOne(benchmark::State& state) {
    double unused = 0;
    std::unique_ptr<KwExpression> tree(Node<KwPlus>(new NumberCell(41), Constant(1)));
    Evaluate(state, *tree, unused);
}

BENCHMARK(XPlusOne);
BENCHMARK(MixedArithmetic);
BENCHMARK(LongSum);
BENCHMARK(NumberValuePlusOne);
BENCHMARK(ChainOfAdditions)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(WalkOfTheSameChain)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv) {
    return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals);
}
