// The export table: every format the program writes a scene into is one row, with the file
// extension it is known by, the word its failure message uses and its writer. The keys, and
// whatever else picks a format, read these rows; a new format is one row and one writer.
#pragma once

#include "export/export_file.h"
#include "objects/scene_object.h"

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace sw::exporter {

// What a writer reads: the viewpoint and the heads of the light and object lists.
struct SceneRef {
    const objects::SceneObject& viewpoint;
    const objects::SceneObject* lights;
    const objects::SceneObject* objects;
};

enum class FormatId {
    Dkb,             // key 'o'
    FlatTriangles,   // key 't'
    SmoothTriangles, // key 'T'
    PovRay,
    Obj, // with its .mtl beside it
    Stl,
};

// The names a writer may have to write into its file: the file's own name and that of the
// second file beside it (empty when the format has none), each without its folder.
struct ExportNames {
    std::string file;
    std::string companion;
};

struct ExportFormat {
    FormatId id;
    const char* extension; // ".dkb"
    const char* what;      // "Failed to write <what> file: ..."
    // Writes the whole file; false when a write failed. The caller opens and closes the file.
    bool (*write)(std::FILE* file, const SceneRef& scene, const ExportNames& names);
    // A second file written after the first, under the same name with this extension in place
    // of the format's (".mtl" beside an ".obj"); null when there is none.
    const char* companion_extension = nullptr;
    bool (*write_companion)(std::FILE* file, const SceneRef& scene) = nullptr;
};

std::span<const ExportFormat> export_formats();
const ExportFormat& export_format(FormatId id);
// The row whose extension is that of name, in either case; null when none is.
const ExportFormat* format_for_file(std::string_view name);

// The name of the format's second file beside the file of that name: the format's extension
// (in any case) replaced, or the companion's appended when the name lacks it; empty when the
// format has no second file.
std::string companion_name(const ExportFormat& format, const std::string& name);

// Opens the file of that name, writes the scene in the format and closes it (export_file.h);
// then the second file, if the format has one. A second file that cannot be opened counts as a
// failed write of the format's files, with its message.
ExportStatus export_scene(const ExportFormat& format, const std::string& name, const SceneRef& scene);

} // namespace sw::exporter
