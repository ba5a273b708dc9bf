/*
 * Keeps a label over the status bar's left end in step with the bar's message: messageChanged
 * shows, places or hides it, and an event filter on the bar places it again when the bar is
 * resized.
 */
#include "app/frames/StatusMessageLabel.h"

#include <QEvent>
#include <QStatusBar>
#include <algorithm>

StatusMessageLabel::StatusMessageLabel(QStatusBar* bar) : QLabel(bar), bar_(bar) {
  setObjectName("message");
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setAutoFillBackground(true);  // the panes beneath do not show through
  hide();
  QObject::connect(bar, &QStatusBar::messageChanged, this, [this](const QString& text) { ShowMessage(text); });
  bar->installEventFilter(this);
}

bool StatusMessageLabel::eventFilter(QObject* watched, QEvent* event) {
  // Returns false so the bar itself still gets its resize.
  if (watched == bar_ && event->type() == QEvent::Resize && !isHidden()) Place();
  return false;
}

void StatusMessageLabel::ShowMessage(const QString& text) {
  setText(text);
  if (text.isEmpty()) {
    hide();
    return;
  }
  Place();
  show();
  raise();
}

void StatusMessageLabel::Place() {
  const QRect area = bar_->contentsRect();
  // The width is the text's preferred width, capped at the bar's: a hint of 300 on a 200-wide area
  // gives 200, clipping the message.
  setGeometry(area.left(), area.top(), std::min(sizeHint().width(), area.width()), area.height());
}
