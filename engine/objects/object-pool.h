// The object pool: frames in which deleted objects wait until nothing is using them any more.
#pragma once

#include <cstdint>

class KwListNode;

// A frame is pushed when the display wait starts dispatching and popped when it ends, so frames
// nest like the waits. An object belongs to the frame that was current when it was made; deleting
// it queues it in that frame (or the first open frame outside it), and it is freed when that frame
// is next drained while current. So an object deleted during a nested wait outlives the wait.
//
// count is the number of live objects made in the frame plus one for every frame pushed on it that
// still exists. A frame stays open until popped; a popped (closed) frame is freed as soon as its
// count is 0, which lowers its outer frame's count in turn.
struct KwObjectPoolFrame {
    uint32_t count;
    KwObjectPoolFrame* outer; // null for the root
    KwListNode* deletion_queue; // a ring of objects linked through their own list links
    uint8_t closed; // kClosed once popped
    static constexpr uint8_t kClosed = 0x1;
};

extern KwObjectPoolFrame* Kwpoolcurrent; // the innermost open frame
extern KwObjectPoolFrame* Kwpoolroot;
extern KwObjectPoolFrame* Kwpoolspare; // one freed frame kept for reuse, or null

// The root (count 2) and a first frame on it, made current; false when memory runs out.
bool KwObjectPoolInitialize();
// Frees every queued object and every frame, the spare among them. Objects still alive then refer
// to freed frames: shutdown destroys every object before it finalizes the pool.
void KwObjectPoolFinalize();
// Both do nothing unless do_it. Push drains the current frame and opens a new one on it (the
// spare when there is one); when memory runs out the current frame stays current.
void KwObjectPoolPush(bool do_it);
// Drains the current frame, closes it, makes its outer frame current and drains that.
void KwObjectPoolPop(bool do_it);
// Deletes the objects queued in the current frame, those queued meanwhile included.
void KwObjectPoolDrain();

// Internal to the pool and the object base: counting objects in and out of frames.
void KwObjectPoolRetainFrame(KwObjectPoolFrame* frame);
// Lowers the count; closed frames whose count reaches 0 are freed, outwards.
void KwObjectPoolReleaseFrame(KwObjectPoolFrame* frame);
// The first open frame at or outside frame.
KwObjectPoolFrame* KwObjectPoolOpenFrame(KwObjectPoolFrame* frame);
