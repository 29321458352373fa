// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>

// Runs the simulator program as a child process and uses it from outside, through its standard
// input and output and the terminal path it prints first. Simulator owns the process and the
// parent's pipe ends, while SlaveLine plays the program on the other end of the radio line. A test
// reads the path before it opens the line, and the child inherits this environment.
extern char** environ;

namespace radiosim::test {
namespace {

// tavik-radiosim run with pipes on its standard input and output.
class Simulator {
public:
    explicit Simulator(std::vector<std::string> arguments) {
        int input[2];
        int output[2];
        if (::pipe(input) != 0 || ::pipe(output) != 0) {
            throw std::system_error(errno, std::generic_category(), "pipe");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        // The child must not keep the write end of its own input, or it would never see the end of
        // input after closeInput.
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        // The program name goes in before the pointers are collected, because inserting moves the
        // strings that argv points into.
        arguments.insert(arguments.begin(), RADIOSIM_PROGRAM);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const int error = posix_spawn(&pid_, RADIOSIM_PROGRAM, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        in_ = input[1];
        out_ = output[0];
        // posix_spawn returns its error number instead of setting errno, unlike pipe above.
        if (error != 0) {
            throw std::system_error(error, std::generic_category(), "posix_spawn");
        }
    }

    ~Simulator() {
        closeInput();
        ::close(out_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void say(const std::string& line) {
        const std::string text = line + "\n";
        // A failed ASSERT leaves only this method, so the calling test carries on.
        ASSERT_EQ(::write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    void closeInput() {
        if (in_ >= 0) {
            ::close(in_);
            in_ = -1;
        }
    }

    // The next line of its output, without the line end; empty when none comes in time.
    std::string readLine() {
        const double deadline = RadioSim::now() + kPatience;
        std::string line;
        char c = 0;
        while (RadioSim::now() < deadline) {
            pollfd watched{out_, POLLIN, 0};
            // Reading one byte at a time leaves whatever follows the line end for the next call.
            // The 100 ms wait lets the loop recheck its deadline; if that passes in mid-line, the
            // part read so far is returned.
            if (::poll(&watched, 1, 100) == 1 && ::read(out_, &c, 1) == 1) {
                if (c == '\n') {
                    return line;
                }
                line += c;
            }
        }
        return line;
    }

    void signal(int number) { ::kill(pid_, number); }

    // Its exit status once it ends by itself.
    int exitStatus() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Tells the destructor that the child is already reaped. To kill, -1 means every process
        // the user may signal, so signal() belongs before this call.
        pid_ = -1;
        // A child ended by a signal gives -1, so the status 0 expected after SIGTERM requires the
        // program to catch it and exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};

TEST(Cli, PrintsThePtyFirstAndTakesFrontPanelCommands) {
    Simulator simulator({});
    const std::string path = simulator.readLine();
    ASSERT_TRUE(path.starts_with("/dev/pts/")) << path;
    SlaveLine line(path);

    simulator.say("vfoa 7,000,000");
    EXPECT_EQ(simulator.readLine(), "ok");
    EXPECT_EQ(line.ask("FA;"), "FA00007000000;");
    simulator.say("channel 100");
    EXPECT_TRUE(simulator.readLine().starts_with("error: channel:"));

    simulator.say("quit");
    EXPECT_EQ(simulator.exitStatus(), 0);
}

TEST(Cli, LinkedPacedRadioServesPastTheEndOfPipedInputUntilTerminated) {
    const std::filesystem::path link =
        std::filesystem::temp_directory_path() / ("radiosim-cli-" + std::to_string(getpid()));
    Simulator simulator({"--link", link.string(), "--baud", "1200", "--latency", "100"});
    ASSERT_EQ(simulator.readLine(), link.string());
    simulator.closeInput();

    SlaveLine line(link.string());
    const double asked = RadioSim::now();
    EXPECT_EQ(line.ask("ID;"), "ID009;");
    // The latency is 0.1 s, and 3 characters out plus 6 back at 10 bits each take 90 / 1200 =
    // 0.075 s, so at least 0.175 s in all.
    EXPECT_GE(RadioSim::now() - asked, 0.1 + 9 * 10.0 / 1200);

    simulator.signal(SIGTERM);
    EXPECT_EQ(simulator.exitStatus(), 0);
    // is_symlink does not follow the link, so a leftover link to a vanished terminal would still
    // be found.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

TEST(Cli, RefusesBadOptions) {
    for (const char* option : {"--baud", "--latency", "--bits", "--speed"}) {
        Simulator simulator({option, "x"});
        EXPECT_EQ(simulator.exitStatus(), 2) << option;
    }
}

}  // namespace
}  // namespace radiosim::test
