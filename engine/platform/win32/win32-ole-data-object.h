// The engine's own OLE data object: the representations of one clipboard item (format names and
// their bytes) offered to other programs through the clipboard and drags, and the enumerator of
// its formats.
#pragma once

#include "foundation.h"
#include "platform/win32/win32-com-object.h"

#include <windows.h>
// After windows.h, whose types it uses:
#include <objidl.h>

#include <cstdint>
#include <vector>

// Reference-counted as COM objects are; made with one reference, which the maker owns.
class KwOleDataObject final : public KwComObject<IDataObject> {
  public:
    static KwOleDataObject* create();

    // The bytes under the name: a name already there (caselessly) has them replaced.
    bool set(KwStringRef name, KwDataRef bytes);
    uint32_t getCount() const { return uint32_t(names_.size()); }
    KwStringRef fetchNameAt(uint32_t index) const { return names_[index]; }

    // IDataObject
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* r_medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* format,
                                                    FORMATETC* r_canonical) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** r_formats) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                                      DWORD* r_connection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** r_advises) override;

  private:
    KwOleDataObject() = default;
    ~KwOleDataObject() override;
    // The bytes a request names (lent), or why there are none.
    HRESULT lookUp(const FORMATETC* format, KwDataRef& r_bytes) const;

    std::vector<KwStringRef> names_;
    std::vector<KwDataRef> bytes_;
};
