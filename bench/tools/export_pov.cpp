// scenewright-export-pov scene.val out.pov: writes the scene's POV-Ray 3.7 export with the
// program's own exporter, for scripts/bench-vs-raytracer (a headless session cannot export
// .pov by key).
#include "export/export_formats.h"
#include "objects/scene_object.h"
#include "scenefile/scene_file.h"

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace sw;
    // Exit codes: 2 for wrong usage, 1 when the scene cannot be opened or read or the export
    // fails, and 0 only when export_scene reports Written.
    if (argc != 3) {
        std::fputs("usage: scenewright-export-pov scene.val out.pov\n", stderr);
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "r");
    if (!file) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    objects::SceneList objects;
    objects::SceneList lights;
    // Filled by load_scene; this tool never uses it.
    objects::SceneObject* current = nullptr;
    const bool loaded = scenefile::load_scene(file, *viewpoint, objects, lights, current);
    std::fclose(file);
    if (!loaded) {
        std::fprintf(stderr, "cannot read the scene in %s\n", argv[1]);
        return 1;
    }
    // Borrows the viewpoint and the heads of both lists, so they must stay alive through
    // export_scene.
    const exporter::SceneRef scene{*viewpoint, lights.head(), objects.head()};
    const exporter::ExportStatus status =
        exporter::export_scene(exporter::export_format(exporter::FormatId::PovRay), argv[2], scene);
    return status == exporter::ExportStatus::Written ? 0 : 1;
}
