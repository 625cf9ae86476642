// Our own implementation of the run-time library qmx.
#include "platform/Qmx.h"

#include "platform/PathResolve.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

// Guards the data root, the file table, the forced processor values and the clocks. The helpers in
// this namespace expect it to be held, and the exported functions that use this state take it once
// on entry. It is not recursive, so a function that holds it must not call another that locks.
std::mutex qmxLock;

// The data root and the open files' table live as long as the process: made
// on first use, never destroyed. A library's threads may still read its files
// while the process ends (the sound engine's stream service and loader run
// until its exit handler stops them), after the statics made since that
// handler was registered are destroyed.

// ---- Data root ----

std::string& DataRoot() {
    // The environment is read on the first use only, and an unset variable gives an empty root.
    // QMX_SetDataRoot overwrites the string afterwards.
    static std::string* root = [] {
        const char* env = std::getenv("QMX_DATA_ROOT");
        return new std::string(env ? env : "");
    }();
    return *root;
}

// ---- Files ----

struct OpenFile {
    // Null marks a free slot. A handle is the slot's index, so slots are emptied and reused but
    // not erased, which would shift the handles behind them.
    std::FILE* file = nullptr;
};

std::vector<OpenFile>& Files() {
    static std::vector<OpenFile>* files = new std::vector<OpenFile>;
    return *files;
}

// Null for a negative handle, one past the table and one already closed, so callers need a single
// test.
std::FILE* FileOf(int handle) {
    auto& files = Files();
    if (handle < 0 || static_cast<size_t>(handle) >= files.size()) return nullptr;
    return files[static_cast<size_t>(handle)].file;
}

// Accepts an existing file, or with forCreate a path that stat cannot find. An existing directory
// is refused in both cases.
bool Resolve(const char* name, bool forCreate, std::string& out) {
    if (!name || !*name) return false;
    if (!platform::ResolveContained(DataRoot(), name, out)) return false;
    struct stat st;
    if (stat(out.c_str(), &st) == 0) return (st.st_mode & S_IFDIR) == 0;
    return forCreate;
}

// ---- Hashes (FNV-1a, 64 bits) ----

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

// The XOR comes before the multiplication, which is what makes this FNV-1a and not FNV-1. A null
// text hashes like "", giving the offset basis itself. With foldCase, "A" and "a" both give
// 0xaf63dc4c8601ec8c, returned as a negative number.
int64_t Fnv1a(const char* text, bool foldCase) {
    uint64_t hash = kFnvOffset;
    if (text) {
        // Read as unsigned bytes, so that one above 0x7F is not sign-extended into the upper bits
        // of the hash.
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
            unsigned char c = *p;
            if (foldCase && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
            hash ^= c;
            hash *= kFnvPrime;
        }
    }
    return static_cast<int64_t>(hash);
}

// ---- Processor ----

bool cpuForced = false;
// The two forced words are independent: neither is derived from the other, so a caller can make
// them disagree.
uint32_t forcedFeatures = 0;
uint32_t forcedLeaf1Edx = 0;

uint32_t MachineLeaf1Edx() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned a, b, c, d;
    if (__get_cpuid(1, &a, &b, &c, &d)) return d;
#endif
    return 0;
}

// Moves processor flags to the bit positions of the feature word. A leaf 1 EDX with bits 15, 23
// and 25 set gives 0x40 | 0x20 | 0x400 = 0x460.
uint32_t MachineFeatures() {
    uint32_t edx = MachineLeaf1Edx();
    uint32_t word = 0;
    if (edx & (1u << 23)) word |= 1u << 5;   // MMX
    if (edx & (1u << 15)) word |= 1u << 6;   // PentiumPro (cmov)
    if (edx & (1u << 25)) word |= 1u << 10;  // SSE
#if defined(__i386__) || defined(__x86_64__)
    unsigned a, b, c, d;
    // __get_cpuid fails when the processor lacks the extended leaf, and d is read only after it
    // succeeds.
    if (__get_cpuid(0x80000001u, &a, &b, &c, &d) && (d & (1u << 31))) word |= 1u << 7;  // 3DNow
#endif
    return word;
}

// ---- Clocks ----

int64_t MonotonicMs() {
    // The steady clock does not follow changes to the wall clock. Its starting point is
    // unspecified, so only differences between two readings mean anything.
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

bool realFrozen = false;
int64_t frozenReal = 0;
// Once set it stays set: game time then moves only through QMX_SetGameTime and
// QMX_AdvanceGameTime.
bool gameManual = false;
int64_t gameTime = 0;

int64_t RealNow() { return realFrozen ? frozenReal : MonotonicMs(); }

}  // namespace

extern "C" {

int KPX_open(const char* name, int flags) {
    bool create = (flags & KPX_O_CREAT) != 0;
    // Creating implies writing, while truncation without write access is ignored.
    bool write = (flags & KPX_O_RDWR) != 0 || create;
    bool truncate = write && (flags & KPX_O_TRUNC) != 0;
    std::lock_guard<std::mutex> guard(qmxLock);
    std::string path;
    if (!Resolve(name, create, path)) return -1;
    // Like open(2): O_CREAT alone keeps an existing file, O_TRUNC empties it.
    struct stat st;
    bool exists = stat(path.c_str(), &st) == 0;
    // "w+b" creates or empties, "r+b" keeps the contents and "rb" refuses writes. KPX_O_CREAT
    // alone on an existing file therefore opens it with "r+b", positioned at its start.
    std::FILE* file = std::fopen(path.c_str(), (truncate || !exists) ? "w+b" : (write ? "r+b" : "rb"));
    if (!file) return -1;
    auto& files = Files();
    // The lowest free slot is taken first: with 0, 1 and 2 open, closing 1 makes the next open
    // return 1.
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i].file) {
            files[i].file = file;
            return static_cast<int>(i);
        }
    }
    files.push_back(OpenFile{file});
    return static_cast<int>(files.size() - 1);
}

int KPX_read(int handle, void* buffer, unsigned int count) {
    std::lock_guard<std::mutex> guard(qmxLock);
    std::FILE* file = FileOf(handle);
    if (!file || (!buffer && count)) return -1;
    size_t n = std::fread(buffer, 1, count, file);
    // A short count is an error only if the stream says so; at the end of the file it is the
    // result, down to 0.
    if (n < count && std::ferror(file)) {
        std::clearerr(file);
        return -1;
    }
    // Drops the end-of-file mark, so that a later read tries the file again and can see data added
    // since.
    std::clearerr(file);
    return static_cast<int>(n);
}

int KPX_write(int handle, const void* buffer, unsigned int count) {
    std::lock_guard<std::mutex> guard(qmxLock);
    std::FILE* file = FileOf(handle);
    if (!file || (!buffer && count)) return -1;
    // A stream that was read last must be positioned before it is written.
    std::fseek(file, 0, SEEK_CUR);
    size_t n = std::fwrite(buffer, 1, count, file);
    if (n < count) {
        std::clearerr(file);
        return -1;
    }
    // Hands the bytes to the system at once, and also allows a read to follow directly on the same
    // stream.
    std::fflush(file);
    return static_cast<int>(n);
}

int32_t KPX_lseek(int handle, int32_t offset, int whence) {
    std::lock_guard<std::mutex> guard(qmxLock);
    std::FILE* file = FileOf(handle);
    if (!file || whence < 0 || whence > 2) return -1;
    int origin = whence == 0 ? SEEK_SET : (whence == 1 ? SEEK_CUR : SEEK_END);
    if (std::fseek(file, offset, origin) != 0) return -1;
    long position = std::ftell(file);
    // The result must fit 32 bits, so a position beyond 2147483647 is reported as -1.
    if (position < 0 || position > INT32_MAX) return -1;
    return static_cast<int32_t>(position);
}

int KPX_close(int handle) {
    std::lock_guard<std::mutex> guard(qmxLock);
    std::FILE* file = FileOf(handle);
    if (!file) return -1;
    // The slot is freed before the stream closes, so the handle is gone even when fclose reports a
    // failure.
    Files()[static_cast<size_t>(handle)].file = nullptr;
    return std::fclose(file) == 0 ? 0 : -1;
}

int64_t Finger_StrLong(const char* text) { return Fnv1a(text, false); }
int64_t Finger_StrNoCaseLong(const char* text) { return Fnv1a(text, true); }

uint32_t GetCpuID(void) {
    std::lock_guard<std::mutex> guard(qmxLock);
    return cpuForced ? forcedFeatures : MachineFeatures();
}

uint32_t QMX_CpuidLeaf1Edx(void) {
    std::lock_guard<std::mutex> guard(qmxLock);
    return cpuForced ? forcedLeaf1Edx : MachineLeaf1Edx();
}

void QMX_ForceCpu(int enable, uint32_t featureWord, uint32_t leaf1Edx) {
    std::lock_guard<std::mutex> guard(qmxLock);
    cpuForced = enable != 0;
    forcedFeatures = featureWord;
    forcedLeaf1Edx = leaf1Edx;
}

int64_t QMX_GetRealTime(void) {
    std::lock_guard<std::mutex> guard(qmxLock);
    return RealNow();
}

int64_t QMX_GetCurrentGameTime(void) {
    std::lock_guard<std::mutex> guard(qmxLock);
    return gameManual ? gameTime : RealNow();
}

void QMX_SetGameTime(int64_t ms) {
    std::lock_guard<std::mutex> guard(qmxLock);
    gameManual = true;
    gameTime = ms;
}

void QMX_AdvanceGameTime(int64_t ms) {
    std::lock_guard<std::mutex> guard(qmxLock);
    // The first advance starts from the real time of that moment, so game time does not jump. With
    // real time frozen at 1000, advancing by 50 twice gives 1050 and then 1100.
    if (!gameManual) {
        gameManual = true;
        gameTime = RealNow();
    }
    gameTime += ms;
}

// Also holds game time still as long as that follows the real clock. Unfreezing returns to the
// monotonic clock and does not continue from ms.
void QMX_FreezeRealTime(int freeze, int64_t ms) {
    std::lock_guard<std::mutex> guard(qmxLock);
    realFrozen = freeze != 0;
    frozenReal = ms;
}

void QMX_SetDataRoot(const char* folder) {
    std::lock_guard<std::mutex> guard(qmxLock);
    DataRoot() = folder ? folder : "";
}

// The pointer belongs to the root string, so it must not be kept across a QMX_SetDataRoot.
const char* QMX_GetDataRoot(void) {
    std::lock_guard<std::mutex> guard(qmxLock);
    return DataRoot().c_str();
}

int QMX_ResolveName(const char* name, int forCreate, char* out, unsigned int outSize) {
    std::lock_guard<std::mutex> guard(qmxLock);
    std::string path;
    if (!Resolve(name, forCreate != 0, path)) return 0;
    // outSize counts the terminator: a path of 10 characters needs 11. On failure nothing is
    // written to out.
    if (!out || path.size() + 1 > outSize) return 0;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

int QMX_OpenFileCount(void) {
    std::lock_guard<std::mutex> guard(qmxLock);
    int count = 0;
    for (const OpenFile& f : Files()) count += f.file ? 1 : 0;
    return count;
}

}  // extern "C"
