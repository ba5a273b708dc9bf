/*
 * Builds the Qt application, gives the platform layer its Qt prompt, file, colour and font
 * dialogs, keyboard-lock reader, pump hook and picture decoder, then starts the application object
 * and runs the event loop.
 */
#include <QApplication>

#include "app/frames/CVendrikApp.h"
#include "app/frames/QtFileDialog.h"
#include "platform/ColorDialog.h"
#include "platform/FileDialog.h"
#include "platform/KeyboardLocks.h"
#include "platform_qt/QtColorDialog.h"
#include "platform_qt/QtFontDialog.h"
#include "platform_qt/QtPictureDecoder.h"
#include "platform_qt/QtPrompt.h"
#include "platform_qt/QtPumpHook.h"
#include "platform_qt/XkbKeyboardLocks.h"

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName("Vendrik");
  QApplication::setApplicationVersion("2011");
  // The platform services are set before the application object is made, so its start-up can use
  // them.
  platform::SetPrompt(std::make_shared<platform_qt::QtPrompt>());
  platform::SetFileDialog(std::make_shared<QtFileDialog>());
  platform::SetColorDialog(std::make_shared<platform_qt::QtColorDialog>());
  platform::SetFontDialog(std::make_shared<platform_qt::QtFontDialog>());
  platform::SetKeyboardLocks(std::make_shared<platform_qt::XkbKeyboardLocks>());
  platform_qt::InstallQtPumpHook();
  platform_qt::InstallQtPictureDecoder();
  // Qt's argument list begins with the program name, which InitInstance does not take, so it is
  // removed.
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  CVendrikApp app;
  // A start whose project a running copy took ends there, without a fault.
  if (!app.InitInstance(arguments)) return app.HandedToRunningCopy() ? 0 : 1;
  return QApplication::exec();
}
