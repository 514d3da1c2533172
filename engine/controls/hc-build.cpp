// The engine stack built from a HyperCard reader's model: the stack, its cards in page order,
// the shared backgrounds, the pictures, the groups of icons and cursors, and the sounds' clips.
//
// Engine ids are unique in a stack, but a HyperCard file numbers its cards, backgrounds, pictures
// and resources apart, so their ids may meet. Before anything is converted every such object is
// given its engine id: its own when no earlier one took it, else a new one above every id of the
// file (cards come first, then backgrounds, pictures, icons and cursors); the references between
// them (a card's background and picture, a button's icon, the card of a text) follow.
#include "controls/audio-clip.h"
#include "controls/button.h"
#include "controls/hc-conversion-internal.h"
#include "images/image.h"
#include "objects/interface-state.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/object-templates.h"
#include "stacks/stack.h"
#include "text/field.h"

#include <unordered_map>
#include <unordered_set>

namespace {

constexpr uint8_t kPageMarked = 0x10;

void AssignScript(KwObject& object, const std::string& script) {
    KwStringRef text = nullptr;
    if (script.empty() || !KwHcMakeString(script, text))
        return;
    object.assignScript(text);
    KwValueRelease(text);
}

// A group as the template gives it, shared by the cards that list it.
KwGroup* MakeSharedGroup() {
    auto* source = static_cast<KwGroup*>(KwTemplateGet(kKwTemplateGroup));
    KwGroup* group = source != nullptr ? static_cast<KwGroup*>(source->cloneControl())
                                       : new (std::nothrow) KwGroup;
    if (group == nullptr)
        return nullptr;
    group->setFlag(false, kKwGroupFlagNotBackground);
    group->setFlag(true, kKwGroupFlagShared);
    return group;
}

struct PageEntry {
    uint32_t card_id;
    bool marked;
};

// The card ids of every page in order: entries of the list's size after a 24-byte header, each
// an id and a flags byte, while both lie in the block; an id of 0 ends its page.
std::vector<PageEntry> CardOrder(const KwHcReader& reader) {
    std::vector<PageEntry> order;
    size_t size = reader.page_entry_size;
    if (size == 0)
        return order; // no list block: no pages either
    for (const std::vector<uint8_t>& page : reader.pages) {
        for (size_t at = 24; at + 5 <= page.size(); at += size) {
            uint32_t id = uint32_t(page[at]) << 24 | uint32_t(page[at + 1]) << 16 |
                          uint32_t(page[at + 2]) << 8 | page[at + 3];
            if (id == 0)
                break;
            order.push_back({id, (page[at + 4] & kPageMarked) != 0});
        }
    }
    return order;
}

class StackBuilder {
  public:
    explicit StackBuilder(KwHcReader& reader) : reader_(reader), conversion_{reader, {}} {}

    KwStack* build() {
        auto* source = static_cast<KwStack*>(KwTemplateGet(kKwTemplateStack));
        if (source == nullptr)
            return nullptr;
        stack_ = source->clone();
        // Nothing of the file runs while it is built: the new stack's scripts wait for its open.
        bool locked = Kwlockmessages;
        Kwlockmessages = true;
        buildStack();
        Kwlockmessages = locked;
        return stack_;
    }

  private:
    void buildStack() {
        stack_->setFlag(true, uint32_t(kKwStackFlagDynamicPaths) | kKwStackFlagHcAddressing |
                                  kKwStackFlagHcStack);
        size_t slash = reader_.stack_name.rfind('/');
        std::string name =
            slash == std::string::npos ? reader_.stack_name : reader_.stack_name.substr(slash + 1);
        stack_->assignNameFromCString(name.c_str());
        AssignScript(*stack_, reader_.stack_script); // the template's handlers go with its script
        KwRectangle rect = stack_->getRect();
        rect.width = reader_.card_width;
        rect.height = reader_.card_height;
        stack_->applyRect(rect);
        KwHcSetFont(*stack_, "helvetica", 12, 0x55);
        stack_->setTextHeight(16);

        planIds();
        for (size_t i = 0; i < cards_.size(); i++)
            convertCard(*cards_[i].record, card_ids_[i], cards_[i].marked);
        for (size_t i = 0; i < reader_.backgrounds.size(); i++)
            if (KwGroup* group = convertBackground(reader_.backgrounds[i], background_ids_[i]))
                stack_->appendControl(group);
        for (size_t i = 0; i < reader_.bitmaps.size(); i++)
            if (!bitmap_taken_[i])
                if (KwImage* image = KwHcConvertBitmap(reader_.bitmaps[i], bitmap_ids_[i], false)) {
                    image->setOwner(stack_);
                    stack_->appendControl(image);
                }
        convertResourceGroup(reader_.icons, icon_ids_, "HC Icons", false);
        convertResourceGroup(reader_.cursors, cursor_ids_, "HC cursors", true);
        if (KwCard* first = stack_->getCards())
            stack_->setCurrentCard(first);
        // From here the stack's counter numbers new objects above everything converted; the
        // sounds' clips take the next ids from it as clips do.
        stack_->assignId(std::max(KwHcMaxId, stack_->getId()));
        for (KwHcSound& sound : reader_.sounds)
            if (KwAudioClip* clip = convertSound(sound))
                stack_->appendAudioClip(clip);
    }

    // The sound's 8-bit signed samples, taken over, as a clip of one channel.
    static KwAudioClip* convertSound(KwHcSound& sound) {
        KwAudioSamples samples;
        samples.bytes.assign(sound.samples.begin(), sound.samples.end());
        sound.samples.clear();
        samples.format = kKwAudioFormatLinear;
        samples.channels = 1;
        samples.width = 1;
        samples.rate = sound.rate;
        auto* clip = new (std::nothrow) KwAudioClip(std::move(samples));
        if (clip != nullptr && !sound.name.empty())
            clip->assignNameFromCString(sound.name.c_str());
        return clip;
    }

    // --- ids ---

    uint32_t claim(uint32_t file_id) {
        if (file_id != 0 && used_ids_.insert(file_id).second)
            return file_id;
        return KwHcNewId(); // above every id of the file, so never met again
    }

    void planIds() {
        std::vector<PageEntry> order = CardOrder(reader_);
        std::unordered_set<const KwHcCard*> chosen; // a card listed twice is converted once
        auto choose = [&](KwHcCard* record, bool marked) {
            if (chosen.insert(record).second)
                cards_.push_back({record, marked});
        };
        if (order.empty()) {
            for (KwHcCard& card : reader_.cards)
                choose(&card, false);
        } else {
            std::unordered_map<uint32_t, size_t> cards = IndexById(reader_.cards);
            for (const PageEntry& entry : order)
                if (int32_t card = Find(cards, entry.card_id); card >= 0)
                    choose(&reader_.cards[size_t(card)], entry.marked);
        }
        backgrounds_by_id_ = IndexById(reader_.backgrounds);
        bitmaps_by_id_ = IndexById(reader_.bitmaps);
        for (const Chosen& card : cards_)
            card_ids_.push_back(claim(card.record->id));
        for (const KwHcCard& background : reader_.backgrounds)
            background_ids_.push_back(claim(background.id));
        for (const KwHcBitmap& bitmap : reader_.bitmaps)
            bitmap_ids_.push_back(claim(bitmap.id));
        bitmap_taken_.assign(reader_.bitmaps.size(), false);
        for (const KwHcBitmap& icon : reader_.icons) {
            icon_ids_.push_back(claim(icon.id));
            conversion_.icon_ids.emplace_back(uint16_t(icon.id), icon_ids_.back());
        }
        for (const KwHcBitmap& cursor : reader_.cursors)
            cursor_ids_.push_back(claim(cursor.id));
    }

    // The index of the first record of each file id, for the lookups by id.
    template <typename Record>
    static std::unordered_map<uint32_t, size_t> IndexById(const std::vector<Record>& records) {
        std::unordered_map<uint32_t, size_t> index;
        for (size_t i = 0; i < records.size(); i++)
            index.emplace(records[i].id, i); // the first of an id stays
        return index;
    }

    static int32_t Find(const std::unordered_map<uint32_t, size_t>& index, uint32_t id) {
        auto found = index.find(id);
        return found != index.end() ? int32_t(found->second) : -1;
    }

    // --- contents ---

    // The part of the card or background that the record names, a field before a button; a
    // record that names no part is dropped.
    void attach(const KwHcCard& owner, const KwHcContents& contents) {
        for (const KwHcFieldPart& field : owner.fields)
            if (field.id == contents.part_id) {
                attached_[&field].push_back(&contents);
                return;
            }
        for (const KwHcButtonPart& button : owner.buttons)
            if (button.id == contents.part_id) {
                attached_[&button].push_back(&contents);
                return;
            }
    }

    const std::vector<const KwHcContents*>& attachedTo(const KwHcPartRecord& part) {
        return attached_[&part];
    }

    // The parts in their order, each made with the owner and handed to place.
    template <typename Place>
    void convertParts(const KwHcCard& record, KwObject* owner, Place place) {
        size_t next_button = 0, next_field = 0;
        for (KwHcPartType type : record.part_order) {
            KwCardControl* control = nullptr;
            if (type == kKwHcPartButton && next_button < record.buttons.size()) {
                const KwHcButtonPart& part = record.buttons[next_button++];
                control = KwHcConvertButton(conversion_, part, attachedTo(part), owner);
            } else if (type == kKwHcPartField && next_field < record.fields.size()) {
                const KwHcFieldPart& part = record.fields[next_field++];
                control = KwHcConvertField(conversion_, part, attachedTo(part), owner);
            }
            if (control != nullptr)
                place(control);
        }
    }

    // --- cards and backgrounds ---

    void convertCard(KwHcCard& record, uint32_t id, bool marked) {
        auto* source = static_cast<KwCard*>(KwTemplateGet(kKwTemplateCard));
        KwCard* card = source != nullptr ? new (std::nothrow) KwCard(*source)
                                         : new (std::nothrow) KwCard;
        if (card == nullptr)
            return;
        card->assignId(id);
        card->assignNameFromCString(record.name.c_str());
        AssignScript(*card, record.script);
        card->setFlag(record.flags & kKwHcCardCantDelete, kKwCardFlagCantDelete);
        card->setFlag(record.flags & kKwHcCardDontSearch, kKwCardFlagDontSearch);

        int32_t background = Find(backgrounds_by_id_, record.background_id);
        card->appendEntryForId(background >= 0 ? background_ids_[size_t(background)]
                                               : record.background_id);
        int32_t picture = record.picture_id != 0 ? Find(bitmaps_by_id_, record.picture_id) : -1;
        if (picture >= 0) {
            card->appendEntryForId(bitmap_ids_[size_t(picture)]);
            reader_.bitmaps[size_t(picture)].show = !(record.flags & kKwHcCardHidePicture);
        }

        // The text of a card is filed under the card's engine id, for its own parts and the
        // background's alike.
        for (KwHcContents& text : record.contents) {
            text.card_id = id;
            if (text.card_part)
                attach(record, text);
            else if (background >= 0)
                attach(reader_.backgrounds[size_t(background)], text);
        }
        convertParts(record, stack_, [&](KwCardControl* control) {
            stack_->appendControl(control);
            card->appendEntryForId(control->getId());
        });
        card->setMark(marked);
        stack_->linkCard(card, nullptr);
    }

    KwGroup* convertBackground(const KwHcCard& record, uint32_t id) {
        KwGroup* group = MakeSharedGroup();
        if (group == nullptr)
            return nullptr;
        group->setOwner(stack_);
        group->assignId(id);
        group->assignNameFromCString(record.name.c_str());
        AssignScript(*group, record.script);
        group->setFlag(record.flags & kKwHcCardDontSearch, kKwGroupFlagDontSearch);
        group->setFlag(record.flags & kKwHcCardCantDelete, kKwGroupFlagCantDelete);

        int32_t picture = record.picture_id != 0 ? Find(bitmaps_by_id_, record.picture_id) : -1;
        if (picture >= 0 && !bitmap_taken_[size_t(picture)]) {
            bitmap_taken_[size_t(picture)] = true;
            KwHcBitmap& bitmap = reader_.bitmaps[size_t(picture)];
            bitmap.show = !(record.flags & kKwHcCardHidePicture);
            if (KwImage* image = KwHcConvertBitmap(bitmap, bitmap_ids_[size_t(picture)], false))
                group->insertChild(image, nullptr);
        }
        for (const KwHcContents& text : record.contents)
            attach(record, text);
        convertParts(record, group,
                     [&](KwCardControl* control) { group->insertChild(control, nullptr); });
        // The card's size, not the children's bounds: set once they are in.
        KwRectangle rect = stack_->getRect();
        group->applyRect(KwRectangleMake(0, 0, rect.width, rect.height));
        return group;
    }

    // The icons or the cursors in a shared group of their own, placed in the grid the reader
    // gave them.
    void convertResourceGroup(const std::vector<KwHcBitmap>& bitmaps,
                              const std::vector<uint32_t>& ids, const char* name, bool cursors) {
        if (bitmaps.empty())
            return;
        KwGroup* group = MakeSharedGroup();
        if (group == nullptr)
            return;
        group->assignId(KwHcNewId());
        group->assignNameFromCString(name);
        group->setOwner(stack_);
        stack_->appendControl(group);
        for (size_t i = 0; i < bitmaps.size(); i++)
            if (KwImage* image = KwHcConvertBitmap(bitmaps[i], ids[i], cursors))
                group->insertChild(image, nullptr);
    }

    struct Chosen {
        KwHcCard* record;
        bool marked;
    };

    KwHcReader& reader_;
    KwHcConversion conversion_;
    KwStack* stack_ = nullptr;
    std::vector<Chosen> cards_;
    std::vector<uint32_t> card_ids_, background_ids_, bitmap_ids_, icon_ids_, cursor_ids_;
    std::vector<bool> bitmap_taken_; // a background's picture, converted into its group
    std::unordered_set<uint32_t> used_ids_;
    std::unordered_map<uint32_t, size_t> backgrounds_by_id_, bitmaps_by_id_;
    std::unordered_map<const KwHcPartRecord*, std::vector<const KwHcContents*>> attached_;
};

} // namespace

KwStack* KwHcBuildStack(KwHcReader& reader) {
    return StackBuilder(reader).build();
}
