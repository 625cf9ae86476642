/*
 * Turns small convex shapes into the collision sections of mesh files and gives each test a data
 * folder to load them from. Shapes become text through PartSections, BlockSections wraps the
 * parts, and LoadBlock writes the text to a file and reads it back through the engine. The data
 * root and CurEnv are shared by the whole process, so set-up resets both and tear-down clears the
 * root again.
 */
#include "MeshTestData.h"

#include "foundation/host/ErrorReport.h"
#include "mesh/collision/CollisMesh.h"
#include "platform/Qmx.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

namespace meshtest {

// Vertices 0-3 are the bottom and 4-7 the top in the same order, so vertex k + 4 lies above vertex
// k. Each side is two triangles.
Shape Box(float hx, float hy, float hz) {
    Shape s;
    s.vertices = {{-hx, -hy, -hz}, {hx, -hy, -hz}, {hx, hy, -hz}, {-hx, hy, -hz},
                  {-hx, -hy, hz},  {hx, -hy, hz},  {hx, hy, hz},  {-hx, hy, hz}};
    s.faces = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
               {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    return s;
}

// Vertices 0-2 are the end at y -1 and 3-5 the same triangle at y 1. The last two faces form the
// slope.
Shape Wedge() {
    Shape s;
    s.vertices = {{0, -1, 0}, {2, -1, 0}, {0, -1, 1}, {0, 1, 0}, {2, 1, 0}, {0, 1, 1}};
    s.faces = {{0, 1, 2}, {3, 5, 4}, {0, 4, 1}, {0, 3, 4}, {0, 2, 5}, {0, 5, 3}, {1, 4, 5}, {1, 5, 2}};
    return s;
}

Shape Tetrahedron() {
    Shape s;
    s.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    s.faces = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    return s;
}

Shape Moved(Shape shape, float dx, float dy, float dz) {
    for (auto& v : shape.vertices) {
        v[0] += dx;
        v[1] += dy;
        v[2] += dz;
    }
    return shape;
}

// Each edge is entered both ways; the sets drop the repeat from the second face that shares it and
// sort the result. Face diagonals count too: vertex 0 of Box gets 1, 2, 3, 4, 5 and 7.
std::vector<std::vector<int>> Neighbours(const Shape& shape) {
    std::vector<std::set<int>> sets(shape.vertices.size());
    for (const auto& f : shape.faces) {
        for (int k = 0; k < 3; ++k) {
            const int a = f[k], b = f[(k + 1) % 3];
            sets[a].insert(b);
            sets[b].insert(a);
        }
    }
    std::vector<std::vector<int>> out;
    for (const auto& s : sets) out.emplace_back(s.begin(), s.end());
    return out;
}

namespace {

// Nine significant digits are enough to read the same float back.
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

}  // namespace

// The frame list must not be empty, and the extra common lines must end with a line break, since a
// section header follows directly.
std::string PartSections(int block, int part, const std::vector<Shape>& frames, const std::string& common) {
    const std::string suffix = "_b" + std::to_string(block) + "p" + std::to_string(part) + "]";
    std::ostringstream out;
    out << "[CoCommon" << suffix << "\nNFrames " << frames.size() << "\n" << common;
    for (size_t f = 0; f < frames.size(); ++f) {
        out << "[CoVer" << f << suffix << "\n";
        for (const auto& v : frames[f].vertices) out << Number(v[0]) << " " << Number(v[1]) << " " << Number(v[2]) << "\n";
    }
    // Neighbours and faces come from frame 0 alone, so every frame has to keep its vertex count
    // and order.
    const auto neighbours = Neighbours(frames[0]);
    out << "[CoNeiCnt" << suffix << "\n";
    for (const auto& n : neighbours) out << n.size() << "\n";
    out << "[CoNei" << suffix << "\n";
    // The lists are written flat, one index a line, and only the counts tell where a vertex's list
    // starts. Tetrahedron gives four counts of 3 and 12 indices.
    for (const auto& n : neighbours) {
        for (int v : n) out << v << "\n";
    }
    out << "[CoFac" << suffix << "\n";
    for (const auto& f : frames[0].faces) out << f[0] << " " << f[1] << " " << f[2] << "\n";
    return out.str();
}

std::string BlockSections(int block, int partCount, const std::string& parts) {
    return "[CoCommon_b" + std::to_string(block) + "]\nNParts " + std::to_string(partCount) + "\n" + parts;
}

Matrix4f Placement(float degrees, float x, float y, float z) {
    Matrix4f m;
    m.SetRotationAxisAngle(Vec3f{0, 0, 1}, degrees);
    m.SetTranslation(Vec3f{x, y, z});
    return m;
}

void DataFolder::SetUp() {
    CurEnv = nullptr;
    std::filesystem::create_directories(std::filesystem::path(dir.Path()) / "data");
    QMX_SetDataRoot((dir / "data").c_str());
}

void DataFolder::TearDown() {
    EXPECT_EQ(QMX_OpenFileCount(), 0) << "file left open";
    QMX_SetDataRoot("");
}

void DataFolder::Put(const std::string& name, const std::string& content) { dir.Write("data/" + name, content); }

std::unique_ptr<CollisMesh> DataFolder::LoadBlock(const std::string& text, int block, const std::string& name) {
    Put(name, text);
    SectFile file;
    file.Load(name.c_str(), ';');
    auto mesh = std::make_unique<CollisMesh>();
    mesh->LoadBlock(file, block);
    return mesh;
}

}  // namespace meshtest
