// The engine's clipboards on Windows over OLE: the system clipboard, whose item the engine offers
// through a data object of its own and whose contents from other programs it reads through the
// one OleGetClipboard gives; and the private drag board, which holds the data of the engine's
// drags and adopts the data object of a drag that comes in.
#pragma once

#include "base/raw-clipboard.h"

#include <windows.h>
// After windows.h, whose types it uses:
#include <objidl.h>

#include <memory>
#include <vector>

class KwOleDataObject;

// An item of the engine's, whose representations its data object offers too (with the forms
// Windows programs look for beside them), or one over another program's data object, whose
// representations are named by the formats it enumerates and fetched when first asked for.
class KwWin32ClipboardItem final : public KwRawClipboardItem, private KwRawClipboardSource {
  public:
    // Null when memory runs out.
    static KwWin32ClipboardItem* createLocal();
    // Over the data object (a reference taken); null when its formats cannot be listed or it
    // offers none.
    static KwWin32ClipboardItem* createExternal(IDataObject* data);
    ~KwWin32ClipboardItem() override;

    // Other programs' items refuse additions.
    bool add(KwStringRef name, KwDataRef bytes) override;
    // The engine's own data object (lent), null for another program's item.
    KwOleDataObject* getDataObject() const { return own_; }
    IDataObject* getExternalObject() const { return external_; }

  private:
    KwWin32ClipboardItem(KwOleDataObject* own, IDataObject* external);
    bool fetchRepresentation(KwStringRef name, KwDataRef& r_bytes) override;
    // The representation in the item and in its data object.
    bool store(KwStringRef name, KwDataRef bytes);
    // The same under a name of text, taking the bytes over (null: nothing stored).
    bool storeNamed(const char* name, KwDataRef bytes);
    bool hasNamed(const char* name) const;

    KwOleDataObject* own_ = nullptr;
    IDataObject* external_ = nullptr;
    std::vector<FORMATETC> formats_; // of an external item, in the order of its names
};

class KwWin32Clipboard final : public KwRawClipboard {
  public:
    // The OLE clipboard, or with system false a private board.
    explicit KwWin32Clipboard(bool system) : system_(system) {}

    uint32_t getItemCount() const override { return item_ != nullptr ? 1 : 0; }
    KwRawClipboardItem* getItemAtIndex(uint32_t) override { return item_.get(); }
    void clear() override;
    // Whether the engine's data object is still on the clipboard; contents that are no item of
    // the engine's, and a private board's, are no ownership to lose.
    bool isOwned() const override;
    bool isExternal() const override { return item_ != nullptr && item_->getExternalObject(); }
    KwRawClipboardItem* createItem() override;
    bool addItem(KwRawClipboardItem* item) override;
    bool pushUpdates() override;
    bool pullUpdates() override;
    // Leaves the engine's contents on the clipboard, rendered, for after the engine has gone;
    // the board follows the system no more.
    bool flush() override;
    const char* getTypeName(KwClipboardType type) const override;
    bool encodeFileList(KwStringRef list, KwDataRef& r_bytes) const override;
    bool decodeFileList(KwDataRef bytes, KwStringRef& r_list) const override;
    bool encodeHtml(KwDataRef html, KwDataRef& r_bytes) const override;
    bool decodeHtml(KwDataRef bytes, KwDataRef& r_html) const override;
    bool encodeBitmap(KwDataRef file, KwDataRef& r_bytes) const override;
    bool decodeBitmap(KwDataRef bytes, KwDataRef& r_file) const override;

    // The drag board's side of an incoming drag: the drag's data object becomes the contents
    // (nothing when it is the engine's own); null lets go of an adopted one.
    void adoptDataObject(IDataObject* data);
    // The engine's data object of the item, retained; null without a local item.
    IDataObject* copyDataObject() const;

  private:
    bool system_;
    bool dirty_ = false;
    bool handed_over_ = false;
    std::unique_ptr<KwWin32ClipboardItem> item_;
    std::unique_ptr<KwWin32ClipboardItem> pending_; // made by createItem, not yet added
};
