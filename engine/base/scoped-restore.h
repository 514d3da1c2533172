// Scoped changes of engine globals: the old value comes back on every way out of the scope.
#pragma once

#include <utility>

// Remembers a global's value and puts it back when the scope ends, however it ends; the second
// constructor also sets the new value for the scope.
template <typename T> class KwScopedRestore {
  public:
    explicit KwScopedRestore(T& slot) : slot_(slot), saved_(slot) {}
    KwScopedRestore(T& slot, T value) : slot_(slot), saved_(slot) { slot_ = std::move(value); }
    KwScopedRestore(const KwScopedRestore&) = delete;
    KwScopedRestore& operator=(const KwScopedRestore&) = delete;
    ~KwScopedRestore() { slot_ = saved_; }

    const T& saved() const { return saved_; }

  private:
    T& slot_;
    T saved_;
};
