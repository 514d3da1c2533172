// The engine's clipboards: lock-counted typed stores of representations over a platform
// clipboard (raw-clipboard.h), with a private value that lives only in the engine.
#pragma once

#include "base/raw-clipboard.h"

// A run of operations under one lock pulls the platform's contents once (at the outermost lock)
// and pushes the changes once (at the last unlock). Every add runs inside its own lock, first
// dropping contents that came from another program, and adds to the board's single item. The
// styled-text forms, which need the text layer, are text/clipboard-styled-text.h.
class KwClipboard {
  public:
    // Takes the raw clipboard over. The drag board is made locked once and cleared, so that its
    // locks never pull from or push to its platform part.
    KwClipboard(KwRawClipboard* raw, bool is_dragboard);
    ~KwClipboard();
    KwClipboard(const KwClipboard&) = delete;
    KwClipboard& operator=(const KwClipboard&) = delete;

    // The platform's own clipboard takes the in-process store's place (a display connection
    // that opens hands it in); what the old store held is dropped.
    void replaceRawClipboard(KwRawClipboard* raw);
    KwRawClipboard* getRawClipboard() const { return raw_; }

    // False when the platform's contents could not be pulled (the lock still counts).
    bool lock(bool skip_pull = false);
    bool unlock();
    bool isLocked() const { return lock_count_ != 0; }
    // Empties the board and its private data; the empty state is pushed at the last unlock.
    void clear();
    // Makes the system clipboard independent of the engine (at shutdown): what the engine put
    // there stays after it has gone where the platform can keep it.
    bool flush() { return raw_->flush(); }
    bool isEmpty() const;
    // Contents from another program are dropped (the engine is about to write).
    void releaseExternalContents();
    // A change made on the platform part's item directly reaches the system at the last unlock.
    void markModified() { modified_ = true; }

    bool hasPrivateData() const { return private_data_ != nullptr; }
    bool setPrivateData(KwValueRef value);
    bool copyPrivateData(KwValueRef& r_value) const;

    // --- adding ---
    // The bytes as the representation of the type; false when this platform has no such type.
    bool addForm(KwClipboardType type, KwDataRef bytes);
    // The text in every text encoding this platform names.
    bool addText(KwStringRef text);
    bool addObjects(KwDataRef pickle) { return addForm(kKwClipboardTypeObjects, pickle); }
    bool addHtml(KwStringRef html);
    // PNG, GIF, JPEG or BMP as its bytes say; anything else fails and adds nothing.
    bool addImage(KwDataRef bytes);
    // A bitmap file, in the platform's bitmap form.
    bool addBitmap(KwDataRef file);
    // One path a line; the list also becomes the text when the board holds none.
    bool addFileList(KwStringRef list);

    // --- testing ---
    bool hasForm(KwClipboardType type) const;
    bool hasText() const;
    bool hasImage() const;
    bool hasRichText() const;
    bool hasFileList() const { return hasForm(kKwClipboardTypeFileList); }
    bool hasTextual() const { return hasText() || hasRichText() || hasFileList(); }

    // --- copying out: false when the form is absent ---
    bool copyForm(KwClipboardType type, KwDataRef& r_bytes) const;
    // The first text form present, else the file list.
    bool copyAsText(KwStringRef& r_text) const;
    bool copyAsHtml(KwStringRef& r_html) const;
    // PNG, then JPEG, then GIF, then BMP.
    bool copyAsImage(KwDataRef& r_bytes) const;
    // The bitmap as a bitmap file.
    bool copyAsBitmap(KwDataRef& r_file) const;
    bool copyAsFileList(KwStringRef& r_list) const;

  private:
    // The single item, made and added when there is none; null when that fails.
    KwRawClipboardItem* getOrCreateItem();
    // The type's name on this platform when there is an item to look in; null otherwise.
    KwStringRef createLookupName(KwClipboardType type) const;
    // The bytes of the type in the first item, lent.
    KwDataRef fetchForm(KwClipboardType type) const;
    bool addRepresentation(KwRawClipboardItem* item, KwClipboardType type, KwDataRef bytes);

    KwRawClipboard* raw_;
    uint32_t lock_count_ = 0;
    KwValueRef private_data_ = nullptr;
    bool modified_ = false;
    bool is_dragboard_;
};

// The system clipboard, the fields' selection board and the drag board; made at start-up over
// in-process stores, freed at shutdown.
extern KwClipboard* Kwclipboard;
extern KwClipboard* Kwselectionboard;
extern KwClipboard* Kwdragboard;
// The lock clipboard commands not yet matched by unlock clipboard.
extern uint32_t Kwclipboardscriptlocks;
void KwClipboardsCreate();
// Hands the system clipboard on (flush), then empties the boards (shutdown drops what they hold
// before the values go).
void KwClipboardsRelease();
void KwClipboardsDestroy();
// The interface reset: every lock still held is given back.
void KwClipboardReleaseLocks();
