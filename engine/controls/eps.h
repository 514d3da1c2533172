// The EPS control: an Encapsulated PostScript document on a card, with the page geometry read
// from its comments, the offsets of its pages, a scale and an optional preview image. The
// PostScript is kept, never interpreted: the control draws its frame only.
#pragma once

#include "stacks/stack-members.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KwContext;
class KwImage;

// The EPS's bits of the object's flag word.
enum : uint32_t {
    kKwEpsFlagRetainImage = 0x4000,        // a preview image is kept and saved
    kKwEpsFlagRetainPostScript = 0x8000,
    kKwEpsFlagScaleIndependently = 0x10000, // x and y scale differ
};

constexpr uint8_t kKwEpsRecordTag = 19;

// What a document's comments give: the bounding box's corner and size in points, and where each
// "%%Page:" comment starts. Parsing may also cut the document down (a DOS EPS header's section, a
// preview section), so it works on the document in place.
struct KwEpsGeometry {
    int16_t x_offset = 0, y_offset = 0;
    uint16_t x_extent = 612, y_extent = 792;
    std::vector<uint32_t> page_offsets;
};
// False, the document unchanged, when a DOS EPS header names a section outside the bytes.
bool KwEpsParseDocument(std::string& x_postscript, KwEpsGeometry& r_geometry);

class KwEps : public KwCardControl {
  public:
    KwEps();
    // Copies the document, prolog, scales, geometry, pages and a copy of the preview image.
    KwEps(const KwEps& source);
    ~KwEps() override;

    KwObjectTypeCode getType() const override { return kKwObjectTypeEps; }
    const char* getTypeName() const override { return "EPS"; }
    KwCardControl* cloneControl() const override { return new (std::nothrow) KwEps(*this); }

    // The tag is written by save, read by the caller.
    KwIOStatus save(KwFileHandle* handle, uint32_t part, bool force_extension,
                    uint32_t version) override;
    KwIOStatus load(KwFileHandle* handle, uint32_t version) override;

    bool mouseDown(uint16_t which) override;
    bool mouseUp(uint16_t which, bool release) override;
    // A resize recomputes the scale to fit the page in the new size; a move keeps it.
    void setRect(KwRectangle rectangle) override;
    // The background when opaque, the dashed box with both diagonals while the pointer tool moves
    // or resizes it, the border and the focus border.
    void draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) override;

    // Takes the stream's remaining bytes as the document, names the control after the path's
    // last component, reads the document's comments and sizes the control to the page.
    bool importFile(KwStringRef path, KwFileHandle* stream);

    const std::string& getPostScript() const { return postscript_; }
    const KwEpsGeometry& getGeometry() const { return geometry_; }
    double getXScale() const { return x_scale_; }
    double getYScale() const { return y_scale_; }
    uint16_t getCurrentPage() const { return current_page_; }
    // Set while the pointer tool drags the control: it then draws its outline box.
    void setBeingMoved(bool moving) { being_moved_ = moving; }
    // The screen's points per pixel, horizontally and vertically, taken once for the process.
    static double pointsPerPixelX();
    static double pointsPerPixelY();

  private:
    // The width and height the page takes at the scales, plus the border when it shows.
    void sizeToPage();

    std::string postscript_;
    std::string prolog_;
    double x_scale_ = 0.5, y_scale_ = 0.5;
    int16_t angle_ = 0;
    KwEpsGeometry geometry_;
    uint16_t current_page_ = 1;
    std::unique_ptr<KwImage> preview_;
    bool pressed_ = false;
    bool being_moved_ = false;
};

inline KwEps* KwEpsFromObject(KwObject* object) {
    return object != nullptr && object->getType() == kKwObjectTypeEps ? static_cast<KwEps*>(object)
                                                                      : nullptr;
}
