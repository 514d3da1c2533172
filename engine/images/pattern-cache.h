// The pattern cache: one pattern per image, shared by every object that tiles with it, made on
// the first lock and released with the last unlock.
#pragma once

#include "render/pattern.h"

#include <cstdint>
#include <vector>

class KwObject;

class KwPatternCache {
  public:
    KwPatternCache() = default;
    KwPatternCache(const KwPatternCache&) = delete;
    KwPatternCache& operator=(const KwPatternCache&) = delete;
    ~KwPatternCache();

    // The pattern of the image the id names as the object sees it, locked once more; none when
    // there is no such image or it gives no pattern. The cache keeps the reference.
    KwPatternRef lockImage(uint32_t pattern_id, KwObject* object);
    // One lock less on the pattern, which x_pattern then no longer names; the last takes the
    // entry away. A pattern the cache does not hold is left as it is.
    void unlockImage(KwPatternRef& x_pattern);
    uint32_t entryCount() const { return uint32_t(entries_.size()); }

  private:
    struct Entry {
        const KwObject* image; // what the entry stands for; not dereferenced
        KwPatternRef pattern;  // owned
        uint32_t locks;
    };
    std::vector<Entry> entries_;
};

// The one cache; made by start-up and destroyed at shutdown.
extern KwPatternCache* Kwpatterns;
