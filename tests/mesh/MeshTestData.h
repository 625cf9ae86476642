// Helpers of the mesh suites: a fresh data folder per test, and writers of
// the collision sections of mesh files from small convex shapes.
#pragma once

#include "foundation/files/SectFile.h"
#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

struct CollisMesh;

namespace meshtest {

// A convex body: vertices and outward triangles (counter-clockwise seen
// from outside).
struct Shape {
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<int, 3>> faces;
};

// Box of half sizes hx, hy, hz about the origin (8 vertices, 12 faces).
Shape Box(float hx, float hy, float hz);
// Wedge: x 0..2, y -1..1, a slope from height 1 at x = 0 down to 0 at x = 2
// (6 vertices, 8 faces; the slope's normal is (1, 0, 2) / sqrt 5).
Shape Wedge();
// Tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1): the smallest part.
Shape Tetrahedron();
Shape Moved(Shape shape, float dx, float dy, float dz);

// Per vertex, the vertices joined to it by a face edge, ascending.
std::vector<std::vector<int>> Neighbours(const Shape& shape);

// The sections of part p of block b: "[CoCommon_b<b>p<p>]" with NFrames and
// the extra common lines, one "[CoVer<f>...]" per frame, the neighbour
// counts and lists derived from the frame-0 shape, and the faces.
std::string PartSections(int block, int part, const std::vector<Shape>& frames, const std::string& common = "");
// "[CoCommon_b<b>]" with NParts, then the parts' text.
std::string BlockSections(int block, int partCount, const std::string& parts);

// A placement turning by 'degrees' about z and moving to (x, y, z).
Matrix4f Placement(float degrees, float x, float y, float z);

// A fresh data root for every test; files written here are the engine's.
class DataFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes a file under the data root.
    void Put(const std::string& name, const std::string& content);
    // Loads a collision block from a file holding 'text'.
    std::unique_ptr<CollisMesh> LoadBlock(const std::string& text, int block = 0, const std::string& name = "m.msh");

    testhost::TempDir dir;
};

}  // namespace meshtest
