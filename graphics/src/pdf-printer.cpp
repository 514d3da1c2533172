// The PDF printer library over cairo's PDF surface. The document is written beside its file and
// moved into place when it ends, so that a failed or cancelled job leaves no partial file.
#include "graphics-pdf-printer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

#include "platform-text.h"

namespace {
// The six values go in cairo's own order, so x' = v0·x + v2·y + v4 and y' = v1·x + v3·y + v5.
cairo_matrix_t ToMatrix(const KwCustomPrinterTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.values[0], t.values[1], t.values[2], t.values[3], t.values[4], t.values[5]);
    return m;
}

// Metadata keys the document takes from the options.
struct MetadataKey {
    const char* name;
    cairo_pdf_metadata_t key;
};
constexpr MetadataKey kMetadataKeys[] = {
    {"title", CAIRO_PDF_METADATA_TITLE},       {"author", CAIRO_PDF_METADATA_AUTHOR},
    {"subject", CAIRO_PDF_METADATA_SUBJECT},   {"keywords", CAIRO_PDF_METADATA_KEYWORDS},
    {"creator", CAIRO_PDF_METADATA_CREATOR},
};

// Text in a tag attribute: single quotes and backslashes escaped.
std::string Quoted(const char* text) {
    std::string quoted = "'";
    for (const char* c = text; *c != '\0'; c++) {
        if (*c == '\'' || *c == '\\')
            quoted += '\\';
        quoted += *c;
    }
    return quoted + "'";
}

// A read position in bytes that belong to the caller; both fields move together as ReadPng hands
// data out.
struct PngReader {
    const uint8_t* bytes;
    uint32_t left;
};

// cairo's read callback must deliver the whole length or fail, so a request past the end consumes
// nothing: with 10 bytes left and 16 asked for, truncated data ends as a read error instead of a
// read beyond the buffer.
cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    if (length > reader->left)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes, length);
    reader->bytes += length;
    reader->left -= length;
    return CAIRO_STATUS_SUCCESS;
}

// cairo tells user data apart by the address of the key, so its content does not matter but it
// must be one object with static lifetime.
const cairo_user_data_key_t kFaceKey = {};

// One document at a time: beginDocument, then pages, with groups and drawing inside a page, then
// endDocument or cancelDocument. Methods report failure by returning false and leave the message
// in error_. The drawing operations share enter, which saves the cairo state, and each restores it
// before returning, so that no clip or matrix leaks into the next one.
class KwPdfPrinter final : public KwCustomPrinterInterface {
  public:
    // A document still open is discarded with its partial file. The object deletes itself, so it
    // must come from new, as KwGPdfPrinterCreate makes it, and no pointer to it may be used
    // afterwards.
    void destroy() override {
        if (surface_ != nullptr)
            cancelDocument();
        // Drops the printer's own reference; a face cairo still holds elsewhere lives on, and its
        // FreeType reference with it.
        for (auto& [face, cairo_face] : faces_)
            cairo_font_face_destroy(cairo_face);
        delete this;
    }

    // The gradient types accepted here are the ones setPaint builds, 1 linear and 2 radial; the
    // two must change together.
    bool canRenderPaint(uint32_t kind, uint32_t gradient_type) override {
        return kind == kKwCustomPrinterPaintPattern ||
               (kind == kKwCustomPrinterPaintGradient && (gradient_type == 1 || gradient_type == 2));
    }

    // GIF is refused because makeImage has no branch that decodes it.
    bool canRenderImage(uint32_t kind) override {
        return kind != kKwCustomPrinterImageGIF && kind <= kKwCustomPrinterImagePNG;
    }

    // Normal and the separable blend modes, which the document format has itself.
    bool canRenderGroup(uint32_t blend_mode, double) override { return blend_mode == 2 || (blend_mode >= 12 && blend_mode <= 22); }

    // The pointer leads into error_, which fail writes only while it is empty, so it stays valid
    // until the printer is destroyed.
    const char* getError() override { return error_.empty() ? nullptr : error_.c_str(); }

    bool beginDocument(const KwCustomPrinterDocument& document) override {
        if (surface_ != nullptr || document.filename == nullptr || *document.filename == '\0')
            return fail("no document file");
        // The partial file sits in the same directory as the final one, so the rename in
        // endDocument stays within one file system.
        path_ = document.filename;
        partial_path_ = path_ + ".partial";
        // The size is only a starting value: beginPage sets the real one before anything is drawn
        // on a page.
        surface_ = cairo_pdf_surface_create(partial_path_.c_str(), 612, 792);
        cr_ = cairo_create(surface_);
        // On failure the surface stays set, and cancelDocument or destroy has to clear it away;
        // until then another beginDocument is refused.
        if (!check())
            return false;
        // A title among the options wins over document.title, which is used only when no option
        // gave one. Keys match without regard to case, so "Title" and "TITLE" both count, and
        // options with other keys are ignored.
        bool titled = false;
        for (uint32_t i = 0; i < document.option_count; i++)
            for (const MetadataKey& key : kMetadataKeys)
                if (strcasecmp(document.option_keys[i], key.name) == 0) {
                    cairo_pdf_surface_set_metadata(surface_, key.key, document.option_values[i]);
                    titled |= key.key == CAIRO_PDF_METADATA_TITLE;
                }
        if (!titled && document.title != nullptr && *document.title != '\0')
            cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, document.title);
        return check();
    }

    // Closing comes first because destroying an unfinished surface finishes it, which still writes
    // to the partial file. The result of the removal is ignored, so this succeeds even when there
    // is no such file.
    bool cancelDocument() override {
        closeSurface();
        std::remove(partial_path_.c_str());
        return true;
    }

    bool endDocument() override {
        if (surface_ == nullptr)
            return fail("no document");
        // A page left open is ended here. If that fails the document stays open, to be discarded
        // by cancelDocument or destroy.
        if (page_open_ && !endPage())
            return false;
        // Finishing writes out what cairo still holds, so a full disk may show up only now. The
        // status has to be read after this and before closeSurface, which drops the objects that
        // carry it.
        cairo_surface_finish(surface_);
        bool written = check();
        closeSurface();
        // The final name appears only once the content is complete. On either failure the partial
        // file goes, and a message recorded earlier, such as cairo's from check, is kept over the
        // general one.
        if (!written || std::rename(partial_path_.c_str(), path_.c_str()) != 0) {
            std::remove(partial_path_.c_str());
            return fail("unable to write the document");
        }
        return true;
    }

    // Pages do not nest: a second call before endPage fails. The size goes to cairo as it stands,
    // in points; the scale affects only what is drawn.
    bool beginPage(const KwCustomPrinterPage& page) override {
        if (surface_ == nullptr || page_open_)
            return fail("no document");
        cairo_pdf_surface_set_size(surface_, page.width, page.height);
        cairo_identity_matrix(cr_);
        // A scale of zero or less, or NaN, counts as 1. With a scale of 2, a point at x = 100
        // lands 200 points from the left edge. The operations set page_matrix_ afresh each time
        // rather than rely on the context's current matrix.
        double scale = page.scale > 0 ? page.scale : 1;
        cairo_matrix_init_scale(&page_matrix_, scale, scale);
        page_open_ = true;
        // Incremented before any bookmark can use it, so the first page is 1, which is how cairo
        // counts pages in link attributes.
        page_number_++;
        return check();
    }

    bool endPage() override {
        if (!page_open_)
            return fail("no page");
        cairo_show_page(cr_);
        page_open_ = false;
        return check();
    }

    // Clips to the region in page coordinates, then redirects drawing to a temporary surface until
    // the matching endGroup. The save made here is undone there, so the two calls must pair up and
    // nest within one page.
    bool beginGroup(const KwCustomPrinterGroup& group) override {
        if (!page_open_)
            return fail("no page");
        cairo_save(cr_);
        cairo_set_matrix(cr_, &page_matrix_);
        cairo_rectangle(cr_, group.region.left, group.region.top, group.region.right - group.region.left,
                        group.region.bottom - group.region.top);
        cairo_clip(cr_);
        cairo_push_group(cr_);
        // Opacity and blend mode are needed only when the group is composited, so the description
        // waits on the stack; the innermost open group is last.
        groups_.push_back(group);
        return check();
    }

    bool endGroup() override {
        if (groups_.empty())
            return fail("no group");
        // Copied, since pop_back ends the life of the element.
        KwCustomPrinterGroup group = groups_.back();
        groups_.pop_back();
        // Makes the finished group the source and undoes the save that the push did itself; the
        // operator set next therefore belongs to the surroundings of the group, still clipped to
        // its region.
        cairo_pop_group_to_source(cr_);
        // Indexed by blend mode, so the order is fixed: 2 is over, 12 multiply and 22 exclusion,
        // matching the modes canRenderGroup accepts. A mode past the end is painted as over.
        static const cairo_operator_t kOperators[] = {
            CAIRO_OPERATOR_SOURCE,      CAIRO_OPERATOR_DEST,        CAIRO_OPERATOR_OVER,
            CAIRO_OPERATOR_DEST_OVER,   CAIRO_OPERATOR_IN,          CAIRO_OPERATOR_DEST_IN,
            CAIRO_OPERATOR_OUT,         CAIRO_OPERATOR_DEST_OUT,    CAIRO_OPERATOR_ATOP,
            CAIRO_OPERATOR_DEST_ATOP,   CAIRO_OPERATOR_XOR,         CAIRO_OPERATOR_ADD,
            CAIRO_OPERATOR_MULTIPLY,    CAIRO_OPERATOR_SCREEN,      CAIRO_OPERATOR_OVERLAY,
            CAIRO_OPERATOR_DARKEN,      CAIRO_OPERATOR_LIGHTEN,     CAIRO_OPERATOR_COLOR_DODGE,
            CAIRO_OPERATOR_COLOR_BURN,  CAIRO_OPERATOR_HARD_LIGHT,  CAIRO_OPERATOR_SOFT_LIGHT,
            CAIRO_OPERATOR_DIFFERENCE,  CAIRO_OPERATOR_EXCLUSION};
        cairo_set_operator(cr_, group.blend_mode < std::size(kOperators) ? kOperators[group.blend_mode]
                                                                         : CAIRO_OPERATOR_OVER);
        cairo_paint_with_alpha(cr_, group.opacity);
        // Balances the save in beginGroup, which also brings back the earlier clip and operator.
        cairo_restore(cr_);
        return check();
    }

    bool fillPath(const KwCustomPrinterPath& path, bool even_odd, const KwCustomPrinterPaint& paint,
                  const KwCustomPrinterTransform& transform, const KwCustomPrinterRectangle& clip) override {
        if (!enter(transform, clip))
            return false;
        addPath(path);
        cairo_set_fill_rule(cr_, even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        // The source is set after enter because cairo ties a pattern to the user space in force at
        // that moment. When the paint fails nothing is filled, but the restore still has to run.
        bool painted = setPaint(paint);
        if (painted)
            cairo_fill(cr_);
        cairo_restore(cr_);
        return painted && check();
    }

    bool strokePath(const KwCustomPrinterPath& path, const KwCustomPrinterStroke& stroke,
                    const KwCustomPrinterPaint& paint, const KwCustomPrinterTransform& transform,
                    const KwCustomPrinterRectangle& clip) override {
        if (!enter(transform, clip))
            return false;
        addPath(path);
        static const cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
        static const cairo_line_join_t kJoins[] = {CAIRO_LINE_JOIN_BEVEL, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_MITER};
        // The remainder keeps any value inside the three-entry tables: a cap of 4 becomes 1,
        // round.
        cairo_set_line_cap(cr_, kCaps[stroke.cap % 3]);
        cairo_set_line_join(cr_, kJoins[stroke.join % 3]);
        cairo_set_miter_limit(cr_, stroke.miter_limit);
        // A count of 0 gives a solid line. A negative dash, or dashes that are all zero, puts the
        // context into an error state, which check then reports.
        cairo_set_dash(cr_, stroke.dashes, int(stroke.dash_count), stroke.dash_offset);
        // A width of 0 is the thinnest line the device draws: a hairline of a quarter point.
        cairo_set_line_width(cr_, stroke.width);
        if (stroke.width <= 0) {
            double x = 0.25, y = 0;
            cairo_device_to_user_distance(cr_, &x, &y);
            cairo_set_line_width(cr_, std::abs(x));
        }
        bool painted = setPaint(paint);
        if (painted)
            cairo_stroke(cr_);
        cairo_restore(cr_);
        return painted && check();
    }

    bool drawImage(const KwCustomPrinterImage& image, const KwCustomPrinterTransform& transform,
                   const KwCustomPrinterRectangle& clip) override {
        // Made before enter, so that a failure here leaves no saved state to undo.
        cairo_surface_t* surface = makeImage(image);
        if (surface == nullptr)
            return false;
        if (!enter(transform, clip)) {
            cairo_surface_destroy(surface);
            return false;
        }
        cairo_set_source_surface(cr_, surface, 0, 0);
        // One image pixel covers one user unit, and the transform gives the size on the page: 640
        // by 480 under a scale of 0.5 covers 320 by 240. The extent comes from the description,
        // also for a PNG, whose decoded size may differ.
        cairo_rectangle(cr_, 0, 0, image.width, image.height);
        cairo_fill(cr_);
        cairo_restore(cr_);
        // The source held its own reference while it was in use; this drops the one makeImage
        // handed over.
        cairo_surface_destroy(surface);
        return check();
    }

    bool drawText(uint32_t glyph_count, const KwCustomPrinterGlyph* glyphs, const char* text, uint32_t byte_count,
                  const uint32_t* clusters, const KwCustomPrinterFont& font, const KwCustomPrinterPaint& paint,
                  const KwCustomPrinterTransform& transform, const KwCustomPrinterRectangle& clip) override {
        // Looked up before enter, so that a missing face returns without a saved state.
        cairo_font_face_t* face = fontFace(font.face);
        if (face == nullptr)
            return fail("unable to use the font");
        if (!enter(transform, clip))
            return false;
        cairo_set_font_face(cr_, face);
        cairo_set_font_size(cr_, font.size);
        std::vector<cairo_glyph_t> cairo_glyphs(glyph_count);
        for (uint32_t i = 0; i < glyph_count; i++)
            cairo_glyphs[i] = {glyphs[i].index, glyphs[i].x, glyphs[i].y};
        bool painted = setPaint(paint);
        if (painted) {
            // With clusters the document records which text each glyph stands for, so it can be
            // searched and copied. Without them the glyphs look the same but carry no text from
            // here.
            std::vector<cairo_text_cluster_t> runs;
            if (textClusters(glyph_count, byte_count, clusters, runs))
                cairo_show_text_glyphs(cr_, text, int(byte_count), cairo_glyphs.data(), int(glyph_count), runs.data(),
                                       int(runs.size()), cairo_text_cluster_flags_t(0));
            else
                cairo_show_glyphs(cr_, cairo_glyphs.data(), int(glyph_count));
        }
        cairo_restore(cr_);
        return painted && check();
    }

    bool makeAnchor(double x, double y, const char* name) override {
        if (!page_open_)
            return fail("no page");
        cairo_save(cr_);
        cairo_set_matrix(cr_, &page_matrix_);
        // Nothing is drawn between the tag's begin and end, so the position has to come from the
        // attributes. They are read in user space, which is why the page matrix is set first.
        std::string attributes = "name=" + Quoted(name) + " x=" + std::to_string(x) + " y=" + std::to_string(y);
        cairo_tag_begin(cr_, CAIRO_TAG_DEST, attributes.c_str());
        cairo_tag_end(cr_, CAIRO_TAG_DEST);
        cairo_restore(cr_);
        return check();
    }

    // An anchor link goes to the named destination; a URL, or a target of no type that names a
    // scheme, opens the URL.
    bool makeLink(const KwCustomPrinterRectangle& area, const char* target, uint32_t type) override {
        if (!page_open_)
            return fail("no page");
        bool url = type == kKwCustomPrinterLinkURL ||
                   (type == kKwCustomPrinterLinkNone && std::strchr(target, ':') != nullptr);
        char rect[128];
        // cairo wants x, y, width and height, not two corners: an area from (10, 20) to (110, 50)
        // becomes [10 20 100 30].
        std::snprintf(rect, sizeof rect, "rect=[%f %f %f %f] ", area.left, area.top, area.right - area.left,
                      area.bottom - area.top);
        std::string attributes = rect + std::string(url ? "uri=" : "dest=") + Quoted(target);
        cairo_save(cr_);
        cairo_set_matrix(cr_, &page_matrix_);
        cairo_tag_begin(cr_, CAIRO_TAG_LINK, attributes.c_str());
        cairo_tag_end(cr_, CAIRO_TAG_LINK);
        cairo_restore(cr_);
        return check();
    }

    bool makeBookmark(double x, double y, const char* title, uint32_t depth, bool closed) override {
        if (!page_open_)
            return fail("no page");
        double px = x, py = y;
        // The outline call takes the surface and not the context, so no matrix is applied for it;
        // the page scale is worked in by hand.
        cairo_matrix_transform_point(&page_matrix_, &px, &py);
        char attributes[96];
        std::snprintf(attributes, sizeof attributes, "page=%d pos=[%f %f]", page_number_, px, py);
        // Cutting the list to depth entries leaves the parent last. For depths 0, 1, 1 the list
        // goes [a], [a b], then is cut to [a] and becomes [a c], so b and c are both children of
        // a. Depth 0 empties it, and the bookmark goes under the root.
        if (outline_.size() > depth)
            outline_.resize(depth);
        int parent = outline_.empty() ? CAIRO_PDF_OUTLINE_ROOT : outline_.back();
        int id = cairo_pdf_surface_add_outline(surface_, parent, title, attributes,
                                               closed ? cairo_pdf_outline_flags_t(0) : CAIRO_PDF_OUTLINE_FLAG_OPEN);
        // A bookmark deeper than the one before it by more than one hangs under that one.
        outline_.push_back(id);
        return check();
    }

  private:
    // Keeps the first message, since later failures are often only its consequences. Returns false
    // so that callers can return it directly.
    bool fail(const char* text) {
        if (error_.empty())
            error_ = text;
        return false;
    }

    // A cairo error is permanent: once the context or surface has one, later drawing does nothing
    // and each check fails until the document is closed. That is why a single check after a run of
    // calls is enough. With nothing open it succeeds.
    bool check() {
        cairo_status_t status = cr_ != nullptr ? cairo_status(cr_) : CAIRO_STATUS_SUCCESS;
        if (status == CAIRO_STATUS_SUCCESS && surface_ != nullptr)
            status = cairo_surface_status(surface_);
        return status == CAIRO_STATUS_SUCCESS || fail(cairo_status_to_string(status));
    }

    // Can be called with nothing open. Clearing page_open_ makes later drawing calls fail instead
    // of reaching a null context. The font faces stay, for a document begun later.
    void closeSurface() {
        if (cr_ != nullptr)
            cairo_destroy(cr_);
        if (surface_ != nullptr)
            cairo_surface_destroy(surface_);
        cr_ = nullptr;
        surface_ = nullptr;
        page_open_ = false;
        groups_.clear();
    }

    // The drawing state of one operation: the page clip, then the caller's transform.
    bool enter(const KwCustomPrinterTransform& transform, const KwCustomPrinterRectangle& clip) {
        // A false return comes before the save, so callers must call cairo_restore exactly when
        // this returns true.
        if (!page_open_)
            return fail("no page");
        cairo_save(cr_);
        cairo_set_matrix(cr_, &page_matrix_);
        cairo_rectangle(cr_, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
        cairo_clip(cr_);
        // The clip was set under the page matrix alone, so the transform does not move it. From
        // here a point goes through the transform first and the page scale second.
        cairo_matrix_t matrix = ToMatrix(transform);
        cairo_transform(cr_, &matrix);
        cairo_new_path(cr_);
        return true;
    }

    void addPath(const KwCustomPrinterPath& path) {
        const double* p = path.points;
        for (const uint32_t* command = path.commands; *command != 0; command++) {
            switch (*command) {
            case 1:
                cairo_close_path(cr_);
                break;
            case 2:
                cairo_move_to(cr_, p[0], p[1]);
                p += 2;
                break;
            case 3:
                cairo_line_to(cr_, p[0], p[1]);
                p += 2;
                break;
            case 4:
                cairo_curve_to(cr_, p[0], p[1], p[2], p[3], p[4], p[5]);
                p += 6;
                break;
            case 5: { // a quadratic as the cubic that draws it
                double x0, y0;
                cairo_get_current_point(cr_, &x0, &y0);
                // Each control point lies two thirds of the way from an end to the quadratic's
                // control point. From (0, 0) by (3, 3) to (6, 0), they are (2, 2) and (4, 2).
                cairo_curve_to(cr_, x0 + 2.0 / 3 * (p[0] - x0), y0 + 2.0 / 3 * (p[1] - y0),
                               p[2] + 2.0 / 3 * (p[0] - p[2]), p[3] + 2.0 / 3 * (p[1] - p[3]), p[2], p[3]);
                p += 4;
                break;
            }
            default:
                // How many points an unknown command uses cannot be told, so the path stops here
                // and keeps what was added so far.
                return;
            }
        }
    }

    // Sets the context's source. A solid colour returns at once; the other kinds build a pattern
    // and its placing matrix, and share the code after the switch. False means the source was not
    // set and the caller must not paint.
    bool setPaint(const KwCustomPrinterPaint& paint) {
        cairo_pattern_t* pattern = nullptr;
        cairo_matrix_t matrix;
        switch (paint.kind) {
        case kKwCustomPrinterPaintSolid:
            cairo_set_source_rgb(cr_, paint.red, paint.green, paint.blue);
            return true;
        case kKwCustomPrinterPaintPattern: {
            cairo_surface_t* tile = makeImage(paint.pattern);
            if (tile == nullptr)
                return false;
            pattern = cairo_pattern_create_for_surface(tile);
            // The pattern keeps its own reference to the tile.
            cairo_surface_destroy(tile);
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            matrix = ToMatrix(paint.pattern_transform);
            break;
        }
        case kKwCustomPrinterPaintGradient:
            if (paint.gradient_type == 1)
                pattern = cairo_pattern_create_linear(0, 0, 1, 0);
            else if (paint.gradient_type == 2)
                pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
            else
                return fail("unsupported gradient");
            for (uint32_t i = 0; i < paint.stop_count; i++) {
                const KwCustomPrinterGradientStop& stop = paint.stops[i];
                cairo_pattern_add_color_stop_rgba(pattern, stop.offset, stop.red, stop.green, stop.blue, stop.alpha);
            }
            // Beyond the ends, mirror takes precedence over wrap; with neither, the end colours
            // continue.
            cairo_pattern_set_extend(pattern, paint.mirror ? CAIRO_EXTEND_REFLECT
                                              : paint.wrap ? CAIRO_EXTEND_REPEAT
                                                           : CAIRO_EXTEND_PAD);
            matrix = ToMatrix(paint.gradient_transform);
            break;
        default:
            return fail("unknown paint");
        }
        // The pattern's matrix maps user space to pattern space: the inverse of the transform.
        if (cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS) {
            cairo_pattern_destroy(pattern);
            return fail("a paint that cannot be placed");
        }
        // The gradients have unit geometry, and the transform places them. A linear one scaled by
        // 200 runs from x = 0 to 200: the inverse takes x = 100 to 0.5, halfway through the stops.
        // A transform that flattens the plane has no inverse and was refused above.
        cairo_pattern_set_matrix(pattern, &matrix);
        cairo_set_source(cr_, pattern);
        cairo_pattern_destroy(pattern);
        return true;
    }

    // A surface the document owns, copied from the description.
    cairo_surface_t* makeImage(const KwCustomPrinterImage& image) {
        cairo_surface_t* surface = nullptr;
        if (image.kind == kKwCustomPrinterImagePNG) {
            // The reader can live on the stack because the whole stream is decoded before the call
            // returns.
            PngReader reader = {static_cast<const uint8_t*>(image.data), image.data_size};
            surface = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
        } else if (image.kind == kKwCustomPrinterImageJPEG) {
            // The document keeps the compressed data; the pixels are never drawn.
            surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(image.width), int(image.height));
            // cairo may need the data long after the caller's buffer is gone, so it gets a copy.
            // Once attached, the copy is released by cairo through std::free; if attaching fails
            // it is still ours to free.
            auto* copy = static_cast<unsigned char*>(std::malloc(image.data_size));
            if (copy != nullptr) {
                std::memcpy(copy, image.data, image.data_size);
                if (cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG, copy, image.data_size, std::free,
                                                copy) != CAIRO_STATUS_SUCCESS)
                    std::free(copy);
            } else {
                cairo_surface_destroy(surface);
                surface = nullptr;
            }
        } else if (image.kind >= kKwCustomPrinterImageOpaque && image.kind <= kKwCustomPrinterImageOther &&
                   image.stride >= image.width * 4 && uint64_t(image.stride) * image.height <= image.data_size) {
            // Opaque pixels use the format that ignores the fourth byte; the others use cairo's
            // format with alpha, which expects premultiplied colours, as the bytes are copied
            // unconverted.
            cairo_format_t format =
                image.kind == kKwCustomPrinterImageOpaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
            surface = cairo_image_surface_create(format, int(image.width), int(image.height));
            if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
                cairo_surface_flush(surface);
                auto* target = cairo_image_surface_get_data(surface);
                int stride = cairo_image_surface_get_stride(surface);
                // Row by row, since cairo chooses its own stride. Only the pixels are copied and
                // not the padding: a width of 3 with a source stride of 16 copies 12 bytes a row.
                // The flush before and the mark after tell cairo that the memory was changed
                // directly.
                for (uint32_t row = 0; row < image.height; row++)
                    std::memcpy(target + size_t(row) * stride,
                                static_cast<const uint8_t*>(image.data) + size_t(row) * image.stride,
                                size_t(image.width) * 4);
                cairo_surface_mark_dirty(surface);
            }
        }
        // cairo returns an error object rather than null when creation fails, so the status has to
        // be looked at too.
        if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            if (surface != nullptr)
                cairo_surface_destroy(surface);
            fail("unable to make the image");
            return nullptr;
        }
        return surface;
    }

    // The cairo face of a library face, made once per face; it holds a reference to the FreeType
    // face, dropped when cairo lets the face go.
    cairo_font_face_t* fontFace(KwGFontFaceRef face) {
        if (face == nullptr)
            return nullptr;
        auto found = faces_.find(face);
        if (found != faces_.end())
            return found->second;
        // cairo does not own the FreeType face it is given, and may keep its own face past the
        // life of this printer. The reference is therefore taken first and tied to the cairo face
        // as user data.
        FT_Reference_Face(face->face);
        cairo_font_face_t* cairo_face = cairo_ft_font_face_create_for_ft_face(face->face, FT_LOAD_NO_HINTING);
        if (cairo_font_face_status(cairo_face) != CAIRO_STATUS_SUCCESS ||
            cairo_font_face_set_user_data(cairo_face, &kFaceKey, face->face,
                                          [](void* ft_face) { FT_Done_Face(static_cast<FT_Face>(ft_face)); }) !=
                CAIRO_STATUS_SUCCESS) {
            // The release function was not attached, so the reference is returned by hand, after
            // the cairo face that uses it has gone.
            cairo_font_face_destroy(cairo_face);
            FT_Done_Face(face->face);
            return nullptr;
        }
        faces_[face] = cairo_face;
        return cairo_face;
    }

    // The byte-to-glyph map as cairo's clusters; false when the map does not run forward through
    // the glyphs, and the text is then drawn as glyphs alone.
    static bool textClusters(uint32_t glyph_count, uint32_t byte_count, const uint32_t* clusters,
                             std::vector<cairo_text_cluster_t>& r_runs) {
        // The first byte must belong to glyph 0, or the glyphs before it would be in no cluster,
        // while cairo requires the clusters to cover all text and glyphs exactly.
        if (clusters == nullptr || byte_count == 0 || clusters[0] != 0)
            return false;
        // Bytes with the same glyph index form one cluster, which reaches to the next index. For 4
        // bytes mapped {0, 0, 1, 2} and 3 glyphs, the runs are 2 bytes with 1 glyph, then twice 1
        // byte with 1 glyph.
        for (uint32_t start = 0; start < byte_count;) {
            uint32_t end = start;
            while (end < byte_count && clusters[end] == clusters[start])
                end++;
            uint32_t next_glyph = end < byte_count ? clusters[end] : glyph_count;
            // A map that steps back, as {0, 2, 1} does, or points past the last glyph is refused;
            // runs already added are then left for the caller to ignore.
            if (next_glyph <= clusters[start] || next_glyph > glyph_count)
                return false;
            r_runs.push_back({int(end - start), int(next_glyph - clusters[start])});
            start = end;
        }
        return true;
    }

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    // The final name and the name written to until endDocument succeeds.
    std::string path_, partial_path_;
    std::string error_;
    bool page_open_ = false;
    int page_number_ = 0;
    // From page coordinates to points; beginPage replaces it for each page.
    cairo_matrix_t page_matrix_ = {1, 0, 0, 1, 0, 0};
    std::vector<KwCustomPrinterGroup> groups_;
    std::vector<int> outline_; // the last bookmark's id at each depth
    std::map<KwGFontFaceRef, cairo_font_face_t*> faces_;
};
} // namespace

// Null when memory runs out. The caller gives the printer back through destroy, not delete.
KwCustomPrinterInterface* KwGPdfPrinterCreate() {
    return new (std::nothrow) KwPdfPrinter;
}
