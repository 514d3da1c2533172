// The IUnknown part of the engine's own COM objects that offer one interface: made with one
// reference, which the maker owns, deleted at the last release, and answering for IUnknown and
// their interface alone.
#pragma once

#include <windows.h>
// After windows.h, whose types it uses:
#include <unknwn.h>

template <typename Interface> class KwComObject : public Interface {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interface_id, void** r_object) override {
        if (r_object == nullptr)
            return E_POINTER;
        if (!IsEqualIID(interface_id, IID_IUnknown) &&
            !IsEqualIID(interface_id, __uuidof(Interface))) {
            *r_object = nullptr;
            return E_NOINTERFACE;
        }
        *r_object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

  protected:
    KwComObject() = default;
    virtual ~KwComObject() = default;
    KwComObject(const KwComObject&) = delete;
    KwComObject& operator=(const KwComObject&) = delete;

  private:
    ULONG references_ = 1;
};
