// The object pool: frames in which deleted objects wait until nothing is using them any more.
#include "objects/object-pool.h"

#include "objects/object.h"

#include <new>

KwObjectPoolFrame* Kwpoolcurrent = nullptr;
KwObjectPoolFrame* Kwpoolroot = nullptr;
KwObjectPoolFrame* Kwpoolspare = nullptr;

namespace {
// Frames are recycled through the one spare, so the push and pop of every wait do not allocate.
void freeFrame(KwObjectPoolFrame* frame) {
    if (Kwpoolspare != nullptr) {
        delete frame;
        return;
    }
    *frame = KwObjectPoolFrame{};
    Kwpoolspare = frame;
}

// Frees frame and then its outer frames while they are closed and nothing refers to them.
void freeUnusedClosedFrames(KwObjectPoolFrame* frame) {
    while (frame != nullptr && (frame->closed & KwObjectPoolFrame::kClosed) != 0 &&
           frame->count == 0) {
        KwObjectPoolFrame* outer = frame->outer;
        freeFrame(frame);
        if (outer != nullptr)
            outer->count--;
        frame = outer;
    }
}

void deleteQueuedObjects(KwObjectPoolFrame* frame) {
    while (frame->deletion_queue != nullptr) {
        KwListNode* node = frame->deletion_queue->remove(frame->deletion_queue);
        delete static_cast<KwObject*>(node);
    }
}
} // namespace

bool KwObjectPoolInitialize() {
    KwObjectPoolFrame* root = new (std::nothrow) KwObjectPoolFrame{2, nullptr, nullptr, 0};
    KwObjectPoolFrame* first = new (std::nothrow) KwObjectPoolFrame{0, root, nullptr, 0};
    if (root == nullptr || first == nullptr) {
        delete root;
        delete first;
        return false;
    }
    Kwpoolroot = root;
    Kwpoolcurrent = first;
    return true;
}

void KwObjectPoolFinalize() {
    while (Kwpoolcurrent != nullptr && Kwpoolcurrent->outer != nullptr) {
        deleteQueuedObjects(Kwpoolcurrent);
        KwObjectPoolFrame* closing = Kwpoolcurrent;
        Kwpoolcurrent = closing->outer;
        closing->closed |= KwObjectPoolFrame::kClosed;
        freeUnusedClosedFrames(closing);
    }
    if (Kwpoolcurrent != nullptr)
        deleteQueuedObjects(Kwpoolcurrent);
    delete Kwpoolroot;
    delete Kwpoolspare;
    Kwpoolroot = Kwpoolcurrent = Kwpoolspare = nullptr;
}

void KwObjectPoolDrain() {
    if (Kwpoolcurrent != nullptr)
        deleteQueuedObjects(Kwpoolcurrent);
}

void KwObjectPoolPush(bool do_it) {
    if (!do_it || Kwpoolcurrent == nullptr)
        return;
    KwObjectPoolDrain();
    KwObjectPoolFrame* frame = std::exchange(Kwpoolspare, nullptr);
    if (frame == nullptr)
        frame = new (std::nothrow) KwObjectPoolFrame{};
    if (frame == nullptr)
        return;
    frame->outer = Kwpoolcurrent;
    Kwpoolcurrent->count++;
    Kwpoolcurrent = frame;
}

void KwObjectPoolPop(bool do_it) {
    if (!do_it || Kwpoolcurrent == nullptr || Kwpoolcurrent->outer == nullptr)
        return; // the root is never popped
    KwObjectPoolDrain();
    KwObjectPoolFrame* closing = Kwpoolcurrent;
    closing->closed |= KwObjectPoolFrame::kClosed;
    Kwpoolcurrent = closing->outer;
    freeUnusedClosedFrames(closing);
    KwObjectPoolDrain();
}

void KwObjectPoolRetainFrame(KwObjectPoolFrame* frame) {
    frame->count++;
}

void KwObjectPoolReleaseFrame(KwObjectPoolFrame* frame) {
    frame->count--;
    freeUnusedClosedFrames(frame);
}

KwObjectPoolFrame* KwObjectPoolOpenFrame(KwObjectPoolFrame* frame) {
    while (frame != nullptr && (frame->closed & KwObjectPoolFrame::kClosed) != 0)
        frame = frame->outer;
    return frame;
}
