// A clipboard of the engine over an X selection: CLIPBOARD for the system clipboard, PRIMARY for
// the fields' selection board, XdndSelection for the drag board. The engine's item is offered
// to other programs while the engine owns the selection; another owner's contents are read as an
// external item whose representations are fetched when first asked for.
#pragma once

#include "base/raw-clipboard.h"
#include "platform/selection-targets.h"
#include "platform/x11/x11-selection-transfer.h"

#include <memory>

class KwX11Clipboard final : public KwRawClipboard, private KwRawClipboardSource {
  public:
    // A board over a selection the engine pushes to and pulls from at its locks (CLIPBOARD,
    // PRIMARY), or, for the drag board (follows_locks false), one whose contents an outgoing
    // drag offers and an incoming one adopts.
    KwX11Clipboard(KwX11Display& display, const char* selection_name, bool follows_locks);
    ~KwX11Clipboard() override;

    uint32_t getItemCount() const override { return item_ != nullptr ? 1 : 0; }
    KwRawClipboardItem* getItemAtIndex(uint32_t) override { return item_.get(); }
    void clear() override;
    bool isOwned() const override;
    bool isExternal() const override { return item_ != nullptr && item_->isExternal(); }
    KwRawClipboardItem* createItem() override;
    bool addItem(KwRawClipboardItem* item) override;
    bool pushUpdates() override;
    bool pullUpdates() override;
    // Hands the engine's contents to a clipboard manager when one runs (SAVE_TARGETS); without
    // one there is nowhere to keep them once the engine is gone.
    bool flush() override;
    const char* getTypeName(KwClipboardType type) const override {
        return KwRawClipboardMimeTypeName(type);
    }

    // The drag board's side of a drag: another program's drag offering the targets (read at the
    // time given) becomes the contents; the engine's own drag offers the item on the selection.
    void adoptExternal(const std::vector<std::string>& targets, Time time);
    // The time of the drop, at which the adopted contents are read.
    void setExternalTime(Time time) { external_time_ = time; }
    bool offerItem() { return item_ != nullptr && selection_.own(item_.get()); }
    void withdrawItem() { selection_.disown(); }
    KwX11Selection& getSelection() { return selection_; }

  private:
    bool fetchRepresentation(KwStringRef name, KwDataRef& r_bytes) override;
    void takeExternal(const std::vector<std::string>& targets, Time time);

    KwX11Selection selection_;
    bool follows_locks_;
    bool dirty_ = false;
    bool handed_over_ = false; // flushed: the engine is going, its board no longer follows
    Time external_time_ = CurrentTime;
    std::unique_ptr<KwRawClipboardItem> item_;
    std::unique_ptr<KwRawClipboardItem> pending_; // made by createItem, not yet added
    std::vector<KwSelectionOffer> offers_;         // of an external item: where each name is read
};
