// A socket's input buffer: the bytes received and not yet read, in one block that the system's
// receive writes into and that a read hands whole to a data value when it takes everything.
#pragma once

#include "foundation.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The live bytes are [start, end) of the block. A read takes from the front by moving start, so
// the rest never moves then; the rest moves to the front only when the buffer needs room at its
// end and the part already read is at least as long as the rest, so that moving costs no more
// than the reads before it. The block comes from the foundation's allocator, so a data value can
// own it.
class KwSocketInput {
  public:
    KwSocketInput() = default;
    KwSocketInput(const KwSocketInput&) = delete;
    KwSocketInput& operator=(const KwSocketInput&) = delete;
    ~KwSocketInput();

    size_t size() const { return end_ - start_; }
    bool empty() const { return end_ == start_; }
    std::string_view view() const {
        return {reinterpret_cast<const char*>(bytes_) + start_, size()};
    }
    // Frees the block.
    void clear();
    // Adds the bytes at the end, as a receive would; false when memory runs out.
    bool append(std::string_view bytes);

    // Room at the end for the system's receive: at least `least` bytes and, when the block has
    // to grow, `more` bytes past those it holds and a little over, never past `limit` bytes in
    // all. False when memory runs out.
    bool makeRoom(size_t least, size_t more, size_t limit);
    char* room() { return reinterpret_cast<char*>(bytes_) + end_; }
    size_t roomSize() const { return capacity_ - end_; }
    // The receive wrote count bytes into the room.
    void added(size_t count) { end_ += count; }

    // The first count bytes (at most size()) as a new data value, taken out of the buffer. With
    // lone_line_ends, each return before a line feed is left out of them. False when memory runs
    // out.
    bool take(size_t count, bool lone_line_ends, KwDataRef& r_data);

  private:
    uint8_t* bytes_ = nullptr;
    size_t capacity_ = 0;
    size_t start_ = 0;
    size_t end_ = 0;
};
