// The engine's clipboards over X selections.
#include "platform/x11/x11-clipboard.h"

#include "base/value-helpers.h"

#include <algorithm>

namespace {
// How long a clipboard manager may take to save the engine's contents at shutdown (seconds).
constexpr double kHandOverTimeout = 5.0;
} // namespace

// With follows_locks false, pushUpdates, pullUpdates and flush return true at once and leave the
// selection alone.
KwX11Clipboard::KwX11Clipboard(KwX11Display& display, const char* selection_name,
                               bool follows_locks)
    : selection_(display, selection_name), follows_locks_(follows_locks) {}

KwX11Clipboard::~KwX11Clipboard() {
    // The selection lets go before the item it offers goes.
    selection_.disown();
}

// The selection forgets the item before the item is freed, since it was given a bare pointer to
// it. Marking the board dirty makes the next pushUpdates disown the selection.
void KwX11Clipboard::clear() {
    selection_.forgetItem();
    item_.reset();
    offers_.clear();
    dirty_ = true;
}

// Contents that are no item of the engine's are no ownership the engine could lose.
bool KwX11Clipboard::isOwned() const {
    return item_ == nullptr || item_->isExternal() || selection_.isOwner();
}

// The board holds one item, so this gives null until clear or a pull has emptied it. The new item
// stays in pending_, and is not counted as contents, until addItem takes it; a second call before
// that frees the first.
KwRawClipboardItem* KwX11Clipboard::createItem() {
    if (item_ != nullptr)
        return nullptr;
    pending_.reset(new (std::nothrow) KwRawClipboardItem());
    return pending_.get();
}

bool KwX11Clipboard::addItem(KwRawClipboardItem* item) {
    // The null test matters because pending_ is itself null when nothing was created, and a null
    // item would then match it.
    if (item == nullptr || item != pending_.get())
        return false;
    item_ = std::move(pending_);
    dirty_ = true;
    return true;
}

bool KwX11Clipboard::pushUpdates() {
    if (!follows_locks_ || handed_over_ || !dirty_)
        return true;
    dirty_ = false;
    // Only the engine's own item is offered; an empty or external board gives the selection up
    // instead.
    if (item_ != nullptr && !item_->isExternal())
        return selection_.own(item_.get());
    selection_.disown();
    return true;
}

bool KwX11Clipboard::pullUpdates() {
    if (!follows_locks_ || handed_over_)
        return true;
    // While the engine still owns the selection its item is current, so nothing is read back.
    if (item_ != nullptr && !item_->isExternal() && selection_.isOwner())
        return true;
    selection_.forgetItem();
    item_.reset();
    offers_.clear();
    if (selection_.getOwner() == None)
        return true; // the selection is empty
    std::vector<std::string> targets;
    // When the targets can't be read the board is already empty, and stays so.
    if (!selection_.readTargets(targets))
        return false;
    takeExternal(targets, CurrentTime);
    return true;
}

bool KwX11Clipboard::flush() {
    if (!follows_locks_ || handed_over_)
        return true;
    // Set before the early returns, so that after the first flush pushes and pulls do nothing,
    // whether or not a manager took the contents.
    handed_over_ = true;
    if (item_ == nullptr || item_->isExternal() || !selection_.isOwner())
        return true;
    KwX11Display& display = selection_.getDisplay();
    Atom manager = display.getAtom("CLIPBOARD_MANAGER");
    if (XGetSelectionOwner(display.getXDisplay(), manager) == None)
        return true; // no one to hand them to
    return selection_.convertOther(manager, display.getAtom("SAVE_TARGETS"), kHandOverTimeout);
}

void KwX11Clipboard::adoptExternal(const std::vector<std::string>& targets, Time time) {
    selection_.forgetItem();
    item_.reset();
    takeExternal(targets, time);
}

void KwX11Clipboard::takeExternal(const std::vector<std::string>& targets, Time time) {
    offers_ = KwSelectionOffersOfTargets(targets);
    external_time_ = time;
    // The item gets this board as its source and, below, only names; the bytes come later through
    // fetchRepresentation. If allocation fails the board counts as empty.
    item_.reset(new (std::nothrow) KwRawClipboardItem(this));
    for (const KwSelectionOffer& offer : offers_) {
        KwStringRef name = nullptr;
        if (item_ == nullptr || !KwStringCreateWithCString(offer.name.c_str(), name))
            return;
        item_->addNamed(name);
        KwValueRelease(name);
    }
}

// Looks the name up in offers_ to find the target to read, reads it at external_time_, and decodes
// the bytes by target and returned type. An unknown name or a failed read gives false.
bool KwX11Clipboard::fetchRepresentation(KwStringRef name, KwDataRef& r_bytes) {
    std::string wanted;
    if (!KwStringToUTF8Text(name, wanted))
        return false;
    auto offer = std::find_if(offers_.begin(), offers_.end(),
                              [&wanted](const auto& each) { return each.name == wanted; });
    std::string bytes, type;
    if (offer == offers_.end() || !selection_.readTarget(offer->target, bytes, type, external_time_))
        return false;
    bytes = KwSelectionDecodeTarget(offer->target, type, std::move(bytes));
    return KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                 uindex_t(bytes.size()), r_bytes);
}

// --- the connection's boards ---

KwRawClipboard* KwX11Display::createSystemClipboard() {
    return new (std::nothrow) KwX11Clipboard(*this, "CLIPBOARD", true);
}

KwRawClipboard* KwX11Display::createSelectionClipboard() {
    return new (std::nothrow) KwX11Clipboard(*this, "PRIMARY", true);
}

// This board ignores the locks: offerItem and adoptExternal move its contents instead.
KwRawClipboard* KwX11Display::createDragClipboard() {
    return new (std::nothrow) KwX11Clipboard(*this, "XdndSelection", false);
}
