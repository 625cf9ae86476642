/*
 * Records GL calls as they are made and plays them back later from memory. A GLTapeRecording reads
 * the current bindings and unpack settings, then puts a TapeHook into every filled slot of the GL
 * tables. A hooked call that is not a query appends its arguments and the data they point to, and
 * every hooked call goes on to the real entry. Playback walks the records in order and lets the
 * player stored in each one repeat its call. The recording state lives in file-level variables, so
 * one recording can run at a time, and the caller puts the tables back afterwards.
 */
#include "GLTape.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

// Arguments are repeated literally, object names and context handles included, so these must still
// be valid at playback. The starting GL state is not set up here.
void GLTape::Play() const {
    for (const Block& block : blocks) {
        for (const uint8_t *at = block.bytes.get(), *end = at + block.used; at < end;) {
            Head head;
            std::memcpy(&head, at, sizeof head);
            head.player(at + sizeof head);
            at += head.bytes;
        }
    }
}

// Returns room for n bytes after the head. The whole record is rounded up to a multiple of 8 so
// that the next one starts aligned: a 16-byte head with 20 bytes of arguments takes 40. Blocks are
// not reallocated as the tape grows, which matters because kept arguments may point into their own
// record.
uint8_t* GLTape::Add(Player player, size_t n) {
    const Head head{player, (sizeof(Head) + n + 7) & ~size_t{7}};
    if (blocks.empty() || blocks.back().size - blocks.back().used < head.bytes) {
        Block block;
        // A record larger than kBlockBytes, such as a big texture, gets a block of exactly its own
        // size.
        block.size = std::max(kBlockBytes, head.bytes);
        block.bytes.reset(new uint8_t[block.size]);
        blocks.push_back(std::move(block));
    }
    Block& block = blocks.back();
    uint8_t* record = block.bytes.get() + block.used;
    block.used += head.bytes;
    std::memcpy(record, &head, sizeof head);
    ++calls;
    return record + sizeof head;
}

namespace {

GLTape* recording = nullptr;
// The buffer objects bound while recording: pointers into them are offsets.
GLuint arrayBuffer = 0, elementBuffer = 0;
// The context the last call went to: a frame may draw into a pbuffer's
// context between its own calls (wglMakeCurrent), which goes onto the tape
// as a switch before the next call.
HDC currentDC = nullptr;
HGLRC currentRC = nullptr;
struct Switch {
    HDC dc;
    HGLRC rc;
};
void PlaySwitch(const uint8_t* arguments) {
    Switch to;
    std::memcpy(&to, arguments, sizeof to);
    wglMakeCurrent(to.dc, to.rc);
}
// Adds a switch only when the device or the context differs from the last recorded call's. The
// constructor sets the starting pair, so the first call adds none unless the context has changed
// since.
void NoteContext() {
    const HDC dc = wglGetCurrentDC();
    const HGLRC rc = wglGetCurrentContext();
    if (dc == currentDC && rc == currentRC) return;
    currentDC = dc;
    currentRC = rc;
    const Switch to{dc, rc};
    std::memcpy(recording->Add(&PlaySwitch, sizeof to), &to, sizeof to);
}
// How pixels are taken from memory (glPixelStorei's unpack settings).
GLint unpackAlignment = 4, unpackRowLength = 0, unpackSkip = 0;

// The flush comes first because abort need not write out buffered text.
[[noreturn]] void Refuse(const char* name, const char* why) {
    std::fprintf(stdout, "GL tape: %s: %s\n", name, why);
    std::fflush(stdout);
    std::abort();
}

// Turns an entry point's type into a tuple of its parameters, so a tuple index is an argument
// position. The general template has no body: any other type fails to compile.
template <class Fn>
struct ArgsOfT;
template <class R, class... A>
struct ArgsOfT<R(APIENTRY*)(A...)> {
    using type = std::tuple<A...>;
};
template <class Fn>
using ArgsOf = typename ArgsOfT<Fn>::type;
#define UX7_CORE_ARGS(name) ArgsOf<decltype(wvk::GLTable::name)>

// How many bytes the pointer argument 'index' of a call reads during the
// call; kRefused for data the tape does not copy.
constexpr size_t kRefused = ~size_t{0};
// The function gets the address of the call's argument tuple as an untyped pointer, so a rule must
// cast it to the tuple of the very entry it names.
struct DataRule {
    const char* name;
    int index;
    size_t (*bytes)(const void* arguments);
};

template <size_t n>
size_t Fixed(const void*) {
    return n;
}
// With no element buffer bound, 300 indices of GL_UNSIGNED_SHORT give 600 bytes to copy. A result
// of 0 leaves the pointer as it was passed.
template <class Args, size_t count, size_t type>
size_t Indices(const void* arguments) {
    if (elementBuffer) return 0;  // an offset into the bound element buffer
    const auto& a = *static_cast<const Args*>(arguments);
    const size_t size = std::get<type>(a) == GL_UNSIGNED_BYTE ? 1 : std::get<type>(a) == GL_UNSIGNED_SHORT ? 2 : 4;
    return static_cast<size_t>(std::get<count>(a)) * size;
}
// With an array buffer bound the pointer is an offset and is kept unchanged; otherwise the call is
// refused.
size_t ArrayOffset(const void*) { return arrayBuffer ? 0 : kRefused; }

// The bytes of a picture of width x height in memory, by the unpack settings.
size_t PictureBytes(GLsizei width, GLsizei height, GLenum format, GLenum type) {
    if (width <= 0 || height <= 0) return 0;
    int components = 0;
    switch (format) {
    case GL_RGBA:
    case GL_BGRA: components = 4; break;
    case GL_RGB:
    case GL_BGR: components = 3; break;
    case GL_LUMINANCE_ALPHA: components = 2; break;
    case GL_LUMINANCE:
    case GL_ALPHA:
    case GL_RED:
    case GL_DEPTH_COMPONENT:
    case GL_COLOR_INDEX: components = 1; break;
    default: return kRefused;
    }
    size_t pixelBytes = 0;
    switch (type) {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE: pixelBytes = static_cast<size_t>(components); break;
    case GL_UNSIGNED_SHORT:
    case GL_SHORT: pixelBytes = 2 * static_cast<size_t>(components); break;
    case GL_FLOAT:
    case GL_UNSIGNED_INT:
    case GL_INT: pixelBytes = 4 * static_cast<size_t>(components); break;
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1: pixelBytes = 2; break;
    default: return kRefused;
    }
    // A skip would move the first pixel away from the pointer, which the size below does not
    // account for.
    if (unpackSkip != 0) return kRefused;
    const size_t alignment = static_cast<size_t>(std::max(1, unpackAlignment));
    const size_t rowPixels = static_cast<size_t>(unpackRowLength > 0 ? unpackRowLength : width);
    // Rows are padded to the alignment, except the last, which GL reads only up to its final
    // pixel. A 5 x 3 GL_RGB picture of bytes with alignment 4 has 15-byte rows and a stride of 16,
    // so 16 * 2 + 15 = 47 bytes.
    const size_t stride = (rowPixels * pixelBytes + alignment - 1) / alignment * alignment;
    return stride * static_cast<size_t>(height - 1) + static_cast<size_t>(width) * pixelBytes;
}
template <class Args, size_t width, size_t height, size_t format, size_t type>
size_t Picture(const void* arguments) {
    const auto& a = *static_cast<const Args*>(arguments);
    return PictureBytes(std::get<width>(a), std::get<height>(a), std::get<format>(a), std::get<type>(a));
}

using DrawRangeArgs = ArgsOf<PFNGLDRAWRANGEELEMENTSEXTPROC>;
using BufferDataArgs = ArgsOf<PFNGLBUFFERDATAARBPROC>;
using BufferSubDataArgs = ArgsOf<PFNGLBUFFERSUBDATAARBPROC>;

// Names must match what InterposeGL passes: core entries without the gl prefix, extension entries
// with it. A recorded call that takes a pointer and has no rule here stops the program.
const DataRule kDataRules[] = {
    {"Color4ubv", 0, Fixed<4>},
    {"Vertex3fv", 0, Fixed<3 * sizeof(GLfloat)>},
    {"LoadMatrixf", 0, Fixed<16 * sizeof(GLfloat)>},
    {"MultMatrixf", 0, Fixed<16 * sizeof(GLfloat)>},
    {"ClipPlane", 1, Fixed<4 * sizeof(GLdouble)>},
    {"TexGenfv", 2, Fixed<4 * sizeof(GLfloat)>},
    {"TexEnvfv", 2,
     [](const void* a) {
         // Only the colour has four floats; copying four for the other parameters could read past
         // the caller's single value.
         return (std::get<1>(*static_cast<const UX7_CORE_ARGS(TexEnvfv)*>(a)) == GL_TEXTURE_ENV_COLOR ? 4 : 1) * sizeof(GLfloat);
     }},
    {"Fogfv", 1,
     [](const void* a) { return (std::get<0>(*static_cast<const UX7_CORE_ARGS(Fogfv)*>(a)) == GL_FOG_COLOR ? 4 : 1) * sizeof(GLfloat); }},
    {"PolygonStipple", 0, Fixed<128>},
    {"TexImage2D", 8, Picture<UX7_CORE_ARGS(TexImage2D), 3, 4, 6, 7>},
    {"PixelMapuiv", 2,
     [](const void* a) { return static_cast<size_t>(std::get<1>(*static_cast<const UX7_CORE_ARGS(PixelMapuiv)*>(a))) * sizeof(GLuint); }},
    {"DrawElements", 3, Indices<UX7_CORE_ARGS(DrawElements), 1, 2>},
    {"glDrawRangeElementsEXT", 5, Indices<DrawRangeArgs, 3, 4>},
    {"glProgramLocalParameter4fvARB", 2, Fixed<4 * sizeof(GLfloat)>},
    {"glProgramEnvParameter4fvARB", 2, Fixed<4 * sizeof(GLfloat)>},
    {"glSecondaryColor3ubvEXT", 0, Fixed<3>},
    {"glBufferDataARB", 2, [](const void* a) { return static_cast<size_t>(std::get<1>(*static_cast<const BufferDataArgs*>(a))); }},
    {"glBufferSubDataARB", 3, [](const void* a) { return static_cast<size_t>(std::get<2>(*static_cast<const BufferSubDataArgs*>(a))); }},
    // Arrays are taken from the bound array buffer only: a client-side
    // array is read at the draw, after the call that names it.
    {"VertexPointer", 3, ArrayOffset},
    {"ColorPointer", 3, ArrayOffset},
    {"TexCoordPointer", 3, ArrayOffset},
    {"glSecondaryColorPointerEXT", 3, ArrayOffset},
    {"glVertexAttribPointerARB", 5, ArrayOffset},
};

// Queries stay off the tape, since they answer the caller and would write into its memory again at
// playback. The prefix is skipped first, so GetIntegerv and wglGetCurrentDC both begin with Get.
bool IsQuery(const char* name) {
    const char* call = std::strncmp(name, "gl", 2) == 0 || std::strncmp(name, "wgl", 3) == 0 ? name + (name[0] == 'w' ? 3 : 2) : name;
    return std::strncmp(call, "Get", 3) == 0 || std::strncmp(call, "Is", 2) == 0 || std::strncmp(call, "Are", 3) == 0;
}

// The pointer argument 'index' of a call's arguments, read or replaced.
template <class T>
const void* AsPointer(const T& value) {
    if constexpr (std::is_pointer_v<T>) return value;
    return nullptr;
}
template <class T>
void SetPointer(T& value, const void* to) {
    if constexpr (std::is_pointer_v<T>) value = static_cast<T>(const_cast<void*>(to));
}
// A tuple index must be a compile-time constant, so the fold compares every position with the
// run-time index and takes the one that matches.
template <class Args, size_t... I>
const void* PointerAt(const Args& a, int index, std::index_sequence<I...>) {
    const void* p = nullptr;
    ((static_cast<int>(I) == index ? (p = AsPointer(std::get<I>(a)), 0) : 0), ...);
    return p;
}
template <class Args, size_t... I>
void PointTo(Args& a, int index, const void* to, std::index_sequence<I...>) {
    ((static_cast<int>(I) == index ? (SetPointer(std::get<I>(a), to), 0) : 0), ...);
}

// One entry point: its call goes onto the tape, then to GL.
template <int Id, class Fn>
struct TapeHook;
// GL entries carry no user data, so Id gives each its own static members. Without it, two entries
// of the same signature would share one real pointer, name and rule.
template <int Id, class R, class... A>
struct TapeHook<Id, R(APIENTRY*)(A...)> {
    using Fn = R(APIENTRY*)(A...);
    using Args = std::tuple<A...>;
    static constexpr bool kHasPointers = (std::is_pointer_v<A> || ...);
    static inline Fn real = nullptr;
    static inline const char* name = nullptr;
    static inline const DataRule* rule = nullptr;

    // Calls the real entry directly rather than through the slot, so playback is not recorded
    // again, even while hooks are installed.
    static void Play(const uint8_t* arguments) { std::apply(real, *reinterpret_cast<const Args*>(arguments)); }

    // The order matters: a context switch goes onto the tape before the call, and the data is
    // measured with the bindings and unpack settings in force before it. Only then is the tracked
    // state updated and GL called.
    static R APIENTRY Record(A... a) {
        Args args(a...);
        if (!IsQuery(name)) {
            NoteContext();
            size_t bytes = 0;
            if (rule) {
                bytes = rule->bytes(&args);
                if (bytes == kRefused) Refuse(name, "client-side vertex arrays are not recorded");
            } else if (kHasPointers) {
                Refuse(name, "no rule for the data it reads");
            }
            // Rounding up keeps the copied data aligned to 8 bytes behind the arguments: a 12-byte
            // tuple takes 16.
            const size_t argumentBytes = (sizeof(Args) + 7) & ~size_t{7};
            uint8_t* room = recording->Add(&Play, argumentBytes + bytes);
            [[maybe_unused]] Args* kept = new (room) Args(args);
            static_assert(std::is_trivially_destructible_v<Args>, "arguments are kept as bytes");
            if constexpr (kHasPointers) {
                // No bytes means an offset or nothing to read, and a null source, as glTexImage2D
                // accepts, has nothing to copy. In both cases the kept pointer stays as passed.
                const void* source = bytes ? PointerAt(args, rule->index, std::index_sequence_for<A...>{}) : nullptr;
                if (source) {
                    std::memcpy(room + argumentBytes, source, bytes);
                    // Only the taped copy is redirected to the copied data; the live call below
                    // still uses the caller's pointer, and the caller may reuse its memory
                    // afterwards.
                    PointTo(*kept, rule->index, room + argumentBytes, std::index_sequence_for<A...>{});
                }
            }
        }
        // The type test lets the tuple accesses compile only where they fit; the name test is
        // still needed because other entries can have the same signature.
        if constexpr (std::is_same_v<Fn, decltype(wvk::GLTable::PixelStorei)>) {
            if (std::strcmp(name, "PixelStorei") == 0) {
                const GLint value = std::get<1>(args);
                switch (std::get<0>(args)) {
                case GL_UNPACK_ALIGNMENT: unpackAlignment = value; break;
                case GL_UNPACK_ROW_LENGTH: unpackRowLength = value; break;
                case GL_UNPACK_SKIP_ROWS:
                case GL_UNPACK_SKIP_PIXELS: unpackSkip |= value; break;
                default: break;
                }
            }
        }
        // Later calls need these bindings to tell an offset from an address in memory.
        if constexpr (std::is_same_v<Fn, PFNGLBINDBUFFERARBPROC>) {
            if (std::strcmp(name, "glBindBufferARB") == 0) {
                const GLenum target = std::get<0>(args);
                (target == GL_ELEMENT_ARRAY_BUFFER_ARB ? elementBuffer : arrayBuffer) = std::get<1>(args);
            }
        }
        return real(a...);
    }

    // An empty slot stays empty, so an extension that is absent still looks absent. A filled one
    // must hold the real entry: if it already held Record, the hook would call itself without end.
    // The rule is looked up once here, not at every call.
    static void Install(Fn& slot, const char* entryName) {
        if (!slot) return;
        real = slot;
        name = entryName;
        for (const DataRule& r : kDataRules)
            if (std::strcmp(r.name, entryName) == 0) rule = &r;
        slot = &Record;
    }
};

}  // namespace

// A context must be current. Buffers bound before the recording are read from GL, because
// otherwise an offset passed to the first draw would be taken for an address.
GLTapeRecording::GLTapeRecording(GLTape& tape) {
    recording = &tape;
    currentDC = wglGetCurrentDC();
    currentRC = wglGetCurrentContext();
    GLint bound[2] = {0, 0};
    wvk::gl.GetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &bound[0]);
    wvk::gl.GetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB, &bound[1]);
    arrayBuffer = static_cast<GLuint>(bound[0]);
    elementBuffer = static_cast<GLuint>(bound[1]);
    GLint skipRows = 0, skipPixels = 0;
    wvk::gl.GetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    wvk::gl.GetIntegerv(GL_UNPACK_ROW_LENGTH, &unpackRowLength);
    wvk::gl.GetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
    wvk::gl.GetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
    unpackSkip = skipRows | skipPixels;
    // Hooks go in last, once the state they rely on is set.
    InterposeGL<TapeHook>();
}

// The hooks remain in the slots, so both tables must be put back before GL is called through them
// again; a SavedGL made before the recording does this.
GLTapeRecording::~GLTapeRecording() { recording = nullptr; }
