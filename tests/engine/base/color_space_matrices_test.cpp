// Colour-space matrices: inversion and its refusal of singular matrices, and the sRGB primaries'
// RGB-to-XYZ matrix, which the colour science literature gives to four decimals.
#include "base/color-space-matrices.h"

#include <gtest/gtest.h>

namespace {

// Checks the matrix helpers first on small whole numbers and then on the sRGB primaries. Matrices
// hold their nine elements row by row, while the function that makes one takes them column by
// column. Outputs are filled with marker values beforehand, so that a refusal can be seen to leave
// them alone. The tolerance here is a little over half a unit in the fourth decimal, the most that
// rounding to four decimals can add.
constexpr float kFourDecimals = 0.00006f;

// Takes the rows by reference to an array of exactly nine, so a longer list does not compile. A
// tolerance of 0 asks for equal values.
void ExpectRows(const KwMatrix3x3& m, const float (&rows)[9], float tolerance) {
    for (int i = 0; i < 9; i++)
        EXPECT_NEAR(m.m[i], rows[i], tolerance) << "element " << i;
}

TEST(ColorSpaceMatrices, MakeTakesColumnsAndInvertRefusesASingularMatrix) {
    KwMatrix3x3 m;
    // The first three arguments are the first column, so the first stored row is 1, 4, 7.
    KwMatrix3x3Make(m, 1, 2, 3, 4, 5, 6, 7, 8, 9);
    ExpectRows(m, {1, 4, 7, 2, 5, 8, 3, 6, 9}, 0);

    KwMatrix3x3 identity, inverse;
    KwMatrix3x3Make(identity, 1, 0, 0, 0, 1, 0, 0, 0, 1);
    ASSERT_TRUE(KwMatrix3x3Invert(identity, inverse));
    ExpectRows(inverse, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0);

    // The first two rows are equal, which makes the determinant 0.
    KwMatrix3x3 singular = {{1, 2, 3, 1, 2, 3, 4, 5, 6}};
    KwMatrix3x3 untouched = {{7, 7, 7, 7, 7, 7, 7, 7, 7}};
    EXPECT_FALSE(KwMatrix3x3Invert(singular, untouched));
    ExpectRows(untouched, {7, 7, 7, 7, 7, 7, 7, 7, 7}, 0);

    // The determinant is 2 * 12 + 1 * 1 = 25. The matrix is not symmetric, so an inverse that came
    // out transposed would fail the check below.
    KwMatrix3x3 a = {{2, 0, 1, 1, 3, 0, 0, 1, 4}}, a_inverse, copy;
    ASSERT_TRUE(KwMatrix3x3Invert(a, a_inverse));
    KwMatrix3x3Copy(a, copy);
    ExpectRows(copy, a.m, 0);
    for (int column = 0; column < 3; column++) { // a times each column of its inverse
        // Elements three apart form a column, because the storage goes by rows.
        KwVector3 c = {a_inverse.m[column], a_inverse.m[3 + column], a_inverse.m[6 + column]}, e;
        KwMatrix3x3MultiplyVector(e, a, c);
        // The comparison counts as 1 on the diagonal and 0 elsewhere, which are the identity's
        // elements.
        EXPECT_NEAR(e.x, column == 0, 1e-6);
        EXPECT_NEAR(e.y, column == 1, 1e-6);
        EXPECT_NEAR(e.z, column == 2, 1e-6);
    }
}

TEST(ColorSpaceMatrices, TheSRGBPrimariesGiveTheKnownMatrix) {
    KwVector3 white = {-1, -1, -1};
    KwMatrix3x3 matrix;
    ASSERT_TRUE(KwMatrix3x3FromPrimaries({0.3127f, 0.3290f}, {0.64f, 0.33f}, {0.30f, 0.60f},
                                         {0.15f, 0.06f}, white, matrix));
    ExpectRows(matrix,
               {0.4124f, 0.3576f, 0.1805f, 0.2126f, 0.7152f, 0.0722f, 0.0193f, 0.1192f, 0.9505f},
               kFourDecimals);
    // The white is scaled to a Y of 1: x / y = 0.3127 / 0.3290 = 0.9505, and (1 - x - y) / y =
    // 0.3583 / 0.3290 = 1.0891.
    EXPECT_NEAR(white.x, 0.9505f, kFourDecimals);
    EXPECT_NEAR(white.y, 1.0000f, kFourDecimals);
    EXPECT_NEAR(white.z, 1.0891f, kFourDecimals);
    for (int row = 0; row < 3; row++) // the primaries at full intensity add up to the white
        EXPECT_NEAR(matrix.m[3 * row] + matrix.m[3 * row + 1] + matrix.m[3 * row + 2],
                    (&white.x)[row], 1e-5);
}

TEST(ColorSpaceMatrices, PrimariesOnOneLineWriteNeitherOutput) {
    KwVector3 white = {7, 7, 7};
    KwMatrix3x3 matrix = {{7, 7, 7, 7, 7, 7, 7, 7, 7}};
    // All three primaries have a y of 0.25 and so enclose no area. Their coordinates are exact in
    // binary, so rounding cannot hide that.
    EXPECT_FALSE(KwMatrix3x3FromPrimaries({0.3127f, 0.3290f}, {0.25f, 0.25f}, {0.5f, 0.25f},
                                          {0.125f, 0.25f}, white, matrix));
    EXPECT_EQ(white.x, 7);
    ExpectRows(matrix, {7, 7, 7, 7, 7, 7, 7, 7, 7}, 0);
    KwVector3 scaled;
    KwVector3Scale(scaled, {1, -2, 3}, 0.5f);
    EXPECT_EQ((std::vector<float>{scaled.x, scaled.y, scaled.z}),
              (std::vector<float>{0.5f, -1, 1.5f}));
    KwVector3 v;
    KwVector3FromChromaticity(v, {0.25f, 0.5f});
    // The third coordinate is what is left of 1: 1 - 0.25 - 0.5 = 0.25, exact in binary.
    EXPECT_EQ(v.z, 0.25f);
}

} // namespace
