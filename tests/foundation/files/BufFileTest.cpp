// Buffered files and the line reader over the virtual file system.
#include "foundation/files/BufFile.h"
#include "foundation/files/StrF.h"
#include "foundation/host/ErrorReport.h"

#include "platform/Qmx.h"

#include "Raised.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The text an engine call raised ("" when it raised nothing). The printed
// line is the same text; it is kept off the test's output.
template <class Call>
std::string Reported(Call call) {
    // Runs the call and keeps both the text it printed and the text it threw. Comparing the two
    // here checks, for each error in these tests, that they agree.
    const RaisedOutcome outcome = CaptureRaised(call);
    EXPECT_EQ(outcome.printed, outcome.thrown);
    return outcome.thrown;
}

// Gives each test a data root of its own on disk. The root is the subdirectory "data" and not the
// temporary directory itself, so that a test can place files just outside the root.
class VfsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        CurEnv = nullptr;
        std::filesystem::create_directories(dir / "data");
        QMX_SetDataRoot((dir / "data").c_str());
        // Taken before the test opens anything, so files already open elsewhere in the process are
        // not blamed on it.
        openBefore = QMX_OpenFileCount();
    }
    // Runs after the test body, when its local file objects have been destroyed. What is still
    // open now was leaked by them.
    void TearDown() override {
        EXPECT_EQ(QMX_OpenFileCount(), openBefore) << "file left open";
        QMX_SetDataRoot("");
    }
    // Reads the disk directly and not through the file under test, so it shows only bytes that
    // were really written out.
    std::string Data(const std::string& name) const { return dir.Read("data/" + name); }
    void PutData(const std::string& name, const std::string& content) const { dir.Write("data/" + name, content); }
    uintmax_t DataSize(const std::string& name) const { return std::filesystem::file_size(dir / ("data/" + name)); }

    testhost::TempDir dir;
    int openBefore = 0;
};

// All lines of a text as GetLine gives them.
std::vector<std::string> Lines(const char* name, int maxLen = 512) {
    StrF file;
    file.Open(name);
    std::vector<std::string> lines;
    std::vector<char> line(static_cast<size_t>(maxLen));
    while (file.GetLine(line.data(), maxLen)) lines.emplace_back(line.data());
    EXPECT_EQ(file.GetLine(line.data(), maxLen), 0) << "the end stays the end";
    return lines;
}

}  // namespace

TEST_F(VfsFiles, NameChecksOfOpenAndCreate) {
    // 2 + 249 + 4 = 255 characters, which with the terminating zero fill the 256 that the message
    // calls the maximum. One more is refused.
    const std::string longest = "d/" + std::string(249, 'n') + ".txt";  // 255 characters
    const std::string tooLong = "d/" + std::string(250, 'n') + ".txt";  // 256
    PutData(longest, "x");
    // The file exists, so the refusal below must come from the length of the name and not from a
    // failed search.
    PutData(tooLong, "x");

    BufFile file;
    EXPECT_EQ(Reported([&] { file.Open(longest.c_str(), 0); }), "");
    EXPECT_STREQ(file.Path(), longest.c_str());
    file.Close();

    struct Case {
        const char* name;
        std::string open;
        std::string create;
    };
    const Case cases[] = {
        {nullptr, "ERROR: Open(): null filename\n", "ERROR: Create(): null filename\n"},
        {"", "ERROR: Open(): empty filename\n", "ERROR: Create(): empty filename\n"},
        {tooLong.c_str(), "ERROR: Open(): filename too long (" + tooLong + "). Maxlen is 256.\n",
         "ERROR: Create(): filename too long (" + tooLong + "). Maxlen is 256.\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Reported([&] { file.Open(c.name, 0); }), c.open);
        EXPECT_EQ(Reported([&] { file.Create(c.name); }), c.create);
        // The same object goes through all the refusals, and none of them may leave it open.
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(Data(tooLong), "x");  // Create refused before touching it
}

TEST_F(VfsFiles, WindowsStyleNamesOpenUnderTheDataRoot) {
    // Differs from the names below in case and in the kind of slash, and both have to be bridged
    // to find it.
    PutData("Maps/Land.INI", "height");
    BufFile file;
    file.Open("maps\\land.ini", 0);
    char text[6];
    EXPECT_EQ(file.Read(text, 6), 6);
    // Read adds no terminating zero, so the length is given here.
    EXPECT_EQ(std::string(text, 6), "height");
    EXPECT_EQ(BufFile::Exists("MAPS\\LAND.ini"), 1);
    EXPECT_EQ(BufFile::Exists("maps\\sea.ini"), 0);
    // A null name simply does not exist here, whereas Open raises an error for it.
    EXPECT_EQ(BufFile::Exists(nullptr), 0);
    EXPECT_EQ(Reported([&] { file.Open("maps\\sea.ini", 0); }), "INTERNAL ERROR: Can't open file 'maps\\sea.ini'\n");
}

TEST_F(VfsFiles, NamesLeavingTheDataRootAreRefused) {
    // Lies beside the data root, one step up. The third name below enters maps, returns to the
    // root and leaves it with the second "..".
    dir.Write("victim.txt", "keep me");
    const char* names[] = {"..\\victim.txt", "../victim.txt", "maps\\..\\..\\victim.txt"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(BufFile::Exists(name), 0);
        BufFile file;
        EXPECT_EQ(Reported([&] { file.Open(name, 1); }),
                  std::string("INTERNAL ERROR: Can't open file '") + name + "'\n");
        // Create must neither remove the file outside nor make a new one.
        EXPECT_EQ(Reported([&] { file.Create(name); }),
                  std::string("INTERNAL ERROR: Can't create file '") + name + "'\n");
        // A refused Create still leaves its name in the object, so Delete tries that same name and
        // has to refuse it by itself.
        EXPECT_EQ(Reported([&] { file.Delete(); }), std::string("INTERNAL ERROR: Can't delete file '") + name + "'\n");
        EXPECT_EQ(dir.Read("victim.txt"), "keep me");
    }
    // A full path to a file that does exist, so only the rule about the root can stop it.
    const std::string absolute = dir / "victim.txt";
    BufFile file;
    EXPECT_EQ(Reported([&] { file.Create(absolute.c_str()); }),
              "INTERNAL ERROR: Can't create file '" + absolute + "'\n");
    EXPECT_EQ(Reported([&] { file.Delete(); }), "INTERNAL ERROR: Can't delete file '" + absolute + "'\n");
    EXPECT_EQ(Reported([&] { file.Open("C:\\victim.txt", 0); }), "INTERNAL ERROR: Can't open file 'C:\\victim.txt'\n");
    EXPECT_EQ(dir.Read("victim.txt"), "keep me");
}

TEST_F(VfsFiles, SmallWritesGatherInTheBuffer) {
    const std::string block(2100, 'b');
    BufFile file;
    file.Create("out.bin");
    file.Write(block.data(), 2000);
    // The file exists since Create, but its 2000 bytes are still in the object's buffer of 2048.
    EXPECT_EQ(DataSize("out.bin"), 0u);  // pending
    file.Write(block.data(), 100);       // does not fit: the 2,000 go first, the 100 wait
    EXPECT_EQ(DataSize("out.bin"), 2000u);
    file.Close();
    EXPECT_EQ(DataSize("out.bin"), 2100u);

    file.Create("big.bin");
    file.Write(block.data(), 2048);  // exactly the buffer
    // 2048 bytes still fit, so nothing reaches the disk before Close. One byte more, as below,
    // goes out at once.
    EXPECT_EQ(DataSize("big.bin"), 0u);
    file.Close();

    // Creating the same name again starts from an empty file, so the 2048 earlier bytes do not
    // show in the size.
    file.Create("big.bin");
    file.Write(block.data(), 2049);  // larger than the buffer: straight through
    EXPECT_EQ(DataSize("big.bin"), 2049u);
    file.Write("z", 1);
    // The single byte waits although the large write before it did not: 2049 on disk now, 2050
    // after Close.
    EXPECT_EQ(DataSize("big.bin"), 2049u);
    file.Close();
    EXPECT_EQ(Data("big.bin"), std::string(2049, 'b') + "z");
}

TEST_F(VfsFiles, PendingWritesGoBeforeReadsAndSeeks) {
    PutData("rw.txt", "0123456789");
    BufFile file;
    file.Open("RW.TXT", 1);
    // Replaces "01" and stays pending, with the logical position at 2.
    file.Write("AB", 2);
    char three[3];
    // The pending bytes have to be written first. Otherwise the read would start at offset 0 and
    // give "012" instead of "234".
    file.Read(three, 3);
    EXPECT_EQ(std::string(three, 3), "234");
    file.Write("CD", 2);
    // Offset 0 from the current position (mode 1) only asks where the file stands: 2 written, 3
    // read and 2 written make 7.
    EXPECT_EQ(file.LSeek(0, 1), 7);
    EXPECT_EQ(file.FileLength(), 10);
    EXPECT_EQ(file.LSeek(0, 1), 7);  // FileLength keeps the position
    file.Close();
    EXPECT_EQ(Data("rw.txt"), "AB234CD789");
}

TEST_F(VfsFiles, ErrorsOfAnOpenFile) {
    PutData("ten.bin", "0123456789");
    BufFile file;
    file.Open("ten.bin", 0);
    char buffer[20];
    EXPECT_EQ(Reported([&] { file.Write("x", 1); }),
              "ERROR: Write() called for file 'ten.bin' opened for reading only\n");
    EXPECT_EQ(Reported([&] { file.LSeek(-1, 0); }), "INTERNAL ERROR: Error positioning in file 'ten.bin'\n");
    // Six of the ten bytes remain from here, so the request for seven below cannot be met.
    EXPECT_EQ(file.LSeek(4, 0), 4);
    // The file ends early: a short read is always an error.
    EXPECT_EQ(Reported([&] { file.Read(buffer, 7); }), "INTERNAL ERROR: Error reading file 'ten.bin'\n");
    file.Close();
    EXPECT_EQ(Data("ten.bin"), "0123456789");
}

TEST_F(VfsFiles, ClosedFileOperations) {
    PutData("c.txt", "abc");
    BufFile file;
    file.Open("c.txt", 0);
    EXPECT_EQ(file.Close(), 0);
    // A second Close is no error. It only reports that there was nothing to close.
    EXPECT_EQ(file.Close(), -1);
    char buffer[4];
    // The length is looked at before the state of the file, so zero bytes pass even when it is
    // closed, while one byte raises an error.
    EXPECT_EQ(file.Read(buffer, 0), 0);  // no error for nothing to read
    file.Write(buffer, 0);
    // The name survives Close, which is how the message can still give it.
    EXPECT_EQ(Reported([&] { file.Read(buffer, 1); }), "INTERNAL ERROR: Read() internal error 'c.txt'\n");
    EXPECT_EQ(Reported([&] { file.Write("x", 1); }), "INTERNAL ERROR: Write() internal error 'c.txt'\n");
    EXPECT_EQ(Reported([&] { file.LSeek(0, 0); }), "INTERNAL ERROR: LSeek internal error 'c.txt'\n");
    EXPECT_EQ(Reported([&] { file.FileLength(); }), "INTERNAL ERROR: FileLength internal error 'c.txt'\n");
}

TEST_F(VfsFiles, CreateReplacesOnlyWritableFiles) {
    PutData("old.txt", "old content");
    BufFile file;
    file.Create("OLD.TXT");
    file.Write("new", 3);
    file.Close();
    // Removed, then made again under the name asked for, as Windows does.
    EXPECT_FALSE(dir.Exists("data/old.txt"));
    EXPECT_EQ(Data("OLD.TXT"), "new");

    PutData("ro.txt", "read only");
    // Takes away the right to write. Create has to notice that before it removes the old file, or
    // the content checked below would be lost.
    std::filesystem::permissions(dir / "data/ro.txt", std::filesystem::perms::owner_read);
    EXPECT_EQ(Reported([&] { file.Create("ro.txt"); }), "INTERNAL ERROR: Can't create file 'ro.txt'\n");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(Data("ro.txt"), "read only");
}

TEST_F(VfsFiles, DeleteRemovesTheFileItOpened) {
    PutData("Sub/Del.txt", "x");
    BufFile file;
    // Nothing was opened yet, so there is no name to delete.
    EXPECT_EQ(Reported([&] { file.Delete(); }), "ERROR: Delete(): empty filename\n");
    file.Open("sub\\del.txt", 1);
    file.Write("more", 4);
    // Works on the open file with four bytes still pending, and finds "Sub/Del.txt" although the
    // object holds the name in another case.
    file.Delete();
    EXPECT_FALSE(dir.Exists("data/Sub/Del.txt"));
    // The object keeps the name after deleting, so this is a second attempt on a file that is
    // gone, not the empty name of the first check.
    EXPECT_EQ(Reported([&] { file.Delete(); }), "INTERNAL ERROR: Can't delete file 'sub\\del.txt'\n");
}

TEST_F(VfsFiles, DestructorAndReopenFlush) {
    {
        BufFile file;
        file.Create("a.txt");
        file.Write("first", 5);
        file.Create("b.txt");  // closes a.txt with its pending bytes
        file.Write("second", 6);
    }
    EXPECT_EQ(Data("a.txt"), "first");
    EXPECT_EQ(Data("b.txt"), "second");
}

TEST_F(VfsFiles, GetLineCases) {
    struct Case {
        std::string content;
        std::vector<std::string> lines;
        const char* why;
    };
    // A literal is split after a hexadecimal escape because the characters after it could join the
    // escape: \x1A followed by 2 would be read as one number.
    const Case cases[] = {
        {"a//b\n", {"a"}, "// begins a comment"},
        {"a/b\n", {"a/b"}, "a single slash stays"},
        {"x ; y\n", {"x "}, "; begins a comment"},
        {"k\tv\r\n", {"k v"}, "tab as blank, carriage return dropped"},
        {"last", {"last"}, "last line without a line feed"},
        {"", {}, "empty file"},
        {"\n\n", {"", ""}, "empty lines"},
        {"# all\nv\n", {"", "v"}, "# comment"},
        {"a/\nb/", {"a/", "b/"}, "slash at the end of a line and of the file"},
        {"a/;c\n", {"a/"}, "slash before a comment"},
        {"a/ /b\n", {"a/ /b"}, "slashes apart"},
        {"1\x1A" "2\n3\n", {"1"}, "byte 26 ends the file"},
        {"x//y\x1A" "z\n", {"x"}, "byte 26 ends the file inside a comment"},
        {"a\x01" "b\x7F\x80\xFF\n", {"ab\x7F\x80\xFF"}, "control bytes dropped, high bytes kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Reuses one file name for all cases, which works because Lines closes its file before it
        // returns.
        PutData("t.txt", c.content);
        EXPECT_EQ(Lines("t.txt"), c.lines);
    }
}

TEST_F(VfsFiles, GetLineAcrossReadBlocks) {
    const std::string first(4090, 'a');
    // With 4090 characters, a carriage return and a line feed before it, this line covers the
    // offsets 4092 to 9091 and so crosses both 4096 and 8192. It is also the reason for the limit
    // of 6000 below, as 512 would be too short.
    const std::string second(5000, 'b');
    PutData("big.txt", first + "\r\n" + second + "\n" + "tail");
    EXPECT_EQ(Lines("big.txt", 6000), (std::vector<std::string>{first, second, "tail"}));
}

TEST_F(VfsFiles, GetLineLimit) {
    PutData("long.txt", "abc\nab//comment\nabcd\n");
    StrF file;
    file.Open("long.txt");
    char line[4];
    // Three characters and the zero fill the four bytes exactly.
    EXPECT_EQ(file.GetLine(line, 4), 1);
    EXPECT_STREQ(line, "abc");
    EXPECT_EQ(file.GetLine(line, 3), 1);  // the comment's slashes never count
    EXPECT_STREQ(line, "ab");
    // "abcd" would need five bytes. The line is refused as a whole instead of being cut.
    EXPECT_EQ(Reported([&] { file.GetLine(line, 4); }), "INTERNAL ERROR: StrF: Too long string in file 'long.txt'\n");
    // The line that failed is counted too.
    EXPECT_EQ(file.LineCount(), 3);
}

TEST_F(VfsFiles, GetLineOnAFileThatEndsEarly) {
    std::string text;
    // All lines together make 18890 bytes, well beyond the 5000 that remain after the cut.
    for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\n";
    PutData("short.txt", text);
    StrF file;
    file.Open("short.txt");
    // The file shrinks after its length was taken: the reader meets its end
    // early, past the first read block.
    std::filesystem::resize_file(dir / "data/short.txt", 5000);
    char line[64];
    // The loop must end by the error. A plain 0 from GetLine would pass off the shortened file as
    // complete, and the text would then be empty.
    std::string error = Reported([&] {
        while (file.GetLine(line, sizeof line)) {
        }
    });
    EXPECT_EQ(error, "INTERNAL ERROR: Error reading file 'short.txt'\n");
}
