// Printer text over HarfBuzz: the text split into runs by face, script and direction, each run
// shaped at the font's size from the outlines (no hinting), the runs put in visual order.
#include "graphics-printer-text.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "harfbuzz-library.h"
#include "platform-text.h"

namespace {
// A family's fallback faces, best first, made as they are first needed.
struct FontLinks {
    std::vector<std::string> files; // fontconfig's sorted substitutes
    std::map<size_t, KwGFontFaceRef> faces;
};

std::map<std::string, FontLinks>* s_links = nullptr;

FontLinks& LinksOf(KwGFontFaceRef face) {
    if (s_links == nullptr)
        s_links = new std::map<std::string, FontLinks>;
    std::string family = face->face->family_name != nullptr ? face->face->family_name : "";
    if (auto known = s_links->find(family); known != s_links->end())
        return known->second;
    // Asked without a configuration loaded, fontconfig would load one that nothing releases. A
    // family asked while fontconfig cannot answer keeps no entry, so that it is asked again.
    static FontLinks none;
    FcPattern* pattern = KwGFontconfigReady() ? FcPatternCreate() : nullptr;
    if (pattern == nullptr)
        return none;
    auto entry = s_links->try_emplace(family).first;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result)) {
        for (int i = 0; i < sorted->nfont; i++) {
            FcChar8* file;
            int index = 0;
            FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index);
            // Faces are opened by file alone: collection members past the first are left out.
            if (index == 0 && FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                entry->second.files.emplace_back(reinterpret_cast<const char*>(file));
        }
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    return entry->second;
}

// The face that draws the code point: the font's own when it has it, else the first linked face
// that does, else the font's own (its missing glyph).
KwGFontFaceRef FaceFor(KwGFontFaceRef face, uint32_t code) {
    if (KwGFontFaceHasGlyph(face, code))
        return face;
    FontLinks& links = LinksOf(face);
    for (size_t i = 0; i < links.files.size(); i++) {
        auto found = links.faces.find(i);
        if (found == links.faces.end()) {
            KwGFontFaceRef linked = nullptr;
            if (!KwGFontFaceCreateWithFile(links.files[i].c_str(), face->size != 0 ? face->size : 12, linked))
                linked = nullptr;
            found = links.faces.emplace(i, linked).first;
        }
        if (found->second != nullptr && KwGFontFaceHasGlyph(found->second, code))
            return found->second;
    }
    return face;
}

struct Run {
    uint32_t start, length;
    KwGFontFaceRef face;
    hb_script_t script;
    bool right_to_left;
    std::vector<uint32_t> clusters;
    std::vector<KwPrinterGlyph> glyphs;
    double advance = 0; // points
};

uint32_t CodeAt(const uint16_t* text, uint32_t length, uint32_t i, uint32_t& r_units) {
    uint32_t unit = text[i];
    r_units = 1;
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        r_units = 2;
        return 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    return unit;
}

// Splits the text where the face, the script or the direction changes; marks and characters of
// no script join the run before them.
std::vector<Run> Itemize(const uint16_t* text, uint32_t length, KwGFontFaceRef face) {
    hb_unicode_funcs_t* unicode = KwGharfbuzz.hb_unicode_funcs_get_default();
    std::vector<Run> runs;
    for (uint32_t i = 0, units; i < length; i += units) {
        uint32_t code = CodeAt(text, length, i, units);
        hb_script_t script = KwGharfbuzz.hb_unicode_script(unicode, code);
        bool joins = script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
        KwGFontFaceRef chosen =
            joins && !runs.empty() && KwGFontFaceHasGlyph(runs.back().face, code) ? runs.back().face : FaceFor(face, code);
        if (!runs.empty() && runs.back().face == chosen && (joins || runs.back().script == script ||
                                                             runs.back().script == HB_SCRIPT_COMMON)) {
            if (!joins && runs.back().script == HB_SCRIPT_COMMON) {
                runs.back().script = script;
                runs.back().right_to_left = KwGharfbuzz.hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL;
            }
            runs.back().length += units;
            continue;
        }
        Run run = {i, units, chosen, joins ? HB_SCRIPT_COMMON : script,
                   !joins && KwGharfbuzz.hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL, {}, {}};
        runs.push_back(std::move(run));
    }
    return runs;
}

// Shapes the run at the size, from the outlines; positions in points with y down.
bool Shape(const uint16_t* text, uint32_t length, double size, Run& run) {
    hb_font_t* font = KwGharfbuzz.hb_font_create(KwGharfbuzz.hb_font_get_face(run.face->font));
    KwGharfbuzz.hb_ot_font_set_funcs(font);
    int scale = int(size * 64);
    KwGharfbuzz.hb_font_set_scale(font, scale, scale);
    hb_buffer_t* buffer = KwGharfbuzz.hb_buffer_create();
    KwGharfbuzz.hb_buffer_add_utf16(buffer, text, int(length), run.start, int(run.length));
    KwGharfbuzz.hb_buffer_set_direction(buffer, run.right_to_left ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (run.script != HB_SCRIPT_COMMON)
        KwGharfbuzz.hb_buffer_set_script(buffer, run.script);
    KwGharfbuzz.hb_buffer_guess_segment_properties(buffer);
    KwGharfbuzz.hb_shape(font, buffer, nullptr, 0);
    bool shaped = KwGharfbuzz.hb_buffer_allocation_successful(buffer);
    unsigned count = 0;
    hb_glyph_info_t* infos = KwGharfbuzz.hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* positions = KwGharfbuzz.hb_buffer_get_glyph_positions(buffer, nullptr);
    run.clusters.assign(run.length, UINT32_MAX);
    double pen = 0;
    for (unsigned i = 0; shaped && i < count; i++) {
        run.glyphs.push_back({infos[i].codepoint, pen + positions[i].x_offset / 64.0, -positions[i].y_offset / 64.0});
        pen += positions[i].x_advance / 64.0;
        uint32_t unit = infos[i].cluster - run.start;
        if (unit < run.length)
            run.clusters[unit] = std::min(run.clusters[unit], uint32_t(i));
    }
    run.advance = pen;
    // Units with no glyph of their own (a surrogate's second half, a ligature's later
    // characters) map to the glyphs of the unit before them.
    uint32_t last = 0;
    for (uint32_t& cluster : run.clusters)
        last = cluster = cluster != UINT32_MAX ? cluster : last;
    KwGharfbuzz.hb_buffer_destroy(buffer);
    KwGharfbuzz.hb_font_destroy(font);
    return shaped;
}
} // namespace

bool KwShapeTextForPrinter(const uint16_t* text, uint32_t length, const KwGFont& font, KwPrinterRunCallback callback,
                           void* context) {
    if (font.handle == nullptr || callback == nullptr)
        return false;
    std::vector<Run> runs = Itemize(text, length, font.handle);
    for (Run& run : runs)
        if (!Shape(text, length, font.size, run))
            return false;
    // Visual order on a left-to-right line: each stretch of right-to-left runs turns round.
    for (size_t i = 0; i < runs.size();) {
        size_t end = i;
        while (end < runs.size() && runs[end].right_to_left)
            end++;
        std::reverse(runs.begin() + long(i), runs.begin() + long(end));
        i = end > i ? end : i + 1;
    }
    double pen = 0;
    for (Run& run : runs) {
        for (KwPrinterGlyph& glyph : run.glyphs)
            glyph.x += pen;
        pen += run.advance;
        if (!callback(context, run.start, run.length, run.clusters.data(), uint32_t(run.glyphs.size()),
                      run.glyphs.data(), run.face))
            return false;
    }
    return true;
}

void KwLoadFontLinks() {
    KwFreeFontLinks();
}

void KwFreeFontLinks() {
    if (s_links == nullptr)
        return;
    for (auto& [family, links] : *s_links)
        for (auto& [index, face] : links.faces)
            KwGFontFaceRelease(face);
    delete s_links;
    s_links = nullptr;
}
