#include "texture/images/JpegBlock.h"

#include "foundation/host/ErrorReport.h"
#include "texture/images/RowConverters.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace {

constexpr int kInputBytes = 8192;

// The standard error manager with our exits; the jump leads back to the call
// into libjpeg that is running.
struct JpegErrorHooks {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

// Reads a byte range of the file through an 8192-byte buffer.
struct JpegStreamSource {
    jpeg_source_mgr mgr;
    BufFile* file;
    int32_t start;
    int32_t length;
    int32_t consumed;
    JOCTET buffer[kInputBytes];
};

void ErrorExit(j_common_ptr info) {
    JpegErrorHooks* hooks = reinterpret_cast<JpegErrorHooks*>(info->err);
    (*info->err->format_message)(info, hooks->text);
    std::longjmp(hooks->jump, 1);
}

// A warning about corrupt data (a negative level) is fatal too; trace lines
// print only up to the trace level (never at -1).
void EmitMessage(j_common_ptr info, int level) {
    if (level < 0) {
        (*info->err->error_exit)(info);
        return;
    }
    if (info->err->trace_level >= level) (*info->err->output_message)(info);
}

void OutputMessage(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    ErrWarning("JPG: %s", text);
}

JpegStreamSource* SourceOf(j_decompress_ptr info) { return reinterpret_cast<JpegStreamSource*>(info->src); }

void InitSource(j_decompress_ptr info) {
    JpegStreamSource* s = SourceOf(info);
    s->consumed = 0;
    s->mgr.next_input_byte = s->buffer;
    s->mgr.bytes_in_buffer = 0;
}

boolean FillInputBuffer(j_decompress_ptr info) {
    JpegStreamSource* s = SourceOf(info);
    const int32_t remaining = s->length - s->consumed;
    if (remaining <= 0) ERREXIT(info, JERR_FILE_READ);
    const int32_t n = std::min<int32_t>(remaining, kInputBytes);
    // Each fill seeks for itself: the IMF reader moves the same file between
    // strips. An engine error of the file must not unwind through libjpeg,
    // so it becomes libjpeg's read error once the handler has ended.
    bool failed = false;
    try {
        s->file->LSeek(s->start + s->consumed, 0);
        s->file->Read(s->buffer, n);
    } catch (...) {
        failed = true;
    }
    if (failed) ERREXIT(info, JERR_FILE_READ);
    s->consumed += n;
    s->mgr.next_input_byte = s->buffer;
    s->mgr.bytes_in_buffer = static_cast<size_t>(n);
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    JpegStreamSource* s = SourceOf(info);
    const size_t skip = static_cast<size_t>(count);
    if (skip <= s->mgr.bytes_in_buffer) {
        s->mgr.next_input_byte += skip;
        s->mgr.bytes_in_buffer -= skip;
        return;
    }
    const int64_t past = static_cast<int64_t>(skip - s->mgr.bytes_in_buffer);
    s->mgr.bytes_in_buffer = 0;
    if (past > static_cast<int64_t>(s->length) - s->consumed) ERREXIT(info, JERR_FILE_READ);
    s->consumed += static_cast<int32_t>(past);
}

void TermSource(j_decompress_ptr) {}

}  // namespace

struct JpegBlock::State {
    jpeg_decompress_struct info;
    JpegErrorHooks hooks;
    JpegStreamSource source;
    bool created = false;
    // Arguments and result of a scanline read.
    JSAMPROW rows[kMaxLinesPerCall];
    JDIMENSION wanted = 0;
    JDIMENSION got = 0;
    JSAMPLE scanlines[kScanlineBytes];
};

namespace {

using Step = void (*)(JpegBlock::State&);

// Runs one step of libjpeg work; false when libjpeg's error exit jumped back
// here. Nothing between this frame and libjpeg's error exit has anything to
// clean up. (A function that calls setjmp is never inlined.)
[[gnu::noinline]] bool Guarded(JpegBlock::State& s, Step step) {
    if (setjmp(s.hooks.jump) != 0) return false;
    step(s);
    return true;
}

void CreateStep(JpegBlock::State& s) { jpeg_create_decompress(&s.info); }
void HeaderStep(JpegBlock::State& s) { jpeg_read_header(&s.info, TRUE); }
void StartStep(JpegBlock::State& s) { jpeg_start_decompress(&s.info); }
void ScanlinesStep(JpegBlock::State& s) { s.got = jpeg_read_scanlines(&s.info, s.rows, s.wanted); }

}  // namespace

JpegBlock::JpegBlock() = default;
JpegBlock::~JpegBlock() { Destroy(); }

bool JpegBlock::Allocate() {
    if (!state) state.reset(new (std::nothrow) State);
    return state != nullptr;
}

bool JpegBlock::Active() const { return state && state->created; }

void JpegBlock::Destroy() {
    if (Active()) jpeg_destroy_decompress(&state->info);
    if (state) state->created = false;
    width = height = 0;
}

void JpegBlock::Fail() {
    char text[JMSG_LENGTH_MAX];
    std::snprintf(text, sizeof text, "%s", state->hooks.text);
    Destroy();
    ErrInternal("JPG fatal error: %s", text);
}

void JpegBlock::Start(BufFile& file, int32_t start, int32_t length) {
    Destroy();
    if (!Allocate()) ErrNoMemory("JPG: Can't create JPG object");
    State& s = *state;
    // A create that fails early leaves the object as it found it: cleared,
    // it is safe to destroy.
    std::memset(&s.info, 0, sizeof s.info);
    s.info.err = jpeg_std_error(&s.hooks.mgr);
    s.hooks.mgr.error_exit = ErrorExit;
    s.hooks.mgr.emit_message = EmitMessage;
    s.hooks.mgr.output_message = OutputMessage;
    s.hooks.mgr.trace_level = -1;
    s.hooks.text[0] = '\0';
    s.created = true;
    if (!Guarded(s, CreateStep)) Fail();

    s.source.file = &file;
    s.source.start = start;
    s.source.length = length;
    s.source.consumed = 0;
    s.source.mgr.init_source = InitSource;
    s.source.mgr.fill_input_buffer = FillInputBuffer;
    s.source.mgr.skip_input_data = SkipInputData;
    s.source.mgr.resync_to_restart = jpeg_resync_to_restart;
    s.source.mgr.term_source = TermSource;
    s.source.mgr.next_input_byte = s.source.buffer;
    s.source.mgr.bytes_in_buffer = 0;
    s.info.src = &s.source.mgr;

    if (!Guarded(s, HeaderStep)) Fail();
    // The header's size decides what starting allocates (a progressive
    // picture keeps all its coefficients): checked before, never after.
    const auto tooBig = [](JDIMENSION side) { return side > static_cast<JDIMENSION>(kMaxSide); };
    if (tooBig(s.info.image_width) || tooBig(s.info.image_height)) {
        Destroy();
        ErrInternal("JPG: image is too big");
    }
    if (!Guarded(s, StartStep)) Fail();

    const JDIMENSION w = s.info.output_width, h = s.info.output_height;
    if (w < 1 || h < 1) {
        Destroy();
        ErrInternal("JPG: data damaged");
    }
    if (tooBig(w) || tooBig(h)) {
        Destroy();
        ErrInternal("JPG: image is too big");
    }
    if (s.info.output_components != 3) {
        Destroy();
        ErrInternal("JPG: only 24bit true color images are supported");
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

void JpegBlock::ReadStrip(const DecoderEntry& entry, void* buffer, int size, int first, int count) {
    if (!Active()) ErrInternal("JPG: a call is out of place");
    State& s = *state;
    const int64_t outRowBytes = static_cast<int64_t>(width) * entry.storeBytes;
    if (static_cast<int64_t>(size) < outRowBytes * count) {
        Destroy();
        ErrInternal("JPG: User buffer is too small");
    }
    // libjpeg writes three bytes a pixel; the source bytes of the entry may
    // ask for fewer lines, never for more than the scratch holds.
    int perCall = kScanlineBytes / (width * std::max(entry.sourceBytes, 3));
    if (perCall > kMaxLinesPerCall) perCall = kMaxLinesPerCall;
    if (perCall == 0) {
        Destroy();
        ErrGeneral("JPG: buffer size");
    }
    const RowConverter convert = RgbRowConverter(entry.storeKind);
    if (!convert) ErrGeneral("JPG: Unknown destination format");
    const int64_t end = static_cast<int64_t>(first) + count;
    if (static_cast<int64_t>(s.info.output_scanline) != first) {
        Destroy();
        ErrGeneral("JPG: strip read out of order");
    }
    if (end - 1 >= static_cast<int64_t>(s.info.output_height)) {
        Destroy();
        ErrGeneral("JPG: strip read out of image");
    }

    const ptrdiff_t lineBytes = static_cast<ptrdiff_t>(width) * 3;
    for (int k = 0; k < perCall; ++k) s.rows[k] = s.scanlines + k * lineBytes;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (static_cast<int64_t>(s.info.output_scanline) < end) {
        s.wanted = static_cast<JDIMENSION>(std::min<int64_t>(perCall, end - s.info.output_scanline));
        if (!Guarded(s, ScanlinesStep)) Fail();
        if (s.got == 0) {
            Destroy();
            ErrInternal("JPG: data damaged");
        }
        for (JDIMENSION k = 0; k < s.got; ++k) {
            convert(s.scanlines + k * lineBytes, out, width, entry);
            out += outRowBytes;
        }
    }
}
