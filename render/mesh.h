// SPDX-License-Identifier: GPL-2.0-or-later
// The geometry records of the projection pipeline.
#pragma once

#include <cstdint>

namespace render {

struct HomogeneousPoint {
    float x;
    float y;
    float z;
    float w;
};

// The model point as stored in the tables, the view point written by transform_mesh and the screen
// point (x and y only) written by project_mesh.
struct Vertex {
    HomogeneousPoint model;
    HomogeneousPoint view;
    HomogeneousPoint screen;
};

struct Edge {
    int16_t from;
    int16_t to;
};

// Four vertex indices in order around the face.
struct Face {
    int16_t vertices[4];
};

// Static tables; several meshes share arrays. Operations take a mesh by value and change its
// vertex array in place.
struct Mesh {
    int16_t vertex_count;
    Vertex* vertices;
    int16_t edge_count;
    const Edge* edges;
    int16_t face_count;
    const Face* faces;
};

}  // namespace render
