// Clouds1: the volumetric cloud layer (host class EffClouds).
//
// A field of clouds, each built of spherical balls drawn as lit sprites of
// "Cloud.mat", repeated over square cells of 4000 units around the camera at
// the cloud height. Which cells hold the field follows a 16 x 16 occupancy
// pattern of the cloud type (0 none .. 6 about 65 % of the cells), read
// through a 17 x 17 window around the camera's cell; cells over the map's
// land-type groups 3 and 4 stay clear. At load the field is also splatted
// into the shadow maps that the light queries read (CloudLayerState.h).
//
// Each frame: PreRender decides the visible range R from the render options
// and whether to draw; Render fills one render entry per drawn cloud (its
// frame and lights, which the flush reads to light the balls), pushes the
// balls (near ones last, nearest first, occlusion-tested on a 32 x 24 grid),
// draws the in-cloud board and raises the overcast flag for precipitation.
//
// One layer at a time: most of the state is static (CloudState).
// Data file "effects/clouds/cloudata.txt" (';' comments): [Field5.clo] lines
// "px py pz ca sa" and two numbers that carry nothing, which may be left out
// (at most 32 lines), then thirteen shape sections of ball lines "x y z r"
// (at most 32 each).
#pragma once

#include "effects/CloudBalls.h"
#include "foundation/math/Matrix4f.h"
#include "foundation/objects/GObj.h"

#include <cstdint>

class TMaterial;

constexpr float kCloudCellSize = 4000.0f;
constexpr int kCloudShapes = 13;
constexpr int kCloudLines = 32;      // placements, and balls of a shape
constexpr int kCloudTypes = 7;
constexpr int kCloudWindow = 17;     // cells; the camera's cell in the middle
constexpr int kCloudMapSize = 128;   // the shadow map's side
constexpr int kCloudCoarseSize = 32;
constexpr int kCoverageColumns = 32;
constexpr int kCoverageRows = 24;
constexpr int kNearBalls = 1024;
constexpr int kCloudFrameLights = 64;

struct CloudRecord {
    float x, y, z;  // relative to the cell's corner
    float radius;   // the farthest ball's distance plus half its size
    int32_t firstBall;
    int32_t ballCount;
};

struct NearBall {
    float position[3];
    float size;
    int32_t ball;
    int32_t sprite;  // the sprite's angle word
    float distance;
    int32_t inside;
    int32_t next;
};

// The static state of the layer.
struct CloudStatics {
    float shapes[kCloudShapes][kCloudLines][4] = {};  // x, y, z, radius
    int32_t shapeBalls[kCloudShapes] = {};
    float placements[kCloudLines][7] = {};
    int32_t placementCount = 0;
    uint8_t patterns[kCloudTypes][16][16] = {};
    int32_t patternsBuilt = 0;
    uint8_t window[kCloudWindow][kCloudWindow] = {};  // [dy + 8][dx + 8]
    int32_t windowX = -1000000, windowY = -1000000;  // the centre cell
    uint8_t shadowMap[kCloudMapSize * kCloudMapSize] = {};
    uint8_t buildMap[kCloudMapSize * kCloudMapSize] = {};
    uint8_t coarseMap[kCloudCoarseSize * kCloudCoarseSize] = {};
    int32_t coverageCount[kCoverageRows][kCoverageColumns] = {};
    int32_t coverageDepth[kCoverageRows][kCoverageColumns] = {};
    NearBall nearBalls[kNearBalls] = {};
    int32_t nearCount = 0;
    float visibleRange = 0.0f;  // R
    int32_t level = 0;          // 0..3, from the Sky and LandShading options
    float fogDistance = 0.0f;
    float insideAmount = 0.0f;
    float lightRatioX = 0.0f, lightRatioY = 0.0f;  // light x / z, y / z
    int32_t shadowStrength = 0;                     // 0..255
    int32_t spinOffset = 0, spinBase = 0, spinFrozen = 0;
    Vec3f cameraAtRender{0.0f, 0.0f, 0.0f};
    Matrix4f projection;  // captured by Render
    TMaterial* cloudMaterial = nullptr;  // "Cloud.mat", one link
    TMaterial* boardMaterial = nullptr;  // "CloBoard.mat", one link or none
};

extern CloudStatics CloudState;

class Clouds1 : public GObj {
public:
    static constexpr const char* kDataFile = "effects/clouds/cloudata.txt";

    // Type and height stored (the height and the type at load are the
    // layer's static ones); the window recentred; the landscape rebuilt.
    Clouds1(int type, float height);
    // Frees the tables and releases both materials; a current layer stops
    // being current, and the range the shadow queries test becomes 0.
    ~Clouds1() noexcept(false) override;

    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/EffClouds
    CppClassRec* GetCppClassRec() override;    // "Clouds1"
    GObj* Clone() override { return nullptr; }

    // Builds the field and the shadow maps from the data file, then gets
    // the materials beside it (a missing "Cloud.mat" raises "Hm").
    void Load(const char* dataFile);
    // 2 when the layer is to be drawn this frame, else 0.
    int PreRender();
    void Render();
    // How visible a world point is through this frame's clouds, 0..1.
    float Visibility(const Vec3f& p) const;
    // A cloud's position in the camera's cell; false when that cell is
    // empty.
    bool RandomCloudPos(float* out);
    void SetType(int t) { type = t; }
    // The static height; the landscape rebuilt.
    void SetHeight(float h);

    int32_t fields[1][2] = {{0, 0}};  // first cloud, number of clouds
    int32_t fieldCount = 1;
    CloudRecord* clouds = nullptr;
    int32_t cloudCount = 0;
    CloudBall* balls = nullptr;
    int32_t ballCount = 0;
    int32_t renderCapacity = 0;  // every cloud of every cell of the window
    int32_t renderUsed = 0;
    CloudRenderEntry* entries = nullptr;
    float sunInCamera[3] = {0, 0, 0};
    Matrix4f cameraMatrix;
    float cellOrigin[3] = {0, 0, 0};
    int32_t type = 0;
    CloudBallSet ballSet{};

private:
    void BuildField();
    void BuildCell();
    void DrawNearBalls();
    void DrawBoard(bool* drawn);
};

// The occupancy patterns (built once: srand(1), then for each type, row and
// column one draw below the type's percentage).
void BuildCloudPatterns();
// The window around the camera's cell (cx, cy) for a type 0..6.
void MoveCloudWindow(int cx, int cy, int type);
// Adds one ball of size s at (x, y) of the cell into the build map.
void SplatCloudBall(uint8_t* map, float x, float y, float s);
