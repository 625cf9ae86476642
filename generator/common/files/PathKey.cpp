/*
 * Builds the key from the name's text, asking the system only for the working folder. Parts
 * normalises the name and, when needed, the working folder too, so that PathKey can compare the
 * two part by part and cut the shared beginning off.
 */
#include "common/files/PathKey.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// The parts of a name in lower case, "." left out and ".." taking back the
// part before it; 'root' receives "/" or "c:/" for a whole name, "" for one
// from the working folder (whose ".." parts at its start stay).
std::vector<std::string> Parts(const std::string& path, std::string& root) {
    std::string rest;
    for (char c : path) rest += c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    root.clear();
    // A drive always gets a root, so "c:x" is keyed as "c:/x", not from that drive's own current
    // folder.
    if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
        root = rest.substr(0, 2) + "/";
        rest.erase(0, 2);
    } else if (!rest.empty() && rest[0] == '/') {
        root = "/";
    }
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from <= rest.size()) {
        std::size_t end = rest.find('/', from);
        if (end == std::string::npos) end = rest.size();
        const std::string part = rest.substr(from, end - from);
        // With a root, a ".." that has nothing to take back is dropped: "/../a" gives "a". Without
        // one it stays for PathKey to resolve.
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
        } else if (part == ".." ? root.empty() : !part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = end + 1;
    }
    return parts;
}

}  // namespace

std::string PathKey(const std::string& path) {
    std::string root;
    std::vector<std::string> parts = Parts(path, root);
    // Other relative names are already in the key's form and need no lookup. When the lookup
    // fails, the parts stay as they are.
    if (!root.empty() || (!parts.empty() && parts.front() == "..")) {
        // Whole, then from the working folder when it lies inside it.
        std::error_code error;
        std::string here;
        std::vector<std::string> working;
        try {
            const std::filesystem::path current = std::filesystem::current_path(error);
            if (!error) working = Parts(current.string(), here);
        } catch (const std::exception&) {
            error = std::make_error_code(std::errc::invalid_argument);
        }
        if (!error) {
            if (root.empty()) {
                std::vector<std::string> whole = working;
                for (const std::string& part : parts) {
                    if (part != "..") {
                        whole.push_back(part);
                    } else if (!whole.empty()) {
                        whole.pop_back();
                    }
                }
                parts = whole;
                root = here;
            } else if (root == "/" && here.size() > 1) {
                root = here;  // the working folder's drive
            }
            // In "/srv/run", "../run/a.db" becomes srv, run, a.db; the first two match the working
            // folder, leaving "a.db".
            if (root == here && parts.size() >= working.size() &&
                std::equal(working.begin(), working.end(), parts.begin())) {
                parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(working.size()));
                root.clear();
            }
        }
    }
    std::string key = root;
    for (std::size_t i = 0; i < parts.size(); ++i) key += (i ? "/" : "") + parts[i];
    // Parts left means the name is not empty, so back() is valid here.
    if (!parts.empty() && (path.back() == '/' || path.back() == '\\')) key += '/';
    return key;
}
