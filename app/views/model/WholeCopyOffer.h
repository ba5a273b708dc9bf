#pragma once
// Before a project is read: a whole copy of it that a cut-off save left
// (platform/KeptCopies.h) is offered to the operator, who opens the copy,
// opens the project as it is (and the copy goes), or opens neither.
#include <memory>
#include <string>

#include "platform/WholeCopy.h"

struct WholeCopyOffer {
  enum class Answer { NoCopy, TakeCopy, KeepProject, OpenNothing };
  Answer answer = Answer::NoCopy;
  // With KeepProject the copy goes once the project is read: a file that
  // cannot be read leaves it for the next open.
  std::shared_ptr<platform::WholeCopy> copy;  // unless NoCopy
  std::string bytes;                          // the copy's, with TakeCopy
};

// Asks about the copy of the project at path when there is one.
WholeCopyOffer OfferWholeCopy(const std::string& path);
