// The platform half of a clipboard: items, each holding representations (a format name and its
// bytes), and the few conversions that only the platform knows. The in-process store below is
// the portable variant; a display connection hands out its own for the system clipboard, the
// selection board and the drag board.
#pragma once

#include "foundation.h"

#include <cstdint>
#include <vector>

// The representations the engine names by number; the platform gives each its format name, or
// none when it has no such format (the type is then skipped).
enum KwClipboardType : uint32_t {
    kKwClipboardTypeUtf8Text = 0,
    kKwClipboardTypeUtf16Text = 1,
    kKwClipboardTypeNativeText = 4,
    kKwClipboardTypeRtf = 5,
    kKwClipboardTypeHtml = 6,
    kKwClipboardTypePng = 7,
    kKwClipboardTypeGif = 8,
    kKwClipboardTypeJpeg = 9,
    kKwClipboardTypeWinMetafile = 11,
    kKwClipboardTypeWinEnhMetafile = 12,
    kKwClipboardTypeDib = 13,
    kKwClipboardTypeDibV5 = 14,
    kKwClipboardTypeObjects = 15,
    kKwClipboardTypeStyledText = 16,
    kKwClipboardTypeFileList = 18,
};

// Where the bytes of an item's named representations come from when they belong to another
// program: they are asked for once, on first use, and kept.
class KwRawClipboardSource {
  public:
    virtual ~KwRawClipboardSource() = default;
    virtual bool fetchRepresentation(KwStringRef name, KwDataRef& r_bytes) = 0;
};

// One item: representations in the order they were added; a name appears once. A platform may
// derive its own, to hand what is added on to the system as well.
class KwRawClipboardItem {
  public:
    KwRawClipboardItem() = default;
    // An item over another program's contents: its representations are named by addNamed and
    // fetched from the source (lent; it outlives the item) when first asked for.
    explicit KwRawClipboardItem(KwRawClipboardSource* source) : source_(source) {}
    virtual ~KwRawClipboardItem();
    KwRawClipboardItem(const KwRawClipboardItem&) = delete;
    KwRawClipboardItem& operator=(const KwRawClipboardItem&) = delete;

    uint32_t getCount() const { return uint32_t(representations_.size()); }
    KwStringRef fetchNameAt(uint32_t index) const { return representations_[index].name; }
    // The bytes under the name (compared caselessly), lent; null when absent or when another
    // program's could not be fetched.
    KwDataRef fetchBytes(KwStringRef name) const;
    // Whether the name is there, without fetching its bytes.
    bool has(KwStringRef name) const { return find(name) != nullptr; }
    // A name already present has its bytes replaced; otherwise the pair is appended.
    virtual bool add(KwStringRef name, KwDataRef bytes);
    // A representation of the source's, named only; false for a repeated name.
    bool addNamed(KwStringRef name);
    bool isExternal() const { return source_ != nullptr; }

  private:
    struct Representation {
        KwStringRef name;
        KwDataRef bytes;
        bool fetched; // the bytes were asked of the source (or never needed asking)
    };
    Representation* find(KwStringRef name) const;
    // mutable: fetching caches what another program handed over, the contents stay the same
    mutable std::vector<Representation> representations_;
    KwRawClipboardSource* source_ = nullptr;
};

// The MIME name of an engine type, the portable naming of the formats: UTF-8 text, RTF, HTML,
// PNG, GIF, JPEG, BMP, file lists as URIs and the engine's private formats; null for the others.
const char* KwRawClipboardMimeTypeName(KwClipboardType type);

class KwRawClipboard {
  public:
    virtual ~KwRawClipboard() = default;

    virtual uint32_t getItemCount() const = 0;
    // Lent; index below the count.
    virtual KwRawClipboardItem* getItemAtIndex(uint32_t index) = 0;
    // Drops every item; the empty state is pushed with the next changes.
    virtual void clear() = 0;
    // Whether what the system clipboard holds is still the engine's.
    virtual bool isOwned() const = 0;
    // Whether the contents came from another program (they are then read-only).
    virtual bool isExternal() const = 0;
    // A new local item when none exists (null otherwise); only addItem makes it part of the board.
    virtual KwRawClipboardItem* createItem() = 0;
    virtual bool addItem(KwRawClipboardItem* item) = 0;
    // Hand the changes to the system; take its current contents.
    virtual bool pushUpdates() = 0;
    virtual bool pullUpdates() = 0;
    // Make the system clipboard independent of the engine (at shutdown).
    virtual bool flush() = 0;
    // The format name of an engine type on this platform, or null.
    virtual const char* getTypeName(KwClipboardType type) const = 0;
    // A file list (one path a line) to and from the platform's form.
    virtual bool encodeFileList(KwStringRef list, KwDataRef& r_bytes) const;
    virtual bool decodeFileList(KwDataRef bytes, KwStringRef& r_list) const;
    // An HTML fragment (UTF-8 bytes) to and from the platform's wrapping.
    virtual bool encodeHtml(KwDataRef html, KwDataRef& r_bytes) const;
    virtual bool decodeHtml(KwDataRef bytes, KwDataRef& r_html) const;
    // A bitmap file to and from the platform's bitmap form (the bytes as they are here).
    virtual bool encodeBitmap(KwDataRef file, KwDataRef& r_bytes) const;
    virtual bool decodeBitmap(KwDataRef bytes, KwDataRef& r_file) const;
};

// A store that lives in the engine alone, one item at most: the selection board, the drag board,
// and the system clipboard while no display connection offers one. Nothing else can take it, so
// the engine always owns it.
class KwLocalRawClipboard final : public KwRawClipboard {
  public:
    ~KwLocalRawClipboard() override;
    uint32_t getItemCount() const override { return item_ != nullptr ? 1 : 0; }
    KwRawClipboardItem* getItemAtIndex(uint32_t) override { return item_; }
    void clear() override;
    bool isOwned() const override { return true; }
    bool isExternal() const override { return false; }
    KwRawClipboardItem* createItem() override;
    bool addItem(KwRawClipboardItem* item) override;
    bool pushUpdates() override { return true; }
    bool pullUpdates() override { return true; }
    bool flush() override { return true; }
    const char* getTypeName(KwClipboardType type) const override {
        return KwRawClipboardMimeTypeName(type);
    }

  private:
    KwRawClipboardItem* item_ = nullptr;
    KwRawClipboardItem* pending_ = nullptr; // made by createItem, not yet added
};
