#pragma once
// What the controller's commands need of the window that owns the link (the
// property view): the shared request, where to post it, the protocol variant,
// whether the link is open, opening it again when it was lost, and a wait
// that a lost link ends.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "document/geometry/MarkStopWatch.h"
#include "marking/link/CComRequest.h"
#include "platform/Messages.h"

class ILinkHost {
 public:
  virtual ~ILinkHost() = default;
  virtual bool IsLinkOpen() = 0;
  // How opening a lost link again ended: NoDevice when the link was not
  // lost or no device opens; NoAnswer when the board did not answer its
  // set-up in time, Refused when it answered wrongly (the operator is told
  // that already).
  enum class Reopening { Done, NoDevice, NoAnswer, Refused };
  // A lost link (the board unplugged): the board's device is looked for and
  // opened again as at start-up, and the board set up as after every opening.
  // A board that fails its set-up leaves its device free again, so the next
  // call finds and opens it afresh. It waits for the board's answers, which
  // the UI thread takes in: a worker calls it.
  virtual Reopening ReopenLink() { return Reopening::NoDevice; }
  // Until the link can no longer answer (true: lost, or closed), or
  // `interrupted()` holds or `clock` reads the deadline (false); a stop
  // request wakes it. Without a link only the time and the interruption end it.
  virtual bool WaitLinkLost(platform::Clock& clock, std::int64_t deadlineMicros,
                            const std::function<bool()>& interrupted) {
    std::mutex mutex;
    std::condition_variable woken;
    WaitWatchingStops(clock, mutex, woken, deadlineMicros, interrupted);
    return false;
  }
  virtual CComRequest* GetComRequest() = 0;
  // Receives WM_COM_REQUEST with the request.
  virtual platform::MessageTarget* GetRequestTarget() = 0;
  // 1 framed, otherwise plain; read anew for every command.
  virtual int GetProtocolVariant() = 0;
  // Re-prepares the shared request so a late reply is dropped; sends nothing.
  virtual void ResetComRequest() = 0;
};
