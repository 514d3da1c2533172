// The links of a chain of operators, from the top down, kept without allocating for short chains.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Chains are walked on every evaluation; the usual ones are a few links deep, so the first
// sixteen links live inline. Deeper ones (a line of millions of terms) go into fixed runs, which
// are never copied as the chain grows and take no more than it needs.
template <typename Link>
class KwChainLinks {
  public:
    void push(Link* link) {
        if (count_ < kInline) {
            inline_[count_] = link;
        } else {
            size_t spilled = count_ - kInline;
            if (spilled % kRun == 0)
                runs_.emplace_back(new Link*[kRun]);
            runs_.back()[spilled % kRun] = link;
        }
        count_ += 1;
    }
    size_t size() const { return count_; }
    // 0 is the top link.
    Link* operator[](size_t i) const {
        if (i < kInline)
            return inline_[i];
        size_t spilled = i - kInline;
        return runs_[spilled / kRun][spilled % kRun];
    }

  private:
    static constexpr size_t kInline = 16;
    static constexpr size_t kRun = 4096;
    Link* inline_[kInline];
    std::vector<std::unique_ptr<Link*[]>> runs_;
    size_t count_ = 0;
};
