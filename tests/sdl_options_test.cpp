// SPDX-License-Identifier: GPL-2.0-or-later
// The command line of vorka and where each scaling puts the picture in the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/options.h"
#include "platform/sdl/picture_placement.h"
#include "platform/sdl/port_setup.h"

namespace {

// Builds an expected result from the defaults and one change. A case thus also checks that the
// options it does not name keep their defaults. The parameter is a plain function pointer, so the
// lambdas given to it cannot capture anything.
WindowOptions with(void (*set)(WindowOptions&)) {
    WindowOptions options;
    set(options);
    return options;
}

// The arguments start with the first option; the program's name is not among them.
struct GoodLine {
    std::vector<std::string> arguments;
    WindowOptions expected;
};

TEST(Options, GoodLines) {
    // A value may follow as the next argument or after an equals sign, and both forms appear here.
    // The sizes 320x240 and 16384x16384 are the limits themselves, which are still allowed.
    const GoodLine cases[] = {
        {{}, WindowOptions{}},
        {{"--help"}, with([](WindowOptions& o) { o.help = true; })},
        {{"--version"}, with([](WindowOptions& o) { o.version = true; })},
        {{"--fullscreen"}, with([](WindowOptions& o) { o.full_screen = true; })},
        {{"--no-sound"}, with([](WindowOptions& o) { o.no_sound = true; })},
        {{"--window", "1000x800"}, with([](WindowOptions& o) {
             o.window_size = WindowSize{1000, 800};
         })},
        {{"--window=320x240"}, with([](WindowOptions& o) {
             o.window_size = WindowSize{320, 240};
         })},
        {{"--window", "16384x16384"}, with([](WindowOptions& o) {
             o.window_size = WindowSize{16384, 16384};
         })},
        {{"--scale", "integer"}, with([](WindowOptions& o) { o.scale = ScaleMode::integer; })},
        {{"--scale=smooth"}, with([](WindowOptions& o) { o.scale = ScaleMode::smooth; })},
        {{"--scale", "sharp"}, with([](WindowOptions& o) { o.scale = ScaleMode::sharp; })},
        {{"--record", "game.script"},
         with([](WindowOptions& o) { o.record_path = "game.script"; })},
        {{"--replay=a b.script"}, with([](WindowOptions& o) { o.replay_path = "a b.script"; })},
        {{"--demo", "--fullscreen"}, with([](WindowOptions& o) {
             o.demo = true;
             o.full_screen = true;
         })},
        {{"--replay", "g.vorka", "--pause-at", "12.5"}, with([](WindowOptions& o) {
             o.replay_path = "g.vorka";
             // The seconds are kept as whole microseconds: 12.5 becomes 12500000.
             o.pause_at_us = 12500000;
         })},
        {{"--pause-at=0.000001", "--demo"}, with([](WindowOptions& o) {
             // Here --pause-at stands before the --demo it needs, so whether the two go together
             // can be judged only once the whole line has been read.
             o.demo = true;
             // The sixth decimal is the finest step: 0.000001 seconds is one microsecond.
             o.pause_at_us = 1;
         })},
        {{"--demo", "--pause-at", "99999"}, with([](WindowOptions& o) {
             o.demo = true;
             // The largest moment is 99999000000 microseconds, more than 32 bits hold, so the
             // product has to be made in int64_t.
             o.pause_at_us = int64_t{99999} * 1000000;
         })},
        {{"--fullscreen", "--scale", "integer", "--window", "800x600", "--no-sound"},
         with([](WindowOptions& o) {
             o.full_screen = true;
             o.scale = ScaleMode::integer;
             o.window_size = WindowSize{800, 600};
             o.no_sound = true;
         })},
        // The last of a repeated option counts.
        {{"--scale", "smooth", "--scale", "integer"},
         with([](WindowOptions& o) { o.scale = ScaleMode::integer; })},
    };
    for (const GoodLine& c : cases) {
        const auto parsed = parse_options(c.arguments);
        // The assertion ends the test on a wrong alternative, before the std::get below could
        // throw. The text after it is put together only when the check fails, which is when an
        // OptionsError is there to be read.
        ASSERT_TRUE(std::holds_alternative<WindowOptions>(parsed))
            << testing::PrintToString(c.arguments) << ": "
            << std::get<OptionsError>(parsed).message;
        EXPECT_EQ(std::get<WindowOptions>(parsed), c.expected)
            << testing::PrintToString(c.arguments);
    }
}

TEST(Options, BadLinesGiveOneLineNamingTheFault) {
    // The shared start of the refusals of a bad moment; each case adds its own value in quotes.
    const std::string PAUSE_AT_WANTS =
        "--pause-at wants seconds from 0 to 99999, with up to six "
        "decimals, not ";
    // The messages are compared to the letter. An argument such as --fullscreen is not taken as
    // the value of --record, yet -1 is taken as the value of --pause-at and refused as a bad
    // moment. Among the moments, 100000 is one past the limit and 1.2345678 has seven decimals;
    // the others break the form: a sign, an exponent, a unit, or no digits on one side of the
    // point.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--fulscreen"}, "unknown option '--fulscreen' (see vorka --help)"},
        {{"-f"}, "unknown option '-f' (see vorka --help)"},
        {{"game.script"}, "unknown option 'game.script' (see vorka --help)"},
        {{"--bogus=1"}, "unknown option '--bogus=1' (see vorka --help)"},
        {{"--fullscreen=yes"}, "option --fullscreen takes no value"},
        {{"--window"}, "option --window needs a value"},
        {{"--scale"}, "option --scale needs a value"},
        {{"--record"}, "option --record needs a value"},
        {{"--replay="}, "option --replay needs a value"},
        {{"--record", "--fullscreen"}, "option --record needs a value"},
        {{"--scale", "nearest"}, "--scale wants sharp, integer or smooth, not 'nearest'"},
        {{"--scale="}, "--scale wants sharp, integer or smooth, not ''"},
        {{"--demo=1"}, "option --demo takes no value"},
        {{"--demo", "--replay", "game.script"},
         "--demo is a replay of its own: it cannot go with --replay"},
        {{"--pause-at", "3"},
         "--pause-at is a moment of a replay: it goes with --replay or --demo"},
        {{"--pause-at"}, "option --pause-at needs a value"},
        {{"--demo", "--pause-at", "-1"}, PAUSE_AT_WANTS + "'-1'"},
        {{"--demo", "--pause-at", "+1"}, PAUSE_AT_WANTS + "'+1'"},
        {{"--demo", "--pause-at=100000"}, PAUSE_AT_WANTS + "'100000'"},
        {{"--demo", "--pause-at=1.2345678"}, PAUSE_AT_WANTS + "'1.2345678'"},
        {{"--demo", "--pause-at=1."}, PAUSE_AT_WANTS + "'1.'"},
        {{"--demo", "--pause-at=.5"}, PAUSE_AT_WANTS + "'.5'"},
        {{"--demo", "--pause-at=1e3"}, PAUSE_AT_WANTS + "'1e3'"},
        {{"--demo", "--pause-at=1.5s"}, PAUSE_AT_WANTS + "'1.5s'"},
        {{"--demo", "--pause-at=1.-5"}, PAUSE_AT_WANTS + "'1.-5'"},
    };
    for (const auto& [arguments, message] : cases) {
        const auto parsed = parse_options(arguments);
        // A line accepted by mistake stops the test here, since there would be no message to
        // compare.
        ASSERT_TRUE(std::holds_alternative<OptionsError>(parsed))
            << testing::PrintToString(arguments);
        EXPECT_EQ(std::get<OptionsError>(parsed).message, message);
    }
}

// The text of an option starts in its column, at least two spaces after the option; an option too
// long for that puts its text on the next line.
TEST(Options, HelpKeepsEachTextInItsColumn) {
    // The text starts after 24 characters. "--replay-at-speed FA" has 20, which with two spaces
    // before and two after makes exactly 24 and still fits. One letter more leaves a single space,
    // so the text moves to the next line, behind 24 spaces.
    const struct {
        const char* option;
        const char* lines;
    } cases[] = {
        {"--help", "  --help                show\n"},
        {"--record FILE", "  --record FILE         show\n"},
        {"--replay-at-speed FA", "  --replay-at-speed FA  show\n"},
        {"--replay-at-speed FAC", "  --replay-at-speed FAC\n                        show\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(help_line(c.option, "show"), c.lines) << c.option;
    }
    // Every option of the help, as the player sees it: its text in the column, on its line or on
    // the next.
    std::vector<std::string> lines;
    const std::string usage = usage_text();
    // Cuts the usage text into lines without their newlines. A newline at the very end brings
    // start to the size of the text, so no empty last line is added.
    for (size_t start = 0; start < usage.size();) {
        const size_t end = usage.find('\n', start);
        lines.push_back(usage.substr(start, end - start));
        start = end + 1;
    }
    const std::string column(HELP_TEXT_COLUMN, ' ');
    size_t options = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // An option's line is indented by two spaces and goes on with a dash. Headings and the
        // lines that only carry text are passed over.
        if (!lines[i].starts_with("  -")) {
            continue;
        }
        ++options;
        // A line no longer than the column holds the option alone, so its text is looked for on
        // the next line. The last line stands for itself, which keeps i + 1 inside the vector.
        // Both branches name elements of lines, so text refers to the element itself and not to a
        // copy; the comparison of addresses below depends on that.
        const std::string& text =
            lines[i].size() > HELP_TEXT_COLUMN || i + 1 == lines.size() ? lines[i] : lines[i + 1];
        // The checks that follow read the character at the column, so a shorter line has to end
        // the test first.
        ASSERT_GT(text.size(), HELP_TEXT_COLUMN) << lines[i];
        // On the option's own line these two spaces are the smallest gap between option and text.
        EXPECT_EQ(text.substr(HELP_TEXT_COLUMN - 2, 2), "  ") << lines[i];
        EXPECT_NE(text[HELP_TEXT_COLUMN], ' ') << lines[i];
        if (&text != &lines[i]) {
            // On a line of its own the text has nothing but spaces before it.
            EXPECT_TRUE(text.starts_with(column)) << lines[i];
        }
    }
    // Without this the loop would pass even if no line were recognised as an option.
    EXPECT_GT(options, 0u);
}

TEST(Options, MalformedSizesAreRefused) {
    // Most of these are near misses: a missing half, a capital X, a third number, a sign, a space
    // at either end, a fraction. 319x240, 320x239 and 16385x800 are one beyond a limit, and
    // 99999999999 does not fit in 32 bits, so it must be refused and not wrapped into a size that
    // looks valid.
    for (const char* size : {"1000", "1000x", "x800", "1000X800", "1000x800x2", "-640x480",
                             "+640x480", "640x480 ", " 640x480", "640.5x480", "0x0", "319x240",
                             "320x239", "16385x800", "99999999999x800", "abcxdef", ""}) {
        const auto parsed = parse_options({"--window", size});
        ASSERT_TRUE(std::holds_alternative<OptionsError>(parsed)) << "'" << size << "'";
        EXPECT_EQ(std::get<OptionsError>(parsed).message,
                  std::string("--window wants WIDTHxHEIGHT from 320x240 to 16384x16384, not '") +
                      size + "'");
    }
}

TEST(Options, OverrideTheKeptSettingsOnlyWhereTheySaySo) {
    // Each kept value differs from what the options below ask for, so a change in the result can
    // only come from the command line.
    const WindowSettings kept{true, WindowSize{800, 600}, ScaleMode::smooth};
    const std::pair<std::vector<std::string>, WindowSettings> cases[] = {
        {{}, kept},
        {{"--no-sound"}, kept},
        {{"--scale", "integer"}, {true, WindowSize{800, 600}, ScaleMode::integer}},
        // A size asks for a window, unless full screen is asked for too.
        {{"--window", "1000x800"}, {false, WindowSize{1000, 800}, ScaleMode::smooth}},
        {{"--window", "1000x800", "--fullscreen"},
         {true, WindowSize{1000, 800}, ScaleMode::smooth}},
    };
    for (const auto& [arguments, expected] : cases) {
        const auto parsed = parse_options(arguments);
        ASSERT_TRUE(std::holds_alternative<WindowOptions>(parsed));
        EXPECT_EQ(merge_settings(kept, std::get<WindowOptions>(parsed)), expected)
            << testing::PrintToString(arguments);
    }
    // The kept settings above are full screen already, so --fullscreen alone would show nothing
    // there. Here it is laid over the default settings.
    const auto full = parse_options({"--fullscreen"});
    EXPECT_TRUE(merge_settings(WindowSettings{}, std::get<WindowOptions>(full)).full_screen);
}

// The expected placement reads x, y, width and height in the window, then the whole numbers by
// which the page is enlarged across and down before it is fitted to that size.
struct PlacementCase {
    int window_width, window_height;
    ScaleMode mode;
    PicturePlacement expected;
};

TEST(PicturePlacement, EachScalingFillsTheWindowItsOwnWay) {
    // In 1000x800 the largest 4:3 picture is 1000x750, which leaves 50 lines, 25 of them above.
    // Covering 750 lines from 350 takes three times, as twice gives only 700. Integer in 2560x1440
    // takes four times 350, so 1400 lines; the width of 1866.67 is cut to 1866, and the bars are
    // 347 and 20. Halves are cut as well: 67 spare columns put x at 33.
    const PlacementCase cases[] = {
        // Sharp: as large as fits at 4:3, enlarged by the smallest whole numbers that cover it.
        {640, 480, ScaleMode::sharp, {0, 0, 640, 480, 1, 2}},
        {1000, 800, ScaleMode::sharp, {0, 25, 1000, 750, 2, 3}},
        {1920, 1080, ScaleMode::sharp, {240, 0, 1440, 1080, 3, 4}},
        // Integer: 700 lines (twice 350) in 800, 933 wide, with bars on all four sides.
        {1000, 800, ScaleMode::integer, {33, 50, 933, 700, 2, 2}},
        {1920, 1080, ScaleMode::integer, {260, 15, 1400, 1050, 3, 3}},
        {2560, 1440, ScaleMode::integer, {347, 20, 1866, 1400, 3, 4}},
        {1920, 1200, ScaleMode::integer, {260, 75, 1400, 1050, 3, 3}},
        // The width limits too: 1000 wide allows 750 lines at 4:3, so two multiples.
        {1000, 2000, ScaleMode::integer, {33, 650, 933, 700, 2, 2}},
        // Too small for one multiple: the fitted size.
        {400, 300, ScaleMode::integer, {0, 0, 400, 300, 1, 1}},
        {640, 480, ScaleMode::integer, {87, 65, 466, 350, 1, 1}},
        // Smooth: the fitted size straight from the page.
        {1000, 800, ScaleMode::smooth, {0, 25, 1000, 750, 1, 1}},
    };
    for (const PlacementCase& c : cases) {
        // The placement depends on nothing but the window's size and the mode, so no window has to
        // be opened.
        const PicturePlacement p = place_picture(c.window_width, c.window_height, c.mode);
        EXPECT_EQ(p, c.expected) << c.window_width << "x" << c.window_height << " mode "
                                 << static_cast<int>(c.mode) << ": got " << p.x << "," << p.y << " "
                                 << p.width << "x" << p.height << " prescale " << p.prescale_x
                                 << "x" << p.prescale_y;
    }
}

}  // namespace
