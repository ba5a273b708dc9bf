#pragma once
// What a file is besides its bytes: owner, group, permission bits, ACLs and
// other extended attributes. A file written anew to replace another is given
// all of it, so that a save changes who may read and write the file no more
// than it changes the file's name.
#include <string>
#include <sys/stat.h>

namespace platform {

// Gives the open file fd the owner, group, mode and extended attributes
// (ACLs included) of the file at path, whose status is st. False when any of
// them cannot be given (another owner without the right to give it, an
// attribute this user may not set): the file fd is then not a faithful copy.
bool GiveAttributesOf(const std::string& path, const struct stat& st, int fd);

}  // namespace platform
