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
};

struct ExportFormat {
    FormatId id;
    const char* extension; // ".dkb"
    const char* what;      // "Failed to write <what> file: ..."
    // Writes the whole file; false when a write failed. The caller opens and closes the file.
    bool (*write)(std::FILE* file, const SceneRef& scene);
};

std::span<const ExportFormat> export_formats();
const ExportFormat& export_format(FormatId id);
// The row whose extension is that of name, in either case; null when none is.
const ExportFormat* format_for_file(std::string_view name);

// Opens the file of that name, writes the scene in the format and closes it (export_file.h).
ExportStatus export_scene(const ExportFormat& format, const std::string& name, const SceneRef& scene);

} // namespace sw::exporter
