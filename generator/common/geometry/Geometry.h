// Plane geometry of the generators' map: x to the right and y up, in metres;
// angles in degrees. The rotation is not here: Qarn turns counter-clockwise
// and Vusk clockwise, so each program supplies its own.
#pragma once

struct Vec2 {
    double x = 0.0;
    double y = 0.0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }

// sqrt((x1 - x2)^2 + (y1 - y2)^2)
double Distance(double x1, double y1, double x2, double y2);
// The same value as Distance, bit for bit.
double PointDistance(double x1, double y1, double x2, double y2);
double DistanceSquared(double x1, double y1, double x2, double y2);

// Unsigned angle between a and b, 0 to 180. A vector of length zero has no
// direction: the angle to it is 180.
double AngleBetween(double ax, double ay, double bx, double by);

// (x, y) scaled to the given length. A vector of length zero has no direction
// to scale along: the result is the zero vector (never a non-number).
Vec2 ScaleVector(double x, double y, double length);

// (p.x - x, p.y - y)
Vec2 PointDiff(const Vec2& p, double x, double y);

// Copies x and y only; a Waypoint target keeps its other fields.
Vec2& CopyPoint(Vec2& target, const Vec2& source);

inline double Distance(Vec2 a, Vec2 b) { return Distance(a.x, a.y, b.x, b.y); }
inline double PointDistance(Vec2 a, Vec2 b) { return PointDistance(a.x, a.y, b.x, b.y); }
inline double AngleBetween(Vec2 a, Vec2 b) { return AngleBetween(a.x, a.y, b.x, b.y); }
inline Vec2 ScaleVector(Vec2 v, double length) { return ScaleVector(v.x, v.y, length); }

// Half way between a and b.
inline Vec2 Midpoint(Vec2 a, Vec2 b) { return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }
// p mirrored through c: as far beyond c as p lies before it.
inline Vec2 MirrorThrough(Vec2 c, Vec2 p) { return {2.0 * c.x - p.x, 2.0 * c.y - p.y}; }

inline bool IsZero(Vec2 v) { return v.x == 0.0 && v.y == 0.0; }
