// The engine's clipboards over their platform parts.
#include "base/clipboard.h"

#include <cstring>
#include <new>

// Keeps three boards, each a lock count, a modified flag and an engine-only private value over a
// raw platform clipboard that the board owns. Adding encodes a value, drops contents from another
// program, takes a lock and stores the bytes under the platform's type name in the first item;
// copying out looks up the same name and decodes. The outermost lock pulls from the platform and
// the last unlock pushes if something changed, so nested operations share one exchange. The boards
// are created first, then released, then destroyed.
KwClipboard* Kwclipboard = nullptr;
KwClipboard* Kwselectionboard = nullptr;
KwClipboard* Kwdragboard = nullptr;
uint32_t Kwclipboardscriptlocks = 0;

namespace {
// The text types in the order text is added and looked for, with their encodings.
struct TextType {
    KwClipboardType type;
    KwStringEncoding encoding;
};
constexpr TextType kTextTypes[] = {
    {kKwClipboardTypeUtf8Text, kKwStringEncodingUTF8},
    {kKwClipboardTypeUtf16Text, kKwStringEncodingUTF16},
    {kKwClipboardTypeNativeText, kKwStringEncodingNative},
};

bool BeginsWith(KwDataRef bytes, const char* magic) {
    size_t length = strlen(magic);
    // The length is tested first, so data shorter than the magic is never read past its end.
    // strlen suits these magics because none contains a zero byte.
    return KwDataGetLength(bytes) >= length && memcmp(KwDataGetBytePtr(bytes), magic, length) == 0;
}

// The image format the bytes begin with; the text types' first as "none".
KwClipboardType ImageTypeOf(KwDataRef bytes) {
    if (BeginsWith(bytes, "\x89PNG\r\n\x1a\n"))
        return kKwClipboardTypePng;
    if (BeginsWith(bytes, "GIF87a") || BeginsWith(bytes, "GIF89a"))
        return kKwClipboardTypeGif;
    if (BeginsWith(bytes, "\xff\xd8\xff"))
        return kKwClipboardTypeJpeg;
    // This answer means a bitmap file, not bytes already in the clipboard's form; addImage sends
    // it through addBitmap to be converted.
    if (BeginsWith(bytes, "BM"))
        return kKwClipboardTypeDibV5;
    return kKwClipboardTypeUtf8Text;
}

// Lock and unlock around one operation.
class BoardLock {
  public:
    explicit BoardLock(KwClipboard& board) : board_(board) { board_.lock(); }
    ~BoardLock() { board_.unlock(); }
    BoardLock(const BoardLock&) = delete;
    BoardLock& operator=(const BoardLock&) = delete;

  private:
    KwClipboard& board_;
};
} // namespace

KwClipboard::KwClipboard(KwRawClipboard* raw, bool is_dragboard)
    : raw_(raw), is_dragboard_(is_dragboard) {
    if (is_dragboard) {
        // This lock is never paired with an unlock here. The count stays at 1, so the lock inside
        // clear goes to 2 and back to 1 and reaches neither the pull nor the push.
        lock(true);
        clear();
    }
}

KwClipboard::~KwClipboard() {
    if (private_data_ != nullptr)
        KwValueRelease(private_data_);
    delete raw_;
}

void KwClipboard::replaceRawClipboard(KwRawClipboard* raw) {
    delete raw_;
    raw_ = raw;
    // The pull of the outermost lock went to the old store, and nested locks do not pull again, so
    // a board that is already locked has to fetch the new store's contents now.
    if (lock_count_ != 0)
        raw_->pullUpdates();
}

bool KwClipboard::lock(bool skip_pull) {
    // The count goes up before either test, so even a lock that skips the pull, or whose pull
    // fails, needs its own unlock.
    if (lock_count_++ != 0 || skip_pull)
        return true;
    // Once the platform says the engine no longer owns the clipboard, the private value belongs to
    // contents that have been replaced, so it goes before the new ones are pulled.
    if (!is_dragboard_ && !raw_->isOwned() && private_data_ != nullptr) {
        KwValueRelease(private_data_);
        private_data_ = nullptr;
    }
    return raw_->pullUpdates();
}

bool KwClipboard::unlock() {
    // An unlock without a lock changes nothing, so the unsigned count cannot wrap below 0. With a
    // count of 2 the first unlock only lowers it to 1; the second gets to the push, and only if
    // something was modified.
    if (lock_count_ == 0 || --lock_count_ != 0 || !modified_)
        return true;
    modified_ = false;
    return raw_->pushUpdates();
}

void KwClipboard::clear() {
    if (private_data_ != nullptr)
        KwValueRelease(private_data_);
    private_data_ = nullptr;
    BoardLock lock(*this);
    raw_->clear();
    // Set before the guard's destructor runs at the end of the scope, since that unlock is what
    // pushes the emptied state.
    modified_ = true;
}

bool KwClipboard::isEmpty() const {
    return raw_->getItemCount() == 0 && private_data_ == nullptr;
}

void KwClipboard::releaseExternalContents() {
    if (raw_->isExternal())
        clear();
}

bool KwClipboard::setPrivateData(KwValueRef value) {
    releaseExternalContents();
    BoardLock lock(*this);
    // The private value needs an item beside it, so one is made on an empty board even though the
    // value itself is not stored in it.
    if (getOrCreateItem() == nullptr)
        return false;
    if (private_data_ != nullptr)
        KwValueRelease(private_data_);
    private_data_ = KwValueRetain(value);
    modified_ = true;
    return true;
}

bool KwClipboard::copyPrivateData(KwValueRef& r_value) const {
    if (private_data_ == nullptr)
        return false;
    r_value = KwValueRetain(private_data_);
    return true;
}

KwRawClipboardItem* KwClipboard::getOrCreateItem() {
    if (raw_->getItemCount() != 0)
        return raw_->getItemAtIndex(0);
    KwRawClipboardItem* item = raw_->createItem();
    if (item == nullptr || !raw_->addItem(item))
        return nullptr;
    // A new item counts as a change even before it holds a representation.
    modified_ = true;
    return item;
}

bool KwClipboard::addRepresentation(KwRawClipboardItem* item, KwClipboardType type,
                                    KwDataRef bytes) {
    const char* name = raw_->getTypeName(type);
    KwStringRef name_string = nullptr;
    if (name == nullptr || !KwStringCreateWithCString(name, name_string))
        return false;
    bool added = item->add(name_string, bytes);
    KwValueRelease(name_string);
    // A failed add must not erase the mark left by an earlier change under the same lock.
    modified_ = modified_ || added;
    return added;
}

bool KwClipboard::addForm(KwClipboardType type, KwDataRef bytes) {
    releaseExternalContents();
    BoardLock lock(*this);
    KwRawClipboardItem* item = getOrCreateItem();
    return item != nullptr && addRepresentation(item, type, bytes);
}

bool KwClipboard::addText(KwStringRef text) {
    releaseExternalContents();
    BoardLock lock(*this);
    KwRawClipboardItem* item = getOrCreateItem();
    if (item == nullptr)
        return false;
    for (const TextType& form : kTextTypes) {
        // An encoding the platform has no name for is passed over and is not a failure. An
        // encoding or adding error does end the loop, and the forms added before it stay.
        if (raw_->getTypeName(form.type) == nullptr)
            continue;
        KwDataRef bytes = nullptr;
        if (!KwStringEncode(text, form.encoding, false, bytes))
            return false;
        bool added = addRepresentation(item, form.type, bytes);
        KwValueRelease(bytes);
        if (!added)
            return false;
    }
    return true;
}

bool KwClipboard::addHtml(KwStringRef html) {
    KwDataRef utf8 = nullptr, wrapped = nullptr;
    // Each step runs only if the one before succeeded. Both references start as null, so the
    // releases below touch only what was made.
    bool added = KwStringEncode(html, kKwStringEncodingUTF8, false, utf8) &&
                 raw_->encodeHtml(utf8, wrapped) && addForm(kKwClipboardTypeHtml, wrapped);
    if (utf8 != nullptr)
        KwValueRelease(utf8);
    if (wrapped != nullptr)
        KwValueRelease(wrapped);
    return added;
}

bool KwClipboard::addImage(KwDataRef bytes) {
    KwClipboardType type = ImageTypeOf(bytes);
    if (type == kKwClipboardTypeDibV5)
        return addBitmap(bytes);
    return type != kKwClipboardTypeUtf8Text && addForm(type, bytes);
}

bool KwClipboard::addBitmap(KwDataRef file) {
    KwDataRef bitmap = nullptr;
    if (!raw_->encodeBitmap(file, bitmap))
        return false;
    bool added = addForm(kKwClipboardTypeDibV5, bitmap);
    KwValueRelease(bitmap);
    return added;
}

bool KwClipboard::addFileList(KwStringRef list) {
    // The outer lock joins the file list and the text added below into one push.
    BoardLock lock(*this);
    KwDataRef bytes = nullptr;
    if (!raw_->encodeFileList(list, bytes))
        return false;
    bool added = addForm(kKwClipboardTypeFileList, bytes);
    KwValueRelease(bytes);
    // Asked after addForm, which has dropped contents from another program, so text already added
    // to this board is kept and not overwritten by the paths.
    return added && (hasText() || addText(list));
}

KwStringRef KwClipboard::createLookupName(KwClipboardType type) const {
    const char* name = raw_->getTypeName(type);
    KwStringRef name_string = nullptr;
    // The string is created last, so the earlier refusals leave nothing to release. The caller
    // releases the name it gets.
    if (name == nullptr || raw_->getItemCount() == 0 ||
        !KwStringCreateWithCString(name, name_string))
        return nullptr;
    return name_string;
}

KwDataRef KwClipboard::fetchForm(KwClipboardType type) const {
    KwStringRef name = createLookupName(type);
    // A name is only given when there is at least one item, which makes index 0 valid here and in
    // hasForm.
    KwDataRef bytes = name != nullptr ? raw_->getItemAtIndex(0)->fetchBytes(name) : nullptr;
    KwValueRelease(name);
    return bytes;
}

bool KwClipboard::hasForm(KwClipboardType type) const {
    KwStringRef name = createLookupName(type);
    bool present = name != nullptr && raw_->getItemAtIndex(0)->has(name);
    KwValueRelease(name);
    return present;
}

bool KwClipboard::hasText() const {
    for (const TextType& form : kTextTypes)
        if (hasForm(form.type))
            return true;
    return false;
}

bool KwClipboard::hasImage() const {
    return hasForm(kKwClipboardTypePng) || hasForm(kKwClipboardTypeGif) ||
           hasForm(kKwClipboardTypeJpeg) || hasForm(kKwClipboardTypeDib) ||
           hasForm(kKwClipboardTypeDibV5);
}

bool KwClipboard::hasRichText() const {
    return hasForm(kKwClipboardTypeStyledText) || hasForm(kKwClipboardTypeRtf) ||
           hasForm(kKwClipboardTypeHtml);
}

bool KwClipboard::copyForm(KwClipboardType type, KwDataRef& r_bytes) const {
    KwDataRef bytes = fetchForm(type);
    if (bytes == nullptr)
        return false;
    // fetchForm only lends the bytes; the caller gets a reference of its own to release.
    r_bytes = KwValueRetain(bytes);
    return true;
}

bool KwClipboard::copyAsText(KwStringRef& r_text) const {
    for (const TextType& form : kTextTypes)
        if (KwDataRef bytes = fetchForm(form.type))
            return KwStringDecode(bytes, form.encoding, false, r_text);
    return copyAsFileList(r_text);
}

bool KwClipboard::copyAsHtml(KwStringRef& r_html) const {
    KwDataRef wrapped = fetchForm(kKwClipboardTypeHtml), utf8 = nullptr;
    if (wrapped == nullptr || !raw_->decodeHtml(wrapped, utf8))
        return false;
    bool decoded = KwStringDecode(utf8, kKwStringEncodingUTF8, false, r_html);
    KwValueRelease(utf8);
    return decoded;
}

bool KwClipboard::copyAsImage(KwDataRef& r_bytes) const {
    for (KwClipboardType type : {kKwClipboardTypePng, kKwClipboardTypeJpeg, kKwClipboardTypeGif})
        if (copyForm(type, r_bytes))
            return true;
    // The three formats above are handed out as stored, while a bitmap has to be turned back into
    // a file first.
    return copyAsBitmap(r_bytes);
}

bool KwClipboard::copyAsBitmap(KwDataRef& r_file) const {
    for (KwClipboardType type : {kKwClipboardTypeDibV5, kKwClipboardTypeDib})
        if (KwDataRef bitmap = fetchForm(type))
            return raw_->decodeBitmap(bitmap, r_file);
    return false;
}

bool KwClipboard::copyAsFileList(KwStringRef& r_list) const {
    KwDataRef bytes = fetchForm(kKwClipboardTypeFileList);
    return bytes != nullptr && raw_->decodeFileList(bytes, r_list);
}

// --- the three boards ---

namespace {
// Null when memory runs out.
KwClipboard* NewLocalBoard(bool is_dragboard) {
    auto* raw = new (std::nothrow) KwLocalRawClipboard();
    if (raw == nullptr)
        return nullptr;
    auto* board = new (std::nothrow) KwClipboard(raw, is_dragboard);
    // The board takes the raw clipboard over only once it has been constructed, so after a failed
    // allocation it is still ours to delete.
    if (board == nullptr)
        delete raw;
    return board;
}
} // namespace

void KwClipboardsCreate() {
    Kwclipboard = NewLocalBoard(false);
    Kwselectionboard = NewLocalBoard(false);
    Kwdragboard = NewLocalBoard(true);
}

void KwClipboardsRelease() {
    // Handed on before the boards empty, so that the engine's last copy outlives it.
    if (Kwclipboard != nullptr)
        Kwclipboard->flush();
    for (KwClipboard* board : {Kwclipboard, Kwselectionboard, Kwdragboard})
        if (board != nullptr)
            board->clear();
}

void KwClipboardsDestroy() {
    // The loop goes over the addresses of the globals so that each can be nulled after its delete;
    // KwClipboardReleaseLocks and KwClipboardsRelease test for null.
    for (KwClipboard** board : {&Kwclipboard, &Kwselectionboard, &Kwdragboard}) {
        delete *board;
        *board = nullptr;
    }
    Kwclipboardscriptlocks = 0;
}

void KwClipboardReleaseLocks() {
    if (Kwclipboard != nullptr)
        while (Kwclipboard->isLocked())
            Kwclipboard->unlock();
    Kwclipboardscriptlocks = 0;
}
