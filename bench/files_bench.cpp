// The program's files: loading and saving a scene of 10,000 objects, and the DKB and triangle
// exports of a scene with one object of every kind at 64 by 64 steps.
#include "every_kind_scene.h"
#include "export/dkb_writer.h"
#include "export/triangle_writer.h"
#include "scenefile/scene_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace sw;

constexpr int LARGE_SCENE_OBJECTS = 10000;

// 10,000 objects, the surface kinds in turn, with a light for every hundred objects.
void large_scene(objects::SceneList& objects, objects::SceneList& lights)
{
    for (int i = 0; i < LARGE_SCENE_OBJECTS; ++i) {
        // Steps through the twelve kind values from OBJ_BEZIER upward. Over 10,000 objects the
        // first four kinds appear 834 times and the rest 833.
        auto obj = objects::new_scene_object(objects::OBJ_BEZIER + i % 12);
        // A grid 100 wide: i = 250 sits at (50 × 0.37, 2 × 0.41, -1.25) = (18.5, 0.82, -1.25).
        obj->location = {static_cast<float>(i % 100) * 0.37f, static_cast<float>(i / 100) * 0.41f, -1.25f};
        // Red takes the seven values 0, 1/7, ..., 6/7 in turn.
        obj->color.red = static_cast<float>(i % 7) / 7.0f;
        if (obj->kind == objects::OBJ_POLYGON)
            obj->polygon() = {4, 1, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}};
        if (obj->kind == objects::OBJ_SECTORS) {
            obj->sectors().sector_length = 1.5f;
            // Every third radial gets a single cell, in column r % SECTOR_COUNT.
            for (int r = 0; r < objects::SECTOR_RADIALS; r += 3)
                obj->sectors().cells[r][r % objects::SECTOR_COUNT] = 1;
        }
        objects.push_front(std::move(obj));
        // True for i = 0, 100, ..., 9900, which gives 100 lights.
        if (i % 100 == 0)
            lights.push_front(objects::new_scene_object(objects::OBJ_LIGHT));
    }
}

std::string temp_path(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

void save_large_scene(benchmark::State& state)
{
    objects::SceneList objects, lights;
    large_scene(objects, lights);
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    const std::string path = temp_path("scenewright-bench-save.val");
    for (auto _ : state) {
        // Each iteration writes the whole scene to the same path again.
        if (scenefile::save_scene(path, *viewpoint, objects.head(), lights.head()) !=
            scenefile::SaveStatus::Saved)
            state.SkipWithError("save failed");
    }
    // Reads the size of the file the last iteration left, so the file is removed only after this.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}

void load_large_scene(benchmark::State& state)
{
    const std::string path = temp_path("scenewright-bench-load.val");
    {
        objects::SceneList objects, lights;
        large_scene(objects, lights);
        auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
        scenefile::save_scene(path, *viewpoint, objects.head(), lights.head());
    }
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    for (auto _ : state) {
        objects::SceneList objects, lights;
        // Receives load_scene's current object; it is not used afterwards.
        objects::SceneObject* current = nullptr;
        std::FILE* file = std::fopen(path.c_str(), "r");
        // The file says "New focus" on standard output once per load.
        const bool loaded = scenefile::load_scene(file, *viewpoint, objects, lights, current);
        std::fclose(file);
        // Only the object count is checked; the light count is not compared.
        if (!loaded || objects.size() != LARGE_SCENE_OBJECTS)
            state.SkipWithError("load failed");
        state.PauseTiming(); // releasing the scene is not part of loading it
        objects.clear();
        lights.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}

// Writes into one temporary file, rewound for every pass.
template <typename Write>
void export_pass(benchmark::State& state, Write write)
{
    // A single file serves every pass. Rewinding does not truncate it, so each pass's size comes
    // from ftell rather than from the file's size.
    std::FILE* file = std::tmpfile();
    int64_t bytes = 0;
    for (auto _ : state) {
        std::rewind(file);
        if (!write(file))
            state.SkipWithError("write failed");
        // Keeps the size of the last pass only; the totals below assume every pass writes the same
        // number of bytes.
        bytes = std::ftell(file);
    }
    std::fclose(file);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    state.counters["bytes"] = static_cast<double>(bytes);
}

void dkb_export(benchmark::State& state)
{
    objects::SceneList scene = bench::every_kind_scene(64);
    objects::SceneList lights;
    // The DKB export gets one light, while the triangle export takes no lights.
    lights.push_front(objects::new_scene_object(objects::OBJ_LIGHT));
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    // Captures by reference; scene, lights and viewpoint outlive export_pass.
    export_pass(state, [&](std::FILE* f) {
        return exporter::write_dkb_scene(f, *viewpoint, lights.head(), scene.head());
    });
}

void triangle_export(benchmark::State& state)
{
    objects::SceneList scene = bench::every_kind_scene(64);
    // The benchmark argument is cast directly to the form.
    const auto form = static_cast<exporter::TriangleForm>(state.range(0));
    export_pass(state, [&](std::FILE* f) { return exporter::write_triangle_file(f, scene.head(), form); });
}

} // namespace

BENCHMARK(save_large_scene)->Unit(benchmark::kMillisecond);
BENCHMARK(load_large_scene)->Unit(benchmark::kMillisecond);
BENCHMARK(dkb_export)->Unit(benchmark::kMillisecond);
// 0: flat triangles ('t'); 1: smooth triangles ('T').
BENCHMARK(triangle_export)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
