// SPDX-License-Identifier: GPL-2.0-or-later
// Port: the title picture is our own.
// Draws the title picture: the pit seen from above as nested rectangles in perspective, a pile of
// frozen cubes in the game's layer colours on its floor, a falling block's wireframe, the name in
// big extruded letters and a short tag line in blocky letters.
#include "tools/title/title_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace {

// Colour indices of the default palette.
constexpr uint8_t BLACK = 0;
constexpr uint8_t BLUE = 1;
constexpr uint8_t CYAN = 3;
constexpr uint8_t RED = 4;
constexpr uint8_t MAGENTA = 5;
constexpr uint8_t BROWN = 6;
constexpr uint8_t LIGHT_BLUE = 9;
constexpr uint8_t LIGHT_GREEN = 10;
constexpr uint8_t LIGHT_CYAN = 11;
constexpr uint8_t LIGHT_RED = 12;
constexpr uint8_t LIGHT_MAGENTA = 13;
constexpr uint8_t YELLOW = 14;
constexpr uint8_t WHITE = 15;

struct Point {
    double x;
    double y;
};

using Contour = std::vector<Point>;
// One or more closed contours, filled by the even-odd rule, so that holes are contours too.
using Shape = std::vector<Contour>;

class Canvas {
  public:
    Canvas() : pixels_(static_cast<size_t>(TITLE_WIDTH) * TITLE_HEIGHT, BLACK) {}

    void plot(int x, int y, uint8_t color) {
        if (x >= 0 && x < TITLE_WIDTH && y >= 0 && y < TITLE_HEIGHT) {
            pixels_[static_cast<size_t>(y) * TITLE_WIDTH + x] = color;
        }
    }

    // Sets every pixel whose centre lies inside the shape to shade(x, y).
    template <typename Shade>
    void fill(const Shape& shape, Shade shade) {
        double top = TITLE_HEIGHT;
        double bottom = 0;
        for (const Contour& contour : shape) {
            for (const Point& p : contour) {
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
            }
        }
        const int first_row = std::max(0, static_cast<int>(std::floor(top)));
        const int last_row = std::min(TITLE_HEIGHT - 1, static_cast<int>(std::ceil(bottom)));
        std::vector<double> crossings;
        for (int y = first_row; y <= last_row; ++y) {
            const double centre = y + 0.5;
            crossings.clear();
            for (const Contour& contour : shape) {
                for (size_t i = 0; i < contour.size(); ++i) {
                    const Point& a = contour[i];
                    const Point& b = contour[(i + 1) % contour.size()];
                    if ((a.y <= centre) != (b.y <= centre)) {
                        crossings.push_back(a.x + (centre - a.y) * (b.x - a.x) / (b.y - a.y));
                    }
                }
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                const int from = static_cast<int>(std::ceil(crossings[i] - 0.5));
                const int to = static_cast<int>(std::ceil(crossings[i + 1] - 0.5));
                for (int x = from; x < to; ++x) {
                    plot(x, y, shade(x, y));
                }
            }
        }
    }

    void fill(const Shape& shape, uint8_t color) {
        fill(shape, [color](int, int) { return color; });
    }

    // A line between the nearest pixels of the two points, both ends included.
    void line(Point from, Point to, uint8_t color) {
        int x = static_cast<int>(std::lround(from.x));
        int y = static_cast<int>(std::lround(from.y));
        const int x_end = static_cast<int>(std::lround(to.x));
        const int y_end = static_cast<int>(std::lround(to.y));
        const int dx = std::abs(x_end - x);
        const int dy = -std::abs(y_end - y);
        const int step_x = x < x_end ? 1 : -1;
        const int step_y = y < y_end ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            plot(x, y, color);
            if (x == x_end && y == y_end) {
                return;
            }
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x += step_x;
            }
            if (twice <= dx) {
                error += dx;
                y += step_y;
            }
        }
    }

    void outline(const Contour& contour, uint8_t color) {
        for (size_t i = 0; i < contour.size(); ++i) {
            line(contour[i], contour[(i + 1) % contour.size()], color);
        }
    }

    std::vector<uint8_t> take() { return std::move(pixels_); }

  private:
    std::vector<uint8_t> pixels_;
};

// ---- The pit ----

// The pit is 5 x 5 cells and 16 layers deep, seen from above. World x and y run in cells from
// the pit's centre, depth in layers from the rim. The eye looks down from a little below the
// centre, so that the floor sits low, clear of the name.
constexpr int PIT_CELLS = 5;
constexpr int PIT_LAYERS = 16;
constexpr double HALF_PIT = PIT_CELLS / 2.0;
constexpr Point RIM_CENTRE{320, 175};
constexpr double RIM_HALF_WIDTH = 232;  // a square rim looks square on the 4:3 screen
constexpr double RIM_HALF_HEIGHT = 170;
constexpr double EYE_HEIGHT = 6.0;  // above the rim, in layers
constexpr Point EYE_ON_SCREEN{320, 210};
constexpr Point EYE_CELL{HALF_PIT * (EYE_ON_SCREEN.x - RIM_CENTRE.x) / RIM_HALF_WIDTH,
                         HALF_PIT*(EYE_ON_SCREEN.y - RIM_CENTRE.y) / RIM_HALF_HEIGHT};

Point project(double x, double y, double depth) {
    const double scale = EYE_HEIGHT / (EYE_HEIGHT + depth);
    const Point on_rim{RIM_CENTRE.x + x / HALF_PIT * RIM_HALF_WIDTH,
                       RIM_CENTRE.y + y / HALF_PIT * RIM_HALF_HEIGHT};
    return {EYE_ON_SCREEN.x + (on_rim.x - EYE_ON_SCREEN.x) * scale,
            EYE_ON_SCREEN.y + (on_rim.y - EYE_ON_SCREEN.y) * scale};
}

void draw_pit_frame(Canvas& canvas) {
    for (int layer = PIT_LAYERS; layer >= 0; --layer) {
        canvas.outline({project(-HALF_PIT, -HALF_PIT, layer), project(HALF_PIT, -HALF_PIT, layer),
                        project(HALF_PIT, HALF_PIT, layer), project(-HALF_PIT, HALF_PIT, layer)},
                       layer == 0 ? LIGHT_BLUE : BLUE);
    }
    for (int i = 0; i <= PIT_CELLS; ++i) {
        const double across = i - HALF_PIT;
        for (const double side : {-HALF_PIT, HALF_PIT}) {
            // Down the walls, then across the floor.
            canvas.line(project(across, side, 0), project(across, side, PIT_LAYERS), BLUE);
            canvas.line(project(side, across, 0), project(side, across, PIT_LAYERS), BLUE);
        }
        canvas.line(project(across, -HALF_PIT, PIT_LAYERS), project(across, HALF_PIT, PIT_LAYERS),
                    BLUE);
        canvas.line(project(-HALF_PIT, across, PIT_LAYERS), project(HALF_PIT, across, PIT_LAYERS),
                    BLUE);
    }
}

struct Cube {
    int x;  // cell, 0 to 4
    int y;
    int layer;  // 0 at the top
};

// The pile on the floor, as a game part-way through might leave it: layers 12 to 15, each as its
// rows y = 0 to 4 of cells x = 0 to 4.
constexpr int PILE_TOP_LAYER = 12;
constexpr std::array<std::array<std::string_view, PIT_CELLS>, 4> PILE = {{
    {".....", "#....", ".....", ".....", "....."},
    {"#....", "#.#..", ".....", "...#.", "....."},
    {"##.#.", "#.##.", "#.#..", ".#.##", "#.#.#"},
    {"###.#", "#####", "####.", "##.##", "#####"},
}};

// The game's colours of layers 0, 1, 2, ... in turn; a companion colour paints the sides.
constexpr std::array<uint8_t, 6> LAYER_COLORS = {MAGENTA, YELLOW, BLUE, RED, BROWN, CYAN};

uint8_t side_color(uint8_t color) {
    switch (color) {
        case MAGENTA:
            return LIGHT_MAGENTA;
        case YELLOW:
            return BROWN;
        case BLUE:
            return LIGHT_BLUE;
        case RED:
            return LIGHT_RED;
        case BROWN:
            return RED;
        default:
            return LIGHT_CYAN;
    }
}

std::vector<Cube> pile_cubes() {
    std::vector<Cube> cubes;
    for (size_t layer = 0; layer < PILE.size(); ++layer) {
        for (size_t y = 0; y < PIT_CELLS; ++y) {
            for (size_t x = 0; x < PIT_CELLS; ++x) {
                if (PILE[layer][y][x] == '#') {
                    cubes.push_back({static_cast<int>(x), static_cast<int>(y),
                                     PILE_TOP_LAYER + static_cast<int>(layer)});
                }
            }
        }
    }
    return cubes;
}

void fill_outlined(Canvas& canvas, const Contour& face, uint8_t color) {
    canvas.fill({face}, color);
    canvas.outline(face, BLACK);
}

// The faces seen from the eye: the sides that face it, then the top.
void draw_cube(Canvas& canvas, const Cube& cube) {
    const double left = cube.x - HALF_PIT;
    const double right = left + 1;
    const double near = cube.y - HALF_PIT;
    const double far = near + 1;
    const double top = cube.layer;
    const double bottom = top + 1;
    const uint8_t color = LAYER_COLORS[static_cast<size_t>(cube.layer) % LAYER_COLORS.size()];
    const uint8_t side = side_color(color);
    const auto wall_x = [&](double x) {
        fill_outlined(canvas,
                      {project(x, near, top), project(x, far, top), project(x, far, bottom),
                       project(x, near, bottom)},
                      side);
    };
    const auto wall_y = [&](double y) {
        fill_outlined(canvas,
                      {project(left, y, top), project(right, y, top), project(right, y, bottom),
                       project(left, y, bottom)},
                      side);
    };
    if (left > EYE_CELL.x) {
        wall_x(left);
    } else if (right < EYE_CELL.x) {
        wall_x(right);
    }
    if (near > EYE_CELL.y) {
        wall_y(near);
    } else if (far < EYE_CELL.y) {
        wall_y(far);
    }
    fill_outlined(canvas,
                  {project(left, near, top), project(right, near, top), project(right, far, top),
                   project(left, far, top)},
                  color);
}

// Back to front: the deepest layer first, and in each layer the cells far from the eye first,
// since a cube nearer the eye hides the side of its outer neighbour.
void draw_pile(Canvas& canvas) {
    std::vector<Cube> cubes = pile_cubes();
    const auto distance = [](const Cube& c) {
        const double dx = std::abs(c.x + 0.5 - HALF_PIT - EYE_CELL.x);
        const double dy = std::abs(c.y + 0.5 - HALF_PIT - EYE_CELL.y);
        return std::max(dx, dy) * 10 + dx + dy;
    };
    std::stable_sort(cubes.begin(), cubes.end(), [&](const Cube& a, const Cube& b) {
        if (a.layer != b.layer) {
            return a.layer > b.layer;
        }
        return distance(a) > distance(b);
    });
    for (const Cube& cube : cubes) {
        draw_cube(canvas, cube);
    }
}

// A block on its way down, drawn as the game draws a falling block: every edge of its cubes.
constexpr std::array<Cube, 4> FALLING_BLOCK = {{{1, 4, 6}, {2, 4, 6}, {3, 4, 6}, {3, 3, 6}}};

void draw_falling_block(Canvas& canvas) {
    for (const Cube& cube : FALLING_BLOCK) {
        const double left = cube.x - HALF_PIT;
        const double near = cube.y - HALF_PIT;
        for (const double depth : {0.0, 1.0}) {
            const double layer = cube.layer + depth;
            canvas.outline({project(left, near, layer), project(left + 1, near, layer),
                            project(left + 1, near + 1, layer), project(left, near + 1, layer)},
                           LIGHT_GREEN);
        }
        for (const double x : {left, left + 1}) {
            for (const double y : {near, near + 1}) {
                canvas.line(project(x, y, cube.layer), project(x, y, cube.layer + 1), LIGHT_GREEN);
            }
        }
    }
}

// ---- The name ----

// Block letters on a 96 x 100 grid; holes are further contours.
constexpr double LETTER_WIDTH = 96;
constexpr double LETTER_HEIGHT = 100;

const std::array<Shape, 5>& name_letters() {
    static const std::array<Shape, 5> letters = {{
        // V
        {{{0, 0}, {30, 0}, {48, 64}, {66, 0}, {96, 0}, {62, 100}, {34, 100}}},
        // O
        {{{20, 0}, {76, 0}, {96, 16}, {96, 84}, {76, 100}, {20, 100}, {0, 84}, {0, 16}},
         {{36, 20}, {60, 20}, {68, 28}, {68, 72}, {60, 80}, {36, 80}, {28, 72}, {28, 28}}},
        // R
        {{{0, 0},
          {78, 0},
          {96, 16},
          {96, 42},
          {84, 54},
          {98, 100},
          {68, 100},
          {56, 60},
          {28, 60},
          {28, 100},
          {0, 100}},
         {{28, 20}, {62, 20}, {68, 26}, {68, 34}, {62, 40}, {28, 40}}},
        // K
        {{{0, 0},
          {28, 0},
          {28, 38},
          {60, 0},
          {96, 0},
          {56, 46},
          {98, 100},
          {62, 100},
          {28, 58},
          {28, 100},
          {0, 100}}},
        // A
        {{{32, 0}, {64, 0}, {96, 100}, {66, 100}, {60, 78}, {36, 78}, {30, 100}, {0, 100}},
         {{42, 58}, {54, 58}, {48, 38}}},
    }};
    return letters;
}

constexpr double NAME_LEFT = 50;
constexpr double NAME_TOP = 16;
constexpr double LETTER_ADVANCE = LETTER_WIDTH + 16;
// The letters are solid slabs whose backs shrink toward this point.
constexpr Point NAME_VANISHING{320, 420};
constexpr double NAME_BACK_SCALE = 0.95;

Point to_back(Point p) {
    return {NAME_VANISHING.x + (p.x - NAME_VANISHING.x) * NAME_BACK_SCALE,
            NAME_VANISHING.y + (p.y - NAME_VANISHING.y) * NAME_BACK_SCALE};
}

bool inside(const Shape& shape, Point p) {
    bool in = false;
    for (const Contour& contour : shape) {
        for (size_t i = 0; i < contour.size(); ++i) {
            const Point& a = contour[i];
            const Point& b = contour[(i + 1) % contour.size()];
            if ((a.y <= p.y) != (b.y <= p.y) &&
                p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
                in = !in;
            }
        }
    }
    return in;
}

struct SideFace {
    Contour quad;
    double distance;  // of its front edge from the vanishing point
    uint8_t color;
};

// The sides of a letter that face the vanishing point: those whose outward normal points to it.
// Undersides and the sides that face left or right differ in colour.
std::vector<SideFace> visible_sides(const Shape& letter) {
    std::vector<SideFace> sides;
    for (const Contour& contour : letter) {
        for (size_t i = 0; i < contour.size(); ++i) {
            const Point a = contour[i];
            const Point b = contour[(i + 1) % contour.size()];
            const Point middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            Point normal{(b.y - a.y) / length, (a.x - b.x) / length};
            if (inside(letter, {middle.x + normal.x * 0.5, middle.y + normal.y * 0.5})) {
                normal = {-normal.x, -normal.y};
            }
            const Point to_vanishing{NAME_VANISHING.x - middle.x, NAME_VANISHING.y - middle.y};
            if (normal.x * to_vanishing.x + normal.y * to_vanishing.y <= 0) {
                continue;
            }
            sides.push_back({{a, b, to_back(b), to_back(a)},
                             std::hypot(to_vanishing.x, to_vanishing.y),
                             normal.y > std::abs(normal.x) ? BROWN : RED});
        }
    }
    return sides;
}

// Bands of the letters' faces from top to bottom; a band of two colours is a checkerboard.
struct Band {
    double until;  // fraction of the letter's height
    uint8_t color;
    uint8_t dither;
};

constexpr std::array<Band, 7> FACE_BANDS = {{
    {0.10, WHITE, WHITE},
    {0.18, WHITE, YELLOW},
    {0.50, YELLOW, YELLOW},
    {0.58, YELLOW, LIGHT_RED},
    {0.82, LIGHT_RED, LIGHT_RED},
    {0.90, LIGHT_RED, RED},
    {1.00, RED, RED},
}};

uint8_t face_shade(int x, int y) {
    const double height = (y + 0.5 - NAME_TOP) / LETTER_HEIGHT;
    for (const Band& band : FACE_BANDS) {
        if (height < band.until) {
            return (x + y) % 2 == 0 ? band.color : band.dither;
        }
    }
    return FACE_BANDS.back().color;
}

void draw_name(Canvas& canvas) {
    std::vector<Shape> fronts;
    std::vector<SideFace> sides;
    for (size_t i = 0; i < name_letters().size(); ++i) {
        Shape front = name_letters()[i];
        for (Contour& contour : front) {
            for (Point& p : contour) {
                p = {NAME_LEFT + LETTER_ADVANCE * static_cast<double>(i) + p.x, NAME_TOP + p.y};
            }
        }
        const std::vector<SideFace> letter_sides = visible_sides(front);
        sides.insert(sides.end(), letter_sides.begin(), letter_sides.end());
        fronts.push_back(std::move(front));
    }
    std::stable_sort(sides.begin(), sides.end(),
                     [](const SideFace& a, const SideFace& b) { return a.distance > b.distance; });
    for (const SideFace& side : sides) {
        fill_outlined(canvas, side.quad, side.color);
    }
    for (const Shape& front : fronts) {
        canvas.fill(front, face_shade);
        for (const Contour& contour : front) {
            canvas.outline(contour, BLACK);
        }
    }
}

// ---- The tag line ----

constexpr int GLYPH_COLUMNS = 5;

struct Glyph {
    char code;
    std::array<uint8_t, 7> rows;  // GLYPH_COLUMNS pixels each, the leftmost in the top bit
};

constexpr std::array<Glyph, 10> TAG_GLYPHS = {{
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'3', {0x1E, 0x01, 0x01, 0x0E, 0x01, 0x01, 0x1E}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
}};

constexpr std::string_view TAG = "A 3-D PUZZLE";
constexpr int TAG_DOT_WIDTH = 3;
constexpr int TAG_DOT_HEIGHT = 2;
constexpr int TAG_ADVANCE = (GLYPH_COLUMNS + 1) * TAG_DOT_WIDTH;
constexpr int TAG_TOP = 300;

const Glyph& tag_glyph(char code) {
    return *std::find_if(TAG_GLYPHS.begin(), TAG_GLYPHS.end(),
                         [code](const Glyph& g) { return g.code == code; });
}

// Each glyph pixel is a block; a black margin around every block keeps the text clear of the
// pit's lines behind it.
void draw_tag(Canvas& canvas) {
    const int left = (TITLE_WIDTH - static_cast<int>(TAG.size()) * TAG_ADVANCE + TAG_DOT_WIDTH) / 2;
    for (const int margin : {2, 0}) {
        for (size_t i = 0; i < TAG.size(); ++i) {
            const Glyph& glyph = tag_glyph(TAG[i]);
            for (size_t row = 0; row < glyph.rows.size(); ++row) {
                for (int column = 0; column < GLYPH_COLUMNS; ++column) {
                    if ((glyph.rows[row] >> (GLYPH_COLUMNS - 1 - column) & 1) == 0) {
                        continue;
                    }
                    const int x = left + static_cast<int>(i) * TAG_ADVANCE + column * TAG_DOT_WIDTH;
                    const int y = TAG_TOP + static_cast<int>(row) * TAG_DOT_HEIGHT;
                    for (int py = y - margin; py < y + TAG_DOT_HEIGHT + margin; ++py) {
                        for (int px = x - margin; px < x + TAG_DOT_WIDTH + margin; ++px) {
                            canvas.plot(px, py, margin > 0 ? BLACK : LIGHT_CYAN);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace

std::vector<uint8_t> render_title_picture() {
    Canvas canvas;
    draw_pit_frame(canvas);
    draw_pile(canvas);
    draw_falling_block(canvas);
    draw_name(canvas);
    draw_tag(canvas);
    return canvas.take();
}
