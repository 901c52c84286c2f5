// The window back end on a virtual X display: keys typed into the real window, the picture and
// the text screen as they appear in it, and the dump they lead to, which must be the headless
// run's byte for byte.
#include "e2e/x_session.h"
#include "platform/font8x8.h"
#include "platform/frame.h"
#include "support/session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <thread>

namespace sw::test {
namespace {

constexpr unsigned BLACK = 0x000000;
constexpr unsigned TEXT_GREY = 0xaaaaaa;
constexpr unsigned BORDER_BLUE = 0x000055;  // palette colour 1, (0, 0, 21) widened
constexpr unsigned STATUS_GREEN = 0x009200; // palette colour 16, (0, 36, 0) widened
constexpr size_t MODE_2_DUMP_BYTES = 18 + 640 * 480 * 3;
// The mode-2 picture with the information strip below it, as the window scales it.
constexpr int PICTURE_FRAME_HEIGHT = 480 + platform::INFO_STRIP_HEIGHT;

// Where a frame of frame_w x frame_h pixels lands in the window: the largest whole scale
// that fits, centred. The picture's frame has the information strip below it.
struct Placement {
    int scale = 0;
    int x = 0;
    int y = 0;
    // The window pixel at the centre of frame pixel (fx, fy).
    std::pair<int, int> of(int fx, int fy) const
    {
        return {x + fx * scale + scale / 2, y + fy * scale + scale / 2};
    }
};

Placement place(int window_w, int window_h, int frame_w, int frame_h)
{
    Placement p;
    p.scale = std::min(window_w / frame_w, window_h / frame_h);
    p.x = (window_w - frame_w * p.scale) / 2;
    p.y = (window_h - frame_h * p.scale) / 2;
    return p;
}

bool eventually(const std::function<bool()>& condition, double seconds = 15)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// One window session on its own display.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (!on_path(tool))
                GTEST_SKIP() << tool << " is not installed (Debian packages xvfb, xdotool, x11-apps; "
                             << "scripts/setup installs them): the window is not tested";
        display_ = std::make_unique<VirtualDisplay>();
        ASSERT_TRUE(display_->ok()) << display_->error();
    }

    // Starts the program in the window and finds the window; skips when this build has no
    // window back end.
    void start(const std::vector<std::string>& args = {})
    {
        program_ = std::make_unique<WindowProgram>(args, dir_.path(), display_->name());
        const bool found = eventually(
            [&] {
                const CommandResult r =
                    display_->run("xdotool search --onlyvisible --name '^scenewright'", 5);
                if (r.status == 0 && std::sscanf(r.out.c_str(), "%lu", &window_) == 1)
                    return true;
                return !program_->running();
            },
            20);
        ASSERT_TRUE(found) << "no window appeared";
        if (program_->running())
            return;
        if (program_->err().find("no window support") != std::string::npos)
            GTEST_SKIP() << "this build has no window back end (SDL2 was not found or "
                            "SCENEWRIGHT_WINDOW=OFF): the window is not tested";
        FAIL() << "the program ended before its window appeared: " << program_->err();
    }

    void xdotool(const std::string& arguments)
    {
        const CommandResult r = display_->run("xdotool " + arguments);
        ASSERT_EQ(r.status, 0) << "xdotool " << arguments << ": " << r.out;
    }
    void type(const std::string& text)
    {
        xdotool("type --window " + std::to_string(window_) + " '" + text + "'");
    }
    // Types keys of which the last ends the program: its window may be gone before xdotool
    // has sent the last key's release, which xdotool reports as an error.
    void type_last(const std::string& text)
    {
        display_->run("xdotool type --window " + std::to_string(window_) + " '" + text + "'");
    }
    void key(const std::string& name) { xdotool("key --window " + std::to_string(window_) + " " + name); }

    std::pair<int, int> window_size()
    {
        const CommandResult r = display_->run("xdotool getwindowgeometry " + std::to_string(window_));
        int w = 0, h = 0;
        const size_t at = r.out.find("Geometry:");
        if (at != std::string::npos)
            std::sscanf(r.out.c_str() + at, "Geometry: %dx%d", &w, &h);
        return {w, h};
    }

    // The screenshot's pixel at frame pixel (fx, fy) of the picture placed as p.
    static unsigned picture_pixel(const Screenshot& s, const Placement& p, int fx, int fy)
    {
        const auto [x, y] = p.of(fx, fy);
        return s.at(x, y);
    }

    Screenshot screenshot()
    {
        const std::filesystem::path file = shots_.path() / "window.xwd";
        display_->run("xwd -silent -id " + std::to_string(window_) + " -out " + file.string());
        return parse_xwd(read_file(file));
    }

    // Takes screenshots until one passes the check; the last one comes back either way.
    Screenshot screenshot_until(const std::function<bool(const Screenshot&)>& check)
    {
        Screenshot shot;
        eventually([&] {
            shot = screenshot();
            return shot.ok && check(shot);
        });
        return shot;
    }

    bool dump_written()
    {
        std::error_code ec;
        return std::filesystem::file_size(dir_ / "dump.tga", ec) == MODE_2_DUMP_BYTES;
    }

    std::string headless_dump(const std::string& input)
    {
        TempDir headless;
        const SessionResult r = run_headless({}, input, headless.path());
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        return read_file(headless / "dump.tga");
    }

    // The example scene of every kind as "scene.val" in the program's directory.
    void copy_scene()
    {
        std::filesystem::copy_file(std::filesystem::path(EXAMPLES_DIR) / "every_kind.val",
                                   dir_ / "scene.val");
    }

    // A headless session in mode 2 on the example scene: the file it leaves under that name.
    std::string headless_file(const std::string& input, const std::string& name)
    {
        TempDir headless;
        std::filesystem::copy_file(std::filesystem::path(EXAMPLES_DIR) / "every_kind.val",
                                   headless / "scene.val");
        const SessionResult r = run_headless({"--mode", "2", "scene.val"}, input, headless.path());
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        return read_file(headless / name);
    }

    // Whether the text shows in the font, light grey on black, its top-left at frame pixel (fx, fy)
    // (the bottom row of each cell left out: the cursor may underline it).
    static bool shows_text(const Screenshot& shot, const Placement& p, int fx, int fy,
                           const std::string& text)
    {
        for (size_t i = 0; i < text.size(); ++i) {
            const platform::GlyphRows& glyph = platform::font_glyph(static_cast<unsigned char>(text[i]));
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 8; ++col) {
                    const auto [x, y] = p.of(fx + static_cast<int>(i) * 8 + col, fy + row);
                    if (x >= shot.width || y >= shot.height ||
                        shot.at(x, y) != (platform::bitmap_bit(glyph, col, row) ? TEXT_GREY : BLACK))
                        return false;
                }
        }
        return true;
    }
    // ... at the start of some row of the text screen.
    static bool text_screen_shows(const Screenshot& shot, const Placement& p, const std::string& text)
    {
        for (int row = 0; row < 25; ++row)
            if (shows_text(shot, p, 0, row * 8, text))
                return true;
        return false;
    }

    // Presses the left button at frame pixel (fx, fy) of the picture, moves it by (dx, dy)
    // window pixels and lets it go.
    void drag(const Placement& picture, int fx, int fy, int dx, int dy)
    {
        const auto [x, y] = picture.of(fx, fy);
        xdotool("mousemove --window " + std::to_string(window_) + " " + std::to_string(x) + " " +
                std::to_string(y));
        xdotool("mousedown 1");
        xdotool("mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy));
        xdotool("mouseup 1");
    }

    // Removes dump.tga, types G and waits for the new one.
    std::string fresh_dump()
    {
        std::filesystem::remove(dir_ / "dump.tga");
        type("G");
        EXPECT_TRUE(eventually([&] { return dump_written(); })) << program_->err();
        return read_file(dir_ / "dump.tga");
    }

    TempDir dir_;
    TempDir shots_;
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<WindowProgram> program_;
    unsigned long window_ = 0;
};

TEST_F(WindowTest, TheModeMenuThePictureAndTheDumpInTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(start());
    if (IsSkipped())
        return;
    EXPECT_NE(display_->run("xdotool getwindowname " + std::to_string(window_)).out.find("scenewright"),
              std::string::npos);
    const auto [width, height] = window_size();
    ASSERT_GE(width, 640);
    ASSERT_GE(height, 480);

    // The text screen first, 640x200 scaled into the window: "Video modes:" on its top row
    // in the built-in font, light grey on black, and the cursor on the row after the menu.
    const Placement text = place(width, height, 640, 200);
    const std::string title = "Video modes:";
    const auto shows_title = [&](const Screenshot& shot) {
        for (size_t i = 0; i < title.size(); ++i) {
            const platform::GlyphRows& glyph = platform::font_glyph(static_cast<unsigned char>(title[i]));
            for (int row = 0; row < 8; ++row)
                for (int col = 0; col < 8; ++col) {
                    const auto [x, y] = text.of(static_cast<int>(i) * 8 + col, row);
                    if (shot.at(x, y) != (platform::bitmap_bit(glyph, col, row) ? TEXT_GREY : BLACK))
                        return false;
                }
        }
        return true;
    };
    Screenshot shot = screenshot_until(shows_title);
    ASSERT_TRUE(shot.ok);
    ASSERT_EQ(shot.width, width);
    EXPECT_TRUE(shows_title(shot)) << "the mode menu is not on the text screen";
    EXPECT_EQ(shot.at(text.of(3, 6 * 8 + 7).first, text.of(3, 6 * 8 + 7).second), TEXT_GREY) << "no cursor";

    type("2");
    key("Return");
    type("G");
    ASSERT_TRUE(eventually([&] { return dump_written(); })) << program_->err();

    // The picture at the largest whole scale: border, status bar, black inside.
    const Placement picture = place(width, height, 640, PICTURE_FRAME_HEIGHT);
    const auto pixel = picture_pixel;
    shot = screenshot_until([&](const Screenshot& s) { return pixel(s, picture, 0, 479) == BORDER_BLUE; });
    ASSERT_TRUE(shot.ok);
    for (auto [fx, fy] : {std::pair{0, 479}, {639, 479}, {0, 300}, {639, 100}, {320, 479}})
        EXPECT_EQ(pixel(shot, picture, fx, fy), BORDER_BLUE) << fx << "," << fy;
    for (auto [fx, fy] : {std::pair{600, 10}, {639 - 8, 18}, {400, 15}})
        EXPECT_EQ(pixel(shot, picture, fx, fy), STATUS_GREEN) << fx << "," << fy;
    for (auto [fx, fy] : {std::pair{320, 240}, {10, 470}, {630, 30}})
        EXPECT_EQ(pixel(shot, picture, fx, fy), BLACK) << fx << "," << fy;

    // Made smaller, the window shows the picture at the next smaller scale, centred on black.
    xdotool("windowsize " + std::to_string(window_) + " 1200 900");
    const Placement small = place(1200, 900, 640, PICTURE_FRAME_HEIGHT);
    ASSERT_EQ(small.scale, 1);
    shot = screenshot_until(
        [&](const Screenshot& s) { return s.width == 1200 && pixel(s, small, 0, 479) == BORDER_BLUE; });
    ASSERT_EQ(shot.width, 1200);
    EXPECT_EQ(pixel(shot, small, 0, 479), BORDER_BLUE);
    EXPECT_EQ(pixel(shot, small, 600, 10), STATUS_GREEN);
    EXPECT_EQ(shot.at(small.x - 1, small.y + 479), BLACK);
    EXPECT_EQ(shot.at(small.x + 320, small.y + 480), BLACK);

    type_last("q");
    const std::optional<int> status = program_->wait_exit(20);
    ASSERT_TRUE(status.has_value()) << "still running after 'q'";
    EXPECT_EQ(*status, 0) << program_->err();
    EXPECT_EQ(read_file(dir_ / "dump.tga"), headless_dump("2\nGq"));
}

TEST_F(WindowTest, BackspaceCorrectsTheReplyAtTheModeMenu)
{
    ASSERT_NO_FATAL_FAILURE(start());
    if (IsSkipped())
        return;
    type("3");
    key("BackSpace");
    type("2");
    key("Return");
    type_last("Gq");
    const std::optional<int> status = program_->wait_exit(20);
    ASSERT_TRUE(status.has_value()) << "still running after 'q'";
    EXPECT_EQ(*status, 0) << program_->err();
    const Targa dump = read_targa(dir_ / "dump.tga");
    ASSERT_TRUE(dump.ok);
    EXPECT_EQ(dump.width, 640);
    EXPECT_EQ(dump.height, 480);
    EXPECT_EQ(read_file(dir_ / "dump.tga"), headless_dump("2\nGq"));
}

TEST_F(WindowTest, TextWrittenInGraphicsModeShowsOverThePictureUntilItIsDrawnAgain)
{
    ASSERT_NO_FATAL_FAILURE(start({"--mode", "2"}));
    if (IsSkipped())
        return;
    const auto [width, height] = window_size();
    const Placement picture = place(width, height, 640, PICTURE_FRAME_HEIGHT);
    ASSERT_GE(picture.scale, 1);
    const auto at = [&](const Screenshot& s, int fx, int fy) { return picture_pixel(s, picture, fx, fy); };
    // A line of text on a black band over the bottom of the picture, in the font, its top at
    // picture row top.
    const auto shows_line = [&](const Screenshot& s, const std::string& text, int top) {
        for (size_t i = 0; i < text.size(); ++i) {
            const platform::GlyphRows& glyph = platform::font_glyph(static_cast<unsigned char>(text[i]));
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 8; ++col)
                    if (at(s, static_cast<int>(i) * 8 + col, top + row) !=
                        (platform::bitmap_bit(glyph, col, row) ? TEXT_GREY : BLACK))
                        return false;
        }
        return true;
    };
    const std::string prompt = "Triangle output file (cr to abort)? tri.txt";
    const std::string wrote = "Wrote tri.txt: 0 objects";
    const auto shows_prompt = [&](const Screenshot& s) { return shows_line(s, prompt, 472); };
    // Once the file is written, the line that says so below the prompt.
    const auto shows_both = [&](const Screenshot& s) {
        return shows_line(s, prompt, 464) && shows_line(s, wrote, 472);
    };

    type("t");
    type("tri.txt");
    Screenshot shot = screenshot_until(shows_prompt);
    EXPECT_TRUE(shows_prompt(shot)) << "the prompt and the reply typed so far are not over the picture";
    key("Return");
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir_ / "tri.txt"); }));
    // A key that draws nothing leaves the lines where they are; one that redraws takes them away.
    type("G");
    ASSERT_TRUE(eventually([&] { return dump_written(); }));
    shot = screenshot_until(shows_both);
    EXPECT_TRUE(shows_both(shot)) << "the lines went before the picture was drawn again";
    EXPECT_EQ(at(shot, 320, 463), BLACK);
    type("C");
    shot = screenshot_until([&](const Screenshot& s) { return at(s, 0, 479) == BORDER_BLUE; });
    EXPECT_EQ(at(shot, 0, 479), BORDER_BLUE);
    EXPECT_EQ(at(shot, 320, 479), BORDER_BLUE);
    EXPECT_EQ(at(shot, 0, 472), BORDER_BLUE);
    EXPECT_FALSE(shows_line(shot, prompt, 464));
    EXPECT_FALSE(shows_line(shot, wrote, 472));

    type_last("q");
    const std::optional<int> status = program_->wait_exit(20);
    ASSERT_TRUE(status.has_value()) << "still running after 'q'";
    EXPECT_EQ(*status, 0) << program_->err();
}

TEST_F(WindowTest, ClosingTheWindowIsTheEndOfInput)
{
    // In the key loop it quits as 'q' does.
    ASSERT_NO_FATAL_FAILURE(start({"--mode", "2"}));
    if (IsSkipped())
        return;
    type("G");
    ASSERT_TRUE(eventually([&] { return dump_written(); }));
    ASSERT_TRUE(send_close_request(display_->name(), window_));
    std::optional<int> status = program_->wait_exit(20);
    ASSERT_TRUE(status.has_value()) << "still running after the window was closed";
    EXPECT_EQ(*status, 0) << program_->err();

    // At the mode menu it is the end of input there: no mode, status 1.
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(send_close_request(display_->name(), window_));
    status = program_->wait_exit(20);
    ASSERT_TRUE(status.has_value()) << "still running after the window was closed";
    EXPECT_EQ(*status, 1) << program_->err();
}

TEST_F(WindowTest, TheKeyCardShowsOnQuestionMarkAndF1AndAnyKeyGoesBack)
{
    ASSERT_NO_FATAL_FAILURE(start({"--mode", "2"}));
    if (IsSkipped())
        return;
    const auto [width, height] = window_size();
    const Placement text = place(width, height, 640, 200);
    const Placement picture = place(width, height, 640, PICTURE_FRAME_HEIGHT);
    const auto shows_card = [&](const Screenshot& s) {
        return shows_text(s, text, 0, 0, "Keys") &&
               shows_text(s, text, 0, 8, "Edit mode: Rotate the current object about the origin") &&
               text_screen_shows(s, text, "p P     next, previous edit mode") &&
               shows_text(s, text, 0, 24 * 8, "Press any key to go back to the picture");
    };
    const auto shows_picture = [&](const Screenshot& s) {
        const auto [x, y] = picture.of(0, 479);
        return s.at(x, y) == BORDER_BLUE;
    };
    for (const char* how : {"?", "F1"}) {
        if (std::string(how) == "?")
            type("?");
        else
            key("F1");
        Screenshot shot = screenshot_until(shows_card);
        EXPECT_TRUE(shows_card(shot)) << how;
        type("x");
        shot = screenshot_until(shows_picture);
        EXPECT_TRUE(shows_picture(shot)) << how;
    }
    // The information line below the picture.
    Screenshot shot = screenshot_until([&](const Screenshot& s) {
        return shows_text(s, picture, 0, 481, "No objects | Rotate object (origin) | A off | untitled");
    });
    EXPECT_TRUE(shows_text(shot, picture, 0, 481, "No objects | Rotate object (origin) | A off | untitled"));
    type_last("q");
    const std::optional<int> status = program_->wait_exit(20);
    ASSERT_TRUE(status.has_value()) << "still running after 'q'";
    EXPECT_EQ(*status, 0) << program_->err();
}

TEST_F(WindowTest, ADragTurnsTheViewAsTheKeysWouldAndCtrlZTakesItBack)
{
    copy_scene();
    ASSERT_NO_FATAL_FAILURE(start({"--mode", "2", "scene.val"}));
    if (IsSkipped())
        return;
    const auto [width, height] = window_size();
    const Placement picture = place(width, height, 640, PICTURE_FRAME_HEIGHT);
    type("A");
    const std::string info = "Cone, 1 of 12 | Rotate object (origin) | A on | scene.val";
    Screenshot shot =
        screenshot_until([&](const Screenshot& s) { return shows_text(s, picture, 0, 481, info); });
    ASSERT_TRUE(shows_text(shot, picture, 0, 481, info)) << "the information line";
    // Ten window pixels to the right: as 'r' in the view-rotation mode, whatever the mode.
    drag(picture, 320, 240, 10, 0);
    const std::string turned = fresh_dump();
    // ('p' redraws only the status bar, whose outline takes the last colour drawn: 'C' draws it
    // as a redraw does.)
    EXPECT_EQ(turned, headless_file("APPrppCGq", "dump.tga")) << "the drag did not turn as 'r' turns";
    const std::string still = headless_file("AGq", "dump.tga");
    EXPECT_NE(turned, still);
    shot = screenshot_until([&](const Screenshot& s) { return shows_text(s, picture, 0, 481, info + " *"); });
    EXPECT_TRUE(shows_text(shot, picture, 0, 481, info + " *")) << "no mark for the unsaved change";
    key("ctrl+z");
    EXPECT_EQ(fresh_dump(), still) << "Ctrl+Z did not take the drag back";
    type_last("q");
    const std::optional<int> status = program_->wait_exit(20);
    ASSERT_TRUE(status.has_value()) << "still running after 'q'";
    EXPECT_EQ(*status, 0) << program_->err();
}

TEST_F(WindowTest, ClosingWithUnsavedChangesAsks)
{
    copy_scene();
    const std::string original = read_file(dir_ / "scene.val");
    const std::string saved = headless_file("x\x13q", "scene.val");
    ASSERT_NE(saved, original);
    const std::string question = "Save changes to scene.val? (y/n)";
    // 'n' quits without saving; 'y' saves under the scene's name, then quits.
    for (const char* answer : {"n", "y"}) {
        ASSERT_NO_FATAL_FAILURE(start({"--mode", "2", "scene.val"}));
        if (IsSkipped())
            return;
        const auto [width, height] = window_size();
        const Placement text = place(width, height, 640, 200);
        type("x");
        ASSERT_TRUE(send_close_request(display_->name(), window_));
        const Screenshot shot =
            screenshot_until([&](const Screenshot& s) { return text_screen_shows(s, text, question); });
        EXPECT_TRUE(text_screen_shows(shot, text, question)) << answer;
        EXPECT_TRUE(program_->running()) << "closed without asking";
        type_last(answer);
        const std::optional<int> status = program_->wait_exit(20);
        ASSERT_TRUE(status.has_value()) << "still running after '" << answer << "'";
        EXPECT_EQ(*status, 0) << program_->err();
        EXPECT_EQ(read_file(dir_ / "scene.val"), std::string(answer) == "n" ? original : saved) << answer;
        std::filesystem::copy_file(std::filesystem::path(EXAMPLES_DIR) / "every_kind.val", dir_ / "scene.val",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // A change taken back leaves nothing unsaved: closing ends the session at once.
    ASSERT_NO_FATAL_FAILURE(start({"--mode", "2", "scene.val"}));
    type("x");
    key("ctrl+z");
    ASSERT_TRUE(send_close_request(display_->name(), window_));
    const std::optional<int> status = program_->wait_exit(20);
    ASSERT_TRUE(status.has_value()) << "still running after the window was closed";
    EXPECT_EQ(*status, 0) << program_->err();
    EXPECT_EQ(read_file(dir_ / "scene.val"), original);
}

TEST_F(WindowTest, AWindowSmallerThanThePictureShowsItUnshrunkFromTheTopLeft)
{
    ASSERT_NO_FATAL_FAILURE(start({"--mode", "2"}));
    if (IsSkipped())
        return;
    // The picture shown first (the window then holds it: its minimum size grows to it).
    type("G");
    ASSERT_TRUE(eventually([&] { return dump_written(); }));
    // Made smaller than its minimum behind the window manager's back, as no window manager
    // here keeps it from: the picture at one pixel per pixel, its top-left corner in view.
    xdotool("windowsize " + std::to_string(window_) + " 400 300");
    const auto unshrunk = [](const Screenshot& s) {
        return s.width == 400 && s.at(300, 10) == STATUS_GREEN && s.at(0, 200) == BORDER_BLUE &&
               s.at(1, 200) == BLACK;
    };
    const Screenshot shot = screenshot_until(unshrunk);
    ASSERT_EQ(shot.width, 400);
    EXPECT_TRUE(unshrunk(shot));
    type_last("q");
    const std::optional<int> status = program_->wait_exit(20);
    ASSERT_TRUE(status.has_value()) << "still running after 'q'";
    EXPECT_EQ(*status, 0) << program_->err();
}

// The 24-bit colour of pixel (x, y), y from the top, whichever row order the file keeps (bit 5
// of the descriptor set: the top row first).
unsigned targa_rgb(const Targa& t, int x, int y)
{
    const bool top_first = (t.header[17] & 0x20) != 0;
    const unsigned char* bgr = t.at(x, top_first ? y : t.height - 1 - y);
    return unsigned{bgr[2]} << 16 | unsigned{bgr[1]} << 8 | unsigned{bgr[0]};
}

// A colour register as the window shows it, from its value in the dump (each 6-bit value times 4).
unsigned widened_dump_rgb(unsigned dump)
{
    const auto widen = [](unsigned v) {
        return unsigned{platform::widen_register(static_cast<uint8_t>(v / 4))};
    };
    return widen(dump >> 16 & 0xff) << 16 | widen(dump >> 8 & 0xff) << 8 | widen(dump & 0xff);
}

TEST_F(WindowTest, AShadedRenderShowsInTrueColourUntilTheNextRedraw)
{
    // Lines the render prints show over the bottom of the picture; the headless session tells
    // how many there are (the 'A' before it redraws, which takes the loading's lines away).
    const SessionResult before_render = [] {
        TempDir headless;
        std::filesystem::copy_file(std::filesystem::path(EXAMPLES_DIR) / "every_kind.val",
                                   headless / "scene.val");
        return run_headless({"--mode", "2", "scene.val"}, "Aq", headless.path());
    }();
    const SessionResult after_render = [] {
        TempDir headless;
        std::filesystem::copy_file(std::filesystem::path(EXAMPLES_DIR) / "every_kind.val",
                                   headless / "scene.val");
        return run_headless({"--mode", "2", "scene.val"}, "Asq", headless.path());
    }();
    ASSERT_EQ(after_render.out.compare(0, before_render.out.size(), before_render.out), 0)
        << after_render.out;
    const int printed = count_of(after_render.out.substr(before_render.out.size()), "\n");
    const int first_overlay_row = 480 - std::min(printed, platform::OVERLAY_ROWS) * 8;

    copy_scene();
    ASSERT_NO_FATAL_FAILURE(start({"--mode", "2", "scene.val"}));
    if (IsSkipped())
        return;
    const auto [width, height] = window_size();
    const Placement picture = place(width, height, 640, PICTURE_FRAME_HEIGHT);
    ASSERT_GE(picture.scale, 1);
    const auto at = [&](const Screenshot& s, int fx, int fy) { return picture_pixel(s, picture, fx, fy); };
    const auto picture_colors = [&](const Screenshot& s) {
        std::set<unsigned> colors;
        for (int fy = 0; fy < 480; ++fy)
            for (int fx = 0; fx < 640; ++fx)
                colors.insert(at(s, fx, fy));
        return colors;
    };

    type("A");
    type("s");
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir_ / "data.tga"); }, 60))
        << program_->err();
    const Targa data = read_targa(dir_ / "data.tga");
    ASSERT_TRUE(data.ok);
    ASSERT_EQ(data.width, 640);
    ASSERT_EQ(data.height, 480);
    // The screen underneath, as the dump (which does not redraw) has it, is the headless one.
    const std::string dump = fresh_dump();
    EXPECT_EQ(dump, headless_file("AsGq", "dump.tga")) << "the screen underneath is not the headless one";
    const Targa screen = read_targa(dir_ / "dump.tga");
    ASSERT_TRUE(screen.ok);

    // Every pixel the render covered (not black in the file) shows the file's colour: in this
    // scene the polygon outlines and the sector fills the render draws on the screen lie beside
    // the surfaces, not over them, and the progress marks are shaded over. Every other pixel
    // (those outlines and fills, the status bar, the border) shows the screen's palette colour.
    const auto expected = [&](int fx, int fy) {
        const unsigned covered = targa_rgb(data, fx, fy);
        return covered != BLACK ? covered : widened_dump_rgb(targa_rgb(screen, fx, fy));
    };
    const auto mismatches = [&](const Screenshot& s) {
        std::vector<std::pair<int, int>> pixels;
        for (int fy = 0; fy < first_overlay_row; ++fy)
            for (int fx = 0; fx < 640; ++fx)
                if (at(s, fx, fy) != expected(fx, fy))
                    pixels.push_back({fx, fy});
        return pixels;
    };
    const Screenshot shot = screenshot_until([&](const Screenshot& s) { return mismatches(s).empty(); });
    const std::vector<std::pair<int, int>> wrong = mismatches(shot);
    EXPECT_EQ(wrong.size(), 0u);
    for (size_t i = 0; i < std::min<size_t>(wrong.size(), 10); ++i) {
        const auto [fx, fy] = wrong[i];
        ADD_FAILURE() << "pixel " << fx << "," << fy << " shows " << std::hex << at(shot, fx, fy) << ", not "
                      << expected(fx, fy)
                      << (targa_rgb(data, fx, fy) != BLACK ? " (data.tga)" : " (the palette)");
    }
    EXPECT_GT(picture_colors(shot).size(), 1000u) << "the render does not show in true colour";
    int palette_drawn = 0;
    for (int fy = 0; fy < first_overlay_row; ++fy)
        for (int fx = 0; fx < 640; ++fx)
            palette_drawn += targa_rgb(data, fx, fy) == BLACK && expected(fx, fy) != BLACK;
    EXPECT_GT(palette_drawn, 5000) << "the outlines, fills, status bar and border are missing";

    // A redraw shows the palette's colours again.
    type("C");
    const std::set<unsigned> palette_colors = [] {
        std::set<unsigned> colors;
        for (const platform::Rgb6& entry : platform::build_palette())
            colors.insert(platform::argb_of(entry) & 0xffffff);
        return colors;
    }();
    const auto palette_only = [&](const Screenshot& s) {
        const std::set<unsigned> colors = picture_colors(s);
        return std::includes(palette_colors.begin(), palette_colors.end(), colors.begin(), colors.end());
    };
    const Screenshot redrawn = screenshot_until(palette_only);
    EXPECT_TRUE(palette_only(redrawn)) << picture_colors(redrawn).size() << " colours after the redraw";
    EXPECT_EQ(at(redrawn, 0, 479), BORDER_BLUE);

    type_last("q");
    const std::optional<int> status = program_->wait_exit(20);
    ASSERT_TRUE(status.has_value()) << "still running after 'q'";
    EXPECT_EQ(*status, 0) << program_->err();
}

TEST(WindowStart, WithoutADisplayItSaysSoAndPointsToHeadless)
{
    TempDir dir;
    WindowProgram program({}, dir.path(), "");
    const std::optional<int> status = program.wait_exit(20);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 2);
    const std::string err = program.err();
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(program.out(), "");
}

} // namespace
} // namespace sw::test
