#include "view/view_setup.h"

#include "platform/console.h"
#include "view/transformation.h"

#include <algorithm>
#include <cmath>

namespace sw::view {

namespace {

// Below this the eye or the up vector is taken to lie on an axis already. A distance r from the
// axis below TOLERANCE gives no direction to turn from either.
inline constexpr double AXIS_EPSILON = 1e-10;

// A quotient of a component by a length can land just outside [-1, 1] by rounding.
double safe_acos(float ratio) { return std::acos(std::clamp(static_cast<double>(ratio), -1.0, 1.0)); }

// Radians (a stored float) times 180 in float, then divided by pi in double.
float to_degrees(float radians) { return static_cast<float>((radians * 180.0f) / PI); }

bool is_finite(const Matrix& m)
{
    for (const auto& row : m.m)
        for (float value : row)
            if (!std::isfinite(value))
                return false;
    return true;
}

void report_bad_numbers(const Camera& camera)
{
    platform::message("Bad view: distance %g, field of view %g, aspect ratio %g\n", camera.dist,
                      camera.field_of_view, camera.aspect_ratio);
}

// Builds the step in scratch and appends it to view.
void append_rotation(Transformation& view, Transformation& scratch, const Vector& degrees)
{
    make_rotation(scratch, degrees);
    compose(view, scratch);
}

} // namespace

bool setup_view(ViewState& view, const Camera& camera)
{
    const int16_t width = view.screen_width;
    const int16_t height = view.screen_height;
    const Vector eye = camera.eye;
    const Vector up = camera.up;
    const Vector look_at = camera.look_at;
    const float d = camera.dist;
    const float f = camera.field_of_view;
    const float a = camera.aspect_ratio;

    Vector v = eye - look_at;
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) {
        platform::message("Eye position is same as point of interest\n");
        return false;
    }
    if (!is_finite(eye) || !is_finite(up) || !is_finite(look_at)) {
        platform::message("Bad view: eye, up vector or point of interest is not a finite number\n");
        return false;
    }
    const double tangent = std::tan(static_cast<double>(f));
    if (!std::isfinite(d) || !std::isfinite(a) || !std::isfinite(tangent) || d == 0.0f || a == 0.0f ||
        tangent == 0.0) {
        report_bad_numbers(camera);
        return false;
    }
    if (width <= 0 || height <= 0) {
        platform::message("Bad view: screen %d x %d\n", width, height);
        return false;
    }

    // Built aside and assigned only when complete, so a failure keeps the previous view.
    Transformation built = new_transformation();
    Transformation scratch = new_transformation();

    // Look-at point to the origin.
    make_translation(built, Vector{-look_at.x, -look_at.y, -look_at.z});

    // Turn about x to bring the eye into the xz-plane, at negative z.
    if (std::fabs(v.y) > AXIS_EPSILON) {
        const float r = static_cast<float>(std::sqrt(static_cast<double>(v.y * v.y + v.z * v.z)));
        if (std::fabs(r) > TOLERANCE) {
            const float alpha = v.y > 0.0f ? static_cast<float>(safe_acos(v.z / r) - PI)
                                           : static_cast<float>(-safe_acos(v.z / r) - PI);
            append_rotation(built, scratch, Vector{to_degrees(alpha), 0.0f, 0.0f});
        }
    }

    // Turn about y to bring the eye onto the negative z axis.
    transform_point(v, eye, built.forward);
    if (std::fabs(v.x) > AXIS_EPSILON) {
        const float r = static_cast<float>(std::sqrt(static_cast<double>(v.x * v.x + v.z * v.z)));
        if (std::fabs(r) > TOLERANCE) {
            const float beta = v.x > 0.0f ? static_cast<float>(safe_acos(-v.z / r))
                                          : static_cast<float>(-safe_acos(-v.z / r));
            append_rotation(built, scratch, Vector{0.0f, to_degrees(beta), 0.0f});
        }
    } else if (v.z > 0.0f) {
        append_rotation(built, scratch, Vector{0.0f, 180.0f, 0.0f});
    }

    // Turn about z to stand the up vector upright; an up vector along the line of sight
    // leaves the roll as it is.
    Vector u;
    transform_direction(u, up, built.forward);
    if (std::fabs(u.y) > AXIS_EPSILON) {
        const float r = static_cast<float>(std::sqrt(static_cast<double>(u.x * u.x + u.y * u.y)));
        if (std::fabs(r) > TOLERANCE) {
            const float gamma =
                u.x > 0.0f ? static_cast<float>(safe_acos(u.y / r)) : static_cast<float>(-safe_acos(u.y / r));
            append_rotation(built, scratch, Vector{0.0f, 0.0f, to_degrees(gamma)});
        }
    } else {
        append_rotation(built, scratch, Vector{0.0f, 0.0f, u.x > 0.0f ? 90.0f : -90.0f});
    }

    // Eye to (0, 0, -d).
    transform_point(v, eye, built.forward);
    make_translation(scratch, Vector{0.0f, 0.0f, -d - v.z});
    compose(built, scratch);

    // The height d * tan(f) above the axis reaches the top edge, a times that the side edge.
    const float sy = static_cast<float>(height / (tangent * 2 * d));
    const float sx = static_cast<float>(width) * sy / (static_cast<float>(height) * a);
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0.0f || sy == 0.0f) {
        report_bad_numbers(camera); // the scale's inverse would divide by zero
        return false;
    }
    make_scale(scratch, Vector{sx, sy, 1.0f});
    compose(built, scratch);

    make_perspective(scratch, d);
    compose(built, scratch);

    if (!is_finite(built.forward) || !is_finite(built.inverse)) {
        report_bad_numbers(camera);
        return false;
    }
    view.transformation = built;
    view.view_width = width;
    view.view_height = height;
    return true;
}

void determine_reference_angles(const Vector axes[2], Vector& angles)
{
    const Vector direction = axes[0];
    const Vector up = axes[1];
    Vector result;

    // About y: bring the direction into the yz-plane, at non-negative z.
    float r = static_cast<float>(
        std::sqrt(static_cast<double>(direction.x * direction.x + direction.z * direction.z)));
    float t = 0.0f;
    if (r != 0.0f) {
        t = static_cast<float>(safe_acos(direction.z / r));
        if (direction.x > 0.0f)
            t = -t;
    }
    result.y = t;
    Vector c;
    rotate_vectors(Vector{0.0f, t, 0.0f}, 1, &c, &direction);

    // About x: bring it onto +z.
    r = static_cast<float>(std::sqrt(static_cast<double>(c.y * c.y + c.z * c.z)));
    float s = 0.0f;
    if (r != 0.0f) {
        s = static_cast<float>(safe_acos(c.z / r));
        if (c.y < 0.0f)
            s = -s;
    }
    result.x = s;

    // About z: stand the up vector, turned the same way, on +y.
    Vector d;
    rotate_vectors(Vector{0.0f, result.y, 0.0f}, 1, &d, &up);
    rotate_vectors(Vector{result.x, 0.0f, 0.0f}, 1, &d, &d);
    r = static_cast<float>(std::sqrt(static_cast<double>(d.x * d.x + d.y * d.y)));
    if (r != 0.0f) {
        float w = static_cast<float>(safe_acos(d.y / r));
        if (d.x < 0.0f)
            w = -w;
        result.z = w;
    } else {
        platform::message("Bad length in determine_reference_angles\n");
        result.z = 0.0f;
    }

    // The turns found carry the object's axes onto the standard frame; negated, and applied
    // about z, then x, then y, they carry the standard frame onto the axes.
    angles = Vector{-result.x, -result.y, -result.z};
}

} // namespace sw::view
