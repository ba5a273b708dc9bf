/*
 * Carries out the start-up steps that need no window and stores what they find in program-wide
 * values: whether port access opened, the port addresses, the installation folder, the counter
 * rate and the screen's pixels per millimetre. Port access tries a configured board first and
 * falls back to a simulated port space. The screen scale works on each axis on its own: it picks a
 * size in millimetres, then divides the resolution by it.
 */
#include "app/core/StartupSteps.h"

#include <cmath>
#include <cstdlib>

#include "app/core/StartupValues.h"
#include "values/ShellValues.h"
#include "document/geometry/SharedHelpers.h"
#include "document/geometry/SharedState.h"
#include "platform/Clock.h"
#include "platform/FileDialogFolders.h"
#include "platform/InstallDir.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"

// Set to 1 once InitializeWinIo succeeds on whichever port space was installed; the main frame's
// destructor calls ShutdownWinIo only when it is nonzero.
std::atomic<int> g_winIoReady{0};
std::atomic<int> g_checkPciBoard{0};
// The screen's width and height in millimetres as SetScreenScale chose them, kept beside the
// per-millimetre scales.
double g_physScreenWidthMm = 0;
double g_physScreenHeightMm = 0;

namespace {

constexpr double kFallbackDpi = 96.0;

// Millimetres across the screen: a usable registry size first, then the
// reported size, then what the resolution measures at 96 dpi.
double PhysicalSizeMm(const char* valueName, double reportedMm, int resolution) {
  float stored = 0;
  if (ReadRegFloat(valueName, stored) && std::isfinite(stored) && stored > 0.0f) return stored;
  if (std::isfinite(reportedMm) && reportedMm > 0) return reportedMm;
  // Example: no usable registry value and no reported size, with 1920 pixels across, gives 1920 ×
  // 25.4 / 96 = 508 mm.
  return resolution * 25.4 / kFallbackDpi;
}

double PixelsPerMm(int resolution, double sizeMm) {
  // !(sizeMm > 0) also catches NaN; any such input, or a resolution of zero or less, falls back to
  // 96 dpi, about 3.78 pixels per millimetre.
  if (resolution <= 0 || !(sizeMm > 0)) return kFallbackDpi / 25.4;
  return resolution / sizeMm;
}

}  // namespace

std::shared_ptr<platform::PortSpace> ConfiguredPortBoard() {
  const char* backend = std::getenv("VENDRIK_PORT_BACKEND");
  // Only the exact value "linux" selects the hardware port space; any other value, or an unset
  // variable, gives null.
  if (backend != nullptr && std::string(backend) == "linux") return platform::MakeLinuxPortSpace();
  return nullptr;
}

bool OpenPortAccess(std::shared_ptr<platform::PortSpace> board) {
  if (board) {
    platform::SetPortSpace(board);
    // InitializeWinIo runs against the board's space just installed, so a failure here means the
    // board itself could not be reached.
    if (InitializeWinIo()) {
      g_winIoReady = 1;
      return true;
    }
    platform::MessageBox("Initial port error!");
  }
  // Reached after a failed board or with no board at all; the simulated space replaces whatever
  // space was set before.
  platform::SetPortSpace(std::make_shared<platform::SimulatedPortSpace>());
  g_winIoReady = InitializeWinIo() ? 1 : 0;
  return g_winIoReady != 0;
}

void ReadPortBase() {
  int base = kDefaultPortBase;
  // base keeps the default when the value is missing; whatever is read is narrowed to WORD for the
  // port addresses.
  ReadRegDword("PCI9865Base", base);
  SetPortAddresses(static_cast<WORD>(base));
}

std::string TrimInstallFolder(std::string folder) {
  // Only text longer than 3 characters loses a trailing separator, so a root such as "C:\" keeps
  // it; at most one separator is cut.
  if (folder.size() > 3 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

void ReadInstallFolder() {
  platform::SettingsStore& settings = platform::Settings();
  if (!settings.KeyExists(platform::kRegistryKey)) settings.CreateKey(platform::kRegistryKey);
  std::string folder;
  if (!settings.ReadString(platform::kRegistryKey, "FontPath", folder) || folder.empty()) {
    folder = platform::DefaultDataFolder();
  }
  g_installDir = TrimInstallFolder(folder);
  platform::SetFileDialogDataFolder(g_installDir);
}

bool CalibrateCounter() {
  const std::int64_t frequency = platform::CurrentClock().CounterFrequency();
  if (frequency <= 0) {
    platform::MessageBox("System don't support high frequent counter!");
    return false;
  }
  // Example: a 10 MHz counter gives 10,000,000 × 1e-6 = 10 ticks per microsecond.
  g_ticksPerMicrosecond = static_cast<double>(frequency) * 1e-6;
  return true;
}

void SetScreenScale(const ScreenMetrics& screen) {
  // Each size is chosen before its scale because PixelsPerMm divides by the chosen size; the width
  // and the height are worked out independently.
  g_physScreenWidthMm = PhysicalSizeMm("PhyScreenWidth", screen.horzSizeMm, screen.horzRes);
  g_pxPerMmX = PixelsPerMm(screen.horzRes, g_physScreenWidthMm);
  g_physScreenHeightMm = PhysicalSizeMm("PhyScreenHeight", screen.vertSizeMm, screen.vertRes);
  g_pxPerMmY = PixelsPerMm(screen.vertRes, g_physScreenHeightMm);
}
