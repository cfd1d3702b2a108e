#pragma once
// Sine and cosine of an angle in radians, IEEE double precision.
double Sin(double X);
double Cos(double X);
