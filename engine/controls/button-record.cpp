// The button's stack-file record: the common record, icons, label, margins, menu settings,
// accelerator and mnemonic, the custom property sets and one hilite record per card; and the
// button's record in the extension block, which holds the hover icon and the icon gravity.
#include "controls/button.h"

#include "base/mac-roman.h"
#include "system/file-io.h"
#include "system/io-fixed-values.h"
#include "system/io-primitives.h"
#include "system/object-stream.h"
#include "text/card-data.h"
#include "text/field.h"
#include "text/ring-walk.h"

namespace {
// Writes and reads a button as a versioned byte stream whose optional parts are governed by flags.
// save and load walk the same sequence of fields, so a change to one needs the matching change in
// the other. load takes the common record first, then uses its flags, the version and the fields
// already read to decide what comes next, and finally gathers hilite records until another tag
// turns up. The hover icon and the gravity travel through saveExtended and loadExtended, which
// leave the rest of the block to the base class. A failing status stops the work and is returned.
constexpr uint32_t kUnicodeVersion = 7000;
// Files up to it hold only the plain and hilite icons.
constexpr uint32_t kTwoIconsVersion = 2300;
// Files up to it stored buttons with their focus border and the older menu settings.
constexpr uint32_t kOldButtonVersion = 2000;
// Bit in the extension record's tag: set when a four-byte gravity follows the tag.
constexpr uint32_t kExtendedGravity = 0x1;
// The five icons of the main record, in their stored order.
constexpr KwButtonIconSlot kStoredIcons[] = {kKwButtonIconArmed, kKwButtonIconDisabled,
                                             kKwButtonIconHilite, kKwButtonIconPlain,
                                             kKwButtonIconVisited};

// Menu modes above 5 are stored one lower: the file knows no mode 6.
uint8_t StoredMenuMode(uint8_t mode) {
    // Modes 0 to 5 pass unchanged; 7 is stored as 6, and MenuModeFromFile turns that 6 back into
    // 7.
    return mode > 5 ? uint8_t(mode - 1) : mode;
}
uint8_t MenuModeFromFile(uint8_t mode) {
    return mode > 5 ? uint8_t(mode + 1) : mode;
}
} // namespace

KwIOStatus KwButton::save(KwFileHandle* handle, uint32_t part, bool force_extension,
                          uint32_t version) {
    // Both flags are derived afresh from the live fields before the common record is written,
    // because load tests them straight after reading that record. A stale flag would make load
    // expect icons or margins that were not stored, and shift every later field.
    setFlag(hasDefaultMargins(), kKwButtonFlagDefaultMargins);
    setFlag(icons_ != nullptr, kKwButtonFlagIcons);
    // The base class is told to announce an extension block when the caller insists, or when there
    // is a gravity or hover icon, since the main record has no place for either.
    bool extension = force_extension || icon_gravity_ != 0 || getIconId(kKwButtonIconHover) != 0;
    bool unicode = version >= kUnicodeVersion;
    bool utf16 = (getFontAttributeBits() & kKwFontAttributeUnicode) != 0;
    auto write_string = [&](KwStringRef text) {
        // A null string is written as an empty one, so the field is still present in the file. On
        // loading, Replace turns an empty string back into null.
        KwStringRef value = text != nullptr ? text : kKwEmptyString;
        return unicode ? KwIOWriteString(value, handle, true, 2)
                       : KwIOWriteLegacyString(value, handle, utf16, 2);
    };
    KwIOStatus status = KwIOWriteUInt8(kKwButtonRecordTag, handle);
    if (status == kKwIOStatusNormal)
        status = KwCardControl::save(handle, part, extension, version);
    if (getFlag(kKwButtonFlagIcons))
        for (KwButtonIconSlot slot : kStoredIcons)
            if (status == kKwIOStatusNormal)
                status = KwIOWriteUInt32(icons_->ids[slot], handle);
    // Written only under its flag, which assignLabel keeps in step with label_; load tests the
    // same flag before it reads.
    if (status == kKwIOStatusNormal && getFlag(kKwButtonFlagLabel))
        status = write_string(label_);
    if (status == kKwIOStatusNormal && getFlag(kKwButtonFlagLabelWidth))
        status = KwIOWriteUInt16(label_width_, handle);
    if (status == kKwIOStatusNormal && !getFlag(kKwButtonFlagDefaultMargins))
        status = saveMargins(handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteName(menu_name_, handle, unicode, 2);
    if (status == kKwIOStatusNormal && getFlag(kKwButtonFlagMenuText))
        status = write_string(menu_text_);
    // Two values share a byte: the mouse button in the low four bits, the family in the high four.
    // Family 2 with mouse button 3 gives 0x23, which load splits again with the mask and the
    // shift.
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt8(uint8_t((menu_mouse_button_ & 0xF) | (family_ << 4)), handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt8(StoredMenuMode(menu_mode_), handle);
    if (status == kKwIOStatusNormal && storesMenuHistory())
        status = KwIOWriteUInt16(menu_history_, handle);
    if (status == kKwIOStatusNormal && getFlag(kKwButtonFlagMenuLines))
        status = KwIOWriteUInt16(menu_lines_, handle);
    if (status == kKwIOStatusNormal)
        status = write_string(accelerator_text_);
    // Only codes below 256 are characters the table can index; larger key codes are stored as they
    // are. load makes the same split with the reverse table.
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt16(accelerator_key_ < 256 ? kKwNativeToMacTable[accelerator_key_]
                                                        : accelerator_key_,
                                 handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt8(accelerator_modifiers_, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt8(mnemonic_, handle);
    if (status == kKwIOStatusNormal)
        status = saveCustomPropertySets(handle, version);
    // A copy for one card carries that card's hilite only, and none of a shared hilite.
    if (part != 0 && getFlag(kKwButtonFlagSharedHilite))
        return status;
    // The walk goes on after a failure, so the status test inside keeps later nodes from writing
    // after a broken record.
    KwForEachInRing(getCardDataRing(), [&](KwCardData* node) {
        if (status == kKwIOStatusNormal)
            status = node->save(handle, kKwCardDataButtonTag, part, nullptr, version);
    });
    return status;
}

// save and load both ask this, so they agree on whether the two history bytes exist. It depends on
// the mode, the menu name and the menu text flag, which load must therefore have set before it
// asks. An option menu with neither name nor text stores no history.
bool KwButton::storesMenuHistory() const {
    return (menu_mode_ == kKwButtonMenuModeOption || menu_mode_ == kKwButtonMenuModeTabbed) &&
           (!KwNameIsEmpty(menu_name_) || getFlag(kKwButtonFlagMenuText));
}

KwIOStatus KwButton::load(KwFileHandle* handle, uint32_t version) {
    KwIOStatus status = KwCardControl::load(handle, version);
    if (status != kKwIOStatusNormal)
        return status;
    bool unicode = version >= kUnicodeVersion;
    // A font entry used by Unicode text marks the strings as UTF-16 too.
    bool utf16 = (getFontAttributeBits() &
                  (kKwFontAttributeUnicode | kKwFontAttributeUnicodeFromTable)) != 0;
    auto read_string = [&](KwStringRef& r_text) {
        return unicode ? KwIOReadString(r_text, handle, true, 2)
                       : KwIOReadLegacyString(r_text, handle, utf16, 2);
    };
    // Reads into a local that owns its reference; the assign method retains the string for itself,
    // so the local reference is released afterwards. When the read fails, the member keeps its
    // former value.
    auto take_string = [&](void (KwButton::*assign)(KwStringRef)) {
        KwStringRef text = nullptr;
        KwIOStatus read = read_string(text);
        if (read == kKwIOStatusNormal) {
            (this->*assign)(text);
            KwValueRelease(text);
        }
        return read;
    };

    // In these files the plain icon is present in every button and the hilite icon only under the
    // flag. The flag is then cleared and left to setIconId, which sets it again once an id is not
    // zero. With plain 0 and hilite 12, the first call leaves no icon set behind and the second
    // creates it.
    if (version <= kTwoIconsVersion) {
        uint32_t plain = 0, hilite = 0;
        status = KwIOReadUInt32(plain, handle);
        if (status == kKwIOStatusNormal && getFlag(kKwButtonFlagIcons))
            status = KwIOReadUInt32(hilite, handle);
        if (status != kKwIOStatusNormal)
            return status;
        setFlag(false, kKwButtonFlagIcons);
        if (plain != 0 || hilite != 0) {
            setIconId(kKwButtonIconPlain, plain);
            setIconId(kKwButtonIconHilite, hilite);
        }
    } else if (getFlag(kKwButtonFlagIcons)) {
        // The ids are gathered in a local array first, so a read that fails halfway leaves the
        // button's present icons untouched.
        uint32_t ids[std::size(kStoredIcons)];
        for (uint32_t& id : ids)
            if (status == kKwIOStatusNormal)
                status = KwIOReadUInt32(id, handle);
        if (status != kKwIOStatusNormal)
            return status;
        if (icons_ == nullptr && (icons_ = new (std::nothrow) KwButtonIcons) == nullptr)
            return kKwIOStatusError;
        for (size_t i = 0; i < std::size(kStoredIcons); i++)
            icons_->ids[kStoredIcons[i]] = ids[i];
        // The shown image was chosen by the former ids, so the reference is dropped and selectIcon
        // has to resolve the icon anew.
        icons_->shown.reset();
    }
    if (getFlag(kKwButtonFlagLabel) && (status = take_string(&KwButton::assignLabel)) != kKwIOStatusNormal)
        return status;
    if (getFlag(kKwButtonFlagLabelWidth) &&
        (status = KwIOReadUInt16(label_width_, handle)) != kKwIOStatusNormal)
        return status;
    if (!getFlag(kKwButtonFlagDefaultMargins)) {
        if ((status = loadMargins(handle)) != kKwIOStatusNormal)
            return status;
        // The stored margins may happen to equal the defaults, so the flag is worked out again
        // from the values read.
        setFlag(hasDefaultMargins(), kKwButtonFlagDefaultMargins);
    }
    // KwIOReadName hands over a reference and assignMenuName retains its own, hence the release
    // that follows.
    KwNameRef menu_name = nullptr;
    if ((status = KwIOReadName(menu_name, handle, unicode, 2)) != kKwIOStatusNormal)
        return status;
    assignMenuName(menu_name);
    KwValueRelease(menu_name);
    if (getFlag(kKwButtonFlagMenuText) &&
        (status = take_string(&KwButton::assignMenuText)) != kKwIOStatusNormal)
        return status;
    uint8_t packed, mode;
    if ((status = KwIOReadUInt8(packed, handle)) != kKwIOStatusNormal ||
        (status = KwIOReadUInt8(mode, handle)) != kKwIOStatusNormal)
        return status;
    menu_mouse_button_ = packed & 0xF;
    family_ = packed >> 4;
    menu_mode_ = MenuModeFromFile(mode);
    // Must come after the name, the menu text and the mode, as storesMenuHistory reads all three.
    // Asked earlier, it would judge by the values from before the load.
    if (storesMenuHistory() && (status = KwIOReadUInt16(menu_history_, handle)) != kKwIOStatusNormal)
        return status;
    if (getFlag(kKwButtonFlagMenuLines) &&
        (status = KwIOReadUInt16(menu_lines_, handle)) != kKwIOStatusNormal)
        return status;
    if ((status = take_string(&KwButton::assignAcceleratorText)) != kKwIOStatusNormal ||
        (status = KwIOReadUInt16(accelerator_key_, handle)) != kKwIOStatusNormal ||
        (status = KwIOReadUInt8(accelerator_modifiers_, handle)) != kKwIOStatusNormal ||
        (status = KwIOReadUInt8(mnemonic_, handle)) != kKwIOStatusNormal)
        return status;
    if (accelerator_key_ < 256)
        accelerator_key_ = kKwMacToNativeTable[accelerator_key_];
    // Runs once the menu name and mode are known, because adjustOldButton decides the style by
    // them.
    if (version <= kOldButtonVersion)
        adjustOldButton();
    if ((status = loadCustomPropertySets(handle, version)) != kKwIOStatusNormal)
        return status;
    // No count of hilite records is stored. The loop ends at the first byte that is not their tag,
    // and steps back over it so that the caller can read it as the start of the next record.
    for (;;) {
        uint8_t tag;
        if ((status = KwIOReadUInt8(tag, handle)) != kKwIOStatusNormal)
            return status;
        if (tag != kKwCardDataButtonTag)
            return KwS_seek_cur(handle, -1); // the next record's tag
        auto* node = new (std::nothrow) KwCardData;
        if (node == nullptr)
            return kKwIOStatusError;
        // The node joins the ring before it is loaded, so the button already owns it. Deleting it
        // on failure also unlinks it, which the destructor's loop relies on too.
        node->appendTo(card_hilites_);
        if ((status = node->load(handle, this, version)) != kKwIOStatusNormal) {
            delete node;
            return status;
        }
    }
}

void KwButton::adjustOldButton() {
    // Old files stored the rectangle with the default ring or the focus border around it.
    KwRectangle r = getRect();
    if (getFlag(kKwButtonFlagDefault))
        applyRect(KwRectangleInset(r, 4));
    else if (getFlag(kKwObjectFlagTraversalOn) && !getFlag(kKwButtonFlagAutoArm))
        applyRect(KwRectangleInset(r, kKwFocusBorderWidth));
    // A menu name turned any old button into a menu button, so the style code is cleared before
    // the menu code is set; otherwise bits of the two codes would mix.
    if (!KwNameIsEmpty(menu_name_)) {
        if (menu_mode_ != kKwButtonMenuModeCascade)
            setFlag(false, kKwButtonFlagAutoArm);
        setFlag(false, kKwButtonFlagStyleMask);
        setFlag(true, kKwButtonStyleMenu);
        setFlag(true, kKwObjectFlagOpaque);
    }
    // Tested after the menu step, which has cleared autoArm for menus other than cascades. Those
    // therefore do not gain traversal here.
    if (getFlag(kKwButtonFlagAutoArm))
        setFlag(true, uint32_t(kKwObjectFlagTraversalOn) | kKwObjectFlagOpaque);
}

KwIOStatus KwButton::saveExtended(KwObjectOutputStream& stream, uint32_t part, uint32_t version) {
    // The hover id is written even when it is 0, because loadExtended expects it at the start. The
    // tag follows in every case too, with length 0 when there is no gravity.
    KwIOStatus status = stream.writeUInt32(getIconId(kKwButtonIconHover));
    bool gravity = icon_gravity_ != 0;
    if (status == kKwIOStatusNormal)
        status = stream.writeTag(gravity ? kExtendedGravity : 0, gravity ? 4 : 0);
    if (status == kKwIOStatusNormal && gravity)
        status = stream.writeUInt32(icon_gravity_);
    return status != kKwIOStatusNormal ? status : KwCardControl::saveExtended(stream, part, version);
}

KwIOStatus KwButton::loadExtended(KwObjectInputStream& stream, uint32_t version,
                                  uint32_t remaining) {
    // Too few bytes for a hover id means the block holds no button part, and all of it goes to the
    // base class.
    if (remaining < 4)
        return KwCardControl::loadExtended(stream, version, remaining);
    uint32_t hover;
    KwIOStatus status = stream.readUInt32(hover);
    if (status != kKwIOStatusNormal)
        return status;
    remaining -= 4;
    if (hover != 0) {
        if (icons_ == nullptr && (icons_ = new (std::nothrow) KwButtonIcons) == nullptr)
            return kKwIOStatusError;
        icons_->ids[kKwButtonIconHover] = hover;
    }
    if (remaining == 0)
        return KwCardControl::loadExtended(stream, version, remaining);
    uint32_t tag, length, header_size;
    if ((status = stream.readTag(tag, length, header_size)) != kKwIOStatusNormal)
        return status;
    // Marks where the record's content begins, so that skipRecord can reach its end whether or not
    // the gravity was read, and however much longer the record is.
    stream.mark();
    if ((tag & kExtendedGravity) != 0 && length >= 4) {
        uint32_t gravity;
        if ((status = stream.readUInt32(gravity)) != kKwIOStatusNormal)
            return status;
        // Only the low five bits are kept: 0x25 becomes 0x05.
        icon_gravity_ = uint8_t(gravity & 0x1F);
    }
    if ((status = stream.skipRecord(length)) != kKwIOStatusNormal)
        return status;
    // Added in 64 bits, since a length near the 32-bit limit would wrap and look small. With 20
    // bytes remaining, a 4-byte header and a length of 4, the base class gets 12; a record that
    // claims more than remains leaves it 0.
    uint64_t used = uint64_t(length) + header_size;
    return KwCardControl::loadExtended(stream, version,
                                       used < remaining ? remaining - uint32_t(used) : 0);
}
