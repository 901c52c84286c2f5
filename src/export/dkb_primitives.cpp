// The kinds the ray tracer has a primitive for: the shape in its own canonical frame, then the
// scale, rotate and translate lines that place it by the object's frame, then the texture.
// Number formats and the conditions on each transform line differ by kind and are part of the
// file format.
#include "export/dkb_parts.h"

#include "view/view_setup.h"

#include <cmath>

namespace sw::exporter::dkb {

using objects::SceneObject;

namespace {

double d(float value) { return static_cast<double>(value); }

// The object's reference angles in radians: about x, about y, about z.
view::Vector reference_angles(const SceneObject& obj)
{
    const view::Vector axes[2] = {obj.direction, obj.up};
    view::Vector angles;
    view::determine_reference_angles(axes, angles);
    return angles;
}

double degrees(float radians) { return d(view::radians_to_degrees(radians)); }

bool above(float value, double threshold) { return std::fabs(d(value)) > threshold; }

enum class Precision { Six, Three }; // "%f" or "%.3f"

void scale_line(TextSink& out, const SceneObject& obj, Precision p)
{
    const view::Vector& s = obj.scale;
    if (p == Precision::Six)
        out.print("   SCALE <%f %f %f>\n", d(s.x), d(s.y), d(s.z));
    else
        out.print("   SCALE <%.3f %.3f %.3f>\n", d(s.x), d(s.y), d(s.z));
}

// The rotation about z comes first, then the one about x and y. A line is left out when its
// angles are within the threshold of zero (a threshold below zero keeps both lines).
void rotate_lines(TextSink& out, const SceneObject& obj, Precision p, double threshold)
{
    const view::Vector a = reference_angles(obj);
    if (above(a.z, threshold)) {
        if (p == Precision::Six)
            out.print("   ROTATE <0 0 %f>\n", degrees(a.z));
        else
            out.print("   ROTATE <0 0 %.3f>\n", degrees(a.z));
    }
    if (above(a.x, threshold) || above(a.y, threshold)) {
        if (p == Precision::Six)
            out.print("   ROTATE <%f %f 0>\n", degrees(a.x), degrees(a.y));
        else
            out.print("   ROTATE <%.3f %.3f 0>\n", degrees(a.x), degrees(a.y));
    }
}
constexpr double ALWAYS = -1.0;

// "%f", left out when the location is within 0.0001 of the origin in every component.
void translate_line_if_moved(TextSink& out, const SceneObject& obj)
{
    const view::Vector& l = obj.location;
    if (above(l.x, 0.0001) || above(l.y, 0.0001) || above(l.z, 0.0001))
        out.print("   TRANSLATE <%f %f %f>\n", d(l.x), d(l.y), d(l.z));
}

void translate_line(TextSink& out, const SceneObject& obj)
{
    const view::Vector& l = obj.location;
    out.print("   TRANSLATE <%.3f %.3f %.3f>\n", d(l.x), d(l.y), d(l.z));
}

void texture(TextSink& out, const SceneObject& obj, Precision phong)
{
    const objects::Color& c = obj.color;
    out.print("   TEXTURE\n      COLOR RED %.3f GREEN %.3f BLUE %.3f", d(c.red), d(c.green), d(c.blue));
    if (c.alpha > 0.0f)
        out.print(" ALPHA %.3f\n", d(c.alpha));
    else
        out.put("\n");
    if (phong == Precision::Six)
        out.print("      PHONG %f\n", d(c.phong));
    else
        out.print("      PHONG %.3f\n", d(c.phong));
    out.put("   END_TEXTURE\nEND_OBJECT\n\n");
}

void plane(TextSink& out, const SceneObject& obj)
{
    const view::Vector& n = obj.direction;
    out.put("{ Define a plane. }\nOBJECT\n");
    out.print("   PLANE <%f %f %f> 0 END_PLANE\n", d(n.x), d(n.y), d(n.z));
    scale_line(out, obj, Precision::Six);
    translate_line_if_moved(out, obj);
    texture(out, obj, Precision::Six);
}

void ellipsoid(TextSink& out, const SceneObject& obj)
{
    out.put("{ Define an Ellipsoid. }\n"
            "OBJECT\n"
            "   QUADRIC <1.0 1.0 1.0>\n"
            "           <0.0 0.0 0.0>\n"
            "           <0.0 0.0 0.0>\n"
            "           -1.0\n"
            "   END_QUADRIC\n");
    scale_line(out, obj, Precision::Six);
    rotate_lines(out, obj, Precision::Six, 0.0001);
    translate_line_if_moved(out, obj);
    texture(out, obj, Precision::Six);
}

// (x² + y² + z²)² − 2(R² + r²)(x² + z²) + 2(R² − r²)y² + (R² − r²)², a torus about the y axis
// turned onto the x axis, bounded by the sphere of radius R + r + 0.1.
void torus(TextSink& out, const SceneObject& obj)
{
    const float major = obj.torus().k;
    const float minor = obj.torus().a;
    const float major2 = major * major;
    const float minor2 = minor * minor;
    const float a = (major2 + minor2) * -2.0f;
    const float b = (major2 - minor2) * 2.0f;
    const float c = (major2 - minor2) * (major2 - minor2);
    float bound = major + minor;
    bound = bound + 0.1f;
    const float bound2 = bound * bound;
    out.print("{ Define a torus with major radius %.2f, minor radius %.2f. }\n", d(major), d(minor));
    out.put("OBJECT\n"
            "   QUARTIC\n"
            "      < 1.0 0.0 0.0 0.0 2.0\n");
    out.print("        0.0 0.0 2.0 0.0 %.4f\n", d(a));
    out.put("        0.0 0.0 0.0 0.0 0.0\n"
            "        0.0 0.0 0.0 0.0 0.0\n"
            "        1.0 0.0 0.0 2.0 0.0\n");
    out.print("        %.4f 0.0 0.0 0.0 0.0\n", d(b));
    out.print("        1.0 0.0 %.4f 0.0 %.4f>\n", d(a), d(c));
    out.put("      ROTATE <0 0 -90>\n"
            "   END_QUARTIC\n"
            "   BOUNDED_BY QUADRIC \n"
            "           <1.0 1.0 1.0>\n"
            "           <0.0 0.0 0.0>\n"
            "           <0.0 0.0 0.0>\n");
    out.print("           -%f\n", d(bound2));
    out.put("      END_QUADRIC\n"
            "   END_BOUND\n");
    // The quartic has the object's radii at unit scale: a scaled torus says so on a line of its
    // own, written only when the scale is not 1 within 0.0001, so a unit torus is as it was.
    const view::Vector& s = obj.scale;
    if (std::fabs(d(s.x) - 1.0) > 0.0001 || std::fabs(d(s.y) - 1.0) > 0.0001 ||
        std::fabs(d(s.z) - 1.0) > 0.0001)
        scale_line(out, obj, Precision::Six);
    rotate_lines(out, obj, Precision::Six, 0.0001);
    translate_line_if_moved(out, obj);
    texture(out, obj, Precision::Six);
}

// The cut planes come from the parameter range: the hyperboloid's u range gives its heights.
// The intersections take their cut planes from the parameter block: an object read without one
// has no extent to write.
void hyperboloid(TextSink& out, const SceneObject& obj)
{
    if (!obj.params)
        return;
    constexpr double span = 1.76274717;
    const float top = static_cast<float>(std::fabs(std::sinh((0.5 - d(obj.params->u_max)) * span)));
    const float bottom = static_cast<float>(std::fabs(std::sinh((0.5 - d(obj.params->u_min)) * span)));
    out.put("{ Define a hyperboloid of 1 sheet. }\n"
            "OBJECT\n"
            "   INTERSECTION\n"
            "      QUADRIC <1.0  1.0 -1.0>\n"
            "              <0.0  0.0  0.0>\n"
            "              <0.0  0.0  0.0>\n"
            "              -1.0\n"
            "      END_QUADRIC\n");
    out.print("      PLANE <0 0  1> %.3f END_PLANE\n", d(top));
    out.print("      PLANE <0 0 -1> %.3f END_PLANE\n", d(bottom));
    out.put("   END_INTERSECTION\n");
    scale_line(out, obj, Precision::Three);
    rotate_lines(out, obj, Precision::Three, 0.00001);
    translate_line(out, obj);
    texture(out, obj, Precision::Six);
}

// The paraboloid and the cone: the quadric and its lower cuts (opening), then the cut at the
// height v_max squared, and the placement in three decimals.
void cut_at_top(TextSink& out, const SceneObject& obj, const char* opening)
{
    if (!obj.params)
        return;
    const float height = obj.params->v_max * obj.params->v_max;
    out.put(opening);
    out.print("      PLANE <0 0  1> %f END_PLANE\n", d(height));
    out.put("   END_INTERSECTION\n");
    scale_line(out, obj, Precision::Three);
    rotate_lines(out, obj, Precision::Three, ALWAYS);
    translate_line(out, obj);
    texture(out, obj, Precision::Three);
}

void paraboloid(TextSink& out, const SceneObject& obj)
{
    cut_at_top(out, obj,
               "{ Define a paraboloid. }\n"
               "OBJECT\n"
               "   INTERSECTION\n"
               "      QUADRIC <1.0  1.0  0.0>\n"
               "              <0.0  0.0  0.0>\n"
               "              <0.0  0.0 -1.0>\n"
               "              0.0\n"
               "      END_QUADRIC\n");
}

void cone(TextSink& out, const SceneObject& obj)
{
    cut_at_top(out, obj,
               "{ Define a (half) cone. }\n"
               "OBJECT\n"
               "   INTERSECTION\n"
               "      QUADRIC <1.0  1.0 -1.0>\n"
               "              <0.0  0.0  0.0>\n"
               "              <0.0  0.0  0.0>\n"
               "              0.0\n"
               "      END_QUADRIC\n"
               "      PLANE <0 0 -1> 0 END_PLANE\n");
}

} // namespace

PrimitiveWriter primitive_writer(objects::Shape shape)
{
    // Indexed by shape; null where the ray tracer has no primitive: the writer then walks the
    // object's grid (Bezier patch, grid surfaces) or writes nothing (viewpoint, light, polygon).
    static constexpr PrimitiveWriter writers[objects::SHAPE_COUNT] = {
        nullptr, nullptr, plane, ellipsoid, hyperboloid, paraboloid, cone, torus, nullptr, nullptr,
    };
    static_assert(static_cast<int>(objects::Shape::GridSurface) == objects::SHAPE_COUNT - 1);
    return writers[static_cast<int>(shape)];
}

} // namespace sw::exporter::dkb
