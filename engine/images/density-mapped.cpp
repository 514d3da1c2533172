// The density-mapped representation over a family of files, the splitting of a path into base,
// density suffix and extension, and the path helpers images resolve file names with.
#include "images/density-mapped.h"

#include "objects/stack-base.h"
#include "system/system-files.h"
#include "system/system-paths.h"

#include <new>
#include <string>
#include <vector>

namespace {

// Turns one image path into a single representation backed by files drawn for several screen
// densities, with the string helpers that take such paths apart and join them.
// KwImageMakeRepForPath strips the scheme and decides where to look; KwImageRepCreateDensityMapped
// then splits the path and either loads the one density it names or gathers the files found for
// the table's densities into a family. The family answers size and frame queries through choose,
// which picks a member by density. For files, the image cache is asked before the disk, and
// representations handed out carry a reference for the caller to release.
struct DensitySuffixes {
    float density;
    std::vector<std::u16string> suffixes; // the preferred spelling first
};
// KwImageRepFindForDensity tries the spellings of a row from the left, and the first one also
// serves as the cache key of whichever file is found. The empty suffix at 1.0 makes a plain
// "icon.png" count as the medium member.
const DensitySuffixes kDensities[] = {
    {0.25f, {u"@ultra-low"}},  {0.5f, {u"@extra-low"}}, {0.75f, {u"@low"}},
    {1.0f, {u"@medium", u""}}, {1.5f, {u"@high"}},      {2.0f, {u"@extra-high", u"@2x"}},
    {4.0f, {u"@ultra-high"}},
};

std::u16string Text(KwStringRef string) {
    std::u16string text(KwStringGetLength(string), u'\0');
    KwStringGetChars(string, 0, uindex_t(text.size()), reinterpret_cast<unichar_t*>(text.data()));
    return text;
}

KwStringRef MakeString(const std::u16string& text) {
    KwStringRef string = nullptr;
    if (!KwStringCreateWithChars(reinterpret_cast<const unichar_t*>(text.data()),
                                 uindex_t(text.size()), string))
        return nullptr;
    return string;
}

// The prefix must be in lower case, since only the text is lowered. Units from 128 up become 0,
// which stays inside tolower's valid range and matches no prefix character.
bool StartsWithCaseless(const std::u16string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != 0; i++)
        if (i >= text.size() || std::tolower(text[i] < 128 ? int(text[i]) : 0) != prefix[i])
            return false;
    return true;
}

// Compares floats exactly, which suits densities taken from this same table; a value between rows,
// such as 1.25, finds nothing.
const DensitySuffixes* FindDensity(float density) {
    for (const DensitySuffixes& row : kDensities)
        if (row.density == density)
            return &row;
    return nullptr;
}

class KwDensityMappedImageRep : public KwCachedImageRep {
  public:
    explicit KwDensityMappedImageRep(KwStringRef key) : search_key_(KwValueRetain(key)) {}
    ~KwDensityMappedImageRep() override {
        for (KwImageRep* member : members_)
            member->release();
        KwValueRelease(search_key_);
    }
    // Stores the member and its density at the same index. On success the family takes a reference
    // of its own, so the caller still has to release the one it holds.
    bool add(KwImageRep* member, float density) {
        try {
            members_.push_back(member);
            densities_.push_back(density);
        } catch (const std::bad_alloc&) {
            return false;
        }
        member->retain();
        return true;
    }

    KwImageRepType getType() const override { return kKwImageRepFile; }
    KwStringRef getSearchKey() override { return search_key_; }
    uint64_t getFrameDataSize() override { return 0; }
    void flushFrames() override {}
    uint32_t getCompression() override {
        KwImageRep* m = choose(1);
        return m != nullptr ? m->getCompression() : 0;
    }
    uint32_t getFrameCount() override {
        KwImageRep* m = choose(1);
        return m != nullptr ? m->getFrameCount() : 0;
    }
    bool getFrameDuration(uint32_t index, uint32_t& r_milliseconds) override {
        KwImageRep* m = choose(1);
        return m != nullptr && m->getFrameDuration(index, r_milliseconds);
    }
    bool getMetadata(KwImageMetadata& r_metadata) override {
        KwImageRep* m = choose(1);
        return m != nullptr && m->getMetadata(r_metadata);
    }
    // Divides the pixel size of the member chosen for density 1 by that member's density: a family
    // with only a 64 by 64 "@2x" file reports 32 by 32. Fractions are cut off, so 25 pixels at
    // 0.75 give 33.
    bool getGeometry(uint32_t& r_width, uint32_t& r_height) override {
        size_t index;
        KwImageRep* m = choose(1, &index);
        uint32_t width, height;
        if (m == nullptr || !m->getGeometry(width, height))
            return false;
        r_width = uint32_t(width / densities_[index]);
        r_height = uint32_t(height / densities_[index]);
        return true;
    }
    bool lockImageFrame(uint32_t index, float density, KwGImageFrame& r_frame) override {
        KwImageRep* m = choose(density);
        uint32_t width, height;
        if (m == nullptr || !getGeometry(width, height) || width == 0 || height == 0 ||
            !m->lockImageFrame(index, density, r_frame))
            return false;
        // Image pixels per reported unit, measured on the frame because the member lent may differ
        // from the one getGeometry used. A frame 64 pixels wide for a reported width of 32 gives
        // 2. The zero sizes refused above would be divisors here.
        r_frame.x_scale = float(KwGImageGetWidth(r_frame.image)) / width;
        r_frame.y_scale = float(KwGImageGetHeight(r_frame.image)) / height;
        return true;
    }
    void unlockImageFrame(uint32_t, KwGImageFrame& frame) override { KwGImageRelease(frame.image); }
    bool lockBitmapFrame(uint32_t index, float density, KwImageBitmap*& r_bitmap) override {
        size_t member;
        uint32_t width, height;
        if (choose(density, &member) == nullptr || !getGeometry(width, height))
            return false;
        // unlockBitmapFrame is not told the density, so the member is remembered here for the
        // unlock to reach the same one. There is room for one lock: a bitmap must be given back
        // before the next is asked for.
        locked_member_ = member;
        bitmap_locked_ = members_[member]->lockBitmapFrame(index, density, r_bitmap);
        return bitmap_locked_;
    }
    void unlockBitmapFrame(uint32_t index, KwImageBitmap* bitmap) override {
        if (bitmap_locked_)
            members_[locked_member_]->unlockBitmapFrame(index, bitmap);
        bitmap_locked_ = false;
    }

  private:
    // The smallest member density at least d, else the largest; the first of equals.
    KwImageRep* choose(float d, size_t* r_index = nullptr) const {
        if (members_.empty())
            return nullptr;
        size_t chosen = 0;
        for (size_t i = 1; i < members_.size(); i++) {
            // While the choice is too small, any larger member replaces it; once it is too large,
            // only a smaller one that still reaches d does. For d = 1.5 and members 1, 4, 2 the
            // choice goes from 1 to 4 and then down to 2. An exact match passes neither test and
            // stays.
            float c = densities_[chosen], m = densities_[i];
            if ((d > c && m > c) || (d < c && m < c && m >= d))
                chosen = i;
        }
        if (r_index != nullptr)
            *r_index = chosen;
        return members_[chosen];
    }

    std::vector<KwImageRep*> members_;
    std::vector<float> densities_;
    KwStringRef search_key_;
    size_t locked_member_ = 0;
    bool bitmap_locked_ = false;
};

} // namespace

bool KwImageDensityForSuffix(KwStringRef suffix, float& r_density) {
    std::u16string text = Text(suffix);
    for (const DensitySuffixes& row : kDensities)
        for (const std::u16string& s : row.suffixes)
            if (s == text) {
                r_density = row.density;
                return true;
            }
    return false;
}

bool KwImagePathSplit(KwStringRef path, KwStringRef& r_base, KwStringRef& r_extension,
                      bool& r_has_density_suffix, float& r_density) {
    std::u16string text = Text(path);
    if (text.empty())
        return false;
    size_t slash = text.rfind(u'/');
    size_t name = slash == std::u16string::npos ? 0 : slash + 1;
    size_t extension = text.find(u'.', name);
    if (extension == std::u16string::npos)
        extension = text.size();
    // Looks back from just before the extension, so an "@" inside the extension doesn't count. An
    // extension at 0, as in ".png", must not be decremented, because the unsigned value would
    // wrap.
    size_t at = text.rfind(u'@', extension == 0 ? 0 : extension - 1);
    size_t suffix = at != std::u16string::npos && at >= name ? at : name;
    float density = 1;
    bool has_suffix = false;
    if (suffix < text.size() && text[suffix] == u'@') {
        KwStringRef candidate = MakeString(text.substr(suffix, extension - suffix));
        has_suffix = candidate != nullptr && KwImageDensityForSuffix(candidate, density);
        if (candidate != nullptr)
            KwValueRelease(candidate);
    }
    KwStringRef base = MakeString(text.substr(0, has_suffix ? suffix : extension));
    KwStringRef ext = MakeString(text.substr(extension));
    if (base == nullptr || ext == nullptr) {
        if (base != nullptr)
            KwValueRelease(base);
        if (ext != nullptr)
            KwValueRelease(ext);
        return false;
    }
    r_base = base;
    r_extension = ext;
    r_has_density_suffix = has_suffix;
    r_density = has_suffix ? density : 1.0f;
    return true;
}

// True with r_rep none means that no file exists; false means an unknown density or a failure.
// Callers have to test both.
bool KwImageRepFindForDensity(KwStringRef base, KwStringRef extension, float density,
                              KwImageRep*& r_rep) {
    const DensitySuffixes* row = FindDensity(density);
    if (row == nullptr)
        return false;
    std::u16string b = Text(base), e = Text(extension);
    KwStringRef preferred = MakeString(b + row->suffixes[0] + e);
    if (preferred == nullptr)
        return false;
    r_rep = nullptr;
    bool ok = true;
    if (KwImageRepCacheFind(preferred, r_rep)) {
        r_rep->retain();
    } else if (KwS_exists(preferred, true)) {
        ok = KwImageRepCreateReferenced(preferred, preferred, r_rep);
    } else {
        for (size_t i = 1; i < row->suffixes.size() && r_rep == nullptr && ok; i++) {
            KwStringRef other = MakeString(b + row->suffixes[i] + e);
            if (other == nullptr) {
                ok = false;
                break;
            }
            if (KwS_exists(other, true))
                ok = KwImageRepCreateReferenced(other, preferred, r_rep);
            KwValueRelease(other);
        }
    }
    KwValueRelease(preferred);
    return ok;
}

bool KwImageRepCreateDensityMapped(KwStringRef path, KwImageRep*& r_rep) {
    KwStringRef base, extension;
    bool has_suffix;
    float density;
    if (!KwImagePathSplit(path, base, extension, has_suffix, density))
        return false;
    bool ok;
    // A path that names its density gets just that file, without a family, and may succeed with
    // r_rep none.
    if (has_suffix) {
        ok = KwImageRepFindForDensity(base, extension, density, r_rep);
    } else if (KwImageRepCacheFind(path, r_rep)) {
        r_rep->retain();
        ok = true;
    } else {
        auto* family = new (std::nothrow) KwDensityMappedImageRep(path);
        ok = family != nullptr;
        uint32_t found = 0;
        for (const DensitySuffixes& row : kDensities) {
            KwImageRep* member = nullptr;
            // A density that has no file or fails to load is skipped without spoiling the family.
            // Only a failed allocation or add clears ok, after which the remaining rows are passed
            // over.
            if (!ok || !KwImageRepFindForDensity(base, extension, row.density, member) ||
                member == nullptr)
                continue;
            ok = family->add(member, row.density);
            found += ok ? 1 : 0;
            member->release();
        }
        // A family without members would have nothing to choose from, so it is deleted instead of
        // reaching the cache.
        ok = ok && found != 0;
        if (ok)
            KwImageRepCacheHand(family, r_rep);
        else
            delete family;
    }
    KwValueRelease(base);
    KwValueRelease(extension);
    return ok;
}

bool KwPathIsUrl(KwStringRef path) {
    std::u16string text = Text(path);
    return StartsWithCaseless(text, "http://") || StartsWithCaseless(text, "https://") ||
           StartsWithCaseless(text, "ftp://");
}

bool KwPathIsAbsolute(KwStringRef path) {
    std::u16string text = Text(path);
    return (!text.empty() && text[0] == u'/') || (text.size() >= 2 && text[1] == u':');
}

bool KwPathIsFolder(KwStringRef path) {
    std::u16string text = Text(path);
    return (!text.empty() && text.back() == u'/') || (text.size() == 2 && text[1] == u':');
}

bool KwPathJoin(KwStringRef folder, KwStringRef relative, KwStringRef& r_path) {
    std::u16string f = Text(folder), r = Text(relative);
    if (r.empty() || f.empty()) {
        r_path = KwValueRetain(r.empty() ? folder : relative);
        return true;
    }
    // Leading slashes go so that the parts meet in a single one: "/a" with "//b" gives "/a/b". A
    // relative part of slashes alone becomes empty.
    r.erase(0, r.find_first_not_of(u'/') == std::u16string::npos ? r.size()
                                                                 : r.find_first_not_of(u'/'));
    std::u16string joined = KwPathIsFolder(folder) ? f + r : f + u"/" + r;
    r_path = MakeString(joined);
    return r_path != nullptr;
}

bool KwImageMakeRepForPath(KwStringRef path, KwStackBase* stack, KwImageRep*& r_rep) {
    std::u16string text = Text(path);
    KwStringRef name = nullptr;
    if (StartsWithCaseless(text, "file:"))
        name = MakeString(text.substr(5));
    else if (StartsWithCaseless(text, "binfile:"))
        name = MakeString(text.substr(8));
    else
        name = KwValueRetain(path);
    if (name == nullptr)
        return false;
    bool made;
    r_rep = nullptr;
    if (KwPathIsUrl(name)) {
        made = KwImageRepGetReferencedWithPath(name, r_rep);
    } else if (KwPathIsAbsolute(name)) {
        made = KwImageRepCreateDensityMapped(name, r_rep);
    } else {
        made = false;
        // Against the folder of the stack's file first.
        KwStringRef file = stack != nullptr ? stack->getFileName() : nullptr;
        if (!KwStringIsEmpty(file)) {
            std::u16string stack_path = Text(file);
            size_t slash = stack_path.rfind(u'/');
            // Keeps the last "/", so a stack in the root has "/" as its folder. Without a slash
            // the folder is empty, and KwPathJoin gives the name back unchanged.
            KwStringRef folder =
                MakeString(slash == std::u16string::npos ? u"" : stack_path.substr(0, slash + 1));
            KwStringRef joined = nullptr;
            if (folder != nullptr && KwPathJoin(folder, name, joined)) {
                made = KwImageRepCreateDensityMapped(joined, r_rep);
                KwValueRelease(joined);
            }
            if (folder != nullptr)
                KwValueRelease(folder);
        }
        KwStringRef resolved = nullptr;
        if (r_rep == nullptr && KwS_resolvepath(name, resolved)) {
            made = KwImageRepCreateDensityMapped(resolved, r_rep);
            KwValueRelease(resolved);
        }
    }
    KwValueRelease(name);
    return made;
}
