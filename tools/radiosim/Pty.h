// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace radiosim {

// An owned file descriptor, closed when it goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    int release();
    void reset();

private:
    int fd_ = -1;
};

// A pseudo-terminal in raw mode. Besides the master it keeps one slave descriptor open, so a program
// may close and reopen the slave device (a reconnect) without the master ever seeing a hang-up.
class Pty {
public:
    Pty();  // throws std::system_error

    int master() const { return master_.get(); }
    const std::string& slavePath() const { return slavePath_; }
    // Closes both ends: whoever has the slave open sees the line fail.
    void hangUp();

private:
    Descriptor master_;
    Descriptor slave_;
    std::string slavePath_;
};

// A symbolic link to `target` at `path`, replacing a stale link there; removed when it goes, unless
// something else has been put there meanwhile.
class SymbolicLink {
public:
    SymbolicLink(const std::string& target, std::string path);  // throws std::system_error
    ~SymbolicLink();
    SymbolicLink(const SymbolicLink&) = delete;
    SymbolicLink& operator=(const SymbolicLink&) = delete;

    // Points the link at `target` by renaming a new link over it, so the path is never missing.
    void retarget(const std::string& target);  // throws std::system_error
    // Removes the link, as the system removes an unplugged adapter's name; retarget makes it again.
    void remove();

private:
    std::string target_;
    std::string path_;
};

}  // namespace radiosim
