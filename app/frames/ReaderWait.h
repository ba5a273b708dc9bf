#pragma once
// While the window thread waits for the spreadsheet reader, a child program
// that may take up to a minute: the windows keep painting, and the wait
// cursor and a status-bar text show that the program is busy. Input stays
// queued, the messages posted to the windows (the machine's start key, a
// command, a property change) are held until the read is over, and a later
// start's project waits as in any pumped wait, so nothing starts a job or
// another read in its middle.
#include <QPointer>
#include <QStatusBar>

#include "platform/Clock.h"
#include "platform_qt/QtMessageTarget.h"

class ReaderWait {
 public:
  static constexpr char kStatusText[] = "Reading the Excel data file...";

  explicit ReaderWait(QStatusBar* status);
  ~ReaderWait();
  ReaderWait(const ReaderWait&) = delete;
  ReaderWait& operator=(const ReaderWait&) = delete;

 private:
  QPointer<QStatusBar> status_;
  platform_qt::QtMessageTarget::Hold held_;
  platform::PumpedWait pumped_;
};
