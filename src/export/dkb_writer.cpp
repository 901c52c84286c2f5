#include "export/dkb_writer.h"

#include "export/dkb_parts.h"
#include "export/text_sink.h"

#include <cmath>

namespace sw::exporter {

using objects::SceneObject;

namespace {

double d(float value) { return static_cast<double>(value); }

// The right vector keeps its own direction and gets aspect_ratio times the length of up: the
// aspect-ratio dialog has already stretched it, so it is not stretched a second time. For a
// viewpoint whose right and up have length 1 this is right times aspect_ratio.
view::Vector view_right(const SceneObject& viewpoint)
{
    const float aspect = viewpoint.viewpoint_data().aspect_ratio;
    const view::Vector& right = viewpoint.right;
    const float right_length = view::length(right);
    if (!view::has_direction(right_length))
        return aspect * right;
    const float factor = aspect * view::length(viewpoint.up) / right_length;
    return factor * right;
}

void write_view_point(const SceneObject& viewpoint, TextSink& out)
{
    const view::Vector& l = viewpoint.location;
    const view::Vector& dir = viewpoint.direction;
    const view::Vector& up = viewpoint.up;
    const view::Vector right = view_right(viewpoint);
    out.put("VIEW_POINT\n");
    out.print("   LOCATION <%f %f %f>\n", d(l.x), d(l.y), d(l.z));
    out.print("   DIRECTION <%f %f %f>\n", d(dir.x), d(dir.y), d(dir.z));
    out.print("   UP <%f %f %f>\n", d(up.x), d(up.y), d(up.z));
    out.print("   RIGHT <%f %f %f>\n", d(right.x), d(right.y), d(right.z));
    out.put("END_VIEW_POINT\n\n");
}

void write_light(const SceneObject& light, TextSink& out)
{
    const view::Vector& l = light.location;
    out.put("OBJECT\n"
            "   SPHERE <0 0 0> 1 END_SPHERE\n");
    out.print("   TRANSLATE <%f %f %f>\n", d(l.x), d(l.y), d(l.z));
    out.put("   TEXTURE\n"
            "      COLOR White\n"
            "      AMBIENT 1.0\n"
            "      DIFFUSE 0.0\n"
            "   END_TEXTURE\n"
            "   LIGHT_SOURCE\n"
            "   COLOR White\n"
            "END_OBJECT\n\n");
}

// A primitive where the ray tracer has one for the kind's shape, else composites over the grid.
void write_object(const SceneObject& obj, TextSink& out)
{
    const objects::KindDescriptor& row = objects::kind_descriptor(obj.kind);
    if (const dkb::PrimitiveWriter write = dkb::primitive_writer(row.shape))
        write(out, obj);
    else if (row.has_grid)
        dkb::write_composite(obj, out);
}

} // namespace

bool write_dkb_scene(std::FILE* file, const SceneObject& viewpoint, const SceneObject* lights,
                     const SceneObject* objects)
{
    TextSink out(file);
    out.put("INCLUDE \"colors.dat\"\n"
            "INCLUDE \"textures.dat\"\n"
            "INCLUDE \"shapes.dat\"\n");
    for (const SceneObject* obj = objects; obj; obj = obj->next)
        write_object(*obj, out);
    write_view_point(viewpoint, out);
    for (const SceneObject* light = lights; light; light = light->next)
        write_light(*light, out);
    return out.finish();
}

bool write_dkb_object(const SceneObject& obj, std::FILE* file)
{
    TextSink out(file);
    write_object(obj, out);
    return out.finish();
}

} // namespace sw::exporter
