// The platform half of a clipboard: items of representations, and the in-process store.
#include "base/raw-clipboard.h"

#include "base/hex-digits.h"
#include "base/value-helpers.h"

#include <algorithm>
#include <new>
#include <string>

// The item holds one reference to each name and to any bytes it has. source_ is only lent and is
// not deleted.
KwRawClipboardItem::~KwRawClipboardItem() {
    for (Representation& representation : representations_) {
        KwValueRelease(representation.name);
        KwValueRelease(representation.bytes);
    }
}

// The pointer goes into the vector, so it must not be kept across an add or addNamed that may move
// the elements.
KwRawClipboardItem::Representation* KwRawClipboardItem::find(KwStringRef name) const {
    for (Representation& representation : representations_)
        if (KwStringIsEqualTo(representation.name, name, kKwStringOptionCaseless))
            return &representation;
    return nullptr;
}

KwDataRef KwRawClipboardItem::fetchBytes(KwStringRef name) const {
    Representation* representation = find(name);
    if (representation == nullptr)
        return nullptr;
    if (!representation->fetched && source_ != nullptr) {
        // Set before the call, so a failed fetch is not tried again: later calls return the null
        // bytes at once. Fetched bytes stay with the item, which releases them in its destructor.
        representation->fetched = true;
        KwDataRef bytes = nullptr;
        if (source_->fetchRepresentation(representation->name, bytes))
            representation->bytes = bytes;
    }
    return representation->bytes;
}

bool KwRawClipboardItem::add(KwStringRef name, KwDataRef bytes) {
    if (Representation* representation = find(name)) {
        KwValueRelease(representation->bytes);
        representation->bytes = KwValueRetain(bytes);
        // Marks the bytes as settled; otherwise fetchBytes on an item with a source would ask for
        // them and overwrite what was added here.
        representation->fetched = true;
        return true;
    }
    representations_.push_back({KwValueRetain(name), KwValueRetain(bytes), true});
    return true;
}

bool KwRawClipboardItem::addNamed(KwStringRef name) {
    if (find(name) != nullptr)
        return false;
    // The bytes stay null until fetchBytes first asks the source for this name.
    representations_.push_back({KwValueRetain(name), nullptr, false});
    return true;
}

// --- the platform conversions: a file list is file URIs, one a line (RFC 2483); HTML and bitmap
// files are kept as they are ---

namespace {
constexpr const char kFileScheme[] = "file://";

// Spelled-out ASCII ranges do not depend on the locale, and UTF-8 bytes from 0x80 up are escaped.
// The slash passes, so paths keep their structure.
bool IsUriSafe(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
}


// One URI line back to its path: the scheme dropped, escapes decoded. Lines that are comments or
// name no local file give nothing: another host's file, and a path whose escapes decode to a
// control character (a line feed or NUL would split or cut the list).
std::string PathOfUri(const std::string& line) {
    if (line.compare(0, sizeof kFileScheme - 1, kFileScheme) != 0)
        return {};
    size_t start = line.find('/', sizeof kFileScheme - 1);
    if (start == std::string::npos)
        return {};
    std::string host = line.substr(sizeof kFileScheme - 1, start - (sizeof kFileScheme - 1));
    if (!host.empty() && host != "localhost")
        return {};
    std::string path;
    for (size_t i = start; i < line.size(); i++) {
        // An escape needs two more characters on the line. A cut or malformed one, such as "%4" at
        // the end, is kept literally.
        int high = i + 2 < line.size() ? KwHexDigitValue(line[i + 1]) : -1;
        int low = i + 2 < line.size() ? KwHexDigitValue(line[i + 2]) : -1;
        if (line[i] == '%' && high >= 0 && low >= 0) {
            path += char(high * 16 + low);
            i += 2;
        } else {
            path += line[i];
        }
    }
    // Checks the decoded path, so an escaped %0A is caught as well. The unsigned cast keeps UTF-8
    // bytes from counting as negative and being refused.
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return {};
    return path;
}

// Each line of the text, the last one without its line feed too (empty lines included).
template <typename Visit> void ForEachLine(const std::string& text, Visit visit) {
    // Allowing start to equal the size gives the text after the last line feed its own visit:
    // "a\n" yields "a" and then an empty line, which both callers skip.
    for (size_t start = 0; start <= text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        visit(text.substr(start, end - start));
        start = end + 1;
    }
}
} // namespace

bool KwRawClipboard::encodeFileList(KwStringRef list, KwDataRef& r_bytes) const {
    std::string text, uris;
    if (!KwStringToUTF8Text(list, text))
        return false;
    ForEachLine(text, [&uris](const std::string& path) {
        if (path.empty())
            return;
        uris += kFileScheme;
        for (char each : path) {
            // Unsigned, so that the shift below gives a table index from 0 to 15 for bytes above
            // 0x7F too.
            auto c = static_cast<unsigned char>(each);
            static const char kHex[] = "0123456789ABCDEF";
            if (IsUriSafe(c))
                uris += char(c);
            else
                uris.append({'%', kHex[c >> 4], kHex[c & 15]});
        }
        uris += "\r\n";
    });
    return KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(uris.data()),
                                 uindex_t(uris.size()), r_bytes);
}

bool KwRawClipboard::decodeFileList(KwDataRef bytes, KwStringRef& r_list) const {
    std::string uris(reinterpret_cast<const char*>(KwDataGetBytePtr(bytes)), KwDataGetLength(bytes));
    std::string paths;
    ForEachLine(uris, [&paths](std::string line) {
        // ForEachLine splits at line feeds only. A carriage return left on the line would make
        // PathOfUri refuse the path as holding a control character.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string path = PathOfUri(line);
        // Lines without a usable path are skipped, and line feeds go only between paths, so the
        // list has no trailing one.
        if (!path.empty())
            paths += (paths.empty() ? "" : "\n") + path;
    });
    return KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(paths.data()),
                                   uindex_t(paths.size()), kKwStringEncodingUTF8, false, r_list);
}

bool KwRawClipboard::encodeHtml(KwDataRef html, KwDataRef& r_bytes) const {
    // Shares the bytes instead of copying them; the result carries its own reference, which the
    // caller releases.
    r_bytes = KwValueRetain(html);
    return true;
}

bool KwRawClipboard::decodeHtml(KwDataRef bytes, KwDataRef& r_html) const {
    r_html = KwValueRetain(bytes);
    return true;
}

bool KwRawClipboard::encodeBitmap(KwDataRef file, KwDataRef& r_bytes) const {
    r_bytes = KwValueRetain(file);
    return true;
}

bool KwRawClipboard::decodeBitmap(KwDataRef bytes, KwDataRef& r_file) const {
    r_file = KwValueRetain(bytes);
    return true;
}

// --- the in-process store ---

KwLocalRawClipboard::~KwLocalRawClipboard() {
    delete item_;
    delete pending_;
}

// Pointers from getItemAtIndex die here. A pending item is kept and can still be added afterwards.
void KwLocalRawClipboard::clear() {
    delete item_;
    item_ = nullptr;
}

// An existing item must be cleared first. Each call that gets past this check deletes the earlier
// pending item, so a pointer from a previous createItem is no longer valid. Null also means that
// memory ran out.
KwRawClipboardItem* KwLocalRawClipboard::createItem() {
    if (item_ != nullptr)
        return nullptr;
    delete pending_;
    pending_ = new (std::nothrow) KwRawClipboardItem();
    return pending_;
}

// Takes over only the item last made by createItem; null, a foreign item or one already added is
// refused. A pending item exists only while item_ is null, so the assignment never loses an item.
bool KwLocalRawClipboard::addItem(KwRawClipboardItem* item) {
    if (item == nullptr || item != pending_)
        return false;
    item_ = pending_;
    pending_ = nullptr;
    return true;
}

// The names are string literals, so callers never free them.
const char* KwRawClipboardMimeTypeName(KwClipboardType type) {
    switch (type) {
    case kKwClipboardTypeUtf8Text:
        return "text/plain;charset=utf-8";
    case kKwClipboardTypeRtf:
        return "text/rtf";
    case kKwClipboardTypeHtml:
        return "text/html";
    case kKwClipboardTypePng:
        return "image/png";
    case kKwClipboardTypeGif:
        return "image/gif";
    case kKwClipboardTypeJpeg:
        return "image/jpeg";
    case kKwClipboardTypeDibV5:
        return "image/bmp";
    case kKwClipboardTypeObjects:
        return "com.ostrel.quorlin.objects/1";
    case kKwClipboardTypeStyledText:
        return "com.ostrel.quorlin.text/styled/1";
    case kKwClipboardTypeFileList:
        return "text/uri-list";
    default: // this store keeps no other text encodings, metafiles or bare bitmaps
        return nullptr;
    }
}
