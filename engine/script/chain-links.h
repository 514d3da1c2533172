// The links of a chain of operators, from the top down, kept without allocating for short chains.
#pragma once

#include <cstddef>
#include <vector>

// Chains are walked on every evaluation; the usual ones are a few links deep, so the first
// sixteen links live inline and only deeper chains spill onto the heap.
template <typename Link>
class KwChainLinks {
  public:
    void push(Link* link) {
        if (count_ < kInline)
            inline_[count_] = link;
        else
            more_.push_back(link);
        count_ += 1;
    }
    size_t size() const { return count_; }
    // 0 is the top link.
    Link* operator[](size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }

  private:
    static constexpr size_t kInline = 16;
    Link* inline_[kInline];
    std::vector<Link*> more_;
    size_t count_ = 0;
};
