// Three-component vectors and 3 x 3 matrices of floats, and the matrix from linear RGB to CIE XYZ
// of a calibrated colour space given by its white point and primaries.
#pragma once

struct KwVector3 {
    float x, y, z;
};

// Row by row: m[0..2] is the first row. Matrices multiply column vectors.
struct KwMatrix3x3 {
    float m[9];
};

// CIE xy.
struct KwChromaticity {
    float x, y;
};

KwVector3& KwVector3Scale(KwVector3& r_result, const KwVector3& vector, float factor);
// (x, y, 1 - (x + y)).
KwVector3& KwVector3FromChromaticity(KwVector3& r_result, KwChromaticity chromaticity);
// The nine values are given column by column: the first three make the first column.
KwMatrix3x3& KwMatrix3x3Make(KwMatrix3x3& r_result, float c0r0, float c0r1, float c0r2, float c1r0,
                             float c1r1, float c1r2, float c2r0, float c2r1, float c2r2);
void KwMatrix3x3Copy(const KwMatrix3x3& source, KwMatrix3x3& r_destination);
// False, r_inverse untouched, when the determinant is exactly zero (a NaN determinant passes).
// The inverse is written while the matrix is read: the two must be different matrices.
bool KwMatrix3x3Invert(const KwMatrix3x3& matrix, KwMatrix3x3& r_inverse);
KwVector3& KwMatrix3x3MultiplyVector(KwVector3& r_result, const KwMatrix3x3& matrix,
                                     const KwVector3& vector);
// The RGB-to-XYZ matrix, whose columns are the primaries at full intensity and add up to the white
// point's XYZ at luminance 1, and that white point. False, neither output written, when the
// primaries' matrix is singular.
bool KwMatrix3x3FromPrimaries(KwChromaticity white, KwChromaticity red, KwChromaticity green,
                              KwChromaticity blue, KwVector3& r_white, KwMatrix3x3& r_matrix);
