// SPDX-License-Identifier: GPL-2.0-or-later
// The cube and pit tables and the four meshes drawn from them.
#pragma once

#include <array>

#include "render/mesh.h"

namespace render {

constexpr int CUBE_VERTICES = 8;
constexpr int CUBE_EDGES = 12;
constexpr int CUBE_FACES = 6;
constexpr int PIT_VERTICES = 40;
constexpr int PIT_EDGES = 28;
constexpr int FLOOR_VERTICES = 16;
constexpr int FLOOR_EDGES = 8;

// Faces of the unit cube by plane.
constexpr int16_t FACE_TOP = 0;     // z = -1, toward the eye
constexpr int16_t FACE_BOTTOM = 1;  // z = +1
constexpr int16_t FACE_Y_PLUS = 2;
constexpr int16_t FACE_X_PLUS = 3;
constexpr int16_t FACE_Y_MINUS = 4;
constexpr int16_t FACE_X_MINUS = 5;

extern std::array<Vertex, CUBE_VERTICES> cube_vertices;
// The falling block's working cube: its model points are rewritten for each cube of the block.
extern std::array<Vertex, CUBE_VERTICES> block_cube_vertices;
extern std::array<Vertex, PIT_VERTICES> pit_vertices;
extern const Edge cube_edges[CUBE_EDGES];
extern const Face cube_faces[CUBE_FACES];
extern const Edge pit_edges[PIT_EDGES];
extern const Edge floor_edges[FLOOR_EDGES];

extern const Mesh cube_mesh;
extern const Mesh block_cube_mesh;
extern const Mesh pit_mesh;
extern const Mesh floor_mesh;  // shares pit_vertices, drawn with the screen points pit_mesh left

// Every vertex array back to its model points, with view and screen points at 0 (w at 1).
void reset_meshes();

}  // namespace render
