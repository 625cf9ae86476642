// Precipitation under overcast clouds: 2048 points in a 10-unit box,
// repeated over the 27 boxes around the camera, each drawn as a short streak
// along the fall and the camera's motion; rain from April to October, snow
// otherwise. The flush calls it (texturing off, depth test and blending on)
// in a frame whose clouds asked for it.
#include "effects/CloudBalls.h"
#include "effects/CloudLayerState.h"
#include "foundation/sys/EngineTime.h"
#include "land/map/MapFileNames.h"
#include "platform/CrtRand.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/lighting/Sun.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPoints = 2048;
// x and y stay as first drawn; z sinks a little on each call and wraps, so the same points serve
// for endless fall.
float points[kPoints][3];  // fractions of the 10-unit box
bool pointsMade = false;
// Camera position and time of the previous call, from which the next call derives the camera's
// motion.
Vec3f lastCamera{0.0f, 0.0f, 0.0f};
int64_t lastTime = 0;

float Fraction() { return static_cast<float>(CrtRand()) / 32767.0f; }

}  // namespace

void RenderPrecipitation() {
    TCamera& camera = Camera;
    float originX = 0.0f, originY = 0.0f;
    // World coordinates are drawn relative to the origin returned here, so x and y are reduced by
    // it below while z is not. DeactivateWCM at the end closes the pair.
    camera.ActivateWCM(1, &originX, &originY);
    const SunStateRec& sun = SunState;
    const float brightness = sun.sunDiffuse * 0.5f + sun.sunAmbient;
    const bool rain = MapMonth >= 4 && MapMonth <= 10;
    const float fall = rain ? 0.25f : 0.007f;
    const Vec3f eye = camera.positionF;
    const int64_t now = TimeNow(0);
    if (!pointsMade) {
        for (float* p : points) {
            p[1] = Fraction();
            p[0] = Fraction();
            p[2] = Fraction();
        }
        // With the previous values set to the present ones, the first call gets dt = 0 and takes
        // the branch that does not divide by it.
        lastCamera = eye;
        lastTime = now;
        pointsMade = true;
    }
    const float dt = static_cast<float>(now - lastTime);
    Vec3f streak;
    if (dt <= 0.0f) {
        camera.targetSpeed.Scale(0.003f, streak);
    } else {
        streak.SetDiff(eye, lastCamera);
        // The camera's path is scaled by elapsed time: 3 units in 100 ticks give a streak of 3 /
        // 30 = 0.1.
        streak.Scale(1.0f / (0.3f * dt), streak);
    }
    streak.z += fall;
    for (float* p : points) {
        // Rain sinks 0.00075 of the box per tick, snow 0.000021. Subtracting the floor brings a
        // point that left at the bottom back at the top, as -0.1 becomes 0.9.
        p[2] -= dt * fall * 0.003f;
        p[2] -= std::floor(p[2]);
    }

    // Strength grows with depth below the clouds: 100 units give 0.2, 500 or more give 1. At cloud
    // height or above nothing is drawn, though the points keep falling.
    float a = (CloudHeight - eye.z) * 0.002f;
    if (a > 0.0f) {
        const float length = std::sqrt(streak.LengthSq());
        // Longer streaks are drawn fainter: a length of 0.25 multiplies the strength by 0.4.
        a = std::min(a, 1.0f) * std::min(1.0f, 0.1f / length);
        float rgb[3];
        float width = 1.0f;
        if (rain) {
            rgb[0] = rgb[1] = rgb[2] = 0.4f * brightness;
        } else {
            const Matrix4f& view = camera.worldView;
            const Vec3f viewZ{view.m[2], view.m[6], view.m[10]};
            SunAmbientColor(rgb, (sun.toSun.Dot(viewZ) + 1.0f) * 0.2f);
            for (float& c : rgb) c *= 1.5f;
            width = 2.0f;
        }
        if (length < 0.02f) {
            // A still camera sees short dots along its own axis.
            Matrix4f inverse;
            camera.worldView.InvertTo(inverse);
            streak.SetXYZ(inverse.m[8] * 0.015f, inverse.m[9] * 0.015f, inverse.m[10] * 0.015f);
        }
        const GLubyte r = ColorToByte(rgb[0]), g = ColorToByte(rgb[1]), b = ColorToByte(rgb[2]);
        gl.LineWidth(width);
        gl.Begin(GL_LINES);
        const double cellX = std::floor(static_cast<double>(eye.x) / 10.0);
        const double cellY = std::floor(static_cast<double>(eye.y) / 10.0);
        const double cellZ = std::floor(static_cast<double>(eye.z) / 10.0);
        for (int cz = -1; cz <= 1; ++cz) {
            for (int cy = -1; cy <= 1; ++cy) {
                for (int cx = -1; cx <= 1; ++cx) {
                    for (const float* p : points) {
                        // The camera may stand at an edge of its box, so the neighbours on both
                        // sides are needed to cover 5 units in each direction. Doubles keep the
                        // small fractions exact enough far from the world's origin.
                        const double x = (cellX + cx + p[0]) * 10.0;
                        const double y = (cellY + cy + p[1]) * 10.0;
                        const double z = (cellZ + cz + p[2]) * 10.0;
                        const double dx = x - eye.x, dy = y - eye.y, dz = z - eye.z;
                        const double d2 = dx * dx + dy * dy;
                        if (d2 >= 25.0 || std::fabs(dz) >= 5.0) continue;
                        // The fade reaches 0 at d2 = 25, the same limit as the test above, so
                        // streaks do not pop in at the rim.
                        const GLubyte alpha = ColorToByte(static_cast<float>(1.0 - d2 * 0.04) * a);
                        const float vx = static_cast<float>(x - originX);
                        const float vy = static_cast<float>(y - originY);
                        const float vz = static_cast<float>(z);
                        gl.Color4ub(r, g, b, alpha);
                        gl.Vertex3f(vx, vy, vz);
                        gl.Color4ub(r, g, b, static_cast<GLubyte>(alpha / 2));
                        gl.Vertex3f(vx + streak.x, vy + streak.y, vz + streak.z);
                    }
                }
            }
        }
        gl.End();
    }
    // These are stored even when nothing was drawn; otherwise the next visible frame would see one
    // huge time step.
    lastCamera = eye;
    lastTime = now;
    gl.LineWidth(1.0f);
    camera.DeactivateWCM();
}
