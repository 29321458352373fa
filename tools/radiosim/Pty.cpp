// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pty.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace radiosim {
namespace {

// Makes a raw pseudo-terminal and gives it a steady name through a symbolic link. Descriptor owns
// each open end, so a Pty constructor that throws halfway closes what it had opened. Failures in
// setting up go through Check or Fail and surface as std::system_error, while removing the link
// ignores them, as it also runs in the destructor.
[[noreturn]] void Fail(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

int Check(int result, const std::string& what) {
    if (result < 0) {
        Fail(errno, what);
    }
    return result;
}

// Raw mode turns off echo and line editing; with echo on, the simulator's own output would come
// back to it as input.
void MakeRaw(int fd) {
    termios attributes{};
    Check(::tcgetattr(fd, &attributes), "tcgetattr");
    ::cfmakeraw(&attributes);
    Check(::tcsetattr(fd, TCSANOW, &attributes), "tcsetattr");
}

std::string SlaveName(int master) {
    std::array<char, PATH_MAX> name{};
    // ptsname_r returns the error number itself, so errno is not used.
    if (const int error = ::ptsname_r(master, name.data(), name.size()); error != 0) {
        Fail(error, "ptsname_r");
    }
    return name.data();
}

std::string LinkTarget(const std::string& path) {
    std::array<char, PATH_MAX> target{};
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    return length < 0 ? std::string() : std::string(target.data(), static_cast<std::size_t>(length));
}

// Makes way for a link at `path`: removes a link there, refuses anything else.
void RemoveStaleLink(const std::string& path) {
    struct stat existing {};
    // lstat looks at the link, not its target, so a dangling link is found too.
    if (::lstat(path.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode)) {
            Fail(EEXIST, path + " exists and is not a symbolic link");
        }
        Check(::unlink(path.c_str()), "unlink " + path);
    }
}

}  // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = other.release();
    }
    return *this;
}

int Descriptor::release() {
    return std::exchange(fd_, -1);
}

void Descriptor::reset() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Makes a second reset harmless: the number may by then belong to another open file.
        fd_ = -1;
    }
}

Pty::Pty() : master_(Check(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC), "posix_openpt")) {
    // The slave can be opened only after grantpt and unlockpt.
    Check(::grantpt(master_.get()), "grantpt");
    Check(::unlockpt(master_.get()), "unlockpt");
    // With a full queue, a write then returns instead of stalling the server thread.
    Check(::fcntl(master_.get(), F_SETFL, O_NONBLOCK), "fcntl");
    slavePath_ = SlaveName(master_.get());
    slave_ =
        Descriptor(Check(::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC), "open " + slavePath_));
    MakeRaw(slave_.get());
}

void Pty::hangUp() {
    master_.reset();
    slave_.reset();
}

SymbolicLink::SymbolicLink(const std::string& target, std::string path)
    : target_(target), path_(std::move(path)) {
    RemoveStaleLink(path_);
    Check(::symlink(target_.c_str(), path_.c_str()), "symlink " + path_);
}

void SymbolicLink::retarget(const std::string& target) {
    struct stat existing {};
    // rename would silently replace an ordinary file. A missing path is fine, as after remove().
    if (::lstat(path_.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
        Fail(EEXIST, path_ + " exists and is not a symbolic link");
    }
    const std::string fresh = path_ + ".replug";
    RemoveStaleLink(fresh);
    Check(::symlink(target.c_str(), fresh.c_str()), "symlink " + fresh);
    if (::rename(fresh.c_str(), path_.c_str()) != 0) {
        // Saved first, as unlink may overwrite errno.
        const int error = errno;
        ::unlink(fresh.c_str());
        Fail(error, "rename " + fresh);
    }
    // Set only after the rename, so remove() compares with what the link really holds.
    target_ = target;
}

void SymbolicLink::remove() {
    if (LinkTarget(path_) == target_) {
        ::unlink(path_.c_str());
    }
}

SymbolicLink::~SymbolicLink() {
    remove();
}

}  // namespace radiosim
