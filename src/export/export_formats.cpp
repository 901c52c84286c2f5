#include "export/export_formats.h"

#include "export/dkb_writer.h"
#include "export/triangle_writer.h"

#include <cctype>

namespace sw::exporter {

namespace {

bool write_dkb(std::FILE* file, const SceneRef& scene)
{
    return write_dkb_scene(file, scene.viewpoint, scene.lights, scene.objects);
}

bool write_flat_triangles(std::FILE* file, const SceneRef& scene)
{
    return write_triangle_file(file, scene.objects, TriangleForm::Flat);
}

bool write_smooth_triangles(std::FILE* file, const SceneRef& scene)
{
    return write_triangle_file(file, scene.objects, TriangleForm::Smooth);
}

// In FormatId order.
constexpr ExportFormat formats[] = {
    {FormatId::Dkb, ".dkb", "DKB", write_dkb},
    {FormatId::FlatTriangles, ".tri", "triangle", write_flat_triangles},
    {FormatId::SmoothTriangles, ".ntri", "triangle", write_smooth_triangles},
};

bool ends_with_ignoring_case(std::string_view name, std::string_view suffix)
{
    if (name.size() < suffix.size())
        return false;
    name.remove_prefix(name.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

} // namespace

std::span<const ExportFormat> export_formats() { return formats; }

const ExportFormat& export_format(FormatId id) { return formats[static_cast<int>(id)]; }

const ExportFormat* format_for_file(std::string_view name)
{
    for (const ExportFormat& format : formats)
        if (ends_with_ignoring_case(name, format.extension))
            return &format;
    return nullptr;
}

ExportStatus export_scene(const ExportFormat& format, const std::string& name, const SceneRef& scene)
{
    return write_export_file(name, format.what, [&](std::FILE* file) { return format.write(file, scene); });
}

} // namespace sw::exporter
