/*
 * Runs the started program against a simulated USB controller board on a pseudo-terminal and
 * drives marking jobs from the main frame. SetUp powers the simulator, starts its runner at a
 * device path in the test folder, records the USB board type and exports that path through
 * VENDRIK_SERIAL_DEVICE. StartWithLayout waits for the link before adding objects. TearDown
 * releases held replies so a running job can end, then waits for marking to stop. Unplug and
 * PlugIn stop and restart the runner at the same path.
 */
#include "tests/app/frames/BoardJobFixture.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/core/MachineSetFile.h"
#include "app/frames/CChildFrame.h"
#include "app/frames/CMainFrame.h"
#include "app/views/CProperityPane.h"
#include "document/doc/CVendrikDoc.h"
#include "document/geometry/SharedState.h"
#include "document/objects/CObjElement.h"
#include "document/objects/CObjLine.h"
#include "document/objects/CObjPolyLine.h"
#include "document/params/CDrawProperity.h"
#include "marking/controller/CMarkControlWnd.h"
#include "platform/Clock.h"
#include "platform_qt/QtPumpHook.h"
#include "properties/link/CProperityView.h"
#include "values/ShellValues.h"

void BoardJobTest::SetUp() {
  LayoutWindowTest::SetUp();
  // As the program does: waits on the user-interface thread (the head's
  // return at the job's end) keep handling events.
  platform_qt::InstallQtPumpHook();
  device_ = folder_ + "/ttyBOARD";
  ASSERT_TRUE(PlugIn()) << runner_.LastError();
  // The USB board, found as the configured device.
  ASSERT_TRUE(WriteSoftTypeFile(ZephyneFilePath(folder_), SOFT_TYPE_USB));
  ::setenv("VENDRIK_SERIAL_DEVICE", device_.c_str(), 1);
  // MarkStatusWord is program-wide, so a marking bit left by an earlier test would satisfy or
  // block this test's waits.
  MarkStatusWord = 0;
}

void BoardJobTest::TearDown() {
  board_.ReleaseHeld();
  // Without the release above, a job waiting on a held reply might never clear MSW_MARKING, and
  // this wait would not finish.
  PumpQtUntil([] { return (MarkStatusWord.load() & MSW_MARKING) == 0; });
  LayoutWindowTest::TearDown();
  ::unsetenv("VENDRIK_SERIAL_DEVICE");
  runner_.Stop();
  platform::SetPumpHook(nullptr);
  MarkStatusWord = 0;
  g_softType = 0;
}

CChildFrame* BoardJobTest::StartWithLayout(int passes) {
  if (!Start()) return nullptr;
  CChildFrame* child = app_->MainFrame()->ActiveChildFrame();
  if (child == nullptr) return nullptr;
  CProperityView* link = child->PropertyPane()->View();
  // A negative variant means the link has not settled its protocol yet, so the layout is only
  // built once the board can be reached.
  if (!PumpQtUntil([link] { return link->GetProtocolVariant() >= 0; })) return nullptr;
  CVendrikDoc& doc = *child->Document();
  // Index 0 is the parameter record every layout starts with; its continuous count sets how many
  // passes are marked.
  doc.Objects().GetAt(0)->GetObjectAs<CDrawProperity>()->SetContinuousCount(passes);
  AddElement(doc, OBJ_LINE, new CObjLine(CDoublePoint(-30, 30, 0), CDoublePoint(-10, 30, 1)), sizeof(CObjLine));
  CPointList points;
  for (const CDoublePoint& p : {CDoublePoint(0, 20, 0), CDoublePoint(20, 20, 1), CDoublePoint(20, 0, 1)})
    points.Add(p);
  AddElement(doc, OBJ_POLYLINE, new CObjPolyLine(points, 0, 0), sizeof(CObjPolyLine));
  return child;
}

void BoardJobTest::AddElement(CVendrikDoc& doc, int type, CObjBase* object, std::size_t size) {
  auto element = std::make_unique<CObjElement>(CObjCreateRecord{"", type, object, static_cast<int>(size), {}});
  element->RefreshTypeObject();
  element->UpdateBoundRect();
  doc.Objects().Add(std::move(element));
}

bool BoardJobTest::UntilJobEnds(int endsBefore) {
  CMainFrame* frame = app_->MainFrame();
  return PumpQtUntil([frame, endsBefore] {
    // The end count alone can rise before the status bit clears, so both are required.
    return frame->MarkControl()->EndMarkingCalls() > endsBefore && (MarkStatusWord.load() & MSW_MARKING) == 0;
  });
}

void BoardJobTest::Unplug() {
  runner_.Stop();
  board_.ReleaseHeld();
}

bool BoardJobTest::PlugIn() {
  board_.PowerUp();
  return runner_.Start(device_);
}

int BoardJobTest::BoardCount(const std::string& command) const {
  const auto c = board_.Commands();
  return static_cast<int>(std::count(c.begin(), c.end(), command));
}
