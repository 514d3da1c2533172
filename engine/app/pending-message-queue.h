// The queue of pending messages: messages for objects, kept in due-time order until they are sent.
#pragma once

#include "foundation.h"
#include "objects/object-handle.h"

#include <cstdint>
#include <map>

class KwParameter;

// One message waiting for its time. The entry owns its name and its parameter chain; its target
// is a handle, so a message for a deleted object reads an empty target and is dropped when due.
struct KwPendingMessage {
    KwObjectHandle target;
    KwNameRef name = nullptr;
    double due = 0; // seconds of the system clock
    KwParameter* parameters = nullptr;
    uint32_t id = 0; // 0 for the engine's own messages
};

// Entries in due-time order, equal times in queueing order. Every entry also carries a queueing
// number, so order is (due, number): insertion and removal are O(log n), and walking the due
// entries costs nothing per entry left in place. Moving an entry to a new time reuses its node,
// so an idle pass allocates nothing.
class KwPendingMessageQueue {
  public:
    struct Key {
        double due;
        uint64_t number;
        bool operator<(const Key& other) const {
            return due < other.due || (due == other.due && number < other.number);
        }
    };
    using Entries = std::map<Key, KwPendingMessage>;
    using Iterator = Entries::iterator;

    KwPendingMessageQueue() = default;
    KwPendingMessageQueue(const KwPendingMessageQueue&) = delete;
    KwPendingMessageQueue& operator=(const KwPendingMessageQueue&) = delete;
    ~KwPendingMessageQueue() { clear(); }

    // Takes over the entry, placing it after every entry due at the same time or earlier. A due
    // time that is not a number counts as 0: due at once.
    void insert(KwPendingMessage&& message);
    // Takes the entry out; the caller owns its name and parameters from now on.
    KwPendingMessage take(Iterator position);
    // Removes the entry, releasing its name and parameters.
    Iterator erase(Iterator position);
    // Moves the entry to a new due time, behind the entries already due then.
    void reschedule(Iterator position, double due);
    // Releases every entry.
    void clear();

    Iterator begin() { return entries_.begin(); }
    Iterator end() { return entries_.end(); }
    bool isEmpty() const { return entries_.empty(); }
    uint32_t count() const { return uint32_t(entries_.size()); }
    // The queueing number the next insertion will get: entries at or above it were queued or
    // moved after it was read.
    uint64_t nextNumber() const { return next_number_; }

    // Releases a message's name and parameters.
    static void release(KwPendingMessage& message);

  private:
    Entries entries_;
    uint64_t next_number_ = 0;
};
