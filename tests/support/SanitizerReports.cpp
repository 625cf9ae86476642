// A sanitizer's report in a test program reaches the error stream the
// program started with, never a case's capture of standard error.
//
// A capture (GoogleTest's CaptureStderr) points descriptor 2 at a file that
// only the case reads; a report that ends the process there is lost, and the
// program ends with the sanitizer's exit code and no word. So at start-up,
// before any case runs, every sanitizer run time in the process is told to
// write its reports to a copy of descriptor 2 of its own. GCC loads UBSan's
// run time apart from ASan's, each with its own report file, and UBSan's,
// set up at its first report, sets the report path of the first run time
// loaded (ASan's) again, closing that one's copy: hence a copy each. A
// forked child (a death test) tells them again: a run time takes a
// descriptor set in another process for its parent's, closes it and writes
// to a file of its own. Nothing is changed when no run time is there, or
// when the environment gives a sanitizer a log_path of its own.
//
// Linked into every test program on Linux as an object of its own
// (tests/CMakeLists.txt), so that the start-up code is always there.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

using SetReportFd = void (*)(void*);

struct RunTime {
    SetReportFd setReportFd;
    int fd;  // its copy of the first descriptor 2
};

constexpr int kMaxRunTimes = 8;
RunTime runTimes[kMaxRunTimes];
int runTimeCount = 0;

void Add(void* symbol) {
    if (!symbol || runTimeCount == kMaxRunTimes) return;
    const auto set = reinterpret_cast<SetReportFd>(symbol);
    for (int i = 0; i < runTimeCount; ++i) {
        if (runTimes[i].setReportFd == set) return;
    }
    const int fd = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (fd >= 0) runTimes[runTimeCount++] = RunTime{set, fd};
}

// A library's own definition comes first in a look-up through its handle;
// the program's handle gives the first definition of the process.
int AddRunTimeOf(dl_phdr_info* info, std::size_t, void*) {
    const char* name = info->dlpi_name;
    void* handle = name && *name ? dlopen(name, RTLD_LAZY | RTLD_NOLOAD) : dlopen(nullptr, RTLD_LAZY);
    if (!handle) return 0;
    Add(dlsym(handle, "__sanitizer_set_report_fd"));
    dlclose(handle);
    return 0;
}

void PointReports() {
    for (int i = 0; i < runTimeCount; ++i) {
        runTimes[i].setReportFd(reinterpret_cast<void*>(static_cast<std::uintptr_t>(runTimes[i].fd)));
    }
}

bool LogPathGiven() {
    for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LSAN_OPTIONS"}) {
        const char* value = std::getenv(variable);
        if (value && std::strstr(value, "log_path=")) return true;
    }
    return false;
}

__attribute__((constructor)) void ReportsToTheFirstErrorStream() {
    if (!dlsym(RTLD_DEFAULT, "__sanitizer_set_report_fd") || LogPathGiven()) return;
    dl_iterate_phdr(AddRunTimeOf, nullptr);
    if (runTimeCount == 0) return;
    PointReports();
    pthread_atfork(nullptr, nullptr, PointReports);
}

}  // namespace
