#include "platform/KeptCopies.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {

void KeptCopies::RemoveOlder(const std::string& path) {
  // The save's own copy is locked, so Find passes over it.
  for (WholeCopy& copy : WholeCopy::Find(path)) copy.Remove();
}

void KeptCopies::RemoveSame(const std::string& path, std::string_view bytes) {
  for (WholeCopy& copy : WholeCopy::Find(path)) {
    std::string kept;
    if (copy.Read(kept) && kept == bytes) copy.Remove();
  }
}

std::optional<WholeCopy> KeptCopies::ToOffer(const std::string& path, std::string& bytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  std::vector<WholeCopy> copies = WholeCopy::Find(path);
  std::erase_if(copies, [&](const WholeCopy& c) { return c.IsOf().device != st.st_dev || c.IsOf().inode != st.st_ino; });
  std::sort(copies.begin(), copies.end(), [](const WholeCopy& a, const WholeCopy& b) { return a.MadeAt() > b.MadeAt(); });
  for (auto newest = copies.begin(); newest != copies.end(); ++newest) {
    if (!newest->Read(bytes)) continue;
    std::for_each(newest + 1, copies.end(), [](WholeCopy& older) { older.Remove(); });
    std::ifstream file(path, std::ios::binary);
    const std::string now{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (now != bytes) return std::move(*newest);
    newest->Remove();
    break;
  }
  bytes.clear();
  return std::nullopt;
}

}  // namespace platform
