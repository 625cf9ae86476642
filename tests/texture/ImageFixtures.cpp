/*
 * Gives each image test a folder of its own as the engine's data root, and fails the test when the
 * count of open files differs at its end.
 */
#include "ImageFixtures.h"

#include "foundation/host/ErrorReport.h"
#include "platform/Qmx.h"

namespace fixtures {

void ImageFiles::SetUp() {
    CurEnv = nullptr;
    QMX_SetDataRoot(dir.Path().c_str());
    openBefore = QMX_OpenFileCount();
}

void ImageFiles::TearDown() {
    EXPECT_EQ(QMX_OpenFileCount(), openBefore) << "file left open";
    QMX_SetDataRoot("");
}

void ImageFiles::Put(const std::string& name, const std::string& bytes) const { dir.Write(name, bytes); }

std::string ImageFiles::Get(const std::string& name) const { return dir.Read(name); }

}  // namespace fixtures
