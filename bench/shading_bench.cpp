// The shading kernel alone: the lighting of covered pixels with the two lights and the
// viewpoint of the examples' every-kind scene, and nothing else a render does (no scan
// conversion, depth test, screen or file). The renderer hands its covered pixels to the
// lighting 64 at a time in a ShadeBatch; shading_kernel does the same, shading_kernel_scalar
// lights the same pixels one at a time through shade_point.
#include "objects/scene_object.h"
#include "render/lighting.h"
#include "render/shade_batch.h"
#include "scenefile/scene_file.h"

#include "shading_floor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using sw::view::Vector;

// The pixels: points of a unit sphere at the world origin, on the half the eye sees, with
// their normals at a length other than 1 as interpolation leaves them.
constexpr int PIXELS = 64 * sw::render::ShadeBatch::CAPACITY;

struct Pixels {
    std::vector<Vector> points;
    std::vector<Vector> normals;
};

Pixels visible_sphere(const Vector& eye)
{
    Pixels pixels;
    const float pi = 3.14159265f;
    for (int i = 0; pixels.points.size() < PIXELS; ++i) {
        // A spiral over the sphere, which covers it evenly; the far side is left out.
        const float z = 1.0f - 2.0f * (static_cast<float>(i % 8192) + 0.5f) / 8192.0f;
        const float r = std::sqrt(1.0f - z * z);
        const float a = static_cast<float>(i) * pi * (3.0f - std::sqrt(5.0f));
        const Vector p{r * std::cos(a), r * std::sin(a), z};
        const Vector to_eye = eye - p;
        if (sw::view::dot(p, to_eye) <= 0.0f)
            continue;
        pixels.points.push_back(p);
        pixels.normals.push_back({1.7f * p.x, 1.7f * p.y, 1.7f * p.z});
    }
    return pixels;
}

// The viewpoint and the lights of examples/every_kind.val; false when it cannot be read or has
// other than two lights.
bool example_lights(Vector& eye, std::vector<Vector>& lights)
{
    using namespace sw::objects;
    std::FILE* file = std::fopen(EXAMPLES_DIR "/every_kind.val", "r");
    if (!file)
        return false;
    auto viewpoint = new_scene_object(OBJ_VIEWPOINT);
    SceneList objects;
    SceneList light_list;
    SceneObject* current = nullptr;
    const bool loaded = sw::scenefile::load_scene(file, *viewpoint, objects, light_list, current);
    std::fclose(file);
    if (!loaded)
        return false;
    eye = viewpoint->location;
    for (const SceneObject* light = light_list.head(); light; light = light->next)
        lights.push_back(light->location);
    return lights.size() == 2;
}

// What every kernel benchmark lights: the example's eye and two lights, grey surfaces, and
// the pixels of the sphere the eye sees. Filled in place: the lighting borrows the lights.
struct KernelScene {
    KernelScene() = default;
    KernelScene(const KernelScene&) = delete;
    KernelScene& operator=(const KernelScene&) = delete;

    std::vector<Vector> lights;
    Pixels pixels;
    sw::render::Lighting lighting;
};

// False when the example scene cannot be read.
bool kernel_scene(KernelScene& scene)
{
    Vector eye;
    if (!example_lights(eye, scene.lights))
        return false;
    scene.pixels = visible_sphere(eye);
    scene.lighting = {eye, scene.lights, {0.6f, 0.6f, 0.6f}};
    return true;
}

// One pass of the kernel over every pixel.
void shade_all(const sw::render::Lighting& lighting, const Pixels& pixels, sw::render::ShadeBatch& batch,
               int lanes = 0)
{
    for (int first = 0; first < PIXELS; first += sw::render::ShadeBatch::CAPACITY) {
        // Filled as the renderer fills it, one covered pixel after another.
        for (int i = 0; i < sw::render::ShadeBatch::CAPACITY; ++i) {
            const Vector& p = pixels.points[first + i];
            const Vector& n = pixels.normals[first + i];
            batch.px[i] = p.x;
            batch.py[i] = p.y;
            batch.pz[i] = p.z;
            batch.nx[i] = n.x;
            batch.ny[i] = n.y;
            batch.nz[i] = n.z;
        }
        batch.count = sw::render::ShadeBatch::CAPACITY;
        benchmark::DoNotOptimize(sw::render::shade_batch(lighting, batch, nullptr, lanes));
        benchmark::DoNotOptimize(batch.red);
        benchmark::DoNotOptimize(batch.green);
        benchmark::DoNotOptimize(batch.blue);
        benchmark::ClobberMemory();
    }
}

// The kernel at the widest lanes this processor has (range 0), or at four (range 4).
void shading_kernel(benchmark::State& state)
{
    const int lanes = static_cast<int>(state.range(0));
    KernelScene scene;
    if (!kernel_scene(scene)) {
        state.SkipWithError("cannot read the two lights of examples/every_kind.val");
        return;
    }
    sw::render::ShadeBatch batch;
    for (auto _ : state)
        shade_all(scene.lighting, scene.pixels, batch, lanes);
    state.counters["lanes"] = lanes == 0 ? sw::render::widest_shade_lanes() : lanes;
    state.counters["ns_per_covered_pixel"] = benchmark::Counter(
        PIXELS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void shading_kernel_scalar(benchmark::State& state)
{
    KernelScene scene;
    if (!kernel_scene(scene)) {
        state.SkipWithError("cannot read the two lights of examples/every_kind.val");
        return;
    }
    const Pixels& pixels = scene.pixels;
    const sw::render::Lighting& lighting = scene.lighting;
    for (auto _ : state) {
        for (int i = 0; i < PIXELS; ++i) {
            // shade_point takes a unit normal; the batch makes it one itself.
            Vector n = pixels.normals[i];
            const float length = std::sqrt(sw::view::dot(n, n));
            n = {n.x / length, n.y / length, n.z / length};
            Vector out;
            benchmark::DoNotOptimize(sw::render::shade_point(lighting, pixels.points[i], n, out));
            benchmark::DoNotOptimize(out);
        }
    }
    state.counters["ns_per_covered_pixel"] = benchmark::Counter(
        PIXELS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

double shading_kernel_ns_per_pixel()
{
    KernelScene scene;
    if (!kernel_scene(scene))
        return 0.0;
    sw::render::ShadeBatch batch;
    // The best of several runs of 20 passes: the floor, with as little of the other work on
    // the machine in it as can be had.
    double best = 0.0;
    for (int run = 0; run < 15; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int pass = 0; pass < 20; ++pass)
            shade_all(scene.lighting, scene.pixels, batch);
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
            (20.0 * PIXELS);
        if (run == 0 || ns < best)
            best = ns;
    }
    return best;
}

BENCHMARK(shading_kernel)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(shading_kernel_scalar)->Unit(benchmark::kMicrosecond);
