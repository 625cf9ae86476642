// A 1024 x 1024 picture decoded through the engine's Decoder as TGA
// (32 bits into RGBA), JPEG (into RGB) and IMF (type 1, filtered rows, into
// RGBA), next to libjpeg-turbo decoding the same JPEG file straight and a
// plain read of the TGA file's bytes. Bytes processed are the decoded bytes.
// BM_TgaDecodeOverRead alternates a plain read and a decode of the TGA file
// (top-down and bottom-up rows) and gives the ratio of their times.
#include "texture/images/Decoder.h"
#include "texture/images/TGA.h"

#include "ImageWriters.h"
#include "platform/Qmx.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kSide = 1024;

using fixtures::Bytes;

// The pictures, written once into a folder of their own that serves as the
// data root.
class Pictures {
public:
    Pictures() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ux7-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        QMX_SetDataRoot(folder.c_str());

        // Smooth shapes with a little noise, like a texture.
        const Bytes noise = fixtures::Noise(static_cast<size_t>(kSide) * kSide, 1);
        Bytes rgb(static_cast<size_t>(kSide) * kSide * 3), rgba(static_cast<size_t>(kSide) * kSide * 4), alpha(static_cast<size_t>(kSide) * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const size_t i = static_cast<size_t>(y) * kSide + x;
                const int n = noise[i] & 15;
                const uint8_t c[4] = {static_cast<uint8_t>(x / 4 + n), static_cast<uint8_t>(y / 4 + n), static_cast<uint8_t>((x ^ y) / 8 + n),
                                      static_cast<uint8_t>((x + y) / 8)};
                for (int k = 0; k < 3; ++k) rgb[3 * i + k] = c[k];
                for (int k = 0; k < 4; ++k) rgba[4 * i + k] = c[k];
                alpha[i] = c[3];
            }
        // The TGA written by the engine, then both TGA files written in one
        // piece, as a file copied into place is: how a file was written
        // changes how fast the system reads it back.
        TGA::Save("pic.tga", rgba.data(), kSide, kSide, 4);
        std::string upright = Read("pic.tga");
        Write("pic.tga", upright);
        // The same picture with its rows bottom-up, as most TGA files.
        upright[17] = 0x08;
        const size_t rowBytes = static_cast<size_t>(kSide) * 4;
        for (size_t top = 18, bottom = upright.size() - rowBytes; top < bottom; top += rowBytes, bottom -= rowBytes)
            std::swap_ranges(upright.begin() + static_cast<ptrdiff_t>(top), upright.begin() + static_cast<ptrdiff_t>(top + rowBytes),
                             upright.begin() + static_cast<ptrdiff_t>(bottom));
        Write("up.tga", upright);
        Write("pic.jpg", fixtures::JpegBytes(kSide, kSide, rgb, 3, 90));
        // Paeth rows, with a Sub row every 64 rows as strip restart points.
        Bytes filters(kSide, 4);
        for (int r = 0; r < kSide; r += 64) filters[static_cast<size_t>(r)] = 1;
        Write("pic.imf", fixtures::ImfBytes(1, kSide, kSide, filters, rgb, filters, alpha));
    }
    ~Pictures() {
        QMX_SetDataRoot("");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string Path(const char* name) const { return (std::filesystem::path(folder) / name).string(); }

private:
    std::string Read(const char* name) const {
        std::ifstream in(std::filesystem::path(folder) / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Write(const char* name, const std::string& bytes) const {
        std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary);
        out << bytes;
    }
    std::string folder;
};

const Pictures& TestPictures() {
    static Pictures pictures;
    return pictures;
}

void DecodeThroughDecoder(benchmark::State& state, const char* name, int sourceCode, int storeCode) {
    TestPictures();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        Decoder decoder;
        decoder.SetStore(sourceCode, storeCode, 0, 0);
        decoder.Open(name);
        out.resize(static_cast<size_t>(decoder.DataSize()));
        decoder.Read(out.data(), static_cast<int>(out.size()), 0, decoder.Height());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

void BM_DecoderTga(benchmark::State& state) { DecodeThroughDecoder(state, "pic.tga", 32, 32); }
void BM_DecoderJpeg(benchmark::State& state) { DecodeThroughDecoder(state, "pic.jpg", 24, 24); }
void BM_DecoderImf(benchmark::State& state) { DecodeThroughDecoder(state, "pic.imf", 32, 32); }

// The same JPEG file decoded by libjpeg-turbo with its own file source.
void BM_LibjpegStraight(benchmark::State& state) {
    const std::string path = TestPictures().Path("pic.jpg");
    std::vector<uint8_t> out(static_cast<size_t>(kSide) * kSide * 3);
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) std::abort();
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = out.data() + static_cast<size_t>(info.output_scanline) * info.output_width * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

// The TGA file's bytes read into memory, no conversion.
void BM_PlainReadTga(benchmark::State& state) {
    const std::string path = TestPictures().Path("pic.tga");
    std::vector<uint8_t> out(static_cast<size_t>(std::filesystem::file_size(path)));
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file || std::fread(out.data(), 1, out.size(), file) != out.size()) std::abort();
        std::fclose(file);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

// A plain read of the file and its decode into RGBA one after the other, each
// timed: the decode's time over the read's.
void BM_TgaDecodeOverRead(benchmark::State& state, const char* name) {
    using Clock = std::chrono::steady_clock;
    const std::string path = TestPictures().Path(name);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::filesystem::file_size(path)));
    std::vector<uint8_t> out(static_cast<size_t>(kSide) * kSide * 4);
    std::chrono::duration<double, std::milli> reading{0}, decoding{0};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
        std::fclose(file);
        benchmark::DoNotOptimize(bytes.data());
        const Clock::time_point read = Clock::now();
        Decoder decoder;
        decoder.SetStore(32, 32, 0, 0);
        decoder.Open(name);
        decoder.Read(out.data(), static_cast<int>(out.size()), 0, decoder.Height());
        benchmark::DoNotOptimize(out.data());
        const Clock::time_point decoded = Clock::now();
        reading += read - start;
        decoding += decoded - read;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = reading.count() / n;
    state.counters["decode_ms"] = decoding.count() / n;
    state.counters["ratio"] = reading.count() > 0 ? decoding.count() / reading.count() : 0.0;
}

}  // namespace

BENCHMARK_CAPTURE(BM_TgaDecodeOverRead, top_down, "pic.tga")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TgaDecodeOverRead, bottom_up, "up.tga")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadTga)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecoderTga)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegStraight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecoderJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecoderImf)->Unit(benchmark::kMillisecond);
