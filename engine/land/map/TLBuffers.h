// The vertex-buffer set-up of a map load on the vertex-buffer path, and the
// polygon-offset utility of the vertex-buffer renderers.
#pragma once

// Initialises, with their formats, and gives to the texture manager: the
// shared full-resolution index buffer and the open-sea ring buffers; the 144
// block records (id, radius -1, two new textures, their buffers); the three
// forest geometry caches (packed 16-byte vertices while the map's copy of
// WaterFragPrograms is set, else float positions with two colours).
void SetupTLBuffers();

// Polygon offset with the render manager's factor and units: 0 off (fill and
// line), above 0 on, below 0 on with both negated.
void SetPolygonOffsetMode(int mode);
