#include "platform/InstallDir.h"

#include <cstdlib>
#include <filesystem>
#include <string>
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
  // Chosen from the environment alone, never by what a folder turns out to
  // be: two starts always meet in the same folder.
  const std::string own = EnvOr("VENDRIK_RUNTIME_DIR");
  if (!own.empty()) return own;
  const std::string xdg = EnvOr("XDG_RUNTIME_DIR");
  if (!xdg.empty() && xdg.size() + 8 <= kMaxRuntimeFolderLength) return xdg + "/vendrik";
  return "/tmp/vendrik-" + std::to_string(::getuid());
}

bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size, int* error) {
  AtomicFileWriter writer(path);
  const bool written = writer.Write(data, size);
  if (error) *error = writer.Error();
  return written;
}

}  // namespace platform
