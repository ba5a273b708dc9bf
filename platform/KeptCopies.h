#pragma once
// Which whole copies (platform/WholeCopy.h) of a file stay. At most the
// newest copy of a file is kept: a save that made a newer one removes the
// others once its own is whole. A copy that holds what the file holds goes;
// one that differs stays until the operator has been offered it at an open
// and has declined it, or has taken it and saved the file again.
#include <optional>
#include <string>
#include <string_view>

#include "platform/WholeCopy.h"

namespace platform {

class KeptCopies {
 public:
  // After a save kept its own copy of the file at path: every other goes.
  static void RemoveOlder(const std::string& path);
  // After a save stored bytes whole in the file at path: its copies that
  // hold the same go.
  static void RemoveSame(const std::string& path, std::string_view bytes);
  // The newest whole copy made for the file at path as it is now (the same
  // device and inode) that differs from what the file holds, with its bytes;
  // the copies older than it and one that holds what the file holds go.
  static std::optional<WholeCopy> ToOffer(const std::string& path, std::string& bytes);
};

}  // namespace platform
