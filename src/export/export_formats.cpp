/*
 * Binds each export format to its writer through adapters of one signature, and finds a format by
 * id, by file extension or by companion name. export_scene derives the companion's name and passes
 * both leaf names to the writer. It writes the main file through write_export_file, then the
 * companion the same way, but only when the main file was written and the format has a companion.
 * The table's order must match FormatId, since export_format indexes it by the enum's value.
 */
#include "export/export_formats.h"

#include "export/dkb_writer.h"
#include "export/obj_writer.h"
#include "export/pov_writer.h"
#include "export/stl_writer.h"
#include "export/triangle_writer.h"
#include "platform/console.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace sw::exporter {

namespace {

// The adapters give every writer the table's signature; writers that need no names ignore
// ExportNames.
bool write_dkb(std::FILE* file, const SceneRef& scene, const ExportNames&)
{
    return write_dkb_scene(file, scene.viewpoint, scene.lights, scene.objects);
}

bool write_flat_triangles(std::FILE* file, const SceneRef& scene, const ExportNames&)
{
    return write_triangle_file(file, scene.objects, TriangleForm::Flat);
}

bool write_smooth_triangles(std::FILE* file, const SceneRef& scene, const ExportNames&)
{
    return write_triangle_file(file, scene.objects, TriangleForm::Smooth);
}

bool write_pov(std::FILE* file, const SceneRef& scene, const ExportNames& names)
{
    return write_pov_scene(file, scene.viewpoint, scene.lights, scene.objects, names.file);
}

bool write_obj(std::FILE* file, const SceneRef& scene, const ExportNames& names)
{
    return write_obj_file(file, scene.objects, names.companion);
}

bool write_mtl(std::FILE* file, const SceneRef& scene) { return write_mtl_file(file, scene.objects); }

bool write_stl(std::FILE* file, const SceneRef& scene, const ExportNames&)
{
    return write_stl_file(file, scene.objects);
}

// In FormatId order.
constexpr ExportFormat formats[] = {
    {FormatId::Dkb, ".dkb", "DKB", write_dkb},
    {FormatId::FlatTriangles, ".tri", "triangle", write_flat_triangles},
    {FormatId::SmoothTriangles, ".ntri", "triangle", write_smooth_triangles},
    {FormatId::PovRay, ".pov", "POV-Ray", write_pov},
    {FormatId::Obj, ".obj", "OBJ", write_obj, ".mtl", write_mtl},
    {FormatId::Stl, ".stl", "STL", write_stl},
};

// Keeps what follows the last '/', so "out/scene.obj" gives "scene.obj"; a name with no slash is
// returned whole.
std::string leaf_name(const std::string& name)
{
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Compares the tail of name with suffix through tolower; the unsigned char cast keeps negative
// chars out of tolower, whose argument must fit unsigned char or be EOF.
bool ends_with_ignoring_case(std::string_view name, std::string_view suffix)
{
    if (name.size() < suffix.size())
        return false;
    name.remove_prefix(name.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) !=
            std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

} // namespace

std::span<const ExportFormat> export_formats() { return formats; }

// No bounds check: id must be one of FormatId's six values, each of which has its row at that
// index.
const ExportFormat& export_format(FormatId id) { return formats[static_cast<int>(id)]; }

const ExportFormat* format_for_file(std::string_view name)
{
    // The first matching row in table order wins; case is ignored, so "SCENE.POV" finds the
    // POV-Ray row.
    for (const ExportFormat& format : formats)
        if (ends_with_ignoring_case(name, format.extension))
            return &format;
    return nullptr;
}

std::string companion_name(const ExportFormat& format, const std::string& name)
{
    if (!format.companion_extension)
        return {};
    std::string stem = name;
    // For example "a.OBJ" loses its four-character extension and becomes "a.mtl", while "a"
    // without it becomes "a.mtl" by appending.
    if (ends_with_ignoring_case(name, format.extension))
        stem.resize(name.size() - std::strlen(format.extension));
    return stem + format.companion_extension;
}

ExportStatus export_scene(const ExportFormat& format, const std::string& name, const SceneRef& scene)
{
    const std::string companion = companion_name(format, name);
    // Writers see only leaf names: "dir/x.obj" gives file "x.obj" and companion "x.mtl", so the
    // mtllib line names the file beside it.
    const ExportNames names{leaf_name(name), leaf_name(companion)};
    const ExportStatus status = write_export_file(
        name, format.what, [&](std::FILE* file) { return format.write(file, scene, names); });
    // A main file that failed or could not be opened ends here, and so does a format with no
    // companion, whose companion name is empty.
    if (status != ExportStatus::Written || companion.empty())
        return status;
    const ExportStatus second = write_export_file(
        companion, format.what, [&](std::FILE* file) { return format.write_companion(file, scene); });
    // write_export_file prints nothing for CannotOpen, so the message is printed here and the
    // status becomes WriteFailed: the main file already exists, and a "Bad file name" retry would
    // not fit.
    if (second == ExportStatus::CannotOpen) {
        // errno can be 0 here, so EIO is used then and the message still names a reason.
        platform::message("Failed to write %s file: %s (%s)\n", format.what, companion.c_str(),
                          std::strerror(errno != 0 ? errno : EIO));
        return ExportStatus::WriteFailed;
    }
    return second;
}

} // namespace sw::exporter
