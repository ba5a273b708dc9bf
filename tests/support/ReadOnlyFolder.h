#pragma once
// A folder the calling thread cannot write in while this lives, as for an
// operator whose folder and files are read-only: its write bits and those
// of the files in it are cleared (a writable file would be saved in place),
// and a thread running as root (tests here run as root, whose override of
// file permissions would write anyway) sets that override aside.
// Capabilities belong to each thread, so only the thread that made this is
// held back; all comes back at the end of the scope.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
    std::error_code ec;
    perms_ = std::filesystem::status(path_, ec).permissions();
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec))
      if (entry.is_regular_file(ec)) files_.emplace_back(entry.path().string(), entry.status(ec).permissions());
    for (const auto& [file, perms] : files_) std::filesystem::permissions(file, kWrite, kRemove, ec);
    std::filesystem::permissions(path_, kWrite, kRemove, ec);
    if (Capabilities(false, data_) && (data_[0].effective & kOverride) != 0) {
      __user_cap_data_struct lowered[2] = {data_[0], data_[1]};
      lowered[0].effective &= ~kOverride;
      lowered_ = Capabilities(true, lowered);
    }
  }
  ~ReadOnlyFolder() {
    if (lowered_) Capabilities(true, data_);
    std::error_code ec;
    std::filesystem::permissions(path_, perms_, ec);
    for (const auto& [file, perms] : files_) std::filesystem::permissions(file, perms, ec);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // Whether the thread really cannot make a file there now.
  bool Holds() const {
    const std::string probe = path_ + "/.write-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
  }

 private:
  static constexpr __u32 kOverride = 1u << CAP_DAC_OVERRIDE;
  static constexpr auto kWrite = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                 std::filesystem::perms::others_write;
  static constexpr auto kRemove = std::filesystem::perm_options::remove;
  static bool Capabilities(bool set, __user_cap_data_struct* data) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
  }

  std::string path_;
  std::filesystem::perms perms_ = std::filesystem::perms::none;
  std::vector<std::pair<std::string, std::filesystem::perms>> files_;
  __user_cap_data_struct data_[2] = {};
  bool lowered_ = false;
};
