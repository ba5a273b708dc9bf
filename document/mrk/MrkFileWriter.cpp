// Writing project files: the header, one block per element and the end
// marker, built in memory and stored as a whole.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "document/doc/CObjPtrArray.h"
#include "document/mrk/MrkFile.h"
#include "document/mrk/MrkKeys.h"
#include "document/mrk/MrkLineWriter.h"
#include "document/objects/CObjElement.h"
#include "document/objects/ObjectType.h"
#include "platform/InstallDir.h"

std::string FormatMrkFile(const CObjPtrArray& objects, const std::string& projectPath, MrkNumbers numbers) {
  std::string text;
  MrkLineWriter out(text, numbers);
  out.WritePair(kMrkKeyTitle, kMrkTitleText);
  out.WritePair(kMrkKeyFormatNote, kMrkFormatNoteText);
  out.WritePair(kMrkKeyAuthor, kMrkAuthorText);
  out.WritePair(kMrkKeyContact, kMrkContactText);
  out.WritePair(kMrkKeyVersion, kMrkVersion2008Text);
  for (const CObjElement* element : objects) {
    if (element == nullptr) continue;
    if (element->type == OBJ_PICTURE) {
      element->WriteSpecialToMrk(out, projectPath);
    } else {
      element->WriteToMrk(out);
    }
  }
  out.WritePair(kMrkFileEnd, kMrkFileEndValue);
  return text;
}

bool StoreWholeFile(const std::string& path, std::string_view bytes, int* error) {
  if (error) *error = EINVAL;
  if (path.empty()) return false;
  // A save in place would get past a write-protected file as the rename of
  // a temporary would; one without any write permission is refused for
  // every user.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)) {
    if (error) *error = EACCES;
    return false;
  }
  return platform::WriteFileAtomic(path, bytes.data(), bytes.size(), error);
}

int WriteMrkFile(const std::string& path, const CObjPtrArray& objects, int* error) {
  if (error) *error = EINVAL;
  if (path.empty()) return 0;
  const std::string text = FormatMrkFile(objects, path);
  return StoreWholeFile(path, text, error) ? 1 : 0;
}
