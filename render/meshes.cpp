// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/meshes.h"

namespace render {

namespace {

struct ModelPoint {
    float x;
    float y;
    float z;
};

// Corners 0 to 3 lie at z = -1 and corner i + 4 lies straight behind corner i; the edge and face
// tables count on this order. No coordinate is 0, which lets transform_mesh take its short path
// under matrix_cell_frame.
constexpr ModelPoint cube_points[CUBE_VERTICES] = {
    {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1},
    {-1, 1, 1},  {1, 1, 1},  {1, -1, 1},  {-1, -1, 1},
};

// The square of half-size 5 in steps of 2, at z = +1 (far) and, 20 indices on, at z = -1 (near).
constexpr float ring_points[PIT_VERTICES / 2][2] = {
    {-5, -5}, {-3, -5}, {-1, -5}, {1, -5}, {3, -5}, {5, -5}, {5, -3}, {5, -1}, {5, 1},   {5, 3},
    {5, 5},   {3, 5},   {1, 5},   {-1, 5}, {-3, 5}, {-5, 5}, {-5, 3}, {-5, 1}, {-5, -1}, {-5, -3},
};

// w starts at 1 in all three points because transform_mesh and project_mesh write no w. The view z
// starts at 0, so transform_mesh must run before project_mesh divides by it.
constexpr Vertex model_vertex(ModelPoint p) {
    return Vertex{{p.x, p.y, p.z, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
}

constexpr std::array<Vertex, CUBE_VERTICES> initial_cube_vertices() {
    std::array<Vertex, CUBE_VERTICES> vertices{};
    for (int i = 0; i < CUBE_VERTICES; ++i) {
        vertices[i] = model_vertex(cube_points[i]);
    }
    return vertices;
}

constexpr std::array<Vertex, PIT_VERTICES> initial_pit_vertices() {
    std::array<Vertex, PIT_VERTICES> vertices{};
    for (int i = 0; i < PIT_VERTICES / 2; ++i) {
        vertices[i] = model_vertex({ring_points[i][0], ring_points[i][1], 1});
        // For layer 0 the matrix shift in z is 20, so this near ring lands at z = 17.5 and its
        // corner x of -5 at -10: -10 * 400 / 17.5 + 290 = 61.4, pixel 61, the left edge of
        // PIT_WITH_RIM.
        vertices[i + PIT_VERTICES / 2] = model_vertex({ring_points[i][0], ring_points[i][1], -1});
    }
    return vertices;
}

}  // namespace

std::array<Vertex, CUBE_VERTICES> cube_vertices = initial_cube_vertices();
std::array<Vertex, CUBE_VERTICES> block_cube_vertices = initial_cube_vertices();
std::array<Vertex, PIT_VERTICES> pit_vertices = initial_pit_vertices();

const Edge cube_edges[CUBE_EDGES] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
};

// The row order must match the FACE_ constants: row 2 holds corners 0, 1, 5 and 4, all at y = +1,
// for FACE_Y_PLUS.
const Face cube_faces[CUBE_FACES] = {
    {{0, 1, 2, 3}}, {{4, 5, 6, 7}}, {{0, 1, 5, 4}}, {{1, 2, 6, 5}}, {{2, 3, 7, 6}}, {{3, 0, 4, 7}},
};

// The far square, the near square, then the lines in depth at every cell boundary.
const Edge pit_edges[PIT_EDGES] = {
    {0, 5},   {5, 10},  {10, 15}, {15, 0},  {20, 25}, {25, 30}, {30, 35},
    {35, 20}, {0, 20},  {1, 21},  {2, 22},  {3, 23},  {4, 24},  {5, 25},
    {6, 26},  {7, 27},  {8, 28},  {9, 29},  {10, 30}, {11, 31}, {12, 32},
    {13, 33}, {14, 34}, {15, 35}, {16, 36}, {17, 37}, {18, 38}, {19, 39},
};

// Lines across the floor at x = -3, -1, 1, 3, then at y = -3, -1, 1, 3.
const Edge floor_edges[FLOOR_EDGES] = {
    {1, 14}, {2, 13}, {3, 12}, {4, 11}, {6, 19}, {7, 18}, {8, 17}, {9, 16},
};

const Mesh cube_mesh = {CUBE_VERTICES, cube_vertices.data(), CUBE_EDGES,
                        cube_edges,    CUBE_FACES,           cube_faces};
const Mesh block_cube_mesh = {
    CUBE_VERTICES, block_cube_vertices.data(), CUBE_EDGES, cube_edges, CUBE_FACES, cube_faces};
const Mesh pit_mesh = {PIT_VERTICES, pit_vertices.data(), PIT_EDGES, pit_edges, 0, nullptr};
const Mesh floor_mesh = {FLOOR_VERTICES, pit_vertices.data(), FLOOR_EDGES, floor_edges, 0, nullptr};

// Assigning copies into the arrays in place, so the vertex pointers held by the four meshes stay
// valid.
void reset_meshes() {
    cube_vertices = initial_cube_vertices();
    block_cube_vertices = initial_cube_vertices();
    pit_vertices = initial_pit_vertices();
}

}  // namespace render
