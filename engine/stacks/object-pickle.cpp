// Object pickles: the writer and the reader.
#include "stacks/object-pickle.h"

#include "base/mode-hooks.h"
#include "base/stack-services.h"
#include "objects/font-table.h"
#include "objects/object-record.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/stack-file-header.h"
#include "stacks/stack.h"
#include "system/io-fixed-values.h"
#include "system/io-primitives.h"

#include <vector>

// Writes objects as chunks into a memory stream and reads such bytes back into new objects. A
// chunk's length is written as 0 first and filled in once its sequences are complete, so the
// stream position matters throughout. Writing and reading both go through the shared logical font
// table, and reading also sets the global character-set flag; both are put back after use, so
// sequences cannot be nested. While reading, objects gather in rings that are destroyed as a whole
// on a fault, and a card's controls stay in a ring of their own until the card has adopted them.
struct KwObjectPickle {
    KwFileHandle* stream;
    bool failed;
    bool legacy;
};

namespace {
constexpr uint32_t kLegacyVersion = 2700;
// Oldest first, as the reader lets each later copy replace the one before it. The last entry is
// also the newest file version an object may require and still get a legacy chunk.
constexpr uint32_t kLegacyCopies[] = {2700, 5500, 7000};
constexpr uint32_t kNewestVersion = 8100;
constexpr uint32_t kChunkPrefixSize = 12; // header and length

// Leaves the stream just behind the length field, which is how the append finds the field again,
// four bytes back.
KwIOStatus WriteHeader(KwFileHandle* stream, uint32_t version) {
    uint8_t header[kKwStackFileTextHeaderSize];
    uint32_t size = 0;
    KwStackFileHeaderForVersion(version, header, size);
    KwIOStatus status = KwIOWriteBytes(header, size, stream);
    return status != kKwIOStatusNormal ? status : KwIOWriteUInt32(0, stream); // the length
}

// The object's records: stacks, cards and groups through their own records, other controls
// through the controls' record writer, objects of no type (styled text) through their own save.
KwIOStatus SaveObject(KwObject* object, uint32_t part, uint32_t version, KwFileHandle* stream) {
    switch (object->getType()) {
    case kKwObjectTypeStack:
        return static_cast<KwStack*>(object)->saveRecord(stream, version);
    case kKwObjectTypeCard: {
        auto* card = static_cast<KwCard*>(object);
        KwIOStatus status = card->saveRecord(stream, version);
        // The entries form a ring, so the walk ends on coming back to the first one; a card
        // without entries skips the loop.
        for (KwObjectPointer* entry = card->getEntries();
             status == kKwIOStatusNormal && entry != nullptr;) {
            // An entry that has no object at hand is passed over, and its control is then missing
            // from the records.
            if (KwObject* control = entry->getObject())
                status = SaveObject(control, part, version, stream);
            entry = entry->nextEntry();
            if (entry == card->getEntries())
                break;
        }
        return status;
    }
    case kKwObjectTypeGroup:
    case kKwObjectTypeNone:
        return object->save(stream, part, false, version);
    default:
        // Types ordered below the group are not controls and have no record writer here.
        if (object->getType() < kKwObjectTypeGroup || Kwstackservices.saveControlRecord == nullptr)
            return kKwIOStatusError;
        return Kwstackservices.saveControlRecord(object, stream, version);
    }
}

KwIOStatus WriteSequence(KwObject* object, uint32_t part, uint32_t version, KwFileHandle* stream) {
    KwIOStatus status = KwIOWriteUInt8(0, stream); // native strings
    // Built anew from the object for each sequence, and before the records, because the table is
    // stored ahead of them.
    KwLogicalFontTableBuild(object, part);
    if (status == kKwIOStatusNormal)
        status = KwLogicalFontTableSave(stream, version);
    if (status == kKwIOStatusNormal)
        status = SaveObject(object, part, version, stream);
    // Ends the records. The reader takes a 0 in the place of a tag as the end of a card's
    // controls, so no record tag may be 0.
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt8(0, stream);
    return status;
}

// The readers that the layers above register, by tag.
struct OtherLoader {
    uint8_t tag;
    KwObjectPickleLoader load;
};
// Holds at most one entry per tag, as setting a loader first removes the old one; the order
// therefore has no meaning.
std::vector<OtherLoader> g_other_loaders;

// A new object of the record tag, loaded; null on any fault.
KwObject* LoadObject(uint8_t tag, uint32_t version, KwFileHandle* stream) {
    KwIOStatus status = kKwIOStatusError;
    // Registered readers are asked first, so one set for the tag of a stack, card or group takes
    // the place of the reading below.
    for (const OtherLoader& other : g_other_loaders)
        if (other.tag == tag)
            return other.load(stream, version);
    if (tag == KwStack::kRecordTag) {
        KwStack* stack = nullptr;
        if (!Kwmodehooks.createStack(stack) || stack == nullptr)
            return nullptr;
        if (stack->loadRecord(stream, version, tag) == kKwIOStatusNormal)
            return stack;
        delete stack;
        return nullptr;
    }
    if (tag == KwCard::kRecordTag) {
        auto* card = new (std::nothrow) KwCard;
        // Deleting null does nothing, so one branch serves both a failed allocation and a failed
        // load.
        if (card == nullptr || card->loadRecord(stream, version) != kKwIOStatusNormal) {
            delete card;
            return nullptr;
        }
        return card;
    }
    if (tag == kKwGroupRecordTag) {
        auto* group = new (std::nothrow) KwGroup;
        if (group == nullptr || group->load(stream, version) != kKwIOStatusNormal) {
            delete group;
            return nullptr;
        }
        return group;
    }
    if (Kwstackservices.loadControlRecord == nullptr)
        return nullptr;
    KwCardControl* control =
        Kwstackservices.loadControlRecord(tag, nullptr, stream, version, status);
    // The loader can hand back a control along with a bad status; such a half-read control is
    // destroyed here.
    if (control != nullptr && status != kKwIOStatusNormal) {
        delete control;
        return nullptr;
    }
    return control;
}

// Each pass unlinks the head before deleting it, until the ring is empty and the caller's pointer
// is null.
void DestroyAll(KwListNode*& x_objects) {
    while (x_objects != nullptr)
        delete x_objects->remove(x_objects);
}

// One sequence: the object read, with a card's controls after it in the ring x_controls.
KwObject* ReadSequence(uint32_t version, KwFileHandle* stream, KwListNode*& x_controls) {
    uint8_t charset = 0, tag = 0;
    if (KwIOReadUInt8(charset, stream) != kKwIOStatusNormal)
        return nullptr;
    // A global rather than an argument, so it must be set before the records are read and cleared
    // again below on every path from here on.
    Kwmacromanfile = charset != 0;
    KwObject* object = nullptr;
    if (KwLogicalFontTableLoad(stream, version) == kKwIOStatusNormal &&
        KwIOReadUInt8(tag, stream) == kKwIOStatusNormal)
        object = LoadObject(tag, version, stream);
    // From here on this tells whether the sequence was read whole, its end byte included.
    bool ended = object != nullptr;
    if (ended && tag == KwCard::kRecordTag) {
        // The card's controls until the end byte.
        for (;;) {
            uint8_t next = 0;
            if (KwIOReadUInt8(next, stream) != kKwIOStatusNormal) {
                ended = false;
                break;
            }
            if (next == 0)
                break;
            KwObject* control = LoadObject(next, version, stream);
            // A stack or card in this place is refused, since only controls may follow a card.
            // Control may be null here, which delete accepts.
            if (control == nullptr || control->getType() < kKwObjectTypeGroup) {
                delete control;
                ended = false;
                break;
            }
            control->appendTo(x_controls);
        }
    } else if (ended) {
        uint8_t end = 1;
        // Anything but a 0 after the single object means the records were misread, and the object
        // is given up.
        ended = KwIOReadUInt8(end, stream) == kKwIOStatusNormal && end == 0;
    }
    Kwmacromanfile = false;
    KwLogicalFontTableClear();
    // The caller gets either a whole sequence or nothing: the object and the controls read so far
    // are destroyed, and x_controls is null again.
    if (!ended) {
        delete object;
        DestroyAll(x_controls);
        return nullptr;
    }
    return object;
}

// A card's controls belong to it until it is pasted: each is owned by the card and named by the
// entry of its id.
void AdoptCardControls(KwCard& card, KwListNode*& x_controls) {
    if (x_controls != nullptr) {
        KwListNode* node = x_controls;
        do {
            static_cast<KwObject*>(node)->setOwner(&card);
            node = node->next();
        } while (node != x_controls);
    }
    // Matches by id, whatever the order of the controls. An entry for which no control was read is
    // left as it is, and a control without an entry still has the card as its owner.
    for (KwObjectPointer* entry = card.getEntries(); entry != nullptr && x_controls != nullptr;) {
        KwListNode* first = x_controls;
        KwListNode* node = first;
        do {
            auto* control = static_cast<KwObject*>(node);
            if (control->getId() == entry->getId()) {
                entry->setObject(control);
                break;
            }
            node = node->next();
        } while (node != first);
        entry = entry->nextEntry();
        if (entry == card.getEntries())
            break;
    }
}
} // namespace

KwObjectPickle* KwObjectPickleBegin(bool legacy) {
    auto* pickle =
        new (std::nothrow) KwObjectPickle{KwMemoryFileHandleCreateEmpty(), false, legacy};
    if (pickle != nullptr && pickle->stream == nullptr) {
        delete pickle;
        return nullptr;
    }
    return pickle;
}

void KwObjectPickleAppend(KwObjectPickle* pickle, KwObject* object, uint32_t part) {
    if (pickle == nullptr)
        return;
    Kwsaveoffset = {0, 0};
    KwFileHandle* stream = pickle->stream;
    // Decided for each object: one that requires a version above 7000 gets a single 8100 chunk
    // even in a legacy pickle, so a pickle may mix both kinds.
    bool legacy = pickle->legacy && object->getRequiredFileVersion() <= kLegacyCopies[2];
    KwIOStatus status = WriteHeader(stream, legacy ? kLegacyVersion : kNewestVersion);
    // The first byte the length counts.
    int64_t start = stream->tell();
    if (legacy) {
        // The two older copies must both succeed; only the newest may be missing.
        for (uint32_t i = 0; i < 2 && status == kKwIOStatusNormal; i++)
            status = WriteSequence(object, part, kLegacyCopies[i], stream);
        if (status == kKwIOStatusNormal) {
            // A failed newest copy is left as it stands: readers keep the 5500 one.
            int64_t before = stream->tell();
            if (WriteSequence(object, part, kLegacyCopies[2], stream) != kKwIOStatusNormal) {
                // Cutting back to the end of the 5500 copy keeps a partial sequence out of the
                // chunk and out of its length.
                stream->seek(before, kKwFileSeekFromStart);
                stream->truncate();
            }
        }
    } else if (status == kKwIOStatusNormal) {
        status = WriteSequence(object, part, kNewestVersion, stream);
    }
    KwLogicalFontTableClear();
    if (status != kKwIOStatusNormal) {
        pickle->failed = true;
        return;
    }
    int64_t end = stream->tell();
    // The length goes into the four bytes before start: for a first chunk start is 12, so with an
    // end of 112 the value 100 is written at offset 8. The stream then returns to the end, where
    // the next chunk must begin.
    stream->seek(start - 4, kKwFileSeekFromStart);
    KwIOWriteUInt32(uint32_t(end - start), stream);
    stream->seek(end, kKwFileSeekFromStart);
}

void KwObjectPickleEnd(KwObjectPickle* pickle, KwDataRef& r_data) {
    r_data = nullptr;
    if (pickle == nullptr)
        return;
    void* buffer = nullptr;
    uint32_t length = 0;
    // The buffer leaves the stream here, so closing the stream no longer frees it. The data value
    // takes it over on success; otherwise it is freed below.
    if (pickle->stream->takeBuffer(buffer, length) &&
        !KwDataCreateWithBytesAndRelease(static_cast<uint8_t*>(buffer), length, r_data)) {
        KwMemoryDeallocate(buffer);
        r_data = nullptr;
    }
    pickle->stream->close();
    delete pickle;
}

// Needs no check of its own: with a null pickle the append does nothing and the end sets r_data to
// null.
void KwObjectPickleSingle(KwObject* object, uint32_t part, KwDataRef& r_data) {
    KwObjectPickle* pickle = KwObjectPickleBegin(false);
    KwObjectPickleAppend(pickle, object, part);
    KwObjectPickleEnd(pickle, r_data);
}

KwListNode* KwObjectUnpickle(KwDataRef data, KwObject*) {
    const uint8_t* bytes = KwDataGetBytePtr(data);
    uindex_t size = KwDataGetLength(data);
    KwListNode* objects = nullptr;
    uindex_t offset = 0;
    while (offset < size) {
        uint32_t version = 0;
        // The size is tested first, so neither the header nor the length is read past the end of
        // the data.
        if (size - offset < kChunkPrefixSize || !KwStackFileParseMagic(bytes + offset, version) ||
            version < kLegacyVersion || version > kNewestVersion) {
            DestroyAll(objects);
            return nullptr;
        }
        const uint8_t* l = bytes + offset + 8;
        // Big-endian: the bytes 0, 0, 1, 44 give 300.
        uint32_t length = uint32_t(l[0]) << 24 | uint32_t(l[1]) << 16 | uint32_t(l[2]) << 8 | l[3];
        offset += kChunkPrefixSize;
        // Compared with what is left instead of adding to the offset, a sum that could wrap for a
        // huge length.
        if (length > size - offset) {
            DestroyAll(objects);
            return nullptr;
        }
        // The stream reads the data's own bytes, limited to this chunk, so a faulty record cannot
        // run on into the next one.
        KwFileHandle* stream = KwMemoryFileHandleCreateBorrowed(bytes + offset, length);
        KwListNode* controls = nullptr;
        KwObject* object = stream != nullptr ? ReadSequence(version, stream, controls) : nullptr;
        // A legacy chunk's newer copies replace the older one they follow.
        for (uint32_t copy = 1; object != nullptr && version == kLegacyVersion && copy < 3;
             copy++) {
            KwListNode* newer_controls = nullptr;
            KwObject* newer = ReadSequence(kLegacyCopies[copy], stream, newer_controls);
            // A missing or unreadable newer copy is no fault: the older object and its controls
            // are kept, and what was read of the newer is already destroyed.
            if (newer == nullptr)
                break;
            delete object;
            DestroyAll(controls);
            object = newer;
            controls = newer_controls;
        }
        if (stream != nullptr)
            stream->close();
        if (object == nullptr) {
            DestroyAll(objects);
            return nullptr;
        }
        // Must come before the rings are joined, as the adoption walks the whole ring and would
        // otherwise claim objects of other chunks too.
        if (object->getType() == kKwObjectTypeCard)
            AdoptCardControls(*static_cast<KwCard*>(object), controls);
        object->appendTo(objects);
        if (controls != nullptr) // the card's controls travel after it
            controls->appendTo(objects);
        // Goes by the stated length, not by how far the reader got, so copies it could not read
        // are skipped.
        offset += length;
    }
    return objects;
}

void KwObjectPickleSetLoader(uint8_t tag, KwObjectPickleLoader loader) {
    std::erase_if(g_other_loaders, [tag](const OtherLoader& other) { return other.tag == tag; });
    if (loader != nullptr)
        g_other_loaders.push_back({tag, loader});
}
