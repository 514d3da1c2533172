// The stack's record in a stack file: its common record, its own fields, its custom property
// sets and its children, and a main stack's substacks after it.
#include "stacks/stack.h"

#include "base/mode-hooks.h"
#include "base/stack-services.h"
#include "objects/font-table.h"
#include "objects/object-record.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/stack-members.h"
#include "system/io-primitives.h"
#include "system/object-stream.h"

#include <cstring>

namespace {

// Bits of the stack's flag word that announce its optional fields.
constexpr uint32_t kFlagLinkColors = 0x20;
constexpr uint32_t kFlagTitle = 0x2000000;
// Fields of old files that no longer have a meaning.
constexpr uint32_t kFlagsBefore2300 = 0x08000000 | 0x100 | 0x40 | 0x20;
// Decorations: the window-shape id follows when bit 15 is clear and this bit is set.
constexpr uint16_t kDecorationsVersionMark = 0x8000;
constexpr uint16_t kDecorationsWindowShape = 0x20;
// The state bit of a stack read from a file of Mac OS Roman text.

constexpr uint32_t kUnicodeVersion = 7000;
constexpr uint32_t kUTF8TitleVersion = 5500;
constexpr uint32_t kExtensionVersion = 2700;
constexpr uint32_t kTitleVersion = 1001; // title and decorations exist from here on
constexpr uint32_t kOldFlagsVersion = 2300;
constexpr uint32_t kFontTableVersion = 1301;
// Old files wrote the largest screen of their time for "no maximum".
constexpr uint16_t kOldMaxWidth = 1280, kOldMaxHeight = 1024;

constexpr uint8_t kGroupTag = kKwGroupRecordTag;
constexpr uint8_t kAudioClipTag = 20, kVideoClipTag = 21;

bool IsControlTag(uint8_t tag) {
    switch (tag) {
    case 8:
    case 10:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 23:
    case 28:
        return true;
    default:
        return false;
    }
}

// Each object of a ring, first to last, while the callback answers true.
template <typename Node, typename Callback> bool ForEachInRing(Node* first, Callback callback) {
    if (first == nullptr)
        return true;
    Node* node = first;
    do {
        if (!callback(node))
            return false;
        node = static_cast<Node*>(node->next());
    } while (node != first);
    return true;
}

KwIOStatus ReadTitle(KwStringRef& r_title, KwFileHandle* handle, uint32_t version) {
    if (version >= kUnicodeVersion || version < kUTF8TitleVersion)
        return KwIOReadString(r_title, handle, version >= kUnicodeVersion, 2);
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    KwIOStatus status = KwIOReadCountedBytes(bytes, length, handle, 2, true, false);
    if (status == kKwIOStatusNormal &&
        !KwStringCreateWithBytes(bytes, bytes != nullptr ? uint32_t(strlen((char*)bytes)) : 0,
                                 kKwStringEncodingUTF8, false, r_title))
        status = kKwIOStatusError;
    KwMemoryDeallocate(bytes);
    return status;
}

} // namespace

// --- saving ---

KwIOStatus KwStack::saveRecord(KwFileHandle* handle, uint32_t version) {
    KwLogicalFontTableBuild(this, 0);
    setFlag(link_colors_ != nullptr, kFlagLinkColors);
    setFlag(!KwStringIsEmpty(title_), kFlagTitle);
    setFlag(false, kKwGroupFlagShared);
    bool was_opaque = getFlag(kKwObjectFlagOpaque);
    if (version < kExtensionVersion)
        setFlag(true, kKwObjectFlagOpaque);
    // Stored with the height the menu bar's scroll takes from the window.
    KwRectangle live = getRect();
    KwRectangle stored = live;
    stored.height = uint16_t(stored.height + vertical_scroll_);
    KwObject::applyRect(stored);
    KwIOStatus status = KwIOWriteUInt8(kRecordTag, handle);
    if (status == kKwIOStatusNormal)
        status = KwObject::save(handle, 0, version >= kExtensionVersion, version);
    KwObject::applyRect(live);
    setFlag(was_opaque, kKwObjectFlagOpaque);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt32(0, handle); // two empty strings of old files
    if (status == kKwIOStatusNormal)
        status = saveFields(handle, version);
    if (status == kKwIOStatusNormal)
        status = saveCustomPropertySets(handle, version);
    if (status == kKwIOStatusNormal)
        status = saveChildren(handle, version);
    return status;
}

KwIOStatus KwStack::saveFields(KwFileHandle* handle, uint32_t version) const {
    bool unicode = version >= kUnicodeVersion;
    KwIOStatus status = KwIOWriteUInt32(icon_, handle);
    if (status == kKwIOStatusNormal && getFlag(kFlagTitle))
        status = version >= kUnicodeVersion || version < kUTF8TitleVersion
                     ? KwIOWriteString(title_, handle, unicode, 2)
                     : KwIOWriteUTF8String(title_, handle, 2);
    if (status == kKwIOStatusNormal && getFlag(kKwStackFlagDecorationsSet)) {
        status = KwIOWriteUInt16(decorations_, handle);
        if (status == kKwIOStatusNormal && (decorations_ & kDecorationsVersionMark) == 0 &&
            (decorations_ & kDecorationsWindowShape) != 0)
            status = KwIOWriteUInt32(window_shape_, handle);
    }
    if (status == kKwIOStatusNormal && getFlag(kKwStackFlagResizable))
        for (uint16_t limit : {min_width_, min_height_, max_width_, max_height_})
            if (status == kKwIOStatusNormal)
                status = KwIOWriteUInt16(limit, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteString(externals_, handle, unicode, 2);
    if (status == kKwIOStatusNormal)
        status = KwLogicalFontTableSave(handle, version);
    if (status == kKwIOStatusNormal && getFlag(kKwStackFlagHasStackFiles)) {
        KwStringRef text = nullptr;
        bool made = copyStackFilesText(text);
        status = made ? KwIOWriteString(text, handle, unicode, 2) : kKwIOStatusError;
        if (text != nullptr)
            KwValueRelease(text);
    }
    if (status == kKwIOStatusNormal && getFlag(kKwStackFlagHasMenuBar))
        status = KwIOWriteName(menu_bar_, handle, unicode, 2);
    if (status == kKwIOStatusNormal && getFlag(kFlagLinkColors)) {
        for (int i = 0; i < 3 && status == kKwIOStatusNormal; i++) {
            status = KwIOWriteColor(link_colors_->colors[i], handle);
            if (status == kKwIOStatusNormal)
                status = KwIOWriteString(link_colors_->names[i], handle, unicode, 2);
        }
        if (status == kKwIOStatusNormal)
            status = KwIOWriteUInt8(link_colors_->underline, handle);
    }
    return status;
}

KwIOStatus KwStack::saveChildren(KwFileHandle* handle, uint32_t version) {
    KwIOStatus status = kKwIOStatusNormal;
    ForEachInRing(getCards(), [&](KwCard* card) {
        status = card->saveRecord(handle, version);
        return status == kKwIOStatusNormal;
    });
    if (status == kKwIOStatusNormal)
        ForEachInRing(getControls(), [&](KwObject* control) {
            if (KwGroup* group = KwGroupFromObject(control))
                status = group->save(handle, 0, false, version);
            else
                status = Kwstackservices.saveControlRecord != nullptr
                             ? Kwstackservices.saveControlRecord(control, handle, version)
                             : kKwIOStatusError;
            return status == kKwIOStatusNormal;
        });
    for (KwListNode* clips : {audio_clips_, video_clips_})
        if (status == kKwIOStatusNormal)
            ForEachInRing(static_cast<KwObject*>(clips), [&](KwObject* clip) {
                status = clip->save(handle, 0, false, version);
                return status == kKwIOStatusNormal;
            });
    if (status == kKwIOStatusNormal && isMainStack())
        ForEachInRing(getSubstacks(), [&](KwStack* substack) {
            status = substack->saveRecord(handle, version);
            return status == kKwIOStatusNormal;
        });
    return status;
}

KwIOStatus KwStack::saveExtended(KwObjectOutputStream& stream, uint32_t part, uint32_t version) {
    return saveWithEmptyClassRecord(stream, part, version);
}

// --- loading ---

KwIOStatus KwStack::loadRecord(KwFileHandle* handle, uint32_t version, uint8_t tag) {
    if (tag != kRecordTag)
        return kKwIOStatusError;
    KwIOStatus status = KwObject::load(handle, version);
    uint32_t unused;
    if (status == kKwIOStatusNormal)
        status = KwIOReadUInt32(unused, handle);
    if (status == kKwIOStatusNormal)
        status = loadFields(handle, version);
    if (status == kKwIOStatusNormal)
        status = loadCustomPropertySets(handle, version);
    if (status == kKwIOStatusNormal)
        status = loadChildren(handle, version);
    return status;
}

KwIOStatus KwStack::loadFields(KwFileHandle* handle, uint32_t version) {
    bool unicode = version >= kUnicodeVersion;
    if (version < kExtensionVersion)
        setFlag(true, kKwObjectFlagOpaque);
    if (Kwmacromanfile)
        setState(true, kKwStackStateMacRoman);
    KwIOStatus status = KwIOReadUInt32(icon_, handle);
    if (status != kKwIOStatusNormal)
        return status;
    if (version < kTitleVersion) {
        setFlag(false, kFlagTitle | kKwStackFlagDecorationsSet);
    } else {
        if (getFlag(kFlagTitle)) {
            KwStringRef title = nullptr;
            if ((status = ReadTitle(title, handle, version)) != kKwIOStatusNormal)
                return status;
            assignTitle(title);
            KwValueRelease(title);
        }
        if (getFlag(kKwStackFlagDecorationsSet)) {
            if ((status = KwIOReadUInt16(decorations_, handle)) != kKwIOStatusNormal)
                return status;
            if ((decorations_ & kDecorationsVersionMark) == 0 &&
                (decorations_ & kDecorationsWindowShape) != 0 &&
                (status = KwIOReadUInt32(window_shape_, handle)) != kKwIOStatusNormal)
                return status;
        }
    }
    if (version < kOldFlagsVersion)
        setFlag(false, kFlagsBefore2300);
    if (getFlag(kKwStackFlagResizable)) {
        for (uint16_t* limit : {&min_width_, &min_height_, &max_width_, &max_height_})
            if ((status = KwIOReadUInt16(*limit, handle)) != kKwIOStatusNormal)
                return status;
        if (max_width_ == kOldMaxWidth && max_height_ == kOldMaxHeight)
            max_width_ = max_height_ = 65535;
    }
    KwStringRef externals = nullptr;
    if ((status = KwIOReadString(externals, handle, unicode, 2)) != kKwIOStatusNormal)
        return status;
    KwValueRelease(externals_);
    externals_ = externals;
    if (version >= kFontTableVersion) {
        if ((status = KwLogicalFontTableLoad(handle, version)) != kKwIOStatusNormal)
            return status;
        if (getFlag(kKwObjectFlagFontRecord)) {
            setFlag(false, kKwObjectFlagFontRecord);
            setFontFromIndex(Kwstackfontindex);
        }
    }
    if (getFlag(kKwStackFlagHasStackFiles)) {
        KwStringRef text = nullptr;
        if ((status = KwIOReadString(text, handle, unicode, 2)) != kKwIOStatusNormal)
            return status;
        bool parsed = setStackFilesText(text);
        KwValueRelease(text);
        if (!parsed)
            return kKwIOStatusError;
    }
    if (getFlag(kKwStackFlagHasMenuBar)) {
        KwNameRef menu_bar = nullptr;
        if ((status = KwIOReadName(menu_bar, handle, unicode, 2)) != kKwIOStatusNormal)
            return status;
        KwValueRelease(menu_bar_);
        menu_bar_ = menu_bar;
    }
    if (getFlag(kFlagLinkColors)) {
        auto colors = std::make_unique<KwLinkColors>();
        for (int i = 0; i < 3; i++) {
            KwStringRef name = nullptr;
            if ((status = KwIOReadColor(colors->colors[i], handle)) != kKwIOStatusNormal ||
                (status = KwIOReadString(name, handle, unicode, 2)) != kKwIOStatusNormal)
                return status;
            if (KwStringIsEmpty(name))
                KwValueRelease(name);
            else
                colors->names[i] = name;
        }
        if ((status = KwIOReadUInt8(colors->underline, handle)) != kKwIOStatusNormal)
            return status;
        link_colors_ = std::move(colors);
    }
    return kKwIOStatusNormal;
}

KwIOStatus KwStack::loadChildren(KwFileHandle* handle, uint32_t version) {
    for (;;) {
        uint8_t tag;
        KwIOStatus status = KwIOReadUInt8(tag, handle);
        if (status != kKwIOStatusNormal)
            return status;
        if (tag == KwCard::kRecordTag) {
            auto* card = new KwCard;
            card->setOwner(this);
            if ((status = card->loadRecord(handle, version)) != kKwIOStatusNormal) {
                delete card;
                return status;
            }
            linkCard(card, nullptr);
            if (current_card_ == nullptr)
                current_card_ = card;
        } else if (tag == kGroupTag) {
            auto* group = new KwGroup;
            group->setOwner(this);
            if ((status = group->load(handle, version)) != kKwIOStatusNormal) {
                delete group;
                return status;
            }
            appendControl(group);
        } else if (IsControlTag(tag)) {
            KwCardControl* control =
                Kwstackservices.loadControlRecord != nullptr
                    ? Kwstackservices.loadControlRecord(tag, this, handle, version, status)
                    : nullptr;
            if (control == nullptr)
                return kKwIOStatusError; // a record this engine can't read, nor step over
            control->setOwner(this);
            appendControl(control);
        } else if (tag == kAudioClipTag || tag == kVideoClipTag) {
            KwClipBase* clip =
                Kwstackservices.loadClipRecord != nullptr
                    ? Kwstackservices.loadClipRecord(tag, this, handle, version, status)
                    : nullptr;
            if (clip == nullptr)
                return kKwIOStatusError;
            clip->setOwner(this);
            clip->appendTo(tag == kAudioClipTag ? audio_clips_ : video_clips_);
        } else {
            return KwS_seek_cur(handle, -1); // the file's next record
        }
    }
}

KwIOStatus KwStack::loadSubstacks(KwFileHandle* handle, uint32_t version) {
    for (;;) {
        uint8_t tag;
        KwIOStatus status = KwIOReadUInt8(tag, handle);
        if (status != kKwIOStatusNormal)
            return status;
        if (tag != kRecordTag)
            return KwS_seek_cur(handle, -1);
        KwStack* substack = nullptr;
        if (!Kwmodehooks.createStack(substack))
            return kKwIOStatusError;
        substack->setOwner(this);
        if ((status = substack->loadRecord(handle, version, tag)) != kKwIOStatusNormal) {
            delete substack;
            return status;
        }
        appendSubstack(substack);
        substack->markSharedGroups();
    }
}

KwIOStatus KwStack::loadExtended(KwObjectInputStream& stream, uint32_t version,
                                 uint32_t remaining) {
    return loadSkippingClassRecord(stream, version, remaining);
}

// --- groups shown by several cards ---

void KwStack::markSharedGroups() {
    if (getCards() == nullptr || getControls() == nullptr)
        return;
    ForEachInRing(getControls(), [&](KwObject* control) {
        KwGroup* group = KwGroupFromObject(control);
        if (group == nullptr || group->isShared())
            return true;
        uint32_t showing = 0;
        ForEachInRing(getCards(), [&](KwCard* card) {
            ForEachInRing(card->getEntries(), [&](KwObjectPointer* entry) {
                if (entry->getId() != group->getId())
                    return true;
                showing++;
                return false; // one card counts once
            });
            return showing < 2;
        });
        if (showing != 1)
            group->setFlag(true, kKwGroupFlagShared);
        return true;
    });
}
