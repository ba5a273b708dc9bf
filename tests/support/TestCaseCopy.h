#pragma once
// This test program started again to run one of its cases (a DISABLED_ one,
// which runs only so) as another process of the program under test: with
// variables of its own added to the environment, its input a pipe this side
// holds (the case may wait on it until it is closed) and its output read here
// line by line.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

class TestCaseCopy {
 public:
  // `testCase` as Suite.DISABLED_Name; `environment` entries as NAME=value.
  TestCaseCopy(const std::string& testCase, const std::vector<std::string>& environment) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=" + testCase;
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {program.data(), filter.data(), disabled.data(), nullptr};
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = ::fdopen(out[0], "r");
  }
  ~TestCaseCopy() { Close(); }
  TestCaseCopy(const TestCaseCopy&) = delete;
  TestCaseCopy& operator=(const TestCaseCopy&) = delete;

  // Reads its output until a line that starts with `prefix`: the rest of that
  // line; none when it ended first.
  std::optional<std::string> WaitForLine(const std::string& prefix) {
    char line[4096];
    while (output_ != nullptr && std::fgets(line, sizeof line, output_) != nullptr) {
      std::string text(line);
      if (text.rfind(prefix, 0) != 0) continue;
      text.erase(0, prefix.size());
      while (!text.empty() && text.back() == '\n') text.pop_back();
      return text;
    }
    return std::nullopt;
  }
  // Closes its input; true when it then ended well.
  bool Close() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    return Wait();
  }
  // Kills it, as a crash would end it.
  void Kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    Wait();
  }

 private:
  bool Wait() {
    int status = 0;
    const bool ended = pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    if (output_ != nullptr) std::fclose(output_);
    output_ = nullptr;
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  std::FILE* output_ = nullptr;
};
