#include "app/frames/ToolIconCanvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

// The icon as a disabled button shows it: its black lines in the colour the
// palette gives disabled text (the greyed menu entries and text buttons),
// its white fills white, each pixel keeping its alpha. The style's own
// greying of a black line picture leaves it dark grey, which reads as a
// button that can be pressed.
QPixmap DisabledForm(const QPixmap& drawn) {
  const QColor grey = QGuiApplication::palette().color(QPalette::Disabled, QPalette::ButtonText);
  QImage image = drawn.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int light = qGray(line[x]);
      auto toward = [light](int from) { return from + (255 - from) * light / 255; };
      line[x] = qRgba(toward(grey.red()), toward(grey.green()), toward(grey.blue()), qAlpha(line[x]));
    }
  }
  return QPixmap::fromImage(image);
}

}  // namespace

QIcon PaintToolIcon(const std::function<bool(QPainter&)>& paint) {
  QPixmap pixmap(kToolIconSize, kToolIconSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5));
  if (!paint(p)) return {};
  p.end();
  QIcon icon(pixmap);
  icon.addPixmap(DisabledForm(pixmap), QIcon::Disabled);
  return icon;
}
