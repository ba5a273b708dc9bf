/*
 * Makes the wait visible for the reader's lifetime: the wait cursor, the status text and a wait
 * hook, all undone in reverse order on destruction.
 */
#include "app/frames/ReaderWait.h"

#include <QApplication>
#include <QEventLoop>

#include "libs/tabrion/CTabrion.h"

ReaderWait::ReaderWait(QStatusBar* status) : status_(status) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (status_) status_->showMessage(QString::fromUtf8(kStatusText));
  // The hook pumps every pending event but user input, so windows repaint while clicks and keys
  // stay queued.
  CTabrion::SetWaitHook([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

ReaderWait::~ReaderWait() {
  CTabrion::SetWaitHook({});
  if (status_) status_->clearMessage();
  QApplication::restoreOverrideCursor();
}
