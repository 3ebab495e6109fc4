// SPDX-License-Identifier: GPL-2.0-or-later
// The matrix pipeline: composition order, the angle tables, the roundings and the pixel mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>

#include "render/cube_painter.h"
#include "render/matrix.h"
#include "render/meshes.h"
#include "render/projection.h"
#include "tests/support/kit_fixture.h"

namespace {

using namespace render;

using PipelineTest = KitTest;

// A third of the time a special value (signed zeros, values that round in the sums, a subnormal,
// a huge one, infinities, a NaN), else a random integer scaled by a power of two.
float value_for_sums(std::mt19937& random) {
    const float specials[] = {
        0.0f,  -0.0f,    1.0f,      -1.0f, 0.7071f, std::ldexp(1.0f, -24), std::ldexp(1.0f, -140),
        3e38f, INFINITY, -INFINITY, NAN};
    if (random() % 3 == 0) {
        return specials[random() % std::size(specials)];
    }
    return std::ldexp(static_cast<float>(static_cast<int32_t>(random())),
                      -static_cast<int>(random() % 40));
}

TEST_F(PipelineTest, RotationStepsAreTakenModuloAFullTurn) {
    struct Case {
        int16_t steps;
        float sine;
        float cosine;
    };
    const Case cases[] = {
        {0, 0.0f, 1.0f},         {24, 0.0f, 1.0f},        {-24, 0.0f, 1.0f},
        {-1, -0.2588f, 0.9659f}, {23, -0.2588f, 0.9659f}, {6, 1.0f, 0.0f},
        {30, 1.0f, 0.0f},        {3, 0.7071f, 0.7071f},   {-18, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Each axis on its own, from the identity: the matrix is the elementary rotation.
        matrix_identity();
        matrix_rotate(c.steps, 0, 0);
        EXPECT_EQ(current_matrix.m[1][1], c.cosine) << "x " << c.steps;
        EXPECT_EQ(current_matrix.m[1][2], c.sine) << "x " << c.steps;
        EXPECT_EQ(current_matrix.m[2][1], -c.sine) << "x " << c.steps;
        matrix_identity();
        matrix_rotate(0, c.steps, 0);
        EXPECT_EQ(current_matrix.m[0][0], c.cosine) << "y " << c.steps;
        EXPECT_EQ(current_matrix.m[0][2], -c.sine) << "y " << c.steps;
        EXPECT_EQ(current_matrix.m[2][0], c.sine) << "y " << c.steps;
        matrix_identity();
        matrix_rotate(0, 0, c.steps);
        EXPECT_EQ(current_matrix.m[0][0], c.cosine) << "z " << c.steps;
        EXPECT_EQ(current_matrix.m[0][1], c.sine) << "z " << c.steps;
        EXPECT_EQ(current_matrix.m[1][0], -c.sine) << "z " << c.steps;
    }
}

TEST_F(PipelineTest, ThreeStepsTurnAUnitLengthToSlightlyLessThanOne) {
    matrix_identity();
    matrix_rotate(0, 0, 3);
    const double length = std::hypot(current_matrix.m[0][0], current_matrix.m[0][1]);
    EXPECT_NEAR(length, 0.99999, 5e-6);
    EXPECT_LT(length, 0.999995);
}

// The turns compose z first, then y, then x: (1, 0, 0) turned a quarter about z becomes (0, 1, 0),
// which a quarter about x turns into (0, 0, 1).
TEST_F(PipelineTest, TurnsApplyAboutZThenYThenX) {
    matrix_identity();
    matrix_rotate(6, 0, 6);
    EXPECT_EQ(current_matrix.m[0][0], 0.0f);
    EXPECT_EQ(current_matrix.m[0][1], 0.0f);
    EXPECT_EQ(current_matrix.m[0][2], 1.0f);
}

// Scaling and turning act before what was composed so far, translation after it: with the scale
// composed before the turn, any order gives p x R x S x T.
TEST_F(PipelineTest, TranslationActsLastAndScalingBeforeIt) {
    const std::function<void()> rotate = [] { matrix_rotate(0, 0, 6); };
    const std::function<void()> scale = [] { matrix_scale_cell(); };
    const std::function<void()> translate = [] { matrix_translate(5, 0, 20); };
    const std::function<void()> orders[][3] = {
        {scale, translate, rotate}, {scale, rotate, translate}, {translate, scale, rotate}};
    for (int order = 0; order < 3; ++order) {
        matrix_identity();
        for (const auto& step : orders[order]) {
            step();
        }
        transform_mesh(cube_mesh);
        // Vertex 1 (1, 1, -1) turned a quarter about z is (-1, 1, -1); scaled (-2, 1.5, -2.5).
        const HomogeneousPoint& view = cube_vertices[1].view;
        EXPECT_EQ(view.x, 3.0f) << "order " << order;
        EXPECT_EQ(view.y, 1.5f) << "order " << order;
        EXPECT_EQ(view.z, 17.5f) << "order " << order;
    }
}

TEST_F(PipelineTest, ScalingTwiceScalesByTheSquares) {
    matrix_identity();
    matrix_scale_cell();
    matrix_scale_cell();
    EXPECT_EQ(current_matrix.m[0][0], 4.0f);
    EXPECT_EQ(current_matrix.m[1][1], 2.25f);
    EXPECT_EQ(current_matrix.m[2][2], 6.25f);
    EXPECT_EQ(current_matrix.m[3][3], 1.0f);
}

// Terms of 1, 2^-24 and 2^-24: rounded after every term the small ones vanish; summed first and
// rounded once they make 1 + 2^-23.
TEST_F(PipelineTest, MultiplyRoundsAfterEveryTermAndTransformRoundsOnce) {
    const float tiny = std::ldexp(1.0f, -24);
    const float one_ulp_above_one = 1.0f + std::ldexp(1.0f, -23);
    Matrix4 a{};
    a.m[0][0] = 1.0f;
    a.m[0][1] = tiny;
    a.m[0][2] = tiny;
    Matrix4 b{};
    b.m[0][0] = b.m[1][0] = b.m[2][0] = 1.0f;
    Matrix4 product;
    matrix_multiply(product, a, b);
    EXPECT_EQ(product.m[0][0], 1.0f);

    current_matrix = Matrix4{};
    current_matrix.m[0][0] = 1.0f;  // model x = -1 for vertex 3 of the cube: (-1, -1, -1)
    current_matrix.m[1][0] = tiny;
    current_matrix.m[2][0] = tiny;
    transform_mesh(cube_mesh);
    EXPECT_EQ(cube_vertices[3].view.x, -one_ulp_above_one);
}

// Scaling to a cell, translating and a cell's frame end where the general product by their
// matrices ends, bit for bit: signed zeros, values that round in the sums, infinities and NaNs, in
// the current matrix and in the shift.
TEST_F(PipelineTest, ScaleAndTranslateAreTheGeneralProducts) {
    std::mt19937 random(5);
    const auto value = [&] { return value_for_sums(random); };
    const auto finite_value = [&] {
        float v = value();
        while (!std::isfinite(v)) {
            v = value();
        }
        return v;
    };
    const auto same_bits = [](const Matrix4& a, const Matrix4& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    for (int round = 0; round < 4000; ++round) {
        // Mostly finite matrices, as the game's; every eighth may hold an infinity or a NaN.
        Matrix4 start;
        for (auto& row : start.m) {
            for (float& element : row) {
                element = round % 8 == 0 ? value() : finite_value();
            }
        }
        const Matrix4 scale = {{{2, 0, 0, 0}, {0, 1.5f, 0, 0}, {0, 0, 2.5f, 0}, {0, 0, 0, 1}}};
        Matrix4 expected;
        matrix_multiply(expected, scale, start);
        current_matrix = start;
        matrix_scale_cell();
        ASSERT_TRUE(same_bits(current_matrix, expected)) << "scale, round " << round;

        const float tx = value();
        const float ty = value();
        const float tz = value();
        Matrix4 translation = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {tx, ty, tz, 1}}};
        matrix_multiply(expected, start, translation);
        current_matrix = start;
        matrix_translate(tx, ty, tz);
        ASSERT_TRUE(same_bits(current_matrix, expected)) << "translate, round " << round;

        // A cell's frame: the identity scaled, then translated.
        const Matrix4 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        Matrix4 scaled;
        matrix_multiply(scaled, scale, identity);
        matrix_multiply(expected, scaled, translation);
        current_matrix = start;
        matrix_cell_frame(tx, ty, tz);
        ASSERT_TRUE(same_bits(current_matrix, expected)) << "cell frame, round " << round;
    }
}

// The view points are the sums of the general product, each in extended precision rounded once,
// bit for bit: under matrices that scale and shift and under any others, for model points with
// zeros of either sign, infinities, NaNs and values that round.
TEST_F(PipelineTest, TransformIsTheGeneralSumForEveryMatrixAndPoint) {
    std::mt19937 random(9);
    const auto value = [&] { return value_for_sums(random); };
    const auto same_bits = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int round = 0; round < 20000; ++round) {
        // Mostly matrices that only scale and shift, their other elements zeros of either sign;
        // some with one of those elements a value, some with all of them.
        const int turning = round % 8 == 1 ? static_cast<int>(random() % 9) : -1;
        Matrix4 matrix;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                const bool off_diagonal = i < 3 && j < 3 && i != j;
                const bool zero = off_diagonal && round % 8 != 0 && 3 * i + j != turning;
                matrix.m[i][j] = zero ? (random() % 2 == 0 ? 0.0f : -0.0f) : value();
            }
        }
        current_matrix = matrix;
        for (Vertex& v : cube_vertices) {
            v.model = HomogeneousPoint{value(), value(), value(), 1};
        }
        transform_mesh(cube_mesh);
        const auto& m = matrix.m;
        for (int i = 0; i < CUBE_VERTICES; ++i) {
            const HomogeneousPoint& p = cube_vertices[i].model;
            const long double x = p.x;
            const long double y = p.y;
            const long double z = p.z;
            const float expected[3] = {
                static_cast<float>(x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0]),
                static_cast<float>(x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1]),
                static_cast<float>(x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2])};
            const HomogeneousPoint& view = cube_vertices[i].view;
            ASSERT_TRUE(same_bits(view.x, expected[0])) << "round " << round << " vertex " << i;
            ASSERT_TRUE(same_bits(view.y, expected[1])) << "round " << round << " vertex " << i;
            ASSERT_TRUE(same_bits(view.z, expected[2])) << "round " << round << " vertex " << i;
        }
    }
}

TEST_F(PipelineTest, ToPixelTruncatesTowardZero) {
    struct Case {
        float screen_x;
        float screen_y;
        int16_t px;
        int16_t py;
    };
    const Case cases[] = {
        {-300.7f, 0.0f, -10, 175},    {0.99f, 0.0f, 290, 175},      {-290.5f, -175.9f, 0, 0},
        {-228.57f, -102.86f, 61, 72}, {228.57f, 171.43f, 518, 346},
    };
    for (const Case& c : cases) {
        const Pixel p = to_pixel(c.screen_x, c.screen_y);
        EXPECT_EQ(p.x, c.px) << c.screen_x;
        EXPECT_EQ(p.y, c.py) << c.screen_y;
    }
}

TEST_F(PipelineTest, CellZeroZeroZeroHasVertexZeroAtPixel61And72) {
    matrix_identity();
    matrix_scale_cell();
    matrix_translate(-8, -6, 20);
    transform_mesh(cube_mesh);
    project_mesh(cube_mesh);
    const Vertex& v = cube_vertices[0];
    EXPECT_EQ(v.view.x, -10.0f);
    EXPECT_EQ(v.view.y, -4.5f);
    EXPECT_EQ(v.view.z, 17.5f);
    EXPECT_NEAR(v.screen.x, -228.57f, 0.005f);
    EXPECT_NEAR(v.screen.y, -102.86f, 0.005f);
    const Pixel p = vertex_pixel(cube_mesh, 0);
    EXPECT_EQ(p.x, 61);
    EXPECT_EQ(p.y, 72);
    // The painter's cell frame is the same.
    cube_vertices[0].screen = HomogeneousPoint{0, 0, 0, 1};
    project_cell_cube(0, 0, 0);
    EXPECT_EQ(vertex_pixel(cube_mesh, 0).x, 61);
    EXPECT_EQ(vertex_pixel(cube_mesh, 0).y, 72);
}

TEST_F(PipelineTest, MeshesShareOnlyTheArraysTheyShouldAndResetRestoresThem) {
    EXPECT_EQ(floor_mesh.vertices, pit_mesh.vertices);
    EXPECT_NE(block_cube_mesh.vertices, cube_mesh.vertices);
    EXPECT_EQ(block_cube_mesh.edges, cube_mesh.edges);
    block_cube_vertices[4].model.x = 7;
    pit_vertices[39].screen.x = 12;
    reset_meshes();
    for (int i = 0; i < CUBE_VERTICES; ++i) {
        EXPECT_EQ(block_cube_vertices[i].model.x, cube_vertices[i].model.x);
        EXPECT_EQ(block_cube_vertices[i].view.w, 1.0f);
    }
    EXPECT_EQ(pit_vertices[39].screen.x, 0.0f);
    EXPECT_EQ(pit_vertices[39].screen.w, 1.0f);
    EXPECT_EQ(pit_vertices[39].model.z, -1.0f);
    EXPECT_EQ(pit_vertices[19].model.z, 1.0f);
}

}  // namespace
