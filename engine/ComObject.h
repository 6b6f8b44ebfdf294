// SPDX-License-Identifier: AGPL-3.0-or-later
// The IUnknown part shared by the engine's COM-like classes: a plain
// reference count (the objects never leave their thread) and a
// QueryInterface that answers IID_IUnknown only.
#pragma once

#include "engine/Com.h"

template <typename Interface> class ComObject : public Interface
{
  public:
    // E_INVALIDARG for a null out pointer; for IID_IUnknown the object with
    // one more reference and S_OK; for any other id (the class's own
    // interface included) null and E_NOTIMPL.
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (!object)
            return E_INVALIDARG;
        *object = nullptr;
        if (!(iid == IID_IUnknown))
            return E_NOTIMPL;
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }

    // Returns the new count.
    std::int32_t AddRef() override { return ++references_; }

    // Returns the new count; destroys the object when it reaches 0.
    std::int32_t Release() override
    {
        const std::int32_t count = --references_;
        if (count == 0)
            delete this;
        return count;
    }

  protected:
    ComObject() = default; // the count starts at 0
    virtual ~ComObject() = default;

  private:
    std::int32_t references_ = 0;
};
