// Replays back-end paths and dash effects into cairo, the coverage rasteriser.
#include "backend-cairo.h"

#include <vector>

// Walks a path's verbs and its flat point array in step, issuing one cairo call per verb, and
// hands dash lengths over as doubles. The replay replaces the context's current path and sets its
// fill rule, but neither fills nor strokes.
void KwGBackendPathReplay(cairo_t* cairo, const KwGBackendPath& path) {
    cairo_new_path(cairo);
    cairo_set_fill_rule(cairo, path.fillType() == KwGFillType::kEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                         : CAIRO_FILL_RULE_WINDING);
    const KwGPoint* p = path.points();
    KwGPoint current = {0, 0};
    for (uint32_t i = 0; i < path.verbCount(); i++) {
        KwGPathVerb verb = path.verb(i);
        switch (verb) {
        case KwGPathVerb::kMove:
            cairo_move_to(cairo, p[0].x, p[0].y);
            break;
        case KwGPathVerb::kLine:
            cairo_line_to(cairo, p[0].x, p[0].y);
            break;
        case KwGPathVerb::kQuad: { // the cubic with the same curve: controls 2/3 of the way to the quadratic's
            // From (0,0) with control (3,3) and end (6,0), the cubic's controls come out at (2,2)
            // and (4,2).
            double c1x = current.x + 2.0 / 3 * (p[0].x - current.x), c1y = current.y + 2.0 / 3 * (p[0].y - current.y);
            double c2x = p[1].x + 2.0 / 3 * (p[0].x - p[1].x), c2y = p[1].y + 2.0 / 3 * (p[0].y - p[1].y);
            cairo_curve_to(cairo, c1x, c1y, c2x, c2y, p[1].x, p[1].y);
            break;
        }
        case KwGPathVerb::kCubic:
            cairo_curve_to(cairo, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case KwGPathVerb::kClose:
            cairo_close_path(cairo);
            break;
        }
        uint32_t count = KwGBackendPath::pointsOfVerb(verb);
        // A quadratic needs the point where the verb before it ended, which cairo is not asked
        // for.
        if (count != 0)
            current = p[count - 1];
        p += count;
    }
}

void KwGDashEffectApply(cairo_t* cairo, const KwGDashEffect& effect) {
    std::vector<double> intervals(effect.intervals, effect.intervals + effect.count);
    // Cairo copies the array, so the vector may go when the function returns.
    cairo_set_dash(cairo, intervals.data(), int(intervals.size()), effect.phase);
}
