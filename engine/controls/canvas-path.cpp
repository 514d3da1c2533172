// Canvas paths: immutable graphics paths made from shapes, point lists or instruction text, their
// subpaths, bounds and instruction text, and the operations that add to or transform them.
#include "controls/canvas-internal.h"

#include "foundation-c-locale.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// A path value from a mutable path the caller built (and hands over): none, with nothing pending,
// when the graphics library marked it invalid.
bool MakePath(KwGPathRef mutable_path, KwValueRef& r_path) {
    // KwGPathCopyAndRelease consumes the mutable path only when it succeeds, so every failure
    // branch below still owns that path and releases it. The caller must not touch mutable_path
    // after this call, whatever the result.
    KwGPathRef frozen = nullptr;
    bool valid = KwGPathIsValid(mutable_path);
    if (!valid || !KwGPathCopyAndRelease(mutable_path, frozen)) {
        // Validity was read before the freeze, so here it tells the two failures apart. A valid
        // path that could not be frozen is reported as out of memory, while an invalid one returns
        // false silently with r_path untouched.
        if (valid)
            KwErrorThrowOutOfMemory();
        KwGPathRelease(mutable_path);
        return false;
    }
    return KwCanvasMakeValue(kKwCanvasPathTypeInfo, KwCanvasPath{frozen}, r_path);
}

// Builds a new path with the builder (false: it raised its error) and makes it a value.
template <typename Build> void MakeWith(KwValueRef& r_path, Build build) {
    // Ownership runs in one direction: this function owns the path until MakePath takes it over.
    // That is why the failed build releases it and the last line does not.
    KwGPathRef path;
    if (!KwGPathCreateMutable(path))
        return (void)KwErrorThrowOutOfMemory();
    if (!build(path)) {
        KwGPathRelease(path);
        return;
    }
    MakePath(path, r_path);
}

// Changes a mutable copy of the in-out path and stores it when the change leaves it valid.
template <typename Change> void ChangePath(KwValueRef& x_path, Change change) {
    // Path values are immutable and may be shared, so the change is made on a copy. If the copy,
    // the change or the freeze fails, x_path keeps its old value.
    KwGPathRef path;
    if (!KwGPathMutableCopy(KwCanvasPathOf(x_path), path))
        return (void)KwErrorThrowOutOfMemory();
    if (!change(path)) {
        KwGPathRelease(path);
        return;
    }
    // MakePath fills a separate value first, so x_path is replaced only once a complete new path
    // exists.
    KwValueRef made;
    if (MakePath(path, made))
        KwCanvasReplace(x_path, made);
}

// Callers go on only when this is true. On a bad list the result of KwCanvasThrowError becomes the
// return value, so the error is already raised when they see false.
bool ReadRadii(KwProperListRef list, float (&r_radii)[2]) {
    return KwCanvasReadNumbers(list, 2, r_radii) ||
           KwCanvasThrowError(kKwCanvasRadiiListFormatErrorTypeInfo);
}

// Reads the payload without checking the value's type, so the caller must know it is a point. The
// reference points into the value and lasts no longer than it does.
const KwGPoint& PointOf(KwValueRef point) {
    return KwCanvasPayload<KwGPoint>(point);
}
const KwGRectangle& RectangleOf(KwValueRef rectangle) {
    return KwCanvasPayload<KwGRectangle>(rectangle);
}

// The three shapes on a circle or an ellipse.
enum class ArcShape { kArc, kSector, kSegment };

void MakeArc(ArcShape shape, KwValueRef centre, float rx, float ry, float start, float end,
             KwValueRef& r_path) {
    // The builder has no failure of its own and returns true. Whether the library accepted the
    // radii and angles is found out by the validity check in MakePath.
    MakeWith(r_path, [&](KwGPathRef path) {
        const KwGPoint& c = PointOf(centre);
        switch (shape) {
        case ArcShape::kArc:
            KwGPathAddArc(path, c.x, c.y, rx, ry, 0, start, end);
            break;
        case ArcShape::kSector:
            KwGPathAddSector(path, c.x, c.y, rx, ry, 0, start, end);
            break;
        case ArcShape::kSegment:
            KwGPathAddSegment(path, c.x, c.y, rx, ry, 0, start, end);
            break;
        }
        return true;
    });
}

// Reads the radii before any path is created, so a malformed list leaves nothing to free and
// r_path unset.
void MakeArcWithList(ArcShape shape, KwValueRef centre, KwProperListRef radii, float start,
                     float end, KwValueRef& r_path) {
    float r[2];
    if (ReadRadii(radii, r))
        MakeArc(shape, centre, r[0], r[1], start, end, r_path);
}

void TransformPath(KwValueRef& x_path, const KwGAffineTransform& transform) {
    // The "|| true" drops the transform's own result. ChangePath then always reaches MakePath,
    // whose validity check decides whether x_path is replaced.
    ChangePath(x_path, [&](KwGPathRef path) { return KwGPathTransform(path, transform) || true; });
}

// Path hash: every command's code and each of its points' coordinates.
bool HashStep(void* context, KwGPathCommand command, const KwGPoint* points, uint32_t count) {
    // The context is the running hash owned by HashPath, so the steps accumulate into one value
    // across the walk.
    auto& hash = *static_cast<hash_t*>(context);
    // XOR ignores order, so two paths with the same commands and points in a different sequence
    // share a hash. Only PathsEqual can tell such paths apart.
    hash ^= KwHashUInteger(command);
    for (uint32_t i = 0; i < count; i++)
        hash ^= KwHashDouble(points[i].x) ^ KwHashDouble(points[i].y);
    return true;
}

hash_t HashPath(KwValueRef value) {
    hash_t hash = 0;
    KwGPathIterate(KwCanvasPathOf(value), HashStep, &hash);
    return hash;
}

bool PathsEqual(KwValueRef left, KwValueRef right) {
    return KwGPathIsEqual(KwCanvasPathOf(left), KwCanvasPathOf(right));
}

// The formatter's walk: a letter whenever the command changes, then the points.
struct Formatter {
    // Not set until KwCanvasFormatPathInstructions creates the mutable string, which has to happen
    // before the walk starts.
    KwStringRef text;
    // Starts as the end command, which never gets a letter, so the first real command always
    // counts as a change and writes its letter.
    KwGPathCommand previous = kKwGPathCommandEnd;
    // Once false it stays false: each append is guarded by it, so nothing more is written after a
    // failure.
    bool ok = true;
};

bool FormatStep(void* context, KwGPathCommand command, const KwGPoint* points, uint32_t count) {
    auto& f = *static_cast<Formatter*>(context);
    // Indexed by the numeric value of the command, so the order must match KwGPathCommand. Slot 0
    // is a filler that is never written, because the end command returns just below.
    static constexpr char kLetters[] = {0, 'M', 'L', 'C', 'Q', 'Z'};
    if (command == kKwGPathCommandEnd)
        return true;
    // A run of lines, curves or closes shares a letter; a run of moves cannot, since a move's
    // letter followed by more points reads back as lines.
    bool letter = command != f.previous || command == kKwGPathCommandMoveTo;
    // With numbers shortened, a move to 0,0 and lines to 10,0 and 10,10 give "M0 0L10 0 10 10":
    // the second line adds no letter. Two closes in a row give a single Z.
    if (letter)
        f.ok = f.ok && KwStringAppendChar(f.text, unichar_t(kLetters[command]));
    // Updated only after the letter has been decided, since that test compares with the command
    // before this one.
    f.previous = command;
    // A number is set off by a space unless its minus sign does that, or it follows the letter.
    for (uint32_t i = 0; i < count; i++)
        for (int j = 0; j < 2; j++) {
            // Each point gives x and then y. A line to 10,-5 becomes "L10-5", which the parser
            // splits correctly because a number ends where the next sign begins.
            float number = j == 0 ? points[i].x : points[i].y;
            bool after_letter = letter && i == 0 && j == 0;
            f.ok = f.ok && KwStringAppendFormat(f.text, number < 0 || after_letter ? "%f" : " %f",
                                                double(number));
        }
    // Passes the sticky flag back to the iterator. The caller also checks the flag itself once the
    // walk is over.
    return f.ok;
}

// The parser's state: the path, the start of the subpath, the current point, the last control
// point and the last command's code.
struct ParseState {
    // Borrowed: the parser appends to this path but never releases it. It remains the property of
    // whoever called the parser.
    KwGPathRef path;
    // The control point means something only when the last command was a curve of the matching
    // kind, so Execute checks last before it reads control.
    KwGPoint start{0, 0}, current{0, 0}, control{0, 0};
    int last = 0;
};

// A letter's position here is its command code. Capitals sit at even positions and take absolute
// coordinates, small letters at odd ones and take relative coordinates. Execute's case labels, its
// range tests and the table below all depend on this order.
constexpr char kCommandLetters[] = "MmLlHhVvCcSsQqTtAaZz";
// Runs parallel to kCommandLetters, one entry per letter. For example 'h' is code 5 and takes 1
// number, while 'A' is code 16 and takes 7.
constexpr int kArgumentCounts[] = {2, 2, 2, 2, 1, 1, 1, 1, 6, 6, 4, 4, 4, 4, 2, 2, 7, 7, 0, 0};
// The position of 'Z'. Codes 18 and 19 are the two closes and the highest codes there are, so
// "last >= kClose" covers both.
constexpr int kClose = 18;

// A fixed set of characters instead of isspace, so the result does not vary with the locale.
bool IsSpace(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// Mirrors the control point to the far side of the current point, so the next curve leaves in the
// direction in which the previous one arrived. Control (10,0) through (20,10) gives (30,20).
KwGPoint Reflect(KwGPoint control, KwGPoint through) {
    return {2 * through.x - control.x, 2 * through.y - control.y};
}

void Execute(ParseState& s, int code, const float* a) {
    // The origin for the arguments: the current point for odd, relative codes and zero for even,
    // absolute ones. One formula then serves both. From (10,20), "h5" goes to (15,20) and "V5" to
    // (10,5).
    KwGPoint o = (code & 1) != 0 ? s.current : KwGPoint{0, 0};
    switch (code) {
    case 0:
    case 1:
        // Remembers the subpath's start as well, because a close returns there. A relative move at
        // the very beginning acts as an absolute one, since the current point is still (0,0).
        s.current = s.start = {o.x + a[0], o.y + a[1]};
        KwGPathMoveTo(s.path, s.current.x, s.current.y);
        break;
    case 2:
    case 3:
        s.current = {o.x + a[0], o.y + a[1]};
        KwGPathLineTo(s.path, s.current.x, s.current.y);
        break;
    case 4:
    case 5:
        // A horizontal line has a single argument and keeps y as it is, whether the code is
        // absolute or relative.
        s.current = {o.x + a[0], s.current.y};
        KwGPathLineTo(s.path, s.current.x, s.current.y);
        break;
    case 6:
    case 7:
        // The single argument is in a[0], although it is a y coordinate, and so it is added to
        // o.y.
        s.current = {s.current.x, o.y + a[0]};
        KwGPathLineTo(s.path, s.current.x, s.current.y);
        break;
    case 8:
    case 9:
    case 10:
    case 11: {
        KwGPoint c1, c2, p;
        if (code < 10) {
            // In the relative form both control points and the end point are measured from the
            // point where the curve starts, not from one another.
            c1 = {o.x + a[0], o.y + a[1]};
            c2 = {o.x + a[2], o.y + a[3]};
            p = {o.x + a[4], o.y + a[5]};
        } else {
            // The short form reflects the last control point only after another cubic, codes 8 to
            // 11. After anything else the control point would be stale or of the wrong kind, so
            // the current point is used instead.
            c1 = s.last >= 8 && s.last <= 11 ? Reflect(s.control, s.current) : s.current;
            c2 = {o.x + a[0], o.y + a[1]};
            p = {o.x + a[2], o.y + a[3]};
        }
        KwGPathCubicTo(s.path, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
        // Comes after the curve is built, because the reflection above needs the old current point
        // and the old control point.
        s.current = p;
        s.control = c2;
        break;
    }
    case 12:
    case 13:
    case 14:
    case 15: {
        KwGPoint c, p;
        if (code < 14) {
            c = {o.x + a[0], o.y + a[1]};
            p = {o.x + a[2], o.y + a[3]};
        } else {
            // The same rule for quadratics, codes 12 to 15. In "M0 0 T10 0 T20 0" the first T has
            // nothing to reflect and uses (0,0); the second reflects that through (10,0) and gets
            // (20,0).
            c = s.last >= 12 && s.last <= 15 ? Reflect(s.control, s.current) : s.current;
            p = {o.x + a[0], o.y + a[1]};
        }
        KwGPathQuadraticTo(s.path, c.x, c.y, p.x, p.y);
        s.current = p;
        // Stores the control point actually used, even a reflected one, so that a chain of short
        // forms can go on reflecting.
        s.control = c;
        break;
    }
    case 16:
    case 17:
        // Only the end point moves with the origin. The radii, rotation and flags in a[0] to a[4]
        // are the same in both forms, and any nonzero flag counts as set.
        s.current = {o.x + a[5], o.y + a[6]};
        KwGPathArcTo(s.path, a[0], a[1], a[2], a[3] != 0, a[4] != 0, s.current.x, s.current.y);
        break;
    default:
        KwGPathCloseSubpath(s.path);
        // After a close, drawing goes on from the start of the subpath. In "M10 10 L20 10 Z l5 0"
        // the last line therefore ends at (15,10).
        s.current = s.start;
        break;
    }
    // Set last, since the short curve forms above compare with the previous command. The parser
    // also uses it to choose the command when a letter is left out.
    s.last = code;
}

// Returns false on every route, so the parser can end with "return ParseFailure(...)". Callers
// pass the offset plus one, so reported positions count from 1.
bool ParseFailure(const char* reason, size_t position) {
    KwStringRef text;
    KwNumberRef number;
    if (!KwStringCreateWithCString(reason, text))
        return false;
    if (!KwNumberCreateWithInteger(int32_t(position), number)) {
        // Both values belong to this function, so the text must be released when the number cannot
        // be made.
        KwValueRelease(text);
        return false;
    }
    KwErrorCreateAndThrow(kKwCanvasSVGPathParseErrorTypeInfo, "reason", text, "position", number,
                          nullptr);
    KwValueRelease(text);
    KwValueRelease(number);
    return false;
}

} // namespace

const KwValueCustomCallbacks kKwCanvasPathCallbacks = {0,
                                                       KwCanvasDestroyPayload<KwCanvasPath>,
                                                       KwCanvasCopySelf,
                                                       PathsEqual,
                                                       HashPath,
                                                       nullptr,
                                                       nullptr,
                                                       nullptr};

// Hands out the payload's own path without retaining it. Callers must neither release it nor use
// it after the value is gone, and must copy it before any change.
KwGPathRef KwCanvasPathOf(KwValueRef path) {
    return KwCanvasPayload<KwCanvasPath>(path).path;
}

// Appends the commands of a NUL-terminated text to the path and returns true once the whole text
// is used up. On false the path may already hold the commands before the failure, so the caller
// should discard it.
bool KwCanvasParsePathInstructions(const char* text, KwGPathRef path) {
    size_t length = std::strlen(text), p = 0;
    ParseState state{path};
    bool first = true;
    // Each pass handles one command with its full set of numbers. "M0 0 10 0z" takes three passes:
    // a move, a line with no letter of its own, and a close.
    while (true) {
        while (p < length && IsSpace(text[p]))
            p++;
        const char* letter = p < length ? std::strchr(kCommandLetters, text[p]) : nullptr;
        // Strchr also matches the terminating NUL of the letter list, which is not a command; the
        // test on *letter rules that match out.
        int code = letter != nullptr && *letter != 0 ? int(letter - kCommandLetters) : -1;
        if (code >= 0)
            p++;
        // Text with no command at all fails here too: three spaces report position 4. Wholly empty
        // text would fail at position 1, which is why the string constructor handles it before
        // parsing.
        if (first && (code < 0 || code > 1))
            return ParseFailure("Path must begin with moveto command", p + 1);
        // Without a letter the previous command repeats with new numbers. A close takes no
        // numbers, so repeating it would consume nothing, and a letter is required after it.
        if (code < 0) {
            if (state.last >= kClose)
                return ParseFailure("Path command character expected", p + 1);
            // Numbers after a move are lines, keeping the absolute or relative form: code 0
            // becomes 2 and code 1 becomes 3.
            code = state.last <= 1 ? state.last + 2 : state.last;
        }
        first = false;
        // Seven is the largest entry in kArgumentCounts, that of the arc. Raising a count there
        // means enlarging this array.
        float numbers[7];
        for (int i = 0; i < kArgumentCounts[code]; i++) {
            char* end;
            // Cleared before each conversion, as an ERANGE left by an earlier call would otherwise
            // reject a good number.
            errno = 0;
            double number = KwCLocaleParseReal(text + p, &end);
            // An unmoved end pointer means no number was there. In "M1,,2" the second comma is
            // where a number should start, so position 4 is reported.
            if (end == text + p || errno == ERANGE)
                return ParseFailure("Expected number value", p + 1);
            numbers[i] = float(number);
            p = size_t(end - text);
            // Between numbers there may be white space, at most one comma, and more white space.
            // None is needed when the next number's sign separates them, as in "10-5".
            while (p < length && IsSpace(text[p]))
                p++;
            if (p < length && text[p] == ',')
                p++;
            while (p < length && IsSpace(text[p]))
                p++;
        }
        Execute(state, code, numbers);
        // Stops at the first command the library refuses. No error is raised here, so the caller
        // sees the same silent failure that MakePath gives for an invalid path.
        if (!KwGPathIsValid(path))
            return false;
        while (p < length && IsSpace(text[p]))
            p++;
        // Tested only after a complete command, so text that breaks off in the middle of one fails
        // in the number loop instead.
        if (p >= length)
            return true;
    }
}

// Sets r_text only on success, and the caller then owns the string.
bool KwCanvasFormatPathInstructions(KwGPathRef path, KwStringRef& r_text) {
    Formatter formatter;
    if (!KwStringCreateMutable(0, formatter.text))
        return false;
    KwGPathIterate(path, FormatStep, &formatter);
    KwStringRef frozen;
    // If an append or the freeze failed, the mutable text is still owned here and has to be
    // released. After a successful freeze it has already been consumed.
    if (!formatter.ok || !KwStringCopyAndRelease(formatter.text, frozen)) {
        KwValueRelease(formatter.text);
        return false;
    }
    r_text = frozen;
    return true;
}

extern "C" {

// Constructors.
void KwCanvasPathMakeEmpty(KwValueRef& r_path) {
    // Hands out the shared empty path with an extra reference, so the caller releases it like any
    // other result.
    r_path = KwValueRetain(KwCanvasEmptyPath());
}

void KwCanvasPathMakeWithInstructionsAsString(KwStringRef instructions, KwValueRef& r_path) {
    char_t* native;
    uindex_t count;
    if (!KwStringConvertToNative(instructions, native, count))
        return;
    // The text ends at its first NUL, which the conversion also puts after it.
    std::vector<char> text(native, native + count);
    // Guarantees at least one element, so reading text[0] below is valid even for an empty string.
    text.push_back(0);
    // The vector holds its own copy, so the native buffer can go before parsing, and no later exit
    // needs to free it.
    KwMemoryDeallocate(native);
    // Text that is empty or starts with a NUL gives the empty path. The parser would instead
    // report a missing moveto.
    if (text[0] == 0)
        return (void)(r_path = KwValueRetain(KwCanvasEmptyPath()));
    MakeWith(r_path,
             [&](KwGPathRef path) { return KwCanvasParsePathInstructions(text.data(), path); });
}

void KwCanvasPathMakeWithRectangle(KwValueRef rectangle, KwValueRef& r_path) {
    MakeWith(r_path, [&](KwGPathRef path) {
        const KwGRectangle& r = RectangleOf(rectangle);
        KwGPathAddRectangle(path, r.x, r.y, r.width, r.height);
        return true;
    });
}

void KwCanvasPathMakeWithRoundedRectangleWithRadii(KwValueRef rectangle, float rx, float ry,
                                                   KwValueRef& r_path) {
    MakeWith(r_path, [&](KwGPathRef path) {
        const KwGRectangle& r = RectangleOf(rectangle);
        KwGPathAddRoundedRectangle(path, r.x, r.y, r.width, r.height, rx, ry);
        return true;
    });
}

void KwCanvasPathMakeWithRoundedRectangle(KwValueRef rectangle, float radius, KwValueRef& r_path) {
    KwCanvasPathMakeWithRoundedRectangleWithRadii(rectangle, radius, radius, r_path);
}

void KwCanvasPathMakeWithRoundedRectangleWithRadiiAsList(KwValueRef rectangle,
                                                         KwProperListRef radii,
                                                         KwValueRef& r_path) {
    // The radii are checked before a path exists, then handed to the two-radius constructor, so
    // both forms build the same shape.
    float r[2];
    if (ReadRadii(radii, r))
        KwCanvasPathMakeWithRoundedRectangleWithRadii(rectangle, r[0], r[1], r_path);
}

void KwCanvasPathMakeWithEllipse(KwValueRef centre, float rx, float ry, KwValueRef& r_path) {
    MakeWith(r_path, [&](KwGPathRef path) {
        KwGPathAddEllipse(path, PointOf(centre).x, PointOf(centre).y, rx, ry, 0);
        return true;
    });
}

void KwCanvasPathMakeWithCircle(KwValueRef centre, float radius, KwValueRef& r_path) {
    KwCanvasPathMakeWithEllipse(centre, radius, radius, r_path);
}

void KwCanvasPathMakeWithEllipseWithRadiiAsList(KwValueRef centre, KwProperListRef radii,
                                                KwValueRef& r_path) {
    float r[2];
    if (ReadRadii(radii, r))
        KwCanvasPathMakeWithEllipse(centre, r[0], r[1], r_path);
}

void KwCanvasPathMakeWithLine(KwValueRef from, KwValueRef to, KwValueRef& r_path) {
    MakeWith(r_path, [&](KwGPathRef path) {
        KwGPathAddLine(path, PointOf(from).x, PointOf(from).y, PointOf(to).x, PointOf(to).y);
        return true;
    });
}

void KwCanvasPathMakeWithPoints(bool close, KwProperListRef points, KwValueRef& r_path) {
    std::vector<KwGPoint> vertices;
    uindex_t index = 0;
    KwValueRef element;
    while (KwProperListIterate(points, index, element)) {
        // The type must be checked before PointOf, which reads the payload unchecked. All elements
        // are checked before a path is created, so a bad one leaves no path to release.
        if (KwValueGetTypeInfo(element) != kKwCanvasPointTypeInfo)
            return (void)KwCanvasThrowError(kKwCanvasPathPointListFormatErrorTypeInfo);
        vertices.push_back(PointOf(element));
    }
    // An empty list is not rejected here: the library gets a count of 0, and MakePath's validity
    // check settles the outcome.
    MakeWith(r_path, [&](KwGPathRef path) {
        if (close)
            KwGPathAddPolygon(path, vertices.data(), uint32_t(vertices.size()));
        else
            KwGPathAddPolyline(path, vertices.data(), uint32_t(vertices.size()));
        return true;
    });
}

void KwCanvasPathMakeWithArcWithRadius(KwValueRef centre, float radius, float start, float end,
                                       KwValueRef& r_path) {
    // The circular forms pass one radius for both axes; the list forms go through MakeArcWithList
    // to the same MakeArc.
    MakeArc(ArcShape::kArc, centre, radius, radius, start, end, r_path);
}
void KwCanvasPathMakeWithArcWithRadiiAsList(KwValueRef centre, KwProperListRef radii, float start,
                                            float end, KwValueRef& r_path) {
    MakeArcWithList(ArcShape::kArc, centre, radii, start, end, r_path);
}
void KwCanvasPathMakeWithSectorWithRadius(KwValueRef centre, float radius, float start, float end,
                                          KwValueRef& r_path) {
    MakeArc(ArcShape::kSector, centre, radius, radius, start, end, r_path);
}
void KwCanvasPathMakeWithSectorWithRadiiAsList(KwValueRef centre, KwProperListRef radii,
                                               float start, float end, KwValueRef& r_path) {
    MakeArcWithList(ArcShape::kSector, centre, radii, start, end, r_path);
}
void KwCanvasPathMakeWithSegmentWithRadius(KwValueRef centre, float radius, float start, float end,
                                           KwValueRef& r_path) {
    MakeArc(ArcShape::kSegment, centre, radius, radius, start, end, r_path);
}
void KwCanvasPathMakeWithSegmentWithRadiiAsList(KwValueRef centre, KwProperListRef radii,
                                                float start, float end, KwValueRef& r_path) {
    MakeArcWithList(ArcShape::kSegment, centre, radii, start, end, r_path);
}

// Properties.
void KwCanvasPathGetSubpaths(int32_t first, int32_t last, KwValueRef path, KwValueRef& r_path) {
    // A negative last selects nothing and yields a new empty path. A negative first is raised to
    // 0, since the cast to unsigned would turn it into a huge index. So -1 to 2 asks for 0 to 2.
    KwGPathRef subpaths = nullptr;
    bool made = last < 0 ? KwGPathCreateMutable(subpaths)
                         : KwGPathGetSubpaths(KwCanvasPathOf(path), uint32_t(std::max(first, 0)),
                                              uint32_t(last), subpaths);
    if (!made)
        return (void)KwErrorThrowOutOfMemory();
    // Both branches above hand over a path owned here, and MakePath takes it from this point.
    MakePath(subpaths, r_path);
}

void KwCanvasPathGetSubpath(int32_t index, KwValueRef path, KwValueRef& r_path) {
    // One subpath is a range whose two ends are equal. A negative index therefore gives an empty
    // path, not an error.
    KwCanvasPathGetSubpaths(index, index, path, r_path);
}

void KwCanvasPathGetBoundingBox(KwValueRef path, KwValueRef& r_rectangle) {
    // Preset to zeros, so the rectangle has defined contents even if the library writes nothing
    // into it.
    KwGRectangle bounds = {0, 0, 0, 0};
    KwGPathGetBoundingBox(KwCanvasPathOf(path), bounds);
    KwCanvasMakeRectangle(bounds, r_rectangle);
}

void KwCanvasPathGetInstructionsAsString(KwValueRef path, KwStringRef& r_instructions) {
    // The result is not checked, because on failure r_instructions is simply left as it was.
    KwCanvasFormatPathInstructions(KwCanvasPathOf(path), r_instructions);
}

// Operations.
void KwCanvasPathMoveTo(KwValueRef point, KwValueRef& x_path) {
    ChangePath(x_path, [&](KwGPathRef path) {
        KwGPathMoveTo(path, PointOf(point).x, PointOf(point).y);
        return true;
    });
}
void KwCanvasPathLineTo(KwValueRef point, KwValueRef& x_path) {
    ChangePath(x_path, [&](KwGPathRef path) {
        KwGPathLineTo(path, PointOf(point).x, PointOf(point).y);
        return true;
    });
}
void KwCanvasPathCurveThroughPoint(KwValueRef through, KwValueRef to, KwValueRef& x_path) {
    ChangePath(x_path, [&](KwGPathRef path) {
        // The "through" point is the control point of a quadratic curve: it pulls the curve
        // towards itself, and the curve does not in general pass through it.
        KwGPathQuadraticTo(path, PointOf(through).x, PointOf(through).y, PointOf(to).x,
                           PointOf(to).y);
        return true;
    });
}
void KwCanvasPathCurveThroughPoints(KwValueRef through_a, KwValueRef through_b, KwValueRef to,
                                    KwValueRef& x_path) {
    ChangePath(x_path, [&](KwGPathRef path) {
        // The two "through" points are the control points of a cubic curve, in order from the
        // start; only "to" lies on the curve for certain.
        KwGPathCubicTo(path, PointOf(through_a).x, PointOf(through_a).y, PointOf(through_b).x,
                       PointOf(through_b).y, PointOf(to).x, PointOf(to).y);
        return true;
    });
}
void KwCanvasPathArcTo(KwValueRef through, KwValueRef to, float radius, KwValueRef& x_path) {
    ChangePath(x_path, [&](KwGPathRef path) {
        KwGPathArcToWithRadius(path, PointOf(through).x, PointOf(through).y, PointOf(to).x,
                               PointOf(to).y, radius);
        return true;
    });
}
void KwCanvasPathEllipticArcToWithFlagsWithRadiiAsList(KwValueRef to, KwProperListRef radii,
                                                       float rotation, bool largest, bool clockwise,
                                                       KwValueRef& x_path) {
    ChangePath(x_path, [&](KwGPathRef path) {
        float r[2];
        // The list is read inside the change, after the copy was made. Returning false makes
        // ChangePath release that copy and leave x_path alone.
        if (!ReadRadii(radii, r))
            return false;
        // The same library call as the 'A' instruction, with the flags in the same order: the
        // large arc first, then the direction.
        KwGPathArcTo(path, r[0], r[1], rotation, largest, clockwise, PointOf(to).x, PointOf(to).y);
        return true;
    });
}
void KwCanvasPathEllipticArcToWithRadiiAsList(KwValueRef to, KwProperListRef radii, float rotation,
                                              KwValueRef& x_path) {
    ChangePath(x_path, [&](KwGPathRef path) {
        float r[2];
        if (!ReadRadii(radii, r))
            return false;
        KwGPathArcToWithRadii(path, r[0], r[1], rotation, PointOf(to).x, PointOf(to).y);
        return true;
    });
}
void KwCanvasPathClosePath(KwValueRef& x_path) {
    ChangePath(x_path, [](KwGPathRef path) {
        KwGPathCloseSubpath(path);
        return true;
    });
}
void KwCanvasPathAddPath(KwValueRef source, KwValueRef& x_path) {
    ChangePath(x_path, [&](KwGPathRef path) {
        // The target is already a separate copy, so a path can be added to itself: the source is
        // not altered while it is being read.
        KwGPathAddPath(path, KwCanvasPathOf(source));
        return true;
    });
}

void KwCanvasPathTransform(KwValueRef& x_path, KwValueRef transform) {
    TransformPath(x_path, KwCanvasTransformOf(transform));
}
void KwCanvasPathScale(KwValueRef& x_path, float sx, float sy) {
    TransformPath(x_path, KwGAffineTransformMakeScale(sx, sy));
}
void KwCanvasPathScaleWithList(KwValueRef& x_path, KwProperListRef list) {
    // Stays unset when the list cannot be read, so the transform may run only inside the
    // successful branch.
    KwGAffineTransform m;
    if (KwCanvasScaleFromList(list, m))
        TransformPath(x_path, m);
}
void KwCanvasPathRotate(KwValueRef& x_path, float degrees) {
    TransformPath(x_path, KwGAffineTransformMakeRotation(degrees));
}
void KwCanvasPathTranslate(KwValueRef& x_path, float tx, float ty) {
    TransformPath(x_path, KwGAffineTransformMakeTranslation(tx, ty));
}
void KwCanvasPathTranslateWithList(KwValueRef& x_path, KwProperListRef list) {
    KwGAffineTransform m;
    if (KwCanvasTranslationFromList(list, m))
        TransformPath(x_path, m);
}
}

namespace {

// Signatures shared by the arc, sector and segment handlers. Their parameters agree in order and
// type, so a change to one of those functions means giving it a string of its own.
constexpr const char* kArcRadius = "(in pCenter Point, in pRadius CanvasFloat, in pStart "
                                   "CanvasFloat, in pEnd CanvasFloat, out rPath Path)";
constexpr const char* kArcRadii = "(in pCenter Point, in pRadii List, in pStart CanvasFloat, in "
                                  "pEnd CanvasFloat, out rPath Path)";
constexpr const char* kPathTwo = "(inout xPath Path, in pX CanvasFloat, in pY CanvasFloat)";
constexpr const char* kPathList = "(inout xPath Path, in pList List)";
constexpr const char* kPathPoint = "(in pPoint Point, inout xPath Path)";

// Pairs each exported function's name with its signature. Names and parameter order must follow
// the C++ definitions by hand, as the compiler does not compare strings with functions. Note that
// the path comes last in the drawing operations but first in the transforms.
constexpr KwScriptImageHandler kHandlers[] = {
    {"KwCanvasPathMakeEmpty", "(out rPath Path)"},
    {"KwCanvasPathMakeWithInstructionsAsString", "(in pInstructions String, out rPath Path)"},
    {"KwCanvasPathMakeWithRectangle", "(in pRectangle Rectangle, out rPath Path)"},
    {"KwCanvasPathMakeWithRoundedRectangle",
     "(in pRectangle Rectangle, in pRadius CanvasFloat, out rPath Path)"},
    {"KwCanvasPathMakeWithRoundedRectangleWithRadii",
     "(in pRectangle Rectangle, in pRadiusX CanvasFloat, in pRadiusY CanvasFloat, out rPath Path)"},
    {"KwCanvasPathMakeWithRoundedRectangleWithRadiiAsList",
     "(in pRectangle Rectangle, in pRadii List, out rPath Path)"},
    {"KwCanvasPathMakeWithEllipse",
     "(in pCenter Point, in pRadiusX CanvasFloat, in pRadiusY CanvasFloat, out rPath Path)"},
    {"KwCanvasPathMakeWithCircle", "(in pCenter Point, in pRadius CanvasFloat, out rPath Path)"},
    {"KwCanvasPathMakeWithEllipseWithRadiiAsList",
     "(in pCenter Point, in pRadii List, out rPath Path)"},
    {"KwCanvasPathMakeWithLine", "(in pFrom Point, in pTo Point, out rPath Path)"},
    {"KwCanvasPathMakeWithPoints", "(in pClose CBool, in pPoints List, out rPath Path)"},
    {"KwCanvasPathMakeWithArcWithRadius", kArcRadius},
    {"KwCanvasPathMakeWithArcWithRadiiAsList", kArcRadii},
    {"KwCanvasPathMakeWithSectorWithRadius", kArcRadius},
    {"KwCanvasPathMakeWithSectorWithRadiiAsList", kArcRadii},
    {"KwCanvasPathMakeWithSegmentWithRadius", kArcRadius},
    {"KwCanvasPathMakeWithSegmentWithRadiiAsList", kArcRadii},
    {"KwCanvasPathGetSubpaths", "(in pFirst Int32, in pLast Int32, in pPath Path, out rPath Path)"},
    {"KwCanvasPathGetSubpath", "(in pIndex Int32, in pPath Path, out rPath Path)"},
    {"KwCanvasPathGetBoundingBox", "(in pPath Path, out rBounds Rectangle)"},
    {"KwCanvasPathGetInstructionsAsString", "(in pPath Path, out rInstructions String)"},
    {"KwCanvasPathMoveTo", kPathPoint},
    {"KwCanvasPathLineTo", kPathPoint},
    {"KwCanvasPathCurveThroughPoint", "(in pThrough Point, in pTo Point, inout xPath Path)"},
    {"KwCanvasPathCurveThroughPoints",
     "(in pThroughA Point, in pThroughB Point, in pTo Point, inout xPath Path)"},
    {"KwCanvasPathArcTo",
     "(in pThrough Point, in pTo Point, in pRadius CanvasFloat, inout xPath Path)"},
    {"KwCanvasPathEllipticArcToWithFlagsWithRadiiAsList",
     "(in pTo Point, in pRadii List, in pRotation CanvasFloat, in pLargest CBool, in pClockwise "
     "CBool, inout xPath "
     "Path)"},
    {"KwCanvasPathEllipticArcToWithRadiiAsList",
     "(in pTo Point, in pRadii List, in pRotation CanvasFloat, inout xPath Path)"},
    {"KwCanvasPathClosePath", "(inout xPath Path)"},
    {"KwCanvasPathAddPath", "(in pSource Path, inout xPath Path)"},
    {"KwCanvasPathTransform", "(inout xPath Path, in pTransform Transform)"},
    {"KwCanvasPathScale", kPathTwo},
    {"KwCanvasPathScaleWithList", kPathList},
    {"KwCanvasPathRotate", "(inout xPath Path, in pAngle CanvasFloat)"},
    {"KwCanvasPathTranslate", kPathTwo},
    {"KwCanvasPathTranslateWithList", kPathList},
};

// Maps syntax names to handler names, which must match entries in kHandlers. Where two handlers
// are listed, separated by a space, one phrase has two forms, such as a single radius or a list of
// radii. Some handlers, like KwCanvasPathScale with two numbers, have no entry here.
constexpr KwScriptImageSyntax kSyntax[] = {
    {"PathMakeEmpty", "KwCanvasPathMakeEmpty"},
    {"PathMake", "KwCanvasPathMakeWithInstructionsAsString"},
    {"PathMakeWithRoundedRectangleWithRadius", "KwCanvasPathMakeWithRoundedRectangle"},
    {"PathMakeWithRoundedRectangleWithRadii",
     "KwCanvasPathMakeWithRoundedRectangleWithRadiiAsList"},
    {"PathMakeWithRectangle", "KwCanvasPathMakeWithRectangle"},
    {"PathMakeWithCircle", "KwCanvasPathMakeWithCircle"},
    {"PathMakeWithEllipse", "KwCanvasPathMakeWithEllipseWithRadiiAsList"},
    {"PathMakeWithLine", "KwCanvasPathMakeWithLine"},
    {"PathMakeWithPoints", "KwCanvasPathMakeWithPoints"},
    {"PathMakeWithArc", "KwCanvasPathMakeWithArcWithRadius KwCanvasPathMakeWithArcWithRadiiAsList"},
    {"PathMakeWithSector",
     "KwCanvasPathMakeWithSectorWithRadius KwCanvasPathMakeWithSectorWithRadiiAsList"},
    {"PathMakeWithSegment",
     "KwCanvasPathMakeWithSegmentWithRadius KwCanvasPathMakeWithSegmentWithRadiiAsList"},
    {"PathPropertySubpath", "KwCanvasPathGetSubpath KwCanvasPathGetSubpaths"},
    {"PathPropertyBoundingBox", "KwCanvasPathGetBoundingBox"},
    {"PathPropertyInstructions", "KwCanvasPathGetInstructionsAsString"},
    {"PathOperationMoveTo", "KwCanvasPathMoveTo"},
    {"PathOperationLineTo", "KwCanvasPathLineTo"},
    {"PathOperationCurveThrough", "KwCanvasPathCurveThroughPoint KwCanvasPathCurveThroughPoints"},
    {"PathOperationArcTo", "KwCanvasPathArcTo"},
    {"PathOperationEllipticArcToWithFlags", "KwCanvasPathEllipticArcToWithFlagsWithRadiiAsList"},
    {"PathOperationEllipticArcTo", "KwCanvasPathEllipticArcToWithRadiiAsList"},
    {"PathOperationClosePath", "KwCanvasPathClosePath"},
    {"PathOperationTransform", "KwCanvasPathTransform"},
    {"PathOperationScale", "KwCanvasPathScaleWithList"},
    {"PathOperationRotate", "KwCanvasPathRotate"},
    {"PathOperationTranslate", "KwCanvasPathTranslateWithList"},
    {"PathOperationAddPath", "KwCanvasPathAddPath"},
};

} // namespace

// The tables themselves are private to the unnamed namespace, so other code reaches them through
// these two lists.
const KwScriptImageList<KwScriptImageHandler> kKwCanvasPathHandlers = kHandlers;
const KwScriptImageList<KwScriptImageSyntax> kKwCanvasPathSyntax = kSyntax;
