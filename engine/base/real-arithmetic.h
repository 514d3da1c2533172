// Arithmetic on reals that the language and the layout code share: wrap, and single-precision
// ceiling and maximum.
#pragma once

// The language's wrap: for x >= 0, fmod(x - 1, |n|) + 1; for x < 0, -(fmod(-x - 1, |n|) + 1).
double KwWrap(double x, double n);

float KwCeilFloat(float x);
float KwMaxFloat(float a, float b);
