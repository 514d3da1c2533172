// A socket's input buffer: received into at its end, read from its front, handed whole to a data
// value when a read takes all of it.
#include "system/socket-input.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Over what a growth asks for, so that the receive after it still finds room.
constexpr size_t kSlack = 4096;
// The largest block an emptied buffer keeps for the bytes to come.
constexpr size_t kKeptBlock = 16384;

// Drops the pending error that a failed allocation of the foundation leaves: the socket reports
// it as its own error text.
bool OutOfMemory() {
    KwErrorRef error = nullptr;
    if (KwErrorCatch(error))
        KwValueRelease(error);
    return false;
}

} // namespace

KwSocketInput::~KwSocketInput() {
    clear();
}

void KwSocketInput::clear() {
    if (bytes_ != nullptr)
        KwMemoryDeallocate(bytes_);
    bytes_ = nullptr;
    capacity_ = start_ = end_ = 0;
}

bool KwSocketInput::append(std::string_view bytes) {
    if (bytes.empty())
        return true;
    if (!makeRoom(bytes.size(), 0, SIZE_MAX))
        return false;
    std::memcpy(room(), bytes.data(), bytes.size());
    added(bytes.size());
    return true;
}

bool KwSocketInput::makeRoom(size_t least, size_t more, size_t limit) {
    if (roomSize() >= least)
        return true;
    size_t live = size();
    // The part already read is as long as the rest: moving the rest is paid for by those reads.
    if (start_ > 0 && start_ >= live) {
        std::memmove(bytes_, bytes_ + start_, live);
        start_ = 0;
        end_ = live;
        if (roomSize() >= least)
            return true;
    }
    size_t wanted = live + std::max(least, more) + kSlack;
    // Growing by half at least keeps a buffer that fills in small steps from being copied at each.
    wanted = std::max(wanted, capacity_ + capacity_ / 2);
    wanted = std::min(wanted, std::max(limit, live + least));
    void* block = nullptr;
    if (start_ == 0) {
        bool made = bytes_ == nullptr ? KwMemoryAllocate(wanted, block)
                                      : KwMemoryReallocate(bytes_, wanted, block);
        if (!made)
            return OutOfMemory();
    } else { // only the live bytes go over, to the front of the new block
        if (!KwMemoryAllocate(wanted, block))
            return OutOfMemory();
        std::memcpy(block, bytes_ + start_, live);
        KwMemoryDeallocate(bytes_);
        start_ = 0;
        end_ = live;
    }
    bytes_ = static_cast<uint8_t*>(block);
    capacity_ = wanted;
    return true;
}

bool KwSocketInput::take(size_t count, bool lone_line_ends, KwDataRef& r_data) {
    count = std::min(count, size());
    if (count == 0) {
        r_data = KwValueRetain(kKwEmptyData);
        return true;
    }
    uint8_t* first = bytes_ + start_;
    size_t kept = count;
    if (lone_line_ends) {
        kept = 0;
        for (size_t i = 0; i < count; i++)
            if (!(first[i] == '\r' && i + 1 < count && first[i + 1] == '\n'))
                first[kept++] = first[i];
    }
    // When the value cannot be made the returns taken out above stay out: the rest closes up
    // behind what is left, so that the read, made again, gives the same lines and nothing between.
    auto refuse = [&] {
        std::memmove(first + kept, first + count, end_ - start_ - count);
        end_ -= count - kept;
        return OutOfMemory();
    };
    // All of it, filling at least half its block: the block itself becomes the value's bytes.
    if (start_ == 0 && count == size() && kept >= capacity_ / 2) {
        if (!KwDataCreateWithBytesAndRelease(bytes_, uindex_t(kept), r_data))
            return refuse();
        bytes_ = nullptr;
        capacity_ = start_ = end_ = 0;
        return true;
    }
    if (!KwDataCreateWithBytes(first, uindex_t(kept), r_data))
        return refuse();
    start_ += count;
    if (start_ == end_) {
        start_ = end_ = 0;
        if (capacity_ > kKeptBlock) // what a burst made it need is not held for good
            clear();
    }
    return true;
}
