#pragma once
// A folder the calling thread cannot write in while this lives, as for an
// operator whose folder is read-only: its write bits are cleared, and a
// thread running as root (tests here run as root, whose override of file
// permissions would write anyway) sets that override aside. Capabilities
// belong to each thread, so only the thread that made this is held back;
// both come back at the end of the scope.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
    std::error_code ec;
    perms_ = std::filesystem::status(path_, ec).permissions();
    std::filesystem::permissions(path_, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                            std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove, ec);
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
  static bool Capabilities(bool set, __user_cap_data_struct* data) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
  }

  std::string path_;
  std::filesystem::perms perms_ = std::filesystem::perms::none;
  __user_cap_data_struct data_[2] = {};
  bool lowered_ = false;
};
