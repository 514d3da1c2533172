// A scanline fill: each run of matching pixels is marked as soon as it is found and waits in a
// table until the rows above and below it are searched for matching runs it touches.
#include "images/flood-fill.h"

#include <new>
#include <vector>

namespace {

struct PendingRun {
    int32_t y;
    int32_t left, right; // inclusive
};

// The table starts at 4096 runs and grows when an area needs more waiting at once (a spiral or
// a comb does), so no run is ever dropped.
constexpr size_t kInitialRuns = 4096;

class Fill {
  public:
    Fill(const KwImageBitmap* canvas, uint32_t seed, uint8_t* mask, uint32_t stride)
        : canvas_(canvas), seed_(seed), mask_(mask), stride_(stride) {}

    // Marks and queues every unmarked run of row y that overlaps columns left to right; false
    // when the table could not take one.
    bool queueRunsMeeting(int32_t y, int32_t left, int32_t right) {
        if (y < 0 || y >= int32_t(canvas_->height))
            return true;
        const uint32_t* row = KwImageBitmapRow(canvas_, uint32_t(y));
        uint8_t* marks = mask_ + size_t(y) * stride_;
        auto open = [&](int32_t x) { return marks[x] == 0 && row[x] == seed_; };
        int32_t last = int32_t(canvas_->width) - 1;
        for (int32_t x = left; x <= right; x++) {
            if (!open(x))
                continue;
            int32_t run_left = x, run_right = x;
            while (run_left > 0 && open(run_left - 1))
                run_left--;
            while (run_right < last && open(run_right + 1))
                run_right++;
            for (int32_t i = run_left; i <= run_right; i++)
                marks[i] = 255;
            try {
                runs_.push_back({y, run_left, run_right});
            } catch (const std::bad_alloc&) {
                return false;
            }
            x = run_right + 1; // differs from the seed or lies past the row
        }
        return true;
    }

    bool fillFrom(int32_t x, int32_t y) {
        try {
            runs_.reserve(kInitialRuns);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (!queueRunsMeeting(y, x, x))
            return false;
        while (!runs_.empty()) {
            PendingRun run = runs_.back();
            runs_.pop_back();
            if (!queueRunsMeeting(run.y - 1, run.left, run.right) ||
                !queueRunsMeeting(run.y + 1, run.left, run.right))
                return false;
        }
        return true;
    }

  private:
    const KwImageBitmap* canvas_;
    uint32_t seed_;
    uint8_t* mask_;
    uint32_t stride_;
    std::vector<PendingRun> runs_;
};

} // namespace

bool KwImageBitmapFloodFill(const KwImageBitmap* canvas, int32_t x, int32_t y, uint8_t* mask,
                            uint32_t mask_stride) {
    if (x < 0 || y < 0 || uint32_t(x) >= canvas->width || uint32_t(y) >= canvas->height)
        return true;
    Fill fill(canvas, KwImageBitmapRow(canvas, uint32_t(y))[x], mask, mask_stride);
    return fill.fillFrom(x, y);
}
