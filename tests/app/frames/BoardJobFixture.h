#pragma once
// The started program with the simulated USB controller board on a
// pseudo-terminal as its configured device, for jobs run from the main frame.
// The configured device is a link to the board's pseudo-terminal, so a board
// plugged in again (a new pseudo-terminal) is found where the first one was.
#include <cstddef>
#include <string>

#include "tests/app/frames/LayoutWindowFixture.h"
#include "tools/boardsim/BoardSimRunner.h"
#include "tools/boardsim/BoardSimulator.h"

class CChildFrame;
class CObjBase;
class CVendrikDoc;

class BoardJobTest : public LayoutWindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The program up with a layout of a line and a three-point polyline,
  // marked `passes` times, the link to the board ready; null on failure.
  CChildFrame* StartWithLayout(int passes);
  static void AddElement(CVendrikDoc& doc, int type, CObjBase* object, std::size_t size);
  // Until the job that ended `endsBefore` times has ended once more.
  bool UntilJobEnds(int endsBefore);
  // How often the board received a command ("MM", "END", "ABORT"...).
  int BoardCount(const std::string& command) const;
  // The board's side of the line closed, as when its cable is pulled; the
  // replies it held go with the line.
  void Unplug();
  // A board up at the configured device, as a new one: it knows nothing of
  // what the one unplugged was told.
  bool PlugIn();

  std::string device_;  // $VENDRIK_SERIAL_DEVICE

  boardsim::BoardSimulator board_{boardsim::BoardConfig{boardsim::Variant::Plain}};
  boardsim::BoardSimRunner runner_{board_};
};
