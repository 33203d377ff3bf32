#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace tonarch {

// Base of objects shared through TPtr: the count changes atomically, so pointers may be copied
// and dropped on any thread.
class RefCountedObject {
public:
    RefCountedObject() = default;
    RefCountedObject(const RefCountedObject&) : refCount_(0) {}
    RefCountedObject& operator=(const RefCountedObject&) { return *this; }
    virtual ~RefCountedObject() = default;

    void AddRef() const { refCount_.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the object when the last reference goes.
    void Release() const {
        if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }
    std::int32_t RefCount() const { return refCount_.load(std::memory_order_acquire); }

private:
    mutable std::atomic<std::int32_t> refCount_{0};
};

// Intrusive smart pointer over a RefCountedObject.
template <typename T>
class TPtr {
public:
    TPtr() = default;
    TPtr(T* object) : object_(object) {  // NOLINT(google-explicit-constructor): like a raw pointer
        if (object_ != nullptr) {
            object_->AddRef();
        }
    }
    TPtr(const TPtr& other) : TPtr(other.object_) {}
    TPtr(TPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~TPtr() { Reset(); }

    TPtr& operator=(const TPtr& other) {
        TPtr copy(other);
        std::swap(object_, copy.object_);
        return *this;
    }
    TPtr& operator=(TPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }

    void Reset() {
        if (T* old = std::exchange(object_, nullptr)) {
            old->Release();
        }
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const TPtr& other) const { return object_ == other.object_; }

private:
    T* object_ = nullptr;
};

}  // namespace tonarch
