#include "platform/KeptCopies.h"

#include <algorithm>
#include <vector>

#include "platform/RegularFile.h"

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
  bytes.clear();
  // The file as it is now, read from the one open file that is compared:
  // something else given its name is no file a copy is offered for, and a
  // FIFO there must not hold the open up.
  const UniqueFd file = OpenRegularFile(path);
  WholeCopy::Of now;
  if (file.get() < 0 || !now.Identify(file.get())) return std::nullopt;
  std::vector<WholeCopy> copies = WholeCopy::Find(path);
  std::erase_if(copies, [&](const WholeCopy& c) { return !c.IsOf().IsSameFile(now); });
  std::sort(copies.begin(), copies.end(), [](const WholeCopy& a, const WholeCopy& b) { return a.MadeAt() > b.MadeAt(); });
  for (auto newest = copies.begin(); newest != copies.end(); ++newest) {
    if (!newest->Read(bytes)) continue;
    std::for_each(newest + 1, copies.end(), [](WholeCopy& older) { older.Remove(); });
    std::string held;
    if (!ReadWhole(file.get(), held) || held != bytes) return std::move(*newest);
    newest->Remove();
    break;
  }
  bytes.clear();
  return std::nullopt;
}

}  // namespace platform
