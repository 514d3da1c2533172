// The queue of pending messages: ordered insertion, removal and moving of entries.
#include "app/pending-message-queue.h"

#include "script/parameter.h"

#include <cmath>
#include <utility>

// Keeps messages in a map sorted by due time and then by a number drawn from one rising counter.
// Insertion and rescheduling both draw from that counter, and both keep an entry's due field equal
// to the due part of its key.
void KwPendingMessageQueue::insert(KwPendingMessage&& message) {
    double due = std::isnan(message.due) ? 0 : message.due; // NaN would break the ordering
    message.due = due;
    entries_.emplace_hint(entries_.end(), Key{due, next_number_++}, std::move(message));
}

KwPendingMessage KwPendingMessageQueue::take(Iterator position) {
    // The move only copies the raw name and parameter pointers, so the entry is erased without
    // release(), which would free what the caller now owns.
    KwPendingMessage message = std::move(position->second);
    entries_.erase(position);
    return message;
}

KwPendingMessageQueue::Iterator KwPendingMessageQueue::erase(Iterator position) {
    release(position->second);
    return entries_.erase(position);
}

void KwPendingMessageQueue::reschedule(Iterator position, double due) {
    // A key may change only while its node is outside the map.
    auto node = entries_.extract(position);
    node.key() = Key{due, next_number_++};
    node.mapped().due = due;
    entries_.insert(std::move(node));
}

void KwPendingMessageQueue::clear() {
    for (auto& entry : entries_)
        release(entry.second);
    entries_.clear();
}

void KwPendingMessageQueue::release(KwPendingMessage& message) {
    KwParameter::deleteList(std::exchange(message.parameters, nullptr));
    if (message.name != nullptr)
        KwValueRelease(std::exchange(message.name, nullptr));
    message.target.reset();
}
