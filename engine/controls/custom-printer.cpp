// The custom printer: a printer for one job to a destination, its device over the PDF printer
// library's printer object, and the drawing of recorded marks through that object.
#include "controls/custom-printer.h"

#include <algorithm>
#include <cmath>
#include <strings.h>
#include <vector>

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "base/script-error-list.h"
#include "base/value-helpers.h"
#include "graphics-pdf-printer.h"
#include "graphics-printer-text.h"
#include "render/gradient-fill.h"
#include "render/path.h"
#include "render/pattern.h"
#include "render/printer-meta-context.h"
#include "system/system-interface.h"
#include "text/font.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

KwCustomPrinterTransform ToTransform(const KwGAffineTransform& t) {
    // The six numbers map a point as x' = a * x + c * y + tx and y' = b * x + d * y + ty, the
    // convention that Concat() uses too.
    return {{t.a, t.b, t.c, t.d, t.tx, t.ty}};
}

// t1 then t2.
KwGAffineTransform Concat(const KwGAffineTransform& t1, const KwGAffineTransform& t2) {
    // Order matters. Doubling and then moving by 10 gives tx = 10; moving by 10 and then doubling
    // gives tx = 20. Callers put the innermost step first and the page transform last.
    return {t2.a * t1.a + t2.c * t1.b,          t2.b * t1.a + t2.d * t1.b,
            t2.a * t1.c + t2.c * t1.d,          t2.b * t1.c + t2.d * t1.d,
            t2.a * t1.tx + t2.c * t1.ty + t2.tx, t2.b * t1.tx + t2.d * t1.ty + t2.ty};
}

KwCustomPrinterRectangle ToRectangle(const KwPrinterRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// A path in the library's form, built in card coordinates.
class PathBuilder {
  public:
    // Each segment is a command number in one array and its points, flat, in another. The reader
    // learns from the command how many points to take: one for 2 and 3, three for 4, two for 5,
    // none for 1 (close) and 0 (end). The two arrays must stay in step.
    void moveTo(double x, double y) { add(2, {x, y}); }
    void lineTo(double x, double y) { add(3, {x, y}); }
    void cubicTo(double x1, double y1, double x2, double y2, double x, double y) { add(4, {x1, y1, x2, y2, x, y}); }
    void quadraticTo(double x1, double y1, double x, double y) { add(5, {x1, y1, x, y}); }
    void close() { commands_.push_back(1); }

    // An elliptical arc about the centre, angles in degrees counter-clockwise (y up), as cubics.
    void arc(double cx, double cy, double rx, double ry, double start, double sweep, bool move) {
        // One cubic covers at most a quarter turn, since a longer one would stray visibly from the
        // ellipse. A sweep of 100 gives two pieces of 50 degrees, 360 gives four, and 0 still
        // gives one.
        int pieces = std::max(1, int(std::ceil(std::abs(sweep) / 90)));
        double step = sweep / pieces * kPi / 180, angle = start * kPi / 180;
        // The control points' distance from the ends, as a share of the radius. For a quarter turn
        // it is 4/3 * tan(22.5 degrees), about 0.5523.
        double k = 4.0 / 3 * std::tan(step / 4);
        auto point = [&](double a, double& x, double& y) {
            x = cx + rx * std::cos(a);
            // The minus turns angles measured with y up into coordinates that grow downwards, so
            // 90 degrees is the top of the ellipse.
            y = cy - ry * std::sin(a);
        };
        double x, y;
        point(angle, x, y);
        // Without a move the arc is joined to the current point by a straight line; the rounded
        // rectangle gets its sides this way.
        if (move)
            moveTo(x, y);
        else
            lineTo(x, y);
        for (int i = 0; i < pieces; i++, angle += step) {
            // The controls lie along the tangents at both ends.
            double x1 = x - k * rx * std::sin(angle), y1 = y - k * ry * std::cos(angle);
            double x3, y3;
            point(angle + step, x3, y3);
            // The second control point steps back from the end along the tangent, hence the signs
            // opposite to those of the first.
            double x2 = x3 + k * rx * std::sin(angle + step), y2 = y3 + k * ry * std::cos(angle + step);
            cubicTo(x1, y1, x2, y2, x3, y3);
            // The end of this piece starts the next, so the pieces join without a gap.
            x = x3;
            y = y3;
        }
    }

    KwCustomPrinterPath get() {
        // Ends the command list, so it is called once the last segment is in. The result points
        // into the builder's own arrays and is good only while the builder lives unchanged.
        commands_.push_back(0);
        return {commands_.data(), points_.data()};
    }

  private:
    void add(uint32_t command, std::initializer_list<double> points) {
        commands_.push_back(command);
        points_.insert(points_.end(), points);
    }
    std::vector<uint32_t> commands_;
    std::vector<double> points_;
};

class KwCustomPrinterDevice final : public KwPrinterDevice, public KwPrinterMarkDevice {
  public:
    // Takes over the library object, which the destructor destroys. The printer is only referred
    // to and must outlive the device.
    KwCustomPrinterDevice(KwPrinter& printer, KwCustomPrinterInterface* library) : printer_(printer), library_(library) {}
    ~KwCustomPrinterDevice() override {
        // The pattern image still held from the last tiled paint is given back here.
        if (pattern_image_ != nullptr)
            KwGImageRelease(pattern_image_);
        library_->destroy();
        // Undoes the KwLoadFontLinks() that KwCustomPrinterDeviceBegin() makes before it creates
        // the device.
        KwFreeFontLinks();
    }

    KwCustomPrinterInterface& library() { return *library_; }

    const char* getError() override { return library_->getError(); }

    KwPrinterResult cancel() override {
        library_->cancelDocument();
        // From here on precondition() answers cancelled, so no later call opens a page or ends the
        // document.
        cancelled_ = true;
        return kKwPrinterResultCancelled;
    }

    KwPrinterResult showPage() override {
        // The test works because success is the zero result; any other value stops the call and is
        // returned as it is.
        if (KwPrinterResult result = precondition())
            return result;
        // Opens a page when nothing has been drawn on this one, so that an empty page is still put
        // out.
        if (!openPage() || !library_->endPage())
            return kKwPrinterResultError;
        page_open_ = false;
        return kKwPrinterResultSuccess;
    }

    KwPrinterResult begin(const KwPrinterRect& source, const KwPrinterRect& destination,
                          KwContext*& r_context) override {
        // Null on every failing path; only on success is there a context, which the caller must
        // hand to end().
        r_context = nullptr;
        if (KwPrinterResult result = precondition())
            return result;
        if (!openPage())
            return kKwPrinterResultError;
        // The recording area is the source widened to whole units. A source from 10.4 to 20.2
        // gives left 10 and width 21 - 10 = 11.
        double left = std::floor(source.left), top = std::floor(source.top);
        KwRectangle area = {int16_t(left), int16_t(top), uint16_t(std::ceil(source.right) - left),
                            uint16_t(std::ceil(source.bottom) - top)};
        r_context = new (std::nothrow) KwPrinterMetaContext(area);
        if (r_context == nullptr)
            return kKwPrinterResultError;
        // Nothing is sent to the library yet: the marks are recorded in the context, and end()
        // needs these rectangles to place them when it plays them back.
        source_ = source;
        destination_ = destination;
        KwRectangle page = printer_.getPageRectangle();
        // From position and size to the edges that a KwPrinterRect holds.
        page_ = {double(page.x), double(page.y), double(page.x) + page.width, double(page.y) + page.height};
        return kKwPrinterResultSuccess;
    }

    KwPrinterResult end(KwContext* context) override {
        auto* meta = static_cast<KwPrinterMetaContext*>(context);
        // Plays the recorded marks back; the context calls renderMark() and endRaster() on this
        // device as it needs them.
        bool rendered = meta->render(*this, source_, destination_, page_);
        // The context is deleted whatever the outcome, so the caller must not use it after this
        // call.
        delete meta;
        // Looked at after the playback, so a cancellation or a library error takes precedence over
        // the rendering's own answer.
        if (KwPrinterResult result = precondition())
            return result;
        return rendered ? kKwPrinterResultSuccess : kKwPrinterResultError;
    }

    KwPrinterResult anchor(const char* name, double x, double y) override {
        if (KwPrinterResult result = precondition())
            return result;
        // The page is opened first, so an anchor made before any drawing has a page to belong to.
        // The same holds for links and bookmarks.
        return openPage() && library_->makeAnchor(x, y, name) ? kKwPrinterResultSuccess : kKwPrinterResultError;
    }

    KwPrinterResult link(const char* target, const KwPrinterRect& area, KwPrinterLinkType type) override {
        if (KwPrinterResult result = precondition())
            return result;
        return openPage() && library_->makeLink(ToRectangle(area), target, type) ? kKwPrinterResultSuccess
                                                                                 : kKwPrinterResultError;
    }

    KwPrinterResult bookmark(const char* title, double x, double y, int32_t depth, bool closed) override {
        if (KwPrinterResult result = precondition())
            return result;
        // A negative depth counts as 0; converted to unsigned as it is, it would become a huge
        // one.
        return openPage() && library_->makeBookmark(x, y, title, uint32_t(std::max(0, depth)), closed)
                   ? kKwPrinterResultSuccess
                   : kKwPrinterResultError;
    }

    KwPrinterResult finish() {
        if (KwPrinterResult result = precondition())
            return result;
        // A page still open is ended before the document. The device stays allocated;
        // KwCustomPrinterDeviceFinish() deletes it.
        if (page_open_ && !library_->endPage())
            return kKwPrinterResultError;
        page_open_ = false;
        return library_->endDocument() ? kKwPrinterResultSuccess : kKwPrinterResultError;
    }

    // --- what the recording context asks of the library ---

    bool canPaintPattern() override { return library_->canRenderPaint(kKwCustomPrinterPaintPattern, 0); }
    // Asks the library whether it takes this kind of gradient. The kind is already in the
    // printer's numbering, as KwGradientKindToPrinterKind() yields it.
    bool canPaintGradient(uint32_t kind) override {
        return library_->canRenderPaint(kKwCustomPrinterPaintGradient, kind);
    }
    bool canDrawImage(uint32_t kind) override { return library_->canRenderImage(kind); }
    // Groups go to the raster areas: the library is given no group of marks to replay.
    bool canCompositeGroup(uint32_t, double) override { return false; }

    bool renderMark(KwPrinterMetaContext& context, const KwMetaMark& mark) override;
    bool endRaster(KwPrinterMetaContext& context, KwGContextRef raster, KwRectangle area, uint32_t scale) override;

  private:
    KwPrinterResult precondition() {
        // Tested before the library's error, so a cancelled job reports cancelled even when the
        // library also holds an error.
        if (cancelled_)
            return kKwPrinterResultCancelled;
        return library_->getError() != nullptr ? kKwPrinterResultError : kKwPrinterResultSuccess;
    }

    // A page of the printer's size (turned for landscape) at its page scale.
    bool openPage() {
        // Pages open on first use, and calls for a page already open cost nothing. showPage() and
        // finish() clear the flag when they end the page.
        if (page_open_)
            return true;
        double width = printer_.getPageWidth(), height = printer_.getPageHeight();
        // Relies on the landscape orientations coming last in the enumeration. A page 595 wide and
        // 842 high is begun as 842 by 595.
        if (printer_.getPageOrientation() >= kKwPrinterOrientationLandscape)
            std::swap(width, height);
        // When the library refuses the page the flag stays false, so the next call tries again.
        page_open_ = library_->beginPage({width, height, printer_.getPageScale()});
        return page_open_;
    }

    bool setPaint(const KwMetaFillAttributes* fill, KwCustomPrinterPaint& r_paint);
    bool drawShape(KwPrinterMetaContext& context, const KwMetaMark& mark, PathBuilder& path, bool even_odd = false);
    bool drawText(KwPrinterMetaContext& context, const KwMetaTextMark& mark);
    bool drawImage(KwPrinterMetaContext& context, const KwMetaImageMark& mark);

    KwPrinter& printer_;
    KwCustomPrinterInterface* library_;
    bool cancelled_ = false, page_open_ = false;
    // Set by begin() and used by end(), so only one recording can be under way at a time.
    KwPrinterRect source_ = {}, destination_ = {}, page_ = {};
    // What a paint lends the library for one call.
    std::vector<KwCustomPrinterGradientStop> stops_;
    // Holds its own reference, kept until the next tiled paint or the destructor, so that the
    // pixels named in a paint stay valid during the library call.
    KwGImageRef pattern_image_ = nullptr;
};

bool KwCustomPrinterDevice::setPaint(const KwMetaFillAttributes* fill, KwCustomPrinterPaint& r_paint) {
    // Starts from an empty solid paint, which is also the answer for a mark without fill
    // attributes. The result may point into stops_ and pattern_image_, so it must be used before
    // the next call of setPaint().
    r_paint = {};
    r_paint.kind = kKwCustomPrinterPaintSolid;
    if (fill == nullptr)
        return true;
    // Brings 16-bit channels to the range 0 to 1: 65535 gives 1.0 and 0x8080, which is 32896,
    // gives about 0.502.
    r_paint.red = fill->color.red / 65535.0;
    r_paint.green = fill->color.green / 65535.0;
    r_paint.blue = fill->color.blue / 65535.0;
    if (const KwGradientFill* gradient = fill->gradient) {
        uint32_t kind;
        // A kind with no counterpart makes the whole mark fail instead of being drawn in a plain
        // colour.
        if (!KwGradientKindToPrinterKind(gradient->kind, kind))
            return false;
        r_paint.kind = kKwCustomPrinterPaintGradient;
        r_paint.gradient_type = kind;
        r_paint.mirror = gradient->mirror;
        r_paint.wrap = gradient->wrap;
        stops_.clear();
        for (uint32_t i = 0; i < gradient->ramp_length; i++) {
            uint32_t color = gradient->ramp[i].color;
            // Ramp colours are packed with alpha in the top byte, then red, green and blue.
            // 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128 / 255, about 0.502.
            stops_.push_back({gradient->ramp[i].offset / 65535.0, ((color >> 16) & 0xFF) / 255.0,
                              ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0, (color >> 24) / 255.0});
        }
        r_paint.stop_count = uint32_t(stops_.size());
        // Taken after the last stop is added, because adding one can move the vector's storage.
        r_paint.stops = stops_.data();
        // The unit ramp runs from the origin to the primary point; its other axis to the secondary.
        const KwPoint &o = gradient->origin, &p = gradient->primary, &s = gradient->secondary;
        // For origin (10, 20), primary (110, 20) and secondary (10, 70) the matrix is {100, 0, 0,
        // 50, 10, 20}: it takes (1, 0) to (110, 20) and (0, 1) to (10, 70).
        r_paint.gradient_transform = {{double(p.x - o.x), double(p.y - o.y), double(s.x - o.x), double(s.y - o.y),
                                       double(o.x), double(o.y)}};
        return true;
    }
    // A tiled style without a pattern passes this test by and stays a solid fill in the mark's
    // colour.
    if (fill->style == kKwFillStyleTiled && fill->pattern != nullptr) {
        KwGAffineTransform transform;
        // Gives back the image of the previous tiled paint before a new one takes its place, so
        // that at most one is held.
        if (pattern_image_ != nullptr) {
            KwGImageRelease(pattern_image_);
            pattern_image_ = nullptr;
        }
        KwGImageRef image = nullptr;
        KwGRaster raster;
        if (!KwPatternGetImage(fill->pattern, {1, 0, 0, 1, 0, 0}, image, transform))
            return false;
        bool described = KwGImageGetRaster(image, raster);
        // Retained before the pattern takes its image back: the raster's pixels belong to the
        // image and must outlast this function.
        pattern_image_ = KwGImageRetain(image);
        KwPatternReleaseImage(fill->pattern, image);
        if (!described)
            return false;
        r_paint.kind = kKwCustomPrinterPaintPattern;
        r_paint.pattern = {KwGImageIsOpaque(pattern_image_) ? kKwCustomPrinterImageOpaque : kKwCustomPrinterImageOther,
                           raster.width, raster.height, raster.stride, raster.pixels, raster.stride * raster.height};
        // Shifts the tiles to the fill's origin, after the pattern's own transform.
        transform.tx += fill->origin_x;
        transform.ty += fill->origin_y;
        r_paint.pattern_transform = ToTransform(transform);
    }
    return true;
}

bool KwCustomPrinterDevice::drawShape(KwPrinterMetaContext& context, const KwMetaMark& mark, PathBuilder& path,
                                      bool even_odd) {
    KwCustomPrinterPaint paint;
    if (!setPaint(mark.fill, paint))
        return false;
    KwCustomPrinterTransform transform = ToTransform(context.getPageTransform());
    KwCustomPrinterRectangle clip = ToRectangle(context.mapClip(mark.clip));
    // The path is ended here, so it must be complete; the arrays stay with the caller's builder,
    // which outlives the library call.
    KwCustomPrinterPath shape = path.get();
    // A mark is either filled or stroked. A stroke takes its colour from the mark's fill
    // attributes as well, through the paint made above.
    if (mark.stroke == nullptr)
        return library_->fillPath(shape, even_odd, paint, transform, clip);
    const KwMetaStrokeAttributes& stroke = *mark.stroke;
    // Declared out here because the stroke record points into it until strokePath() returns. Other
    // line styles leave it empty, which gives a dash count of 0.
    std::vector<double> dashes;
    if (stroke.style == kKwLineStyleDashed)
        for (uint16_t i = 0; i < stroke.dash_count; i++)
            dashes.push_back(stroke.dashes[i]);
    // The cap field also carries flag bits; they are masked off so that the comparisons below see
    // the style alone.
    uint32_t cap = stroke.cap & ~kKwCapStyleFlags;
    // Caps are numbered 0 butt, 1 round and 2 for the rest; joins 0 bevel, 1 round and 2 for the
    // rest.
    KwCustomPrinterStroke record = {double(stroke.width),
                                    cap == kKwCapStyleButt    ? 0u
                                    : cap == kKwCapStyleRound ? 1u
                                                              : 2u,
                                    stroke.join == kKwJoinStyleBevel   ? 0u
                                    : stroke.join == kKwJoinStyleRound ? 1u
                                                                       : 2u,
                                    stroke.miter_limit,
                                    uint32_t(dashes.size()),
                                    double(stroke.dash_phase),
                                    dashes.data()};
    return library_->strokePath(shape, record, paint, transform, clip);
}

// Each run of the shaped text as a glyph run in the face that draws it.
struct TextRunContext {
    KwCustomPrinterDevice* device;
    // The whole text, borrowed from drawText(); each run finds its part by its start.
    const uint16_t* text;
    double size;
    KwCustomPrinterPaint paint;
    KwCustomPrinterTransform transform;
    KwCustomPrinterRectangle clip;
};

bool SendTextRun(void* opaque, uint32_t start, uint32_t length, const uint32_t* clusters, uint32_t glyph_count,
                 const KwPrinterGlyph* glyphs, KwGFontFaceRef face) {
    // The context comes back as the untyped pointer that drawText() passed to the shaper.
    auto& run = *static_cast<TextRunContext*>(opaque);
    // UTF-8 with each byte given the cluster of the code unit it comes from.
    std::string utf8;
    std::vector<uint32_t> byte_clusters;
    for (uint32_t i = 0; i < length; i++) {
        // The text is indexed from the start of the whole string but the clusters from the start
        // of the run.
        uint32_t code = run.text[start + i];
        uint32_t cluster = clusters[i];
        // Joins a surrogate pair into one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. The cluster was read before the step to the second half, so the bytes
        // get that of the first.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < length) {
            code = 0x10000 + ((code - 0xD800) << 10) + (run.text[start + i + 1] - 0xDC00);
            i++;
        }
        char bytes[4];
        int count = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (count == 1) {
            bytes[0] = char(code);
        } else {
            // Fills the trailing bytes from the last to the second, six bits each, leaving the top
            // bits for the lead byte. For 0x20AC that stores AC, then 82, and leaves 2.
            for (int b = count - 1; b > 0; b--, code >>= 6)
                bytes[b] = char(0x80 | (code & 0x3F));
            // Shifting 0xF00 by the count leaves the lead byte's marker in the low eight bits:
            // 0x3C0, 0x1E0 and 0xF0 for counts 2, 3 and 4, cut to C0, E0 and F0. For 0x20AC the
            // byte is E2.
            bytes[0] = char((0xF00 >> count) | code);
        }
        utf8.append(bytes, size_t(count));
        // One entry for each byte keeps this list as long as the text, which the call below relies
        // on since it passes only the text's length.
        byte_clusters.insert(byte_clusters.end(), size_t(count), cluster);
    }
    std::vector<KwCustomPrinterGlyph> placed(glyph_count);
    for (uint32_t i = 0; i < glyph_count; i++)
        placed[i] = {glyphs[i].index, glyphs[i].x, glyphs[i].y};
    // The arrays are local to this run, so the library can use them only during the call.
    return run.device->library().drawText(glyph_count, placed.data(), utf8.data(), uint32_t(utf8.size()),
                                          byte_clusters.data(), {face, run.size}, run.paint, run.transform,
                                          run.clip);
}

bool KwCustomPrinterDevice::drawText(KwPrinterMetaContext& context, const KwMetaTextMark& mark) {
    std::vector<uint16_t> units;
    if (mark.unicode) {
        // Here the length counts 16-bit units; in the other branch it counts native characters,
        // which are converted first.
        const auto* chars = static_cast<const uint16_t*>(mark.chars);
        units.assign(chars, chars + mark.length);
    } else {
        KwStringRef string = nullptr;
        unichar_t* converted = nullptr;
        uindex_t count = 0;
        bool made = KwStringCreateWithNativeChars(static_cast<const char_t*>(mark.chars), mark.length, string) &&
                    KwStringConvertToUnicode(string, converted, count);
        // The string is only a step in the conversion and is released whether or not the
        // conversion worked.
        if (string != nullptr)
            KwValueRelease(string);
        if (!made)
            return false;
        units.assign(converted, converted + count);
        // The units have been copied, so the converted array can go.
        KwMemoryDeleteArray(converted);
    }
    KwGFont font = KwFontGetGraphicsFont(mark.font);
    // Empty text counts as drawn when there is a font; a mark without a font is refused.
    if (font.handle == nullptr || units.empty())
        return font.handle != nullptr;
    TextRunContext run = {this, units.data(), double(font.size), {}, {}, {}};
    // One paint serves all the runs of the text; it stays valid because nothing calls setPaint()
    // again until the shaping is over.
    if (!setPaint(mark.fill, run.paint))
        return false;
    // The glyphs are placed from the text's origin on its baseline.
    run.transform = ToTransform(Concat({1, 0, 0, 1, float(mark.x), float(mark.y)}, context.getPageTransform()));
    run.clip = ToRectangle(context.mapClip(mark.clip));
    // Sends each run through SendTextRun(). The units and the run context are locals, so the runs
    // have to be delivered before this returns.
    return KwShapeTextForPrinter(units.data(), uint32_t(units.size()), font, SendTextRun, &run);
}

bool KwCustomPrinterDevice::drawImage(KwPrinterMetaContext& context, const KwMetaImageMark& mark) {
    const KwImageDescriptor& descriptor = mark.descriptor;
    KwGRaster raster;
    // The raster is needed even when the encoded data is sent, because it supplies the width and
    // height.
    if (descriptor.image == nullptr || !KwGImageGetRaster(descriptor.image, raster))
        return false;
    // Three kinds by transparency: opaque, partly transparent pixels (other), and the rest
    // (alpha).
    KwCustomPrinterImage image = {KwGImageIsOpaque(descriptor.image)                 ? kKwCustomPrinterImageOpaque
                                  : KwGImageHasPartialTransparency(descriptor.image) ? kKwCustomPrinterImageOther
                                                                                     : kKwCustomPrinterImageAlpha,
                                  raster.width, raster.height, raster.stride, raster.pixels,
                                  raster.stride * raster.height};
    // The encoded form when the library takes it: PNG, GIF and JPEG data as kinds 6, 4 and 5.
    static const uint32_t kEncodedKinds[] = {0, kKwCustomPrinterImagePNG, kKwCustomPrinterImageGIF,
                                             kKwCustomPrinterImageJPEG};
    // The data type indexes the table above, so it is limited to 3. When the library refuses the
    // format, or there are no encoded bytes, the raster described above stays in use.
    if (descriptor.data_type != KwImageDescriptor::kDataNone && descriptor.data_type <= 3 &&
        descriptor.data_bits != nullptr && library_->canRenderImage(kEncodedKinds[descriptor.data_type]))
        image = {kEncodedKinds[descriptor.data_type], raster.width, raster.height, 0, descriptor.data_bits,
                 descriptor.data_size};
    // Image pixels to card: the density, the image's own transform about its landing point, then
    // the landing point less the source area's corner.
    float sx = descriptor.density_scale_x != 0 ? 1 / descriptor.density_scale_x : 1;
    // A density of 0 means none is set and leaves the size alone. A density of 2 gives a scale of
    // 0.5, so 200 pixels cover 100 card units.
    float sy = descriptor.density_scale_y != 0 ? 1 / descriptor.density_scale_y : 1;
    // Moves the wanted part's corner to the origin, so that the last step below puts it on the
    // landing point.
    KwGAffineTransform placed = {sx, 0, 0, sy, -float(mark.sx), -float(mark.sy)};
    if (descriptor.flags & KwImageDescriptor::kFlagTransform)
        placed = Concat(placed, descriptor.transform);
    placed = Concat(placed, {1, 0, 0, 1, float(mark.dx), float(mark.dy)});
    // The whole image is handed over even when only a part of it is wanted; the clip to the
    // landing rectangle hides the rest.
    KwRectangle area = {mark.dx, mark.dy, mark.sw, mark.sh};
    // A transformed image need not fill the landing rectangle, so only the mark's own clip
    // applies.
    if (descriptor.flags & KwImageDescriptor::kFlagTransform)
        area = mark.clip;
    KwPrinterRect clip = context.mapClip(KwRectangleIntersect(area, mark.clip));
    return library_->drawImage(image, ToTransform(Concat(placed, context.getPageTransform())), ToRectangle(clip));
}

bool KwCustomPrinterDevice::renderMark(KwPrinterMetaContext& context, const KwMetaMark& mark) {
    // Most kinds build their outline in this path and leave paint, clip and transform to
    // drawShape(). Text, images and links go to the library their own way.
    PathBuilder path;
    // Strokes run through pixel centres, as they do on screen.
    double half = mark.stroke != nullptr ? 0.5 : 0;
    switch (mark.kind) {
    case kKwMetaMarkLine: {
        const auto& line = static_cast<const KwMetaLineMark&>(mark);
        path.moveTo(line.x1 + half, line.y1 + half);
        path.lineTo(line.x2 + half, line.y2 + half);
        return drawShape(context, mark, path);
    }
    case kKwMetaMarkPolygon: {
        const auto& polygon = static_cast<const KwMetaPolygonMark&>(mark);
        // Stroked polygons move by half a pixel like other strokes, filled ones by a quarter.
        double offset = mark.stroke != nullptr ? 0.5 : 0.25;
        for (uint16_t i = 0; i < polygon.count; i++) {
            if (i == 0)
                path.moveTo(polygon.points[i].x + offset, polygon.points[i].y + offset);
            else
                path.lineTo(polygon.points[i].x + offset, polygon.points[i].y + offset);
        }
        if (polygon.closed)
            path.close();
        // A polygon without points counts as drawn, and the library is not called.
        return polygon.count == 0 || drawShape(context, mark, path);
    }
    case kKwMetaMarkRectangle:
    case kKwMetaMarkRoundRectangle:
    case kKwMetaMarkArc: {
        // The three shapes share the rectangle and its inset; only the outline built inside it
        // differs.
        KwRectangle rect;
        uint16_t inside = 0;
        if (mark.kind == kKwMetaMarkRectangle) {
            const auto& r = static_cast<const KwMetaRectangleMark&>(mark);
            rect = r.rect;
            inside = r.inside_width;
        } else if (mark.kind == kKwMetaMarkRoundRectangle) {
            const auto& r = static_cast<const KwMetaRoundRectangleMark&>(mark);
            rect = r.rect;
            inside = r.inside_width;
        } else {
            const auto& r = static_cast<const KwMetaArcMark&>(mark);
            rect = r.rect;
            inside = r.inside_width;
        }
        // A stroke is inset by half a pixel for a hairline and by half the width when drawn
        // inside; a fill drawn inside by half the width.
        double inset = mark.stroke != nullptr ? (mark.stroke->width == 0 ? 0.5 : inside / 2.0) : inside / 2.0;
        // For an inside width of 4 the inset is 2, so a rectangle of 100 by 50 at (10, 10) becomes
        // 96 by 46 at (12, 12), and a stroke 4 wide stays within the original edges.
        double left = rect.x + inset, top = rect.y + inset;
        double width = rect.width - 2 * inset, height = rect.height - 2 * inset;
        // When the inset uses up the rectangle there is nothing to draw, which is a success and
        // not a refusal.
        if (width <= 0 || height <= 0)
            return true;
        if (mark.kind == kKwMetaMarkRectangle) {
            path.moveTo(left, top);
            path.lineTo(left + width, top);
            path.lineTo(left + width, top + height);
            path.lineTo(left, top + height);
            path.close();
        } else if (mark.kind == kKwMetaMarkRoundRectangle) {
            // The radius is the corner's diameter, limited to the sides.
            double radius = static_cast<const KwMetaRoundRectangleMark&>(mark).radius;
            // Halved separately for each axis: a radius of 20 in a rectangle 100 by 12 gives rx =
            // 10 and ry = 6, so the corners become elliptical.
            double rx = std::min(radius, width) / 2, ry = std::min(radius, height) / 2;
            // Starts at the right side and runs counter-clockwise: top right, top left, bottom
            // left, bottom right. Each later arc first draws the straight side that leads to it,
            // and close() adds the right side.
            path.arc(left + width - rx, top + ry, rx, ry, 0, 90, true);
            path.arc(left + rx, top + ry, rx, ry, 90, 90, false);
            path.arc(left + rx, top + height - ry, rx, ry, 180, 90, false);
            path.arc(left + width - rx, top + height - ry, rx, ry, 270, 90, false);
            path.close();
        } else {
            const auto& arc = static_cast<const KwMetaArcMark&>(mark);
            // More than a full turn is cut to 360; an arc of 0 degrees draws nothing and counts as
            // done.
            uint32_t sweep = std::min<uint32_t>(arc.angle, 360);
            if (sweep == 0)
                return true;
            double cx = left + width / 2, cy = top + height / 2;
            bool full = sweep == 360;
            // A filled arc is always a sector closed through the centre. A stroked one is so only
            // when the mark asks for it, and otherwise stays an open curve.
            bool sector = mark.stroke == nullptr || arc.segment;
            path.arc(cx, cy, width / 2, height / 2, arc.start % 360, sweep, true);
            // A full ellipse must not run through its centre, or its outline would show a spoke.
            if (!full && sector)
                path.lineTo(cx, cy);
            if (full || sector)
                path.close();
        }
        return drawShape(context, mark, path);
    }
    case kKwMetaMarkPath: {
        const auto& recorded = static_cast<const KwMetaPathMark&>(mark);
        const KwPathPoint* p = recorded.points;
        // Path points are in 1/256 units, so 2560 is 10.0. The helpers see the current value of p,
        // and their index counts from there.
        auto x = [&](int i) { return p[i].x / 256.0 + half; };
        auto y = [&](int i) { return p[i].y / 256.0 + half; };
        // Stops at the end command or at the count, whichever comes first.
        for (uint32_t i = 0; i < recorded.command_count && recorded.commands[i] != kKwPathCommandEnd; i++) {
            switch (recorded.commands[i]) {
            case kKwPathCommandMoveTo:
                path.moveTo(x(0), y(0));
                p += 1;
                break;
            case kKwPathCommandLineTo:
                path.lineTo(x(0), y(0));
                p += 1;
                break;
            case kKwPathCommandCubicTo:
                path.cubicTo(x(0), y(0), x(1), y(1), x(2), y(2));
                // The pointer must advance by exactly the points the command used, or every later
                // segment would read the wrong ones.
                p += 3;
                break;
            case kKwPathCommandQuadraticTo:
                path.quadraticTo(x(0), y(0), x(1), y(1));
                p += 2;
                break;
            default:
                // Any command not named above closes the figure and uses no points.
                path.close();
                break;
            }
        }
        return drawShape(context, mark, path, recorded.even_odd);
    }
    case kKwMetaMarkText:
        return drawText(context, static_cast<const KwMetaTextMark&>(mark));
    case kKwMetaMarkImage:
        return drawImage(context, static_cast<const KwMetaImageMark&>(mark));
    case kKwMetaMarkLink: {
        const auto& link = static_cast<const KwMetaLinkMark&>(mark);
        // The link's text comes with a length; the copy gives the library a terminated string.
        std::string target(reinterpret_cast<const char*>(link.text), link.length);
        return library_->makeLink(ToRectangle(context.mapRect(link.region)), target.c_str(), kKwCustomPrinterLinkNone);
    }
    default:
        // A kind with no case here is reported as not drawn.
        return false;
    }
}

bool KwCustomPrinterDevice::endRaster(KwPrinterMetaContext& context, KwGContextRef raster, KwRectangle area,
                                      uint32_t scale) {
    KwGImageRef image = nullptr;
    // Without an image there is nothing to release, so this can return at once.
    if (!KwGContextCopyImage(raster, image))
        return false;
    KwGRaster pixels;
    bool drawn = false;
    if (KwGImageGetRaster(image, pixels)) {
        KwCustomPrinterImage description = {
            KwGImageIsOpaque(image) ? kKwCustomPrinterImageOpaque : kKwCustomPrinterImageOther,
            pixels.width, pixels.height, pixels.stride, pixels.pixels, pixels.stride * pixels.height};
        // The raster has scale pixels to a card unit, so the inverse brings it back: at scale 4
        // each pixel covers 0.25 units.
        float inverse = 1.0f / float(scale);
        KwGAffineTransform placed = {inverse, 0, 0, inverse, float(area.x), float(area.y)};
        // From pixels to the area's place on the card, then to the page, clipped to the area. The
        // pixels belong to the image, which is therefore released only after this call.
        drawn = library_->drawImage(description, ToTransform(Concat(placed, context.getPageTransform())),
                                    ToRectangle(context.mapClip(area)));
    }
    KwGImageRelease(image);
    return drawn;
}

// --- the printer ---

class KwCustomPrinter final : public KwPrinter {
  public:
    // Keeps its own reference to the options, as the job may begin long after the creator has let
    // go of them.
    KwCustomPrinter(std::string destination, KwArrayRef options)
        : destination_(std::move(destination)), options_(options != nullptr ? KwValueRetain(options) : nullptr) {}
    ~KwCustomPrinter() override {
        // Called here, while the object is still complete and its options are still held.
        finalize();
        if (options_ != nullptr)
            KwValueRelease(options_);
    }

  protected:
    void doReset() override {}
    void doFinalize() override {}
    void doSyncSettings() override {
        // The printer has no device limits of its own: the device rectangle is simply the page's.
        setDeviceRectangle(getPageRectangle());
        clearSettingsChanged();
    }
    // Only the destination given at creation is accepted as a device name, in any letter case.
    bool doSetDeviceName(const char* name) override { return strcasecmp(name, destination_.c_str()) == 0; }
    // There are no device settings to restore, so only empty data is accepted, which matches what
    // doGetDeviceSettings() gives out.
    bool doSetDeviceSettings(KwDataRef settings) override { return KwDataIsEmpty(settings); }
    std::string doGetDeviceName() override { return destination_; }
    bool doGetDeviceSettings(std::vector<uint8_t>& r_settings) override {
        r_settings.clear();
        return true;
    }
    // This printer has no dialogs, so both requests answer failed.
    KwPrinterDialogResult doPrinterSetup() override { return kKwPrinterDialogFailed; }
    KwPrinterDialogResult doPageSetup() override { return kKwPrinterDialogFailed; }
    KwPrinterResult doBeginPrint(const char* job_name, KwPrinterDevice*& r_device) override {
        // On success the device belongs to the print job until doEndPrint() finishes and deletes
        // it.
        return KwCustomPrinterDeviceBegin(*this, job_name, getDeviceOutputLocation().c_str(), options_, r_device);
    }
    KwPrinterResult doEndPrint(KwPrinterDevice* device) override { return KwCustomPrinterDeviceFinish(device); }

  private:
    std::string destination_;
    KwArrayRef options_;
};

// The options as parallel key and value texts; false when a value is neither a string nor a name.
bool OptionTexts(KwArrayRef options, std::vector<std::string>& r_keys, std::vector<std::string>& r_values) {
    // No options at all is valid and leaves both lists empty.
    if (options == nullptr)
        return true;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    while (KwArrayIterate(options, iterator, key, value)) {
        // The text is borrowed from the value or its name, so there is nothing to release.
        KwStringRef text = nullptr;
        if (KwValueGetTypeCode(value) == kKwValueTypeCodeString)
            text = static_cast<KwStringRef>(value);
        else if (KwValueGetTypeCode(value) == kKwValueTypeCodeName)
            text = KwNameGetString(static_cast<KwNameRef>(value));
        else
            return false;
        // Key and value are added together, so equal positions in the two lists belong together.
        // After a false answer the lists may hold the options read so far.
        r_keys.push_back(KwUTF8TextOf(KwNameGetString(key)));
        r_values.push_back(KwUTF8TextOf(text));
    }
    // The loop ends both when the options run out and when the iteration fails; this tells the two
    // apart.
    return !KwArrayIterationFailed(iterator);
}
} // namespace

KwPrinterResult KwCustomPrinterDeviceBegin(KwPrinter& printer, const char* job_name, const char* path,
                                           KwArrayRef options, KwPrinterDevice*& r_device) {
    r_device = nullptr;
    std::vector<std::string> keys, values;
    // The options are checked before anything is created, so a refusal here has nothing to undo.
    if (!OptionTexts(options, keys, values))
        return kKwPrinterResultError;
    KwCustomPrinterInterface* library = KwGPdfPrinterCreate();
    if (library == nullptr)
        return kKwPrinterResultError;
    // Loaded before the device exists, because the device's destructor frees them.
    KwLoadFontLinks();
    auto* device = new (std::nothrow) KwCustomPrinterDevice(printer, library);
    if (device == nullptr) {
        // With no device to own them, the library object and the font links are given back by
        // hand.
        library->destroy();
        KwFreeFontLinks();
        return kKwPrinterResultError;
    }
    std::vector<const char*> key_texts, value_texts;
    for (size_t i = 0; i < keys.size(); i++) {
        // The pointers lead into the strings of keys and values, which must not change until
        // beginDocument() has returned.
        key_texts.push_back(keys[i].c_str());
        value_texts.push_back(values[i].c_str());
    }
    KwCustomPrinterDocument document = {job_name, path, uint32_t(keys.size()), key_texts.data(), value_texts.data()};
    if (!library->beginDocument(document)) {
        // Deleting the device also destroys the library object and frees the font links.
        delete device;
        return kKwPrinterResultError;
    }
    r_device = device;
    return kKwPrinterResultSuccess;
}

KwPrinterResult KwCustomPrinterDeviceFinish(KwPrinterDevice* device) {
    // The cast is unchecked, so the device must be one that KwCustomPrinterDeviceBegin() made.
    auto* custom = static_cast<KwCustomPrinterDevice*>(device);
    KwPrinterResult result = custom->finish();
    // Deleted even when finishing failed; the caller keeps only the result.
    delete custom;
    return result;
}

KwPrinter* KwCustomPrinterCreate(KwStringRef destination, KwStringRef file, KwArrayRef options) {
    // "pdf", in any letter case, is the only destination known here. Any other, or none, records
    // an error and gives null.
    if (destination == nullptr || !KwStringIsEqualToCString(destination, "pdf", kKwStringOptionCaseless)) {
        Kwexecutionerrors.addAt(kKwExecErrorPrintDestination, 0, 0);
        return nullptr;
    }
    KwStringRef native = nullptr;
    KwStringRef resolved = nullptr;
    // Each step runs only if the one before it worked, and both strings start as null so that the
    // clean-up can tell which were made.
    bool located = file != nullptr && Kwsysteminterface != nullptr && Kwsysteminterface->resolvePath(file, resolved) &&
                   Kwsysteminterface->pathToNative(resolved, native);
    // When the path cannot be resolved or converted, the file's text is used as it was given.
    std::string path = located ? KwUTF8TextOf(native) : KwUTF8TextOf(file);
    if (resolved != nullptr)
        KwValueRelease(resolved);
    if (native != nullptr)
        KwValueRelease(native);
    auto* printer = new (std::nothrow) KwCustomPrinter(KwUTF8TextOf(destination), options);
    if (printer == nullptr) {
        Kwexecutionerrors.addAt(kKwExecErrorPrintDestination, 0, 0);
        return nullptr;
    }
    // Comes before the settings below, which are then applied to an initialized printer.
    printer->initialize();
    // Passes doSetDeviceName()'s test, since it is the same text the printer was created with.
    printer->setDeviceName(KwUTF8TextOf(destination).c_str());
    printer->setDeviceOutput(kKwPrinterOutputFile, path.c_str());
    // Page size, margins, scale and layout are copied from the current printer, so the job is laid
    // out like an ordinary one. Later changes to that printer do not reach this one, and without a
    // current printer the initial values stay.
    if (KwPrinter* current = Kwprinter) {
        printer->setPageSize(current->getPageWidth(), current->getPageHeight());
        printer->setPageOrientation(current->getPageOrientation());
        int32_t left, top, right, bottom, rows, columns;
        current->getPageMargins(left, top, right, bottom);
        printer->setPageMargins(left, top, right, bottom);
        printer->setPageScale(current->getPageScale());
        printer->setLayoutShowBorders(current->getLayoutShowBorders());
        current->getLayoutSpacing(rows, columns);
        printer->setLayoutSpacing(rows, columns);
        printer->setLayoutRowsFirst(current->getLayoutRowsFirst());
        printer->setLayoutScale(current->getLayoutScale());
    }
    // The caller receives the new printer and has to delete it; no reference is kept here.
    return printer;
}
