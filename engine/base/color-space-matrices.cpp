// Vectors, 3 x 3 matrices and the calibrated colour space's RGB-to-XYZ matrix.
#include "base/color-space-matrices.h"

KwVector3& KwVector3Scale(KwVector3& r_result, const KwVector3& vector, float factor) {
    r_result = {vector.x * factor, vector.y * factor, vector.z * factor};
    return r_result;
}

KwVector3& KwVector3FromChromaticity(KwVector3& r_result, KwChromaticity chromaticity) {
    r_result = {chromaticity.x, chromaticity.y, 1 - (chromaticity.x + chromaticity.y)};
    return r_result;
}

KwMatrix3x3& KwMatrix3x3Make(KwMatrix3x3& r_result, float c0r0, float c0r1, float c0r2, float c1r0,
                             float c1r1, float c1r2, float c2r0, float c2r1, float c2r2) {
    r_result = {{c0r0, c1r0, c2r0, c0r1, c1r1, c2r1, c0r2, c1r2, c2r2}};
    return r_result;
}

void KwMatrix3x3Copy(const KwMatrix3x3& source, KwMatrix3x3& r_destination) {
    r_destination = source;
}

bool KwMatrix3x3Invert(const KwMatrix3x3& matrix, KwMatrix3x3& r_inverse) {
    const float* m = matrix.m;
    float a = m[4] * m[8] - m[5] * m[7];
    float b = m[5] * m[6] - m[3] * m[8];
    float c = m[3] * m[7] - m[4] * m[6];
    float determinant = m[0] * a + m[1] * b + m[2] * c;
    if (determinant == 0)
        return false;
    float r = 1 / determinant;
    float* out = r_inverse.m;
    out[0] = a * r;
    out[1] = (m[2] * m[7] - m[1] * m[8]) * r;
    out[2] = (m[1] * m[5] - m[2] * m[4]) * r;
    out[3] = b * r;
    out[4] = (m[0] * m[8] - m[2] * m[6]) * r;
    out[5] = (m[2] * m[3] - m[0] * m[5]) * r;
    out[6] = c * r;
    out[7] = (m[1] * m[6] - m[0] * m[7]) * r;
    out[8] = (m[0] * m[4] - m[1] * m[3]) * r;
    return true;
}

KwVector3& KwMatrix3x3MultiplyVector(KwVector3& r_result, const KwMatrix3x3& matrix,
                                     const KwVector3& vector) {
    const float* m = matrix.m;
    r_result = {m[0] * vector.x + m[1] * vector.y + m[2] * vector.z,
                m[3] * vector.x + m[4] * vector.y + m[5] * vector.z,
                m[6] * vector.x + m[7] * vector.y + m[8] * vector.z};
    return r_result;
}

bool KwMatrix3x3FromPrimaries(KwChromaticity white, KwChromaticity red, KwChromaticity green,
                              KwChromaticity blue, KwVector3& r_white, KwMatrix3x3& r_matrix) {
    KwVector3 r, g, b;
    KwVector3FromChromaticity(r, red);
    KwVector3FromChromaticity(g, green);
    KwVector3FromChromaticity(b, blue);
    float q = 1 / white.y;
    KwVector3 w = {white.x * q, white.y * q, (1 - (white.x + white.y)) * q};
    KwMatrix3x3 primaries, inverse;
    KwMatrix3x3Make(primaries, r.x, r.y, r.z, g.x, g.y, g.z, b.x, b.y, b.z);
    if (!KwMatrix3x3Invert(primaries, inverse))
        return false;
    KwVector3 s;
    KwMatrix3x3MultiplyVector(s, inverse, w);
    const float scales[3] = {s.x, s.y, s.z};
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++)
            primaries.m[row * 3 + column] *= scales[column];
    r_matrix = primaries;
    r_white = w;
    return true;
}
