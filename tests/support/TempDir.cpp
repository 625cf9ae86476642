#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testhost {

#ifdef _WIN32
// GoogleTest runs a death test's statement in a new process that runs the
// test again from its start (on Linux it forks, and the child has the
// parent's folders). So that the statement writes where the parent looks,
// the n-th folder a test makes is named to the processes it starts, and the
// n-th folder of such a process is that one.
namespace {
std::string FolderKey(int index) { return "UX7_TEST_FOLDER_" + std::to_string(index); }
}  // namespace

TempDir::TempDir() {
    static const ::testing::TestInfo* test = nullptr;
    static int made = 0;
    const ::testing::TestInfo* current = ::testing::UnitTest::GetInstance()->current_test_info();
    if (current != test) {
        test = current;
        made = 0;
    }
    const std::string key = FolderKey(made++);
    if (::testing::internal::InDeathTestChild()) {
        if (const char* parent = std::getenv(key.c_str())) {
            path_ = parent;
            borrowed_ = true;
            return;
        }
    }
    // Windows has no mkdtemp: a random name, taken when the folder is new.
    static std::mt19937 names{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "ux7-test-%08x", static_cast<unsigned>(names()));
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
        std::error_code error;
        if (std::filesystem::create_directory(folder, error)) {
            path_ = folder.generic_string();
            _putenv_s(key.c_str(), path_.c_str());
            return;
        }
    }
    throw std::runtime_error("no fresh temporary folder");
}
#else
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ux7-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}
#endif

TempDir::~TempDir() {
    if (borrowed_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
    std::filesystem::path file = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
    return file.string();
}

std::string TempDir::Read(const std::string& name) const {
    std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void CopyTree(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path target = fs::path(to) / entry.path().filename();
        if (entry.is_directory()) {
            CopyTree(entry.path().string(), target.string());
        } else {
            fs::remove(target);
            fs::copy_file(entry.path(), target);
        }
    }
}

bool TempDir::Exists(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::path(path_) / name);
}

}  // namespace testhost
