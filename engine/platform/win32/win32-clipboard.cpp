// The engine's clipboards over OLE, and the display connection's boards.
#include "platform/win32/win32-clipboard.h"

#include "base/value-helpers.h"
#include "images/image-bitmap.h"
#include "images/image-rep.h"
#include "platform/clipboard-format-rules.h"
#include "platform/drag-actions.h"
#include "platform/win32/win32-clipboard-formats.h"
#include "platform/win32/win32-display.h"
#include "platform/win32/win32-ole-data-object.h"
#include "system/system-interface.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>

namespace {
// The locale of the native text the engine puts on the clipboard: English (United States).
constexpr uint32_t kNativeTextLocale = 1033;

KwDataRef NewData(const void* bytes, size_t count) {
    KwDataRef data = nullptr;
    return KwDataCreateWithBytes(static_cast<const uint8_t*>(bytes), uindex_t(count), data) ? data
                                                                                           : nullptr;
}

KwDataRef NewLittleWord(uint32_t value) {
    uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                        uint8_t(value >> 24)};
    return NewData(bytes, sizeof bytes);
}

std::string BytesOf(KwDataRef data) {
    return std::string(reinterpret_cast<const char*>(KwDataGetBytePtr(data)), KwDataGetLength(data));
}

// The picture's first frame as a version-5 DIB; null when it does not decode.
KwDataRef CreateDibV5OfPicture(KwDataRef picture) {
    KwImageRep* rep = nullptr;
    if (!KwImageRepCreateWithDataValue(picture, rep))
        return nullptr;
    KwImageBitmap* bitmap = nullptr;
    KwDataRef dib = nullptr;
    if (rep->lockBitmapFrame(0, 1.0f, bitmap)) {
        std::string bytes = KwDibV5OfBitmap(bitmap);
        dib = NewData(bytes.data(), bytes.size());
        rep->unlockBitmapFrame(0, bitmap);
    }
    rep->release();
    return dib;
}

// The bytes of a medium another program handed over: a global block whole, a stream read to the
// size it states (kept only when exactly that much was read and it fits 32 bits).
KwDataRef CreateDataOfMedium(const STGMEDIUM& medium) {
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
        size_t size = GlobalSize(medium.hGlobal);
        const void* bytes = GlobalLock(medium.hGlobal);
        if (bytes == nullptr && size != 0)
            return nullptr;
        KwDataRef data = NewData(bytes, size);
        GlobalUnlock(medium.hGlobal);
        return data;
    }
    if (medium.tymed == TYMED_ISTREAM && medium.pstm != nullptr) {
        // The size is the other program's word: bounded, and a block that cannot be had is none.
        constexpr ULONGLONG kLargestStream = 1ull << 30;
        STATSTG status{};
        if (FAILED(medium.pstm->Stat(&status, STATFLAG_NONAME)) ||
            status.cbSize.QuadPart > kLargestStream)
            return nullptr;
        std::string bytes;
        try {
            bytes.resize(size_t(status.cbSize.QuadPart));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        ULONG read = 0;
        LARGE_INTEGER start{};
        medium.pstm->Seek(start, STREAM_SEEK_SET, nullptr);
        if (FAILED(medium.pstm->Read(bytes.data(), ULONG(bytes.size()), &read)) ||
            read != bytes.size())
            return nullptr;
        return NewData(bytes.data(), bytes.size());
    }
    return nullptr;
}

// Each line of the list through the conversion, joined by line feeds again.
template <typename Convert>
bool ConvertLines(KwStringRef list, Convert convert, KwStringRef& r_list) {
    std::string text, result;
    if (!KwStringToUTF8Text(list, text))
        return false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start) {
            KwStringRef line = KwStringFromUTF8Text(text.substr(start, end - start)), converted = nullptr;
            bool made = line != nullptr && convert(line, converted);
            KwValueRelease(line);
            if (!made)
                return false;
            result += (result.empty() ? "" : "\n") + KwUTF8TextOf(converted);
            KwValueRelease(converted);
        }
        start = end + 1;
    }
    r_list = KwStringFromUTF8Text(result);
    return r_list != nullptr;
}
} // namespace

// --- items ---

KwWin32ClipboardItem::KwWin32ClipboardItem(KwOleDataObject* own, IDataObject* external)
    : KwRawClipboardItem(external != nullptr ? static_cast<KwRawClipboardSource*>(this) : nullptr),
      own_(own), external_(external) {}

KwWin32ClipboardItem* KwWin32ClipboardItem::createLocal() {
    KwOleDataObject* own = KwOleDataObject::create();
    auto* item = own != nullptr ? new (std::nothrow) KwWin32ClipboardItem(own, nullptr) : nullptr;
    if (item == nullptr && own != nullptr)
        own->Release();
    return item;
}

KwWin32ClipboardItem* KwWin32ClipboardItem::createExternal(IDataObject* data) {
    IEnumFORMATETC* formats = nullptr;
    if (data == nullptr || FAILED(data->EnumFormatEtc(DATADIR_GET, &formats)) || formats == nullptr)
        return nullptr;
    auto* item = new (std::nothrow) KwWin32ClipboardItem(nullptr, data);
    if (item == nullptr) {
        formats->Release();
        return nullptr;
    }
    data->AddRef();
    FORMATETC format;
    while (formats->Next(1, &format, nullptr) == S_OK) {
        KwStringRef name = nullptr;
        // A format offered twice (on two media) is read through the first.
        if (KwClipboardNameFromFormat(format.cfFormat, name) && item->addNamed(name))
            item->formats_.push_back(format);
        else if (format.ptd != nullptr)
            CoTaskMemFree(format.ptd);
        if (name != nullptr)
            KwValueRelease(name);
    }
    formats->Release();
    if (item->getCount() == 0) { // nothing on offer: an empty board
        delete item;
        return nullptr;
    }
    return item;
}

KwWin32ClipboardItem::~KwWin32ClipboardItem() {
    for (FORMATETC& format : formats_)
        if (format.ptd != nullptr)
            CoTaskMemFree(format.ptd);
    if (own_ != nullptr)
        own_->Release();
    if (external_ != nullptr)
        external_->Release();
}

bool KwWin32ClipboardItem::store(KwStringRef name, KwDataRef bytes) {
    return KwRawClipboardItem::add(name, bytes) && own_->set(name, bytes);
}

bool KwWin32ClipboardItem::storeNamed(const char* name, KwDataRef bytes) {
    KwStringRef string = nullptr;
    bool stored = bytes != nullptr && KwStringCreateWithCString(name, string) && store(string, bytes);
    if (string != nullptr)
        KwValueRelease(string);
    if (bytes != nullptr)
        KwValueRelease(bytes);
    return stored;
}

bool KwWin32ClipboardItem::hasNamed(const char* name) const {
    KwStringRef string = nullptr;
    bool present = KwStringCreateWithCString(name, string) && has(string);
    if (string != nullptr)
        KwValueRelease(string);
    return present;
}

bool KwWin32ClipboardItem::add(KwStringRef name, KwDataRef bytes) {
    if (own_ == nullptr || !store(name, bytes))
        return false;
    // The forms Windows programs look for beside the ones the engine names: the locale of native
    // text, the effect a pasted file list asks for, and a bitmap of every picture.
    uint32_t format = KwClipboardFormatFromName(name);
    bool added = true;
    if (format == kKwFormatText && !hasNamed("CF_LOCALE"))
        added = storeNamed("CF_LOCALE", NewLittleWord(kNativeTextLocale)) && added;
    if (format == kKwFormatFileList && !hasNamed("Preferred DropEffect"))
        added = storeNamed("Preferred DropEffect", NewLittleWord(kKwDropEffectCopy)) && added;
    if (KwStringIsEqualToCString(name, "PNG", kKwStringOptionCaseless) ||
        KwStringIsEqualToCString(name, "GIF", kKwStringOptionCaseless) ||
        KwStringIsEqualToCString(name, "JFIF", kKwStringOptionCaseless))
        // A picture that does not decode is kept as it is, only without its bitmap.
        if (KwDataRef bitmap = CreateDibV5OfPicture(bytes))
            added = storeNamed("CF_DIBV5", bitmap) && added;
    return added;
}

bool KwWin32ClipboardItem::fetchRepresentation(KwStringRef name, KwDataRef& r_bytes) {
    for (uint32_t i = 0; i < getCount(); i++) {
        if (!KwStringIsEqualTo(fetchNameAt(i), name, kKwStringOptionCaseless))
            continue;
        FORMATETC format = formats_[i];
        STGMEDIUM medium{};
        if (FAILED(external_->GetData(&format, &medium)))
            return false;
        KwDataRef data = CreateDataOfMedium(medium);
        ReleaseStgMedium(&medium);
        if (data == nullptr)
            return false;
        size_t length = KwClipboardLengthWithoutTerminator(format.cfFormat, KwDataGetBytePtr(data),
                                                           KwDataGetLength(data));
        if (length == KwDataGetLength(data)) {
            r_bytes = data;
            return true;
        }
        r_bytes = NewData(KwDataGetBytePtr(data), length);
        KwValueRelease(data);
        return r_bytes != nullptr;
    }
    return false;
}

// --- the boards ---

void KwWin32Clipboard::clear() {
    item_.reset();
    dirty_ = true;
}

bool KwWin32Clipboard::isOwned() const {
    if (!system_ || item_ == nullptr || item_->getDataObject() == nullptr)
        return true;
    return OleIsCurrentClipboard(item_->getDataObject()) == S_OK;
}

KwRawClipboardItem* KwWin32Clipboard::createItem() {
    if (item_ != nullptr)
        return nullptr;
    pending_.reset(KwWin32ClipboardItem::createLocal());
    return pending_.get();
}

bool KwWin32Clipboard::addItem(KwRawClipboardItem* item) {
    if (item == nullptr || item != pending_.get())
        return false;
    item_ = std::move(pending_);
    dirty_ = true;
    return true;
}

bool KwWin32Clipboard::pushUpdates() {
    if (!system_ || handed_over_ || !dirty_)
        return true;
    // Another program's contents are on the clipboard already.
    if (isExternal()) {
        dirty_ = false;
        return true;
    }
    if (FAILED(OleSetClipboard(item_ != nullptr ? item_->getDataObject() : nullptr)))
        return false;
    dirty_ = false;
    return true;
}

bool KwWin32Clipboard::pullUpdates() {
    if (!system_ || handed_over_)
        return true;
    if (item_ != nullptr && !isExternal() && isOwned())
        return true;
    item_.reset();
    IDataObject* data = nullptr;
    if (FAILED(OleGetClipboard(&data)) || data == nullptr)
        return false;
    // A clipboard whose formats cannot be listed reads as empty.
    item_.reset(KwWin32ClipboardItem::createExternal(data));
    data->Release();
    return true;
}

bool KwWin32Clipboard::flush() {
    if (!system_ || handed_over_)
        return true;
    handed_over_ = true;
    if (item_ == nullptr || isExternal() || !isOwned())
        return true;
    return SUCCEEDED(OleFlushClipboard());
}

const char* KwWin32Clipboard::getTypeName(KwClipboardType type) const {
    return KwClipboardTableTypeName(type);
}

bool KwWin32Clipboard::encodeFileList(KwStringRef list, KwDataRef& r_bytes) const {
    // Other programs take absolute native paths.
    auto to_native = [](KwStringRef path, KwStringRef& r_native) {
        KwStringRef native = nullptr;
        bool made = Kwsysteminterface != nullptr && Kwsysteminterface->pathToNative(path, native) &&
                    Kwsysteminterface->resolvePath(native, r_native);
        if (native != nullptr)
            KwValueRelease(native);
        return made;
    };
    KwStringRef native_list = nullptr;
    if (!ConvertLines(list, to_native, native_list))
        return false;
    bool encoded = KwDropFilesEncode(native_list, r_bytes);
    KwValueRelease(native_list);
    return encoded;
}

bool KwWin32Clipboard::decodeFileList(KwDataRef bytes, KwStringRef& r_list) const {
    KwStringRef native_list = nullptr;
    if (!KwDropFilesDecode(KwDataGetBytePtr(bytes), KwDataGetLength(bytes), native_list))
        return false;
    auto from_native = [](KwStringRef native, KwStringRef& r_path) {
        return Kwsysteminterface != nullptr && Kwsysteminterface->pathFromNative(native, r_path);
    };
    bool decoded = ConvertLines(native_list, from_native, r_list);
    KwValueRelease(native_list);
    return decoded;
}

bool KwWin32Clipboard::encodeHtml(KwDataRef html, KwDataRef& r_bytes) const {
    std::string wrapped = KwHtmlClipboardWrap(BytesOf(html));
    r_bytes = NewData(wrapped.data(), wrapped.size());
    return r_bytes != nullptr;
}

bool KwWin32Clipboard::decodeHtml(KwDataRef bytes, KwDataRef& r_html) const {
    std::string html = KwHtmlClipboardUnwrap(BytesOf(bytes));
    r_html = NewData(html.data(), html.size());
    return r_html != nullptr;
}

bool KwWin32Clipboard::encodeBitmap(KwDataRef file, KwDataRef& r_bytes) const {
    std::string dib;
    if (!KwDibOfBitmapFile(BytesOf(file), dib))
        return false;
    r_bytes = NewData(dib.data(), dib.size());
    return r_bytes != nullptr;
}

bool KwWin32Clipboard::decodeBitmap(KwDataRef bytes, KwDataRef& r_file) const {
    std::string file;
    if (!KwBitmapFileOfDib(BytesOf(bytes), file))
        return false;
    r_file = NewData(file.data(), file.size());
    return r_file != nullptr;
}

void KwWin32Clipboard::adoptDataObject(IDataObject* data) {
    if (item_ != nullptr && data != nullptr &&
        (item_->getDataObject() == data || item_->getExternalObject() == data))
        return;
    if (data == nullptr && !isExternal())
        return;
    clear();
    if (data != nullptr)
        item_.reset(KwWin32ClipboardItem::createExternal(data));
}

IDataObject* KwWin32Clipboard::copyDataObject() const {
    KwOleDataObject* own = item_ != nullptr ? item_->getDataObject() : nullptr;
    if (own != nullptr)
        own->AddRef();
    return own;
}

// --- the connection's boards: the fields' selection board stays the engine's own store ---

KwRawClipboard* KwWin32Display::createSystemClipboard() {
    return new (std::nothrow) KwWin32Clipboard(true);
}

KwRawClipboard* KwWin32Display::createDragClipboard() {
    return new (std::nothrow) KwWin32Clipboard(false);
}
