#include "engine/services/PreferencesFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kn {

namespace fs = std::filesystem;

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now, so that a failure to close (a late write error) can be seen.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

// What failed, with the reason errno gives for it.
std::string failure(std::string_view what, const fs::path& where) {
    return std::string(what) + " " + where.string() + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(std::size_t(written));
    }
    return true;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The file a path names once its symbolic links are followed, so that a save replaces the
// link's target and the link stays (a dangling link gets its target made). Stops at 40 links,
// as the system does, leaving a loop for the rename to report.
fs::path followLinks(fs::path file) {
    for (int links = 0; links < 40; ++links) {
        std::error_code code;
        if (!fs::is_symlink(fs::symlink_status(file, code))) break;
        fs::path target = fs::read_symlink(file, code);
        if (code) break;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file;
}

}  // namespace

PreferencesFileText readPreferencesFile(const fs::path& file) {
    PreferencesFileText result;
    FileDescriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in) {
        // No file, or a folder on its path that is not one: nothing was ever saved there.
        if (errno != ENOENT && errno != ENOTDIR) {
            result.exists = true;
            result.error = std::strerror(errno);
        }
        return result;
    }
    result.exists = true;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.error = std::strerror(errno);
            result.text.clear();
            return result;
        }
        if (got == 0) return result;
        result.text.append(buffer, std::size_t(got));
    }
}

std::string writePreferencesFile(const fs::path& named, std::string_view text) {
    const fs::path file = followLinks(named);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code created;
    fs::create_directories(folder, created);
    if (created) return "create folder " + folder.string() + ": " + created.message();

    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return failure("open folder", folder);
    // Two copies of the game saving at once would otherwise share the temporary file. The lock
    // goes with the descriptor, also when the process is killed. A filesystem without locks
    // still gets its saves, unguarded.
    (void)::flock(dir.get(), LOCK_EX);

    fs::path temporary = file;
    temporary += ".tmp";
    FileDescriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!out) return failure("create", temporary);
    // The new file keeps the old one's permissions (a file kept private stays private).
    struct stat old;
    if (::stat(file.c_str(), &old) == 0 && ::fchmod(out.get(), old.st_mode & 07777) != 0) {
        std::string failed = failure("keep the permissions of", file);
        ::unlink(temporary.c_str());
        return failed;
    }
    if (!writeAll(out.get(), text) || ::fsync(out.get()) != 0 || !out.close()) {
        std::string failed = failure("write", temporary);
        ::unlink(temporary.c_str());
        return failed;
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        std::string failed = failure("replace", file);
        ::unlink(temporary.c_str());
        return failed;
    }
    // The rename is durable only once the folder's own entry list is on disk.
    if (::fsync(dir.get()) != 0) return failure("sync folder", folder);
    return {};
}

SetAside setPreferencesFileAside(const fs::path& named) {
    const fs::path file = followLinks(named);  // the damaged file, not a link to it
    const std::string base = file.string() + ".damaged-" + timestamp();
    fs::path aside = base;
    std::error_code taken;
    for (int copy = 2; fs::exists(fs::symlink_status(aside, taken)); ++copy) aside = base + "-" + std::to_string(copy);
    if (::rename(file.c_str(), aside.c_str()) != 0) return {{}, failure("move", file)};
    return {aside, {}};
}

}  // namespace kn
