#include "render/render_driver.h"

#include "platform/targa.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sw::render {
namespace {

using view::Vector;

// A 640 by 48 picture whose projection is the identity (world x and y are screen-centred
// pixels): with one block pair a band holds 17 rows, so the picture takes three bands.
constexpr int WIDTH = 640;
constexpr int HEIGHT = 48;

struct DriverFixture {
    DriverFixture()
    {
        view.view_width = WIDTH;
        view.view_height = HEIGHT;
        view::matrix_identity(view.transformation.forward);
    }

    // A red rectangle facing the eye, from screen-centred (x0, y0) to (x1, y1).
    DrawSurface rectangle(float x0, float y0, float x1, float y1)
    {
        return [this, x0, y0, x1, y1](PolygonRenderer& renderer) {
            ScanPolygon p;
            p.count = 4;
            const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            for (int i = 0; i < 4; ++i)
                p.vertices[i].set_surface(corners[i][0], corners[i][1], 0.0f, 0.0f, 0.0f, 1.0f);
            renderer.begin_surface({1.0f, 0.0f, 0.0f});
            renderer.render_polygon(p, view.transformation.forward);
        };
    }

    RenderStatus render(RenderOutput output, const std::string& file, int block_limit = 1)
    {
        RenderRequest request;
        request.eye = {0.0f, 0.0f, 10.0f};
        request.lights = lights;
        request.surfaces = surfaces;
        request.target = {output, file};
        request.block_limit = block_limit;
        request.show_progress = [this] { events += "p"; };
        return render_picture(screen, screen.geometry(), view, request);
    }

    bool screen_untouched() const
    {
        for (uint8_t p : screen.pixels())
            if (p != 0)
                return false;
        return true;
    }

    platform::Screen screen{WIDTH, HEIGHT};
    view::ViewState view;
    std::vector<Vector> lights; // none: every covered pixel has the ambient colour
    std::vector<DrawSurface> surfaces;
    std::string events;
};

TEST(RenderDriver, TheTargetDecidesWhereThePictureGoes)
{
    test::TempDir dir;
    struct Case {
        RenderOutput output;
        bool on_screen, to_file;
    };
    const Case cases[] = {{RenderOutput::Screen, true, false},
                          {RenderOutput::File, false, true},
                          {RenderOutput::ScreenAndFile, true, true}};
    std::vector<std::string> files;
    std::vector<std::vector<uint8_t>> screens;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.output));
        DriverFixture f;
        // Across the band boundaries at rows 17 and 34: scan rows 19 down to -20, screen rows 5
        // to 44, columns 220 to 419.
        f.surfaces.push_back(f.rectangle(-100, -20, 100, 20));
        const std::filesystem::path file = dir / ("out" + std::to_string(static_cast<int>(c.output)) + ".tga");
        test::MessageCapture messages;
        EXPECT_EQ(f.render(c.output, file.string()), RenderStatus::Done);
        EXPECT_EQ(messages.text(), "");
        EXPECT_EQ(std::filesystem::exists(file), c.to_file);
        if (c.to_file)
            files.push_back(test::read_file(file));
        if (!c.on_screen) {
            EXPECT_TRUE(f.screen_untouched());
            continue;
        }
        screens.push_back(f.screen.pixels());
        const int ambient_red = platform::color_index(0.2f, 0.0f, 0.0f);
        EXPECT_EQ(f.screen.get_pixel(320, 5), ambient_red);
        EXPECT_EQ(f.screen.get_pixel(220, 44), ambient_red);
        EXPECT_EQ(f.screen.get_pixel(320, 4), 0);
        EXPECT_EQ(f.screen.get_pixel(219, 20), 0);
        // The progress marks run down both edges over every row.
        for (int row = 0; row < HEIGHT; ++row) {
            EXPECT_EQ(f.screen.get_pixel(0, row), 224) << row;
            EXPECT_EQ(f.screen.get_pixel(WIDTH - 1, row), 224) << row;
        }
    }
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], files[1]);
    ASSERT_EQ(files[0].size(), static_cast<size_t>(platform::TARGA_HEADER_BYTES + WIDTH * HEIGHT * 3));
    // Header: uncompressed true colour, 640 by 48, 24 bits, top row first.
    EXPECT_EQ(files[0].substr(0, platform::TARGA_HEADER_BYTES),
              std::string("\0\0\2\0\0\0\0\0\0\0\0\0\x80\x02\x30\0\x18\x20", platform::TARGA_HEADER_BYTES));
    auto blue_green_red = [&](int column, int row) {
        return files[0].substr(platform::TARGA_HEADER_BYTES + 3 * (static_cast<size_t>(row) * WIDTH + column), 3);
    };
    EXPECT_EQ(blue_green_red(320, 5), std::string("\0\0\x33", 3)); // 255 * 0.2
    EXPECT_EQ(blue_green_red(220, 44), std::string("\0\0\x33", 3));
    EXPECT_EQ(blue_green_red(320, 4), std::string("\0\0\0", 3));
    EXPECT_EQ(blue_green_red(419, 45), std::string("\0\0\0", 3));
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0], screens[1]);
}

TEST(RenderDriver, EverySurfaceIsDrawnOncePerBandWithProgressAfterEachAndAfterTheBand)
{
    struct Case {
        int block_limit;
        std::string events;
    };
    for (const Case& c : {Case{1, "apbpp" "apbpp" "apbpp"}, Case{MAX_BLOCK_PAIRS, "apbpp"}}) {
        SCOPED_TRACE(c.block_limit);
        DriverFixture f;
        f.surfaces.push_back([&](PolygonRenderer&) { f.events += "a"; });
        f.surfaces.push_back([&](PolygonRenderer&) { f.events += "b"; });
        EXPECT_EQ(f.render(RenderOutput::Screen, "", c.block_limit), RenderStatus::Done);
        EXPECT_EQ(f.events, c.events);
    }
}

TEST(RenderDriver, FailuresAbandonTheRenderOrAreReportedAtItsEnd)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir / "a_directory.tga");
    const std::string unopenable = (dir / "a_directory.tga").string();
    const std::string no_space = "/dev/full";
    const bool have_full = std::filesystem::exists(no_space);
    struct Case {
        const char* name;
        RenderOutput output;
        std::string file;
        int block_limit;
        RenderStatus status;
        std::string message;
        bool drawn;
    };
    const Case cases[] = {
        {"no buffers", RenderOutput::ScreenAndFile, (dir / "never.tga").string(), 0, RenderStatus::NoBuffers,
         "Failed to allocate buffers\n", false},
        {"file cannot be opened", RenderOutput::ScreenAndFile, unopenable, MAX_BLOCK_PAIRS,
         RenderStatus::CannotOpenFile, "Failed to open Targa file: " + unopenable + "\n", false},
        {"no space for the file", RenderOutput::ScreenAndFile, no_space, 1, RenderStatus::CannotWriteFile,
         "Failed to write Targa file: /dev/full\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file == no_space && !have_full)
            continue;
        DriverFixture f;
        f.surfaces.push_back(f.rectangle(-100, -20, 100, 20));
        test::MessageCapture messages;
        EXPECT_EQ(f.render(c.output, c.file, c.block_limit), c.status);
        EXPECT_EQ(messages.text(), c.message);
        EXPECT_EQ(f.events.empty(), !c.drawn);
        EXPECT_EQ(f.screen_untouched(), !c.drawn);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "never.tga"));
    EXPECT_TRUE(std::filesystem::is_directory(unopenable));
}

} // namespace
} // namespace sw::render
