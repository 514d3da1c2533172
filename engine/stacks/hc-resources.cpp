// The resource fork of a HyperCard stack: its icons, cursors and sounds.
#include "stacks/hc-reader-internal.h"

#include <algorithm>
#include <cmath>

namespace {

// A reference keeps the id at 0, the name offset at 2 and the data offset in the low three bytes
// of the word at 4; its last four bytes are not read.
constexpr size_t kReferenceSize = 12;
constexpr int32_t kGridWidth = 512;

// Where the next icon or cursor goes: rows of 512 pixels, one cell after another.
struct Grid {
    // The cell size, and the amount place() moves on by. With 32, the sixteenth cell starts at
    // 480, left then reaches 512 and wraps, and the seventeenth cell is at 0, 32.
    int32_t step;
    int32_t left = 0, top = 0;
    KwHcRect place() {
        KwHcRect rect{left, top, step, step};
        left += step;
        if (left >= kGridWidth) {
            left = 0;
            top += step;
        }
        return rect;
    }
};

struct Resource {
    uint32_t type;
    int16_t id;
    std::string name;
    KwHcBytes data;
};

void RaiseMaxId(uint32_t id) {
    KwHcMaxId = std::max(KwHcMaxId, id);
}

// Rows of `width_bytes` from the resource, each padded to 32 bits.
std::vector<uint8_t> PaddedRows(KwHcBytes data, size_t at, size_t width_bytes, size_t rows) {
    // Each output row is four bytes whatever the source width, so width_bytes must not exceed 4. A
    // two-byte cursor row ends in two zero bytes.
    std::vector<uint8_t> bits(rows * 4, 0);
    for (size_t r = 0; r < rows; r++)
        for (size_t i = 0; i < width_bytes; i++)
            bits[r * 4 + i] = data.u8(at + r * width_bytes + i);
    return bits;
}

bool ReadIcon(KwHcReader& reader, const Resource& resource, Grid& grid) {
    if (resource.data.size < 128) {
        KwHcLog("Error: ICON id %d is too short", resource.id);
        return false;
    }
    KwHcBitmap icon;
    // Resource ids are signed; the 16-bit pattern is kept, so -1 becomes 65535, and that is also
    // the value KwHcMaxId is raised to.
    icon.id = uint16_t(resource.id);
    icon.name = resource.name;
    icon.image_rect = grid.place();
    icon.image = PaddedRows(resource.data, 0, 4, 32);
    RaiseMaxId(icon.id);
    reader.icons.push_back(std::move(icon));
    return true;
}

bool ReadCursor(KwHcReader& reader, const Resource& resource, Grid& grid) {
    // 68 bytes are 32 of image, 32 of mask and two 16-bit hot spot coordinates, the vertical one
    // first.
    if (resource.data.size < 68) {
        KwHcLog("Error: CURS id %d is too short", resource.id);
        return false;
    }
    KwHcBitmap cursor;
    cursor.id = uint16_t(resource.id);
    cursor.name = resource.name;
    cursor.image_rect = cursor.mask_rect = grid.place();
    cursor.image = PaddedRows(resource.data, 0, 2, 16);
    cursor.mask = PaddedRows(resource.data, 32, 2, 16);
    cursor.hot_y = resource.data.i16(64);
    cursor.hot_x = resource.data.i16(66);
    RaiseMaxId(cursor.id);
    reader.cursors.push_back(std::move(cursor));
    return true;
}

// A sound of 8-bit samples; one of another encoding is dropped, one whose samples pass the end of
// the resource refuses the file.
bool ReadSound(KwHcReader& reader, const Resource& resource) {
    KwHcBytes snd = resource.data;
    // The offset of the sound header is the low half of the first sound command's long parameter.
    // That parameter is at 16 in a format 1 resource, after its data format entry, and at 10
    // otherwise.
    size_t header = snd.u16(0) == 1 ? snd.u32(16) & 0xFFFF : snd.u32(10) & 0xFFFF;
    if (!snd.has(header, 22)) {
        KwHcLog("Error: snd id %d has no sound header", resource.id);
        return false;
    }
    if (snd.u8(header + 20) != 0) {
        KwHcLog("Not converting snd id %5d \"%s\": not 8-bit samples", resource.id,
                resource.name.c_str());
        // Returning true drops this sound but lets the caller go on with the rest of the fork.
        return true;
    }
    uint32_t count = snd.u32(header + 4);
    if (!snd.has(header + 22, count)) {
        KwHcLog("Error: snd id %d holds fewer than its %u samples", resource.id, count);
        return false;
    }
    // The rate is 16.16 fixed point; the shift keeps the whole samples per second.
    double rate = snd.u32(header + 8) >> 16;
    int base_note = int8_t(snd.u8(header + 21));
    // The divisor is one semitone's frequency ratio raised to the distance from note 60. A base
    // note of 72 gives a divisor of about 2, so the stored rate is halved; 60 leaves it as it is.
    rate /= std::pow(1.05946309434, base_note - 60);
    KwHcSound sound;
    sound.id = uint16_t(resource.id);
    sound.name = resource.name;
    // The clamp comes before the cast because a low base note can push the rate past what 16 bits
    // hold.
    sound.rate = uint16_t(std::clamp(std::trunc(rate), 0.0, 65535.0));
    sound.samples.resize(count);
    for (uint32_t i = 0; i < count; i++)
        sound.samples[i] = int8_t(snd.u8(header + 22 + i) - 0x80);
    RaiseMaxId(sound.id);
    reader.sounds.push_back(std::move(sound));
    return true;
}

} // namespace

// Walks types and their references in map order, checking each offset against the fork before
// reading through it. A false return stops the walk, and objects added before it stay in the
// reader.
bool KwHcReadResourceFork(KwHcReader& reader, KwHcBytes fork) {
    size_t data_area = fork.u32(0);
    // The map is taken to start where the data area ends: its offset at 0 plus its length at 8.
    size_t map = data_area + size_t(fork.u32(8));
    if (!fork.has(map, 30)) {
        KwHcLog("Error: the resource map is not in the resource fork");
        return false;
    }
    // The count is stored less one. An empty list holds 0xFFFF, which the mask turns into 0, so
    // the loop does not run.
    size_t type_count = (fork.u16(map + 28) + 1) & 0xFFFF;
    size_t names = map + fork.u16(map + 26);
    size_t types = map + 30;
    // The references follow the type list as one block in type order, so this position runs on
    // from one type to the next and is not set again.
    size_t references = types + 8 * type_count;
    if (!fork.has(types, 8 * type_count)) {
        KwHcLog("Error: the resource type list is not in the resource fork");
        return false;
    }
    Grid icons{32}, cursors{16};
    for (size_t t = 0; t < type_count; t++) {
        uint32_t type = fork.u32(types + 8 * t);
        size_t count = size_t(fork.u16(types + 8 * t + 4)) + 1;
        if (!fork.has(references, count * kReferenceSize)) {
            KwHcLog("Error: the resource references are not in the resource fork");
            return false;
        }
        for (size_t r = 0; r < count; r++, references += kReferenceSize) {
            Resource resource{type, fork.i16(references), {}, {}};
            uint16_t name_at = fork.u16(references + 2);
            // 0xFFFF marks a resource without a name; otherwise the offset leads to a length byte
            // followed by that many characters.
            if (name_at != 0xFFFF) {
                size_t name = names + name_at;
                if (!fork.has(name, 1) || !fork.has(name + 1, fork.u8(name))) {
                    KwHcLog("Error: the name of resource id %d is not in the fork", resource.id);
                    return false;
                }
                resource.name.assign(reinterpret_cast<const char*>(fork.data + name + 1),
                                     fork.u8(name));
            }
            // The top byte of this word holds attributes, so only 24 bits count as the offset. The
            // data there begins with its own four-byte length.
            size_t data = data_area + (fork.u32(references + 4) & 0xFFFFFF);
            if (!fork.has(data, 4) || !fork.has(data + 4, fork.u32(data))) {
                KwHcLog("Error: the data of resource id %d is not in the fork", resource.id);
                return false;
            }
            resource.data = fork.from(data + 4, fork.u32(data));
            // Stays true for a type that is only logged. The type code has no terminator, so the
            // precision in %4.4s stops the print after four bytes.
            bool read = true;
            if (type == KwHcType("ICON"))
                read = ReadIcon(reader, resource, icons);
            else if (type == KwHcType("CURS"))
                read = ReadCursor(reader, resource, cursors);
            else if (type == KwHcType("snd "))
                read = ReadSound(reader, resource);
            else
                KwHcLog("Not converting %4.4s id %5d \"%s\"",
                        reinterpret_cast<const char*>(fork.data + types + 8 * t), resource.id,
                        resource.name.c_str());
            if (!read)
                return false;
        }
    }
    return true;
}
