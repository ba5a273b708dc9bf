#pragma once
// The status bar's message (the wait text of a spreadsheet read, the
// commands' fly-by prompts) painted over the left end of the bar. The status
// panes take the bar's whole width, which leaves the bar's own message area
// no room: this label shows the message over the first panes while there is
// one, and hides when it is cleared.
#include <QLabel>

class QStatusBar;

class StatusMessageLabel : public QLabel {
 public:
  explicit StatusMessageLabel(QStatusBar* bar);

 protected:
  // Follows the bar's size while it shows.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowMessage(const QString& text);
  void Place();

  QStatusBar* bar_;
};
