#include "common/files/StateFile.h"

#include "common/files/FileCommit.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/files/WriteDenied.h"

#include "platform/PathResolve.h"
#include "platform/Win32.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <vector>

namespace {

// The files being written now. A run that stops on the way ends the process
// with exit, which unwinds no stack: at the process's end their temporary
// files go, as their destructors would have removed them. Never destroyed,
// so that a StateFile of static duration may still leave the list later.
std::vector<StateFile*>& Writing() {
    static std::vector<StateFile*>* writing = [] {
        std::atexit([] {
            std::vector<StateFile*>& files = Writing();
            while (!files.empty()) files.back()->Abandon();
        });
        return new std::vector<StateFile*>;
    }();
    return *writing;
}

void StopWriting(StateFile* file) {
    std::vector<StateFile*>& files = Writing();
    files.erase(std::remove(files.begin(), files.end(), file), files.end());
}

}  // namespace

StateFile::~StateFile() { Abandon(); }

bool StateFile::Open(const char* name, const char* temporaryName) {
    Abandon();
    unreadable_ = false;
    leftOut_ = false;
    unread_.clear();
    if (!name || !*name) return false;
    int failure = 0;
    target_ = platform::ResolveName("", name, failure);
    // Kept for the messages: a later lookup of the name may succeed.
    if (failure != 0 && UnreadName(name) != name) unread_ = UnreadName(name);
    // A folder where an optional file belongs: no version of the file could
    // take its place, so the file is left out as for any write that fails.
    // So is a file the run has no right to write, where that is all that
    // leaves it out: its new version could not replace it.
    const bool leavable = optional_ || optionalWhenDenied_;
    if (leavable && (platform::FolderExists(target_) || (optionalWhenDenied_ && WriteDenied(target_)))) {
        if (FileCommitOpen()) filecommit::LeaveOut(target_);
        leftOut_ = true;
        return false;
    }
    staged_ = FileCommitOpen();
    if (staged_) {
        temporary_ = filecommit::StagingName(target_);
    } else {
        filecommit::WroteAfterCommit();
        temporary_ = temporaryName && *temporaryName ? platform::ResolveName("", temporaryName) : target_ + ".tmp";
    }
    file_ = std::fopen(temporary_.c_str(), "wb");
    const int error = errno;
    failed_ = false;
    // No version can be made there: no right to, or a folder in its place
    // (which no start removes).
    if (!file_ && staged_) Unwritten(platform::IsWriteDenial(error) || error == EISDIR);
    if (!file_ && !staged_) leftOut_ = true;
    if (file_) Writing().push_back(this);
    return file_ != nullptr;
}

bool StateFile::OpenAppending(const char* name, bool* existed) { return Append(name, existed, false); }

bool StateFile::OpenAppendingLines(const char* name) { return Append(name, nullptr, true); }

bool StateFile::Append(const char* name, bool* existed, bool endLastLine) {
    unread_.clear();
    // A file that is there but cannot be read whole now (another program
    // holds it, a read fails) is no missing one: a new version of it would
    // lose its lines. It stops the run; an optional one is left out.
    std::string old;
    std::string named;
    const StateRead read = ReadStateFile(name, old, &named);
    if (existed) *existed = read != StateRead::kMissing;
    unreadable_ = read == StateRead::kUnreadable;
    if (unreadable_ && !optional_) StopUnreadable(named);
    if (unreadable_) {
        if (name && named != name) unread_ = named;
        Abandon();
        leftOut_ = true;
        if (FileCommitOpen()) {
            target_ = platform::ResolveName("", name);
            Unwritten();
        }
        return false;
    }
    if (!Open(name)) return false;
    WriteBytes(old);
    // Cut between its CR and LF, the last line gets back the LF alone: a CR
    // more would stand as a line end of its own.
    if (endLastLine && !old.empty() && old.back() != '\n') WriteBytes(old.back() == '\r' ? "\n" : "\r\n");
    return true;
}

void StateFile::Write(const char* text) {
    if (!file_ || !text) return;
    if (!WriteText(file_, text)) failed_ = true;
}

void StateFile::WriteBytes(const std::string& bytes) {
    if (!file_ || bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
}

void StateFile::Format(const char* format, ...) {
    if (!file_) return;
    va_list args;
    va_start(args, format);
    const std::string text = PrintToString(format, args);
    va_end(args);
    Write(text.c_str());
}

bool StateFile::Commit() {
    if (!file_) return false;
    if (!platform::FlushFile(file_)) failed_ = true;
    // A commit that closed while this version was written takes it no more.
    // (An optional file is no step of the commit: its failure changes no
    // other file.)
    if (staged_ && (!FileCommitOpen() || (!optional_ && filecommit::TestStep()))) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    StopWriting(this);
    if (staged_) {
        if (!failed_) {
            filecommit::Stage(target_, temporary_, optional_, unread_);
            if (last_) filecommit::PutInPlaceLast(target_);
            temporary_.clear();
            return true;
        }
        Unwritten();
        std::remove(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    // Outside a commit (a debriefing's output, the Pacific "Summary.txt"):
    // with write-through the rename is on the disk, its folder flushed, when
    // it succeeds; a flush that fails is the write's failure.
    if (!failed_ &&
        MoveFileExA(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        temporary_.clear();
        return true;
    }
    leftOut_ = true;
    std::remove(temporary_.c_str());
    temporary_.clear();
    return false;
}

void StateFile::Unwritten(bool denied) {
    leftOut_ = optional_ || (optionalWhenDenied_ && denied);
    if (leftOut_) {
        filecommit::LeaveOut(target_);
    } else {
        filecommit::StageFailed(target_, unread_);
    }
}

void StateFile::Abandon() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
        StopWriting(this);
    }
    if (!temporary_.empty()) {
        std::remove(temporary_.c_str());
        temporary_.clear();
    }
}
