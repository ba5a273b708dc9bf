#pragma once
// A later start's exchange with the copy that runs, over one connection
// made to it: the request goes out, and the copy's answers (a line each,
// app/single/CopySocket.h) are read until a final one. Each sign of life
// moves the deadline on by the answer time; a copy silent until then is let
// go on once if it is stopped (Ctrl+Z). When the copy says its
// window thread has handled no events for a while, the operator is asked,
// once, whether to end it; it is ended only when its first word after the
// choice still says so.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "app/single/CopySocket.h"

class CopyConversation {
 public:
  enum class Outcome {
    Taken,    // done with the request
    Going,    // the copy quits before it
    Full,     // cannot take a request now
    Refused,  // answered something else
    Closed,   // the connection ended without a final word
    Silent,   // nothing within the answer time
    EndBusy,  // the operator chose to end the busy copy
  };
  using SteadyTime = std::chrono::steady_clock::time_point;

  // socketFd: connected, non-blocking, owned by the caller. continueStopped
  // lets the copy go on when it is stopped (true then).
  CopyConversation(int socketFd, std::chrono::milliseconds answerWithin, std::function<bool()> continueStopped,
                   std::function<bool(int seconds)> endBusyCopy);

  Outcome Run(const StartRequest& request, SteadyTime& deadline);

 private:
  // Waits for the socket until the deadline; false when it passed.
  bool Await(short events, SteadyTime& deadline);
  // Appends what came (all of it, with MSG_DONTWAIT); false at the
  // connection's end.
  bool Receive(int flags);
  // True, with the outcome, for a final answer line; a sign of life moves
  // the deadline on. `old`: the line came before the operator's choice.
  bool Heard(const std::string& line, bool old, SteadyTime& deadline, Outcome& outcome);

  int fd_;
  std::chrono::milliseconds answerWithin_;
  std::function<bool()> continueStopped_;
  std::function<bool(int)> endBusyCopy_;
  bool continued_ = false;
  std::string pending_;
  bool asked_ = false;      // the operator was asked about a busy copy
  bool endChosen_ = false;  // ... and chose to end it, should it stay busy
  std::size_t stale_ = 0;   // bytes of pending_ that came before the choice
};
