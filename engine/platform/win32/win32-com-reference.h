// One held reference to a COM object, released when the holder goes.
#pragma once

#include <unknwn.h>

#include <utility>

template <typename Interface> class KwComReference {
  public:
    KwComReference() = default;
    KwComReference(const KwComReference&) = delete;
    KwComReference& operator=(const KwComReference&) = delete;
    KwComReference(KwComReference&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    KwComReference& operator=(KwComReference&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    ~KwComReference() { reset(); }

    Interface* get() const { return object_; }
    Interface* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    // The slot a call that hands out a new reference writes, emptied first.
    Interface** put() {
        reset();
        return &object_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

    // Another interface of the same object, through QueryInterface.
    template <typename Other> bool query(REFIID iid, KwComReference<Other>& r_other) const {
        return object_ != nullptr && SUCCEEDED(object_->QueryInterface(iid, r_other.putVoid()));
    }

    void reset() {
        if (object_ != nullptr)
            std::exchange(object_, nullptr)->Release();
    }

  private:
    Interface* object_ = nullptr;
};
