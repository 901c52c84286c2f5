/*
 * Builds the scene files of the preview-truth test as text: a viewpoint record, one surface record
 * and a light record, each a run of lines of numbers. Small vector helpers work out a viewpoint
 * frame looking at the origin and turn the surface frame about world axes. truth_scenes joins
 * these into nine named scenes, each with its kind number, all at 48 by 48 steps.
 */
#include "truth_scenes.h"

#include <cmath>
#include <cstdio>

namespace sw::truth {

namespace {

struct V {
    double x, y, z;
};

V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator*(double s, V a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// Its argument must be nonzero, since its length is the divisor.
V unit(V a) { return (1.0 / std::sqrt(dot(a, a))) * a; }

std::string line(V v)
{
    char text[128];
    // Six significant digits: 0.46365 stays as it is and 1/3 is written 0.333333.
    std::snprintf(text, sizeof text, "%.6g %.6g %.6g\n", v.x, v.y, v.z);
    return text;
}

// Turned about world x, then world y, by degrees.
V turned(V v, double about_x, double about_y)
{
    // For example turned({0, 1, 0}, 90, 0) gives {0, 0, 1} up to rounding: the turn about x takes
    // y to z, and none follows about y.
    const double a = about_x * M_PI / 180.0, b = about_y * M_PI / 180.0;
    const V r1{v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)};
    return {r1.x * std::cos(b) + r1.z * std::sin(b), r1.y, -r1.x * std::sin(b) + r1.z * std::cos(b)};
}

struct Frame {
    V direction{0, 1, 0}; // the factory's surface frame: local z along world y,
    V up{0, 0, 1};        // local y along world z
    V right{1, 0, 0};
};

Frame turned(Frame f, double about_x, double about_y)
{
    // All three vectors take the same rotation, so they stay perpendicular to each other.
    return {turned(f.direction, about_x, about_y), turned(f.up, about_x, about_y),
            turned(f.right, about_x, about_y)};
}

std::string object_record(int kind, V location, const Frame& frame, V scale, V colour,
                          const std::string& params, const std::string& own_lines)
{
    char colour_line[128];
    // The colour's three values followed by the fixed "0 1".
    std::snprintf(colour_line, sizeof colour_line, "%.6g %.6g %.6g 0 1\n", colour.x, colour.y, colour.z);
    // The record's order: kind, location, direction, up, right, scale, the colour line, the
    // parameters, then the kind's own lines.
    return std::to_string(kind) + "\n" + line(location) + line(frame.direction) + line(frame.up) +
           line(frame.right) + line(scale) + colour_line + params + own_lines;
}

// A light record in object_record's layout: kind 1, location 100 100 -100, the unturned frame,
// scale 1 1 1 and a colour line, then a blank line.
const std::string default_light = "1\n100 100 -100\n0 0 1\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n\n";

// The three viewpoints: straight on, from above on the right, from below on the left.
const V straight_on{0, 0, -10};
const V above_right{5.3, 3.2, -7.7};
const V below_left{-6.1, -2.4, -7.6};

std::string scene_file(V eye, const std::string& object)
{
    // Viewpoint first, then the surface, then the light.
    return viewpoint_record(eye.x, eye.y, eye.z) + object + default_light;
}

} // namespace

std::string viewpoint_record(double ex, double ey, double ez)
{
    const V eye{ex, ey, ez};
    // From the eye toward the origin: straight_on (0, 0, -10) gives (0, 0, 1).
    const V direction = unit(V{0, 0, 0} - eye);
    // World y made upright on the picture: its part across the line of sight.
    const V up = unit(V{0, 1, 0} - dot(V{0, 1, 0}, direction) * direction);
    // For straight_on, up is (0, 1, 0) and right is (1, 0, 0); the eye must not lie on the y axis,
    // where up would have zero length.
    const V right = cross(up, direction);
    return "0\n" + line(eye) + line(direction) + line(up) + line(right) +
           "1 1 1\n1 1 1 0 1\n\n0 0 0 10 0.46365 1.33333\n";
}

std::vector<TruthScene> truth_scenes()
{
    const Frame surface;
    // Appended to each range string: "0 1 0 1" becomes "0 1 0 1 48 48".
    const std::string steps = " 48 48\n";
    // The patch's lines: 0.100000 first, then the sixteen control points of net in order, each
    // written with %f.
    std::string bezier_net = "0.100000\n";
    const double net[16][3] = {{-1.5, -1, -1.5},  {-0.5, -1.5, -1.5}, {0.5, 1.5, -1.5},  {1.5, 1, -1.5},
                               {-1.5, 0.5, -0.5}, {-0.5, 0.2, -0.5},  {0.5, -0.2, -0.5}, {1.5, -0.5, -0.5},
                               {-1.5, 0.5, 0.5},  {-0.5, 0.2, 0.5},   {0.5, -0.2, 0.5},  {1.5, -0.5, 0.5},
                               {-1.5, -1, 1.5},   {-0.5, -1.5, 1.5},  {0.5, 1.5, 1.5},   {1.5, 1, 1.5}};
    for (const auto& p : net) {
        char text[96];
        std::snprintf(text, sizeof text, "%f %f %f\n", p[0], p[1], p[2]);
        bezier_net += text;
    }
    // Each scene holds its name, its kind number, the same as the record's first line, and the
    // whole file text.
    return {
        // The factory's patch and tolerance, seen from above on the right.
        {"bezier", 2,
         scene_file(above_right, object_record(2, {0, 0, 0}, surface, {1.2, 1.2, 1.2}, {1, 1, 1},
                                               "0 1 0 1" + steps, bezier_net))},
        // Scaled unevenly.
        {"ellipsoid", 3,
         scene_file(below_left, object_record(3, {0.4, 0.2, 0}, surface, {2.2, 1.4, 1.0}, {1, 0.45, 0.3},
                                              "0 1 0 1" + steps, ""))},
        {"hyperboloid", 4,
         scene_file(straight_on, object_record(4, {0, 0, 0}, surface, {1.3, 1.3, 1.6}, {0.3, 0.6, 1},
                                               "0 1 0 1" + steps, ""))},
        {"paraboloid", 5,
         scene_file(below_left, object_record(5, {0, -0.9, 0}, surface, {1.6, 1.6, 1.8}, {0.4, 1, 0.4},
                                              "0 1 0 1" + steps, ""))},
        // Turned and scaled unevenly.
        {"torus", 7,
         scene_file(straight_on, object_record(7, {0, 0, 0}, turned(surface, 25, 35), {1.6, 2.4, 2.0},
                                               {1, 0.7, 0.25}, "0 1 0 1" + steps, "0.3 0.7\n"))},
        {"coil", 8,
         scene_file(above_right, object_record(8, {-2.4, 0, 0}, surface, {0.75, 1.2, 1.2}, {1, 1, 1},
                                               "0 1 0 1" + steps, "0.3 1 1\n"))},
        {"hyperbolic_paraboloid", 9,
         scene_file(straight_on, object_record(9, {-2.4, -0.6, 0}, turned(surface, -30, 0), {4.5, 4.5, 4.5},
                                               {1, 1, 1}, "0.3 0.7 0.3 0.7" + steps, ""))},
        {"squishy", 11,
         scene_file(below_left, object_record(11, {0, -1.6, 0}, surface, {0.55, 0.55, 0.5}, {1, 1, 1},
                                              "0 1 0 1" + steps, "2 2 1\n"))},
        // Turned, its opening away from the eye.
        {"cone", 13,
         scene_file(straight_on, object_record(13, {0, -1.2, 0}, turned(surface, 30, 0), {2.2, 2.2, 2.4},
                                               {1, 0.55, 0.1}, "0 1 0 1" + steps, ""))},
    };
}

} // namespace sw::truth
