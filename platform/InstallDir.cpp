#include "platform/InstallDir.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFileWriter.h"

namespace platform {
namespace {

std::string EnvOr(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : std::string();
}

std::string EnsureFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);  // a failure shows when the files are used
  return folder;
}

std::string XdgFolder(const char* overrideVar, const char* xdgVar, const char* homeSub) {
  std::string folder = EnvOr(overrideVar);
  if (folder.empty()) {
    const std::string xdg = EnvOr(xdgVar);
    if (!xdg.empty()) {
      folder = xdg + "/vendrik";
    } else {
      const std::string home = EnvOr("HOME");
      folder = (home.empty() ? std::string(".") : home) + homeSub;
    }
  }
  return EnsureFolder(folder);
}

// A folder of the user's own, made when missing: a real folder (no link),
// owned by the user, and readable by nobody else afterwards.
bool OwnPrivateFolder(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), st.st_mode & 0700) != 0) return false;
  return true;
}

// Room for "/vendrik.sock" and more in a local socket's 108-byte address.
constexpr std::size_t kMaxRuntimeFolderLength = 80;

}  // namespace

std::string JoinInstallPath(const std::string& folder, const std::string& name) {
  // A short folder text was a drive root that already ended in its separator;
  // on Linux a short folder such as "/op" does not, so it still gets one.
  if (folder.size() > 3) return folder + "/" + name;
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
  return folder + "/" + name;
}

std::string DefaultDataFolder() { return XdgFolder("VENDRIK_DATA_DIR", "XDG_DATA_HOME", "/.local/share/vendrik"); }

std::string DefaultConfigFolder() { return XdgFolder("VENDRIK_CONFIG_DIR", "XDG_CONFIG_HOME", "/.config/vendrik"); }

std::string DefaultRuntimeFolder() {
  const std::string own = EnvOr("VENDRIK_RUNTIME_DIR");
  if (!own.empty()) {
    OwnPrivateFolder(own);
    return own;
  }
  const std::string xdg = EnvOr("XDG_RUNTIME_DIR");
  if (!xdg.empty() && xdg.size() + 8 <= kMaxRuntimeFolderLength && OwnPrivateFolder(xdg + "/vendrik")) {
    return xdg + "/vendrik";
  }
  const std::string temp = "/tmp/vendrik-" + std::to_string(::getuid());
  if (OwnPrivateFolder(temp)) return temp;
  const std::string config = DefaultConfigFolder() + "/run";
  OwnPrivateFolder(config);
  return config;
}

bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size, int* error) {
  AtomicFileWriter writer(path);
  const bool written = writer.Write(data, size);
  if (error) *error = writer.Error();
  return written;
}

}  // namespace platform
