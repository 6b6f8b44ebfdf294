// SPDX-License-Identifier: AGPL-3.0-or-later
// A counted reference to a COM-like object: AddRef when taken, Release when
// let go. Used on one thread only, like the objects it points to.
#pragma once

#include <utility>

template <typename T> class ComRef
{
  public:
    ComRef() = default;
    // Takes a new reference to object (may be null).
    explicit ComRef(T* object) : object_(object)
    {
        if (object_)
            object_->AddRef();
    }
    ~ComRef() { reset(); }
    ComRef(const ComRef& other) : ComRef(other.object_) {}
    ComRef& operator=(const ComRef& other)
    {
        reset(other.object_);
        return *this;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    // Takes a reference to object (AddRef first), then releases the old one.
    void reset(T* object = nullptr)
    {
        if (object)
            object->AddRef();
        if (T* old = std::exchange(object_, object))
            old->Release();
    }

  private:
    T* object_ = nullptr;
};
