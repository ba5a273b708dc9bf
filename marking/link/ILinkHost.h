#pragma once
// What the controller's commands need of the window that owns the link (the
// property view): the shared request, where to post it, the protocol variant,
// whether the link is open, and opening it again when it was lost.
#include "marking/link/CComRequest.h"
#include "platform/Messages.h"

class ILinkHost {
 public:
  virtual ~ILinkHost() = default;
  virtual bool IsLinkOpen() = 0;
  // A lost link (the board unplugged): the board's device is looked for and
  // opened again as at start-up, and the board set up as after every opening.
  // True once it is; false at once when the link was not lost or no device
  // opens. It waits for the board's answers, which the UI thread takes in:
  // a worker calls it.
  virtual bool ReopenLink() { return false; }
  virtual CComRequest* GetComRequest() = 0;
  // Receives WM_COM_REQUEST with the request.
  virtual platform::MessageTarget* GetRequestTarget() = 0;
  // 1 framed, otherwise plain; read anew for every command.
  virtual int GetProtocolVariant() = 0;
  // Re-prepares the shared request so a late reply is dropped; sends nothing.
  virtual void ResetComRequest() = 0;
};
