// The engine's OLE data object and its format enumerator.
#include "platform/win32/win32-ole-data-object.h"

#include "platform/clipboard-format-rules.h"
#include "platform/win32/win32-clipboard-formats.h"

#include <cstring>
#include <new>

namespace {
// The formats of a data object, one FORMATETC each, from a position that Next moves on.
class KwOleFormatEnumerator final : public KwComObject<IEnumFORMATETC> {
  public:
    KwOleFormatEnumerator(KwOleDataObject* data, uint32_t position)
        : data_(data), position_(position) {
        // The names are read from the data object itself rather than copied, so the enumerator
        // holds a reference to it until its destructor gives it back.
        data_->AddRef();
    }

    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* r_formats, ULONG* r_fetched) override {
        if (r_fetched != nullptr)
            *r_fetched = 0;
        // A caller asking for one format may leave out r_fetched. For two or more it could not
        // learn how many were filled, so nothing is handed out and the position stays.
        if (r_formats == nullptr || (count >= 2 && r_fetched == nullptr))
            return S_FALSE;
        ULONG filled = 0;
        // The position moves with each entry filled, so the next call goes on from there: of three
        // formats, Next(2) gives two and S_OK, and another Next(2) gives one and S_FALSE.
        for (; filled < count && position_ < data_->getCount(); filled++, position_++)
            r_formats[filled] = {CLIPFORMAT(KwClipboardFormatFromName(data_->fetchNameAt(position_))),
                                 nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        if (r_fetched != nullptr)
            *r_fetched = filled;
        return filled == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        // A skip past the end moves nothing: at position 1 of 3, Skip(2) reaches the end but
        // Skip(3) is refused. Subtracting, instead of adding count to the position, keeps a huge
        // count from wrapping round.
        if (data_->getCount() - position_ < count)
            return S_FALSE;
        position_ += count;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        position_ = 0;
        return S_OK;
    }
    // The copy starts at this enumerator's position with its own reference to the data, and the
    // two then move independently.
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** r_copy) override {
        if (r_copy == nullptr)
            return E_POINTER;
        *r_copy = new (std::nothrow) KwOleFormatEnumerator(data_, position_);
        return *r_copy != nullptr ? S_OK : E_OUTOFMEMORY;
    }

  private:
    ~KwOleFormatEnumerator() override { data_->Release(); }

    KwOleDataObject* data_;
    uint32_t position_;
};
} // namespace

KwOleDataObject* KwOleDataObject::create() {
    return new (std::nothrow) KwOleDataObject();
}

KwOleDataObject::~KwOleDataObject() {
    for (KwStringRef name : names_)
        KwValueRelease(name);
    for (KwDataRef bytes : bytes_)
        KwValueRelease(bytes);
}

bool KwOleDataObject::set(KwStringRef name, KwDataRef bytes) {
    // names_ and bytes_ run in parallel: index i in both is one representation, so an entry is
    // replaced in place or added to both.
    for (size_t i = 0; i < names_.size(); i++)
        if (KwStringIsEqualTo(names_[i], name, kKwStringOptionCaseless)) {
            KwValueRelease(bytes_[i]);
            bytes_[i] = KwValueRetain(bytes);
            return true;
        }
    names_.push_back(KwValueRetain(name));
    bytes_.push_back(KwValueRetain(bytes));
    return true;
}


HRESULT KwOleDataObject::lookUp(const FORMATETC* format, KwDataRef& r_bytes) const {
    if (format == nullptr)
        return E_INVALIDARG;
    // tymed is a set of bits, so a request listing several media passes if global memory is among
    // them. Zero is taken as no preference.
    if (format->tymed != 0 && (format->tymed & TYMED_HGLOBAL) == 0)
        return DV_E_TYMED;
    if (format->lindex != -1)
        return DV_E_LINDEX;
    // The name is released below on both outcomes, while the bytes found stay the object's: the
    // caller must not release them.
    KwStringRef name = nullptr;
    if (!KwClipboardNameFromFormat(format->cfFormat, name))
        return E_OUTOFMEMORY;
    HRESULT result = DV_E_FORMATETC;
    for (size_t i = 0; i < names_.size() && result != S_OK; i++)
        if (KwStringIsEqualTo(names_[i], name, kKwStringOptionCaseless)) {
            r_bytes = bytes_[i];
            result = S_OK;
        }
    KwValueRelease(name);
    return result;
}

HRESULT KwOleDataObject::GetData(FORMATETC* format, STGMEDIUM* r_medium) {
    KwDataRef bytes = nullptr;
    HRESULT found = lookUp(format, bytes);
    if (found != S_OK)
        return found;
    if (r_medium == nullptr)
        return E_INVALIDARG;
    // Text goes with the terminator its format ends in.
    size_t count = KwDataGetLength(bytes);
    // The block is zeroed and longer than the bytes by the terminator's size, so the copy below
    // leaves the terminator in place without writing it.
    HGLOBAL block =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, count + KwClipboardTerminatorSize(format->cfFormat));
    void* target = block != nullptr ? GlobalLock(block) : nullptr;
    if (target == nullptr) {
        if (block != nullptr)
            GlobalFree(block);
        return E_OUTOFMEMORY;
    }
    if (count != 0)
        memcpy(target, KwDataGetBytePtr(bytes), count);
    GlobalUnlock(block);
    r_medium->tymed = TYMED_HGLOBAL;
    r_medium->hGlobal = block;
    // With no release object, the receiver owns the block and frees it through ReleaseStgMedium.
    // It is a copy, so a later set does not change it.
    r_medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT KwOleDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) {
    return DV_E_TYMED;
}

HRESULT KwOleDataObject::QueryGetData(FORMATETC* format) {
    KwDataRef bytes = nullptr;
    // The same checks as GetData makes for the format, without allocating a block.
    return lookUp(format, bytes);
}

HRESULT KwOleDataObject::GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* r_canonical) {
    if (format == nullptr || r_canonical == nullptr)
        return E_INVALIDARG;
    *r_canonical = *format;
    // Data is not rendered for a particular device, so the target device is dropped and the format
    // is reported as equivalent to the one asked for.
    r_canonical->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT KwOleDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) {
    return E_NOTIMPL;
}

HRESULT KwOleDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** r_formats) {
    if (r_formats == nullptr)
        return E_INVALIDARG;
    *r_formats = nullptr;
    // Formats are listed only for reading, in keeping with SetData, which takes nothing.
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    *r_formats = new (std::nothrow) KwOleFormatEnumerator(this, 0);
    return *r_formats != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT KwOleDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT KwOleDataObject::DUnadvise(DWORD) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT KwOleDataObject::EnumDAdvise(IEnumSTATDATA** r_advises) {
    if (r_advises != nullptr)
        *r_advises = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
}
