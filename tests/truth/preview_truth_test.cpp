// The shaded preview against the ray tracer. For one surface of every kind that the shaded
// render draws and the DKB file holds as a surface, the program renders its preview into
// "data.tga" and exports the DKB file; the DKB file, translated to POV-Ray 3.7 by
// dkb_to_pov.cpp, is rendered by `povray` at the preview's size, and the two pictures must
// agree: silhouettes overlapping with IoU at least 0.98 (the best of the shifts by up to one
// pixel each way), and, for the kinds the DKB file gives their colour, rendered with the
// preview's own lighting terms and no shadows, a mean colour difference of at most 3 of 255
// over the pixels both cover.
//
// povray is a test dependency (scripts/setup installs it); without it the test says so and is
// skipped. With SCENEWRIGHT_TRUTH_PICTURES set to a directory, the pictures side by side and a
// table of the figures are written there (docs/preview-truth.md shows them).
#include "dkb_to_pov.h"
#include "png_image.h"
#include "truth_scenes.h"

#include "support/session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace sw::truth {
namespace {

namespace fs = std::filesystem;

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

std::string povray_binary()
{
    for (const char* dir : {"/usr/bin", "/usr/local/bin"}) {
        const fs::path p = fs::path(dir) / "povray";
        if (::access(p.c_str(), X_OK) == 0)
            return p.string();
    }
    return "";
}

// Runs povray on each scene in dir, at most `parallel` at a time; each gets `seconds` to finish.
// Returns, per scene, whether it exited with status 0.
std::vector<bool> render_all(const std::string& povray, const fs::path& dir,
                             const std::vector<std::string>& stems, int parallel, int seconds)
{
    std::vector<bool> ok(stems.size(), false);
    std::map<pid_t, size_t> running;
    std::map<pid_t, std::chrono::steady_clock::time_point> started;
    size_t next = 0;
    auto reap = [&](bool block) {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, block ? 0 : WNOHANG);
        if (pid <= 0 || !running.count(pid))
            return false;
        ok[running[pid]] = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        running.erase(pid);
        started.erase(pid);
        return true;
    };
    while (next < stems.size() || !running.empty()) {
        while (next < stems.size() && static_cast<int>(running.size()) < parallel) {
            const std::string stem = stems[next];
            const pid_t pid = ::fork();
            if (pid == 0) {
                if (::chdir(dir.c_str()) != 0)
                    ::_exit(126);
                const int log = ::open((stem + ".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (log >= 0) {
                    ::dup2(log, 1);
                    ::dup2(log, 2);
                }
                const std::string in = "+I" + stem + ".pov", out = "+O" + stem + ".png";
                ::execl(povray.c_str(), "povray", in.c_str(), out.c_str(), "+W640", "+H480", "-A", "-D", "-P",
                        "File_Gamma=1.0", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            if (pid < 0)
                return ok;
            running[pid] = next++;
            started[pid] = std::chrono::steady_clock::now();
        }
        if (!reap(false)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            for (const auto& [pid, when] : started)
                if (std::chrono::steady_clock::now() - when > std::chrono::seconds(seconds))
                    ::kill(pid, SIGKILL);
        }
    }
    return ok;
}

// The preview's picture: rows from the top, RGB.
RgbImage from_targa(const test::Targa& t)
{
    RgbImage image;
    image.width = t.width;
    image.height = t.height;
    image.rgb.resize(t.bgr.size());
    for (size_t i = 0; i + 2 < t.bgr.size(); i += 3) {
        image.rgb[i] = t.bgr[i + 2];
        image.rgb[i + 1] = t.bgr[i + 1];
        image.rgb[i + 2] = t.bgr[i];
    }
    return image;
}

bool covered(const RgbImage& image, int x, int y)
{
    const uint8_t* p = image.at(x, y);
    return p[0] | p[1] | p[2];
}

struct Comparison {
    double iou = 0.0;
    int dx = 0, dy = 0; // the ray trace's pixel (x + dx, y + dy) goes with the preview's (x, y)
    long preview_pixels = 0, traced_pixels = 0;
    double colour_difference = 0.0; // mean absolute difference of a channel, 0 to 255
};

Comparison compare(const RgbImage& preview, const RgbImage& traced)
{
    Comparison best;
    best.iou = -1.0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            long both = 0, either = 0;
            for (int y = 0; y < HEIGHT; ++y) {
                for (int x = 0; x < WIDTH; ++x) {
                    const int tx = x + dx, ty = y + dy;
                    const bool t = tx >= 0 && tx < WIDTH && ty >= 0 && ty < HEIGHT && covered(traced, tx, ty);
                    const bool p = covered(preview, x, y);
                    both += p && t;
                    either += p || t;
                }
            }
            const double iou = either ? static_cast<double>(both) / static_cast<double>(either) : 0.0;
            if (iou > best.iou) {
                best.iou = iou;
                best.dx = dx;
                best.dy = dy;
            }
        }
    }
    double sum = 0.0;
    long both = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            best.preview_pixels += covered(preview, x, y);
            best.traced_pixels += covered(traced, x, y);
            const int tx = x + best.dx, ty = y + best.dy;
            if (tx < 0 || tx >= WIDTH || ty < 0 || ty >= HEIGHT || !covered(preview, x, y) ||
                !covered(traced, tx, ty))
                continue;
            ++both;
            for (int c = 0; c < 3; ++c)
                sum += std::abs(preview.at(x, y)[c] - traced.at(tx, ty)[c]);
        }
    }
    best.colour_difference = both ? sum / (3.0 * static_cast<double>(both)) : 0.0;
    return best;
}

// The two pictures side by side at half size (each pixel the mean of its 2 by 2 block), with a
// grey line between them.
RgbImage side_by_side(const RgbImage& left, const RgbImage& right)
{
    RgbImage out;
    out.width = WIDTH + 2;
    out.height = HEIGHT / 2;
    out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 96);
    for (int half = 0; half < 2; ++half) {
        const RgbImage& from = half ? right : left;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < WIDTH / 2; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int sum = from.at(2 * x, 2 * y)[c] + from.at(2 * x + 1, 2 * y)[c] +
                                    from.at(2 * x, 2 * y + 1)[c] + from.at(2 * x + 1, 2 * y + 1)[c];
                    out.at(x + half * (WIDTH / 2 + 2), y)[c] = static_cast<uint8_t>((sum + 2) / 4);
                }
    }
    return out;
}

TEST(PreviewTruth, EveryKindLooksAsTheRayTracerDrawsIt)
{
    const std::string povray = povray_binary();
    if (povray.empty())
        GTEST_SKIP() << "povray is not installed: the preview-truth test needs it (scripts/setup installs "
                        "the Debian package povray)";
    test::TempDir dir;
    const std::vector<TruthScene> all = truth_scenes();
    struct Prepared {
        const TruthScene* scene;
        RgbImage preview;
        PovScene pov;
    };
    std::vector<Prepared> prepared;
    for (const TruthScene& scene : all) {
        SCOPED_TRACE(scene.name);
        const fs::path work = dir / scene.name;
        fs::create_directory(work);
        test::write_file(work / "scene.val", scene.file);
        // Show every object, render the scene into data.tga, export the DKB file.
        const test::SessionResult r =
            test::run_headless({"--mode", "2", "scene.val"}, "Asoscene.dkb\nq", work, 60);
        ASSERT_FALSE(r.timed_out);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const test::Targa targa = test::read_targa(work / "data.tga");
        ASSERT_TRUE(targa.ok);
        ASSERT_EQ(targa.width, WIDTH);
        const PovScene pov = translate_dkb(test::read_file(work / "scene.dkb"));
        // A smooth triangle with its corner normals on both sides of its face is refused (the
        // ray tracer would drop it): a flipped normal fails here.
        EXPECT_TRUE(pov.ok) << pov.error;
        // At 48 by 48 steps no triangle of these surfaces needs writing flat.
        EXPECT_EQ(pov.flat_triangles, 0);
        if (pov.ok) {
            test::write_file(dir / (scene.name + ".pov"), pov.pov);
            prepared.push_back({&scene, from_targa(targa), pov});
        }
    }
    std::vector<std::string> stems;
    for (const Prepared& p : prepared)
        stems.push_back(p.scene->name);
    const int parallel = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    const std::vector<bool> rendered = render_all(povray, dir.path(), stems, parallel, 120);

    const char* pictures = std::getenv("SCENEWRIGHT_TRUTH_PICTURES");
    std::string table =
        "| kind | IoU | shift | preview pixels | ray-traced pixels | mean colour difference |\n"
        "|---|---|---|---|---|---|\n";
    for (size_t i = 0; i < prepared.size(); ++i) {
        const TruthScene& scene = *prepared[i].scene;
        SCOPED_TRACE(scene.name);
        EXPECT_TRUE(rendered[i]) << test::read_file(dir / (scene.name + ".log"));
        RgbImage traced;
        if (!rendered[i] || !read_png((dir / (scene.name + ".png")).string(), traced) ||
            traced.width != WIDTH || traced.height != HEIGHT) {
            ADD_FAILURE() << "no picture of the size asked for from povray";
            continue;
        }
        const Comparison c = compare(prepared[i].preview, traced);
        EXPECT_GT(c.preview_pixels, 5000); // big enough to mean something
        EXPECT_GE(c.iou, 0.98);
        EXPECT_LE(c.colour_difference, 3.0);
        char row[256];
        std::snprintf(row, sizeof row, "| %s | %.4f | (%d, %d) | %ld | %ld | %.2f |\n", scene.name.c_str(),
                      c.iou, c.dx, c.dy, c.preview_pixels, c.traced_pixels, c.colour_difference);
        table += row;
        if (pictures)
            write_png((fs::path(pictures) / (scene.name + ".png")).string(),
                      side_by_side(prepared[i].preview, traced));
    }
    std::printf("%s", table.c_str());
    if (pictures)
        test::write_file(fs::path(pictures) / "figures.md", table);
}

} // namespace
} // namespace sw::truth
