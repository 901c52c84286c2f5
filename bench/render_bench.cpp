// The shaded render of the examples' every-kind scene at 1024x768, every object, to the screen and into
// the Targa file, on one thread and on two; wall time, beside the shading kernel's floor for the
// same number of covered pixels (ratio_to_kernel: the render's time per covered pixel over the
// kernel's).
#include "objects/transforms.h"
#include "platform/headless_console.h"
#include "platform/targa.h"
#include "scenefile/scene_file.h"
#include "shell/main_loop.h"
#include "shell/render_commands.h"

#include "shading_floor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

void shaded_render(benchmark::State& state)
{
    using namespace sw;
    std::FILE* sink = std::fopen("/dev/null", "w");
    platform::HeadlessConsole console(stdin, sink);
    shell::App app(console);
    shell::StartOptions options;
    options.mode = 4;
    shell::start_up(app, options);
    app.threads = static_cast<int>(state.range(0));
    std::FILE* scene = std::fopen(EXAMPLES_DIR "/every_kind.val", "r");
    if (!scene || !scenefile::load_scene(scene, *app.state.viewpoint, app.state.object_list,
                                         app.state.light_list, app.state.current_object)) {
        state.SkipWithError("cannot load examples/every_kind.val");
        return;
    }
    std::fclose(scene);
    objects::setup_view(app.view, *app.state.viewpoint);
    const std::string name = (std::filesystem::temp_directory_path() / "scenewright-bench-data.tga").string();
    double render_ns = 0.0;
    for (auto _ : state) {
        // A new file each time: replacing a file by truncation makes ext4 flush it at close,
        // which would time the disk instead of the render.
        state.PauseTiming();
        std::filesystem::remove(name);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        shell::render_to_file(app, name);
        render_ns +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }

    // Covered pixels: those the render gave a colour.
    std::ifstream in(name, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int64_t covered = 0;
    for (size_t i = platform::TARGA_HEADER_BYTES; i + 2 < bytes.size(); i += 3)
        covered += (bytes[i] | bytes[i + 1] | bytes[i + 2]) != 0;
    state.counters["covered_pixels"] = static_cast<double>(covered);
    state.counters["ns_per_covered_pixel"] =
        benchmark::Counter(static_cast<double>(covered) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    const double kernel = shading_kernel_ns_per_pixel();
    state.counters["kernel_ns_per_covered_pixel"] = kernel;
    if (covered > 0 && kernel > 0.0)
        state.counters["ratio_to_kernel"] =
            render_ns / static_cast<double>(state.iterations()) / static_cast<double>(covered) / kernel;
    std::filesystem::remove(name);
    std::fclose(sink);
}

} // namespace

BENCHMARK(shaded_render)->ArgName("threads")->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
