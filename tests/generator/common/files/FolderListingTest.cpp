// A folder's listing is whole, or it failed: "not found" and "no more
// files" are the only ends, whatever the platform's listing says otherwise.
#include "common/files/FolderListing.h"

#include "fixtures/InWorkFolder.h"

#include "FailingListings.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

using FolderListing = InWorkFolder;

TEST_F(FolderListing, AFailedListingIsNoEmptyOrShorterFolder) {
    dir.Write("Data/Camp/a.txt", "");
    dir.Write("Data/Camp/b.dat", "");
    dir.Write("Data/Camp/Sub/x", "");
    const std::vector<std::string> all = {".", "..", "Sub", "a.txt", "b.dat"};  // in byte order
    const struct {
        const char* why;
        const char* folder;
        const char* pattern;
        const char* failing;  // the folder whose listings fail (the platform's seam)
        int error;
        int after;  // names read before it fails
        bool listed;
        std::size_t count;                // entries given
        std::vector<std::string> names;  // the entries, where the order read does not matter
    } cases[] = {
        {"to its end", "data\\camp\\", "*.*", nullptr, 0, 0, true, 5, all},
        {"what matches", "Data\\Camp\\", "*.txt", nullptr, 0, 0, true, 1, {"a.txt"}},
        {"nothing matches", "Data\\Camp\\", "*.none", nullptr, 0, 0, true, 0, {}},
        {"no such folder", "Data\\None\\", "*.*", nullptr, 0, 0, true, 0, {}},
#ifndef _WIN32
        {"an I/O error at its start", "Data\\Camp\\", "*.*", "camp", EIO, 0, false, 0, {}},
        {"no right to list", "Data\\Camp\\", "*.*", "camp", EACCES, 0, false, 0, {}},
        {"an I/O error part way", "Data\\Camp\\", "*.*", "camp", EIO, 3, false, 3, {}},
        {"an I/O error part way, no name matched before it", "Data\\Camp\\", "*.none", "camp", EIO, 3, false, 0, {}},
        {"every name read, then an I/O error", "Data\\Camp\\", "*.*", "camp", EIO, 5, false, 5, all},
        {"the folder gone at its start", "Data\\Camp\\", "*.*", "camp", ENOENT, 0, true, 0, {}},
        // Its name in another case cannot be matched: not found is not known.
        {"its parent cannot be listed", "DATA\\CAMP\\", "*.*", "data", EIO, 0, false, 0, {}},
        {"its parent cannot be listed, its spelling exact", "Data\\Camp\\", "*.*", "data", EIO, 0, true, 5, all},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
#ifndef _WIN32
        const testhost::FailingListings fault(c.failing, c.error, c.after);
#endif
        std::vector<FolderEntry> entries;
        EXPECT_EQ(ListFolder(c.folder, c.pattern, entries), c.listed);
        ASSERT_EQ(entries.size(), c.count);
        std::vector<std::string> names;
        for (const FolderEntry& entry : entries) {
            names.push_back(entry.name);
            EXPECT_EQ(entry.folder, entry.name == "Sub" || entry.name == "." || entry.name == "..") << entry.name;
        }
        std::sort(names.begin(), names.end());
        if (!c.names.empty()) {
            EXPECT_EQ(names, c.names);
        }
    }
}
