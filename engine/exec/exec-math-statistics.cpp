// The Math module's statistics over lists of numbers.
#include "exec/exec-math.h"

#include <algorithm>
#include <cmath>

namespace {

// Sums in extended precision, in the order of the values.
template <typename Term> long double SumOf(const double* values, uint32_t count, Term term) {
    long double sum = 0;
    for (uint32_t i = 0; i < count; i++)
        sum += term(values[i]);
    return sum;
}

double MeanOf(const double* values, uint32_t count) {
    return double(SumOf(values, count, [](double x) { return x; }) / count);
}

// The sum of squared distances from the mean; count is above 0.
long double SquaredDeviations(const double* values, uint32_t count) {
    double mean = MeanOf(values, count);
    return SumOf(values, count, [mean](double x) { return (x - mean) * (x - mean); });
}

} // namespace

void KwMathEvalArithmeticMean(KwExecContext&, double* values, uint32_t count, double& r_result) {
    r_result = count == 0 ? 0 : MeanOf(values, count);
}

void KwMathEvalAverageDeviation(KwExecContext&, double* values, uint32_t count, double& r_result) {
    if (count == 0) {
        r_result = 0;
        return;
    }
    double mean = MeanOf(values, count);
    r_result = double(SumOf(values, count, [mean](double x) { return fabs(x - mean); }) / count);
}

void KwMathEvalGeometricMean(KwExecContext&, double* values, uint32_t count, double& r_result) {
    if (count == 0) {
        r_result = 0;
        return;
    }
    long double product = 1; // of the count-th roots, so it stays in range as it grows
    for (uint32_t i = 0; i < count; i++)
        product *= pow(values[i], 1.0 / count);
    r_result = double(product);
}

void KwMathEvalHarmonicMean(KwExecContext&, double* values, uint32_t count, double& r_result) {
    if (count == 0) {
        r_result = 0;
        return;
    }
    r_result = double(count / SumOf(values, count, [](double x) { return 1 / x; }));
}

void KwMathEvalPopulationVariance(KwExecContext&, double* values, uint32_t count,
                                  double& r_result) {
    r_result = count == 0 ? 0 : double(SquaredDeviations(values, count) / count);
}

void KwMathEvalPopulationStdDev(KwExecContext& ctxt, double* values, uint32_t count,
                                double& r_result) {
    double variance;
    KwMathEvalPopulationVariance(ctxt, values, count, variance);
    r_result = sqrt(variance);
}

void KwMathEvalSampleVariance(KwExecContext&, double* values, uint32_t count, double& r_result) {
    // One value: 0 / 0, not a number, as a sample of one has no spread to estimate.
    r_result = count == 0 ? 0 : double(SquaredDeviations(values, count) / (count - 1.0L));
}

void KwMathEvalSampleStdDev(KwExecContext& ctxt, double* values, uint32_t count, double& r_result) {
    double variance;
    KwMathEvalSampleVariance(ctxt, values, count, variance);
    r_result = sqrt(variance);
}

void KwMathEvalMedian(KwExecContext&, double* values, uint32_t count, double& r_result) {
    if (count == 0) {
        r_result = 0;
        return;
    }
    // Numeric order with any not-a-number last: sort needs a strict ordering to stay in bounds.
    std::sort(values, values + count,
              [](double a, double b) { return a < b || (std::isnan(b) && !std::isnan(a)); });
    uint32_t middle = count / 2;
    r_result = count % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void KwMathEvalMin(KwExecContext&, double* values, uint32_t count, double& r_result) {
    double smallest = count == 0 ? 0 : values[0];
    for (uint32_t i = 1; i < count; i++)
        if (values[i] < smallest)
            smallest = values[i];
    r_result = smallest;
}

void KwMathEvalMax(KwExecContext&, double* values, uint32_t count, double& r_result) {
    double largest = count == 0 ? 0 : values[0];
    for (uint32_t i = 1; i < count; i++)
        if (values[i] > largest)
            largest = values[i];
    r_result = largest;
}

void KwMathEvalSum(KwExecContext&, double* values, uint32_t count, double& r_result) {
    r_result = double(SumOf(values, count, [](double x) { return x; }));
}
