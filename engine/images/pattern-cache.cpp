// The pattern cache.
#include "images/pattern-cache.h"

#include "images/image.h"
#include "stacks/image-lookup.h"

#include <algorithm>

// Keeps counted patterns in a vector searched from the front: lockImage finds or adds the entry by
// image and has the image make the pattern when there is none, while unlockImage finds it by
// pattern and removes it when the count falls to zero. Each successful lock needs its own unlock.
KwPatternCache* Kwpatterns = nullptr;

KwPatternCache::~KwPatternCache() {
    for (Entry& entry : entries_)
        KwPatternRelease(entry.pattern);
}

KwPatternRef KwPatternCache::lockImage(uint32_t pattern_id, KwObject* object) {
    KwImage* image = KwImageFromObject(KwObjectResolveImageById(object, pattern_id));
    if (image == nullptr)
        return nullptr;
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [image](const Entry& entry) { return entry.image == image; });
    if (found == entries_.end()) {
        entries_.push_back({image, nullptr, 0});
        // Adding may move the entries, so the iterator is taken anew.
        found = entries_.end() - 1;
    }
    if (found->locks == 0 && found->pattern == nullptr && !image->makePattern(found->pattern)) {
        found->pattern = nullptr;
        // No entry without a pattern may stay behind.
        entries_.erase(found);
        return nullptr;
    }
    found->locks++;
    return found->pattern;
}

void KwPatternCache::unlockImage(KwPatternRef& x_pattern) {
    auto found = std::find_if(entries_.begin(), entries_.end(), [&x_pattern](const Entry& entry) {
        return entry.pattern != nullptr && entry.pattern == x_pattern;
    });
    if (found == entries_.end())
        return;
    x_pattern = nullptr;
    if (--found->locks != 0)
        return;
    KwPatternRelease(found->pattern);
    entries_.erase(found);
}
