/*
 * Asks the user what to do with a kept whole copy of a project file whose save did not finish, and
 * returns the chosen answer together with the copy's bytes and handle.
 */
#include "app/views/model/WholeCopyOffer.h"

#include "platform/KeptCopies.h"
#include "platform/Prompt.h"

WholeCopyOffer OfferWholeCopy(const std::string& path) {
  WholeCopyOffer offer;
  std::optional<platform::WholeCopy> copy = platform::KeptCopies::ToOffer(path, offer.bytes);
  // Without a kept copy no question is asked, and the offer returns as constructed apart from
  // whatever ToOffer wrote into its bytes.
  if (!copy) return offer;
  const std::string text = "A save of \"" + path + "\" did not finish, so that file may be damaged; a whole copy of " +
                           "what the save was writing is kept as \"" + copy->Location() +
                           "\".\n\nOpen the copy? Yes opens the copy (the project file changes only when you save), "
                           "No opens the project file as it is and deletes the copy, Cancel opens neither.";
  switch (platform::MessageBox(text, "Vendrik", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      offer.answer = WholeCopyOffer::Answer::TakeCopy;
      break;
    case IDNO:
      offer.answer = WholeCopyOffer::Answer::KeepProject;
      break;
    // Cancel, or any other result of the box, opens nothing.
    default:
      offer.answer = WholeCopyOffer::Answer::OpenNothing;
      break;
  }
  // Only a taken copy keeps its bytes; the copy handle is returned with every answer.
  if (offer.answer != WholeCopyOffer::Answer::TakeCopy) offer.bytes.clear();
  offer.copy = std::make_shared<platform::WholeCopy>(std::move(*copy));
  return offer;
}
