/*
 * Runs the link half of the property view: the first view to start loads thirteen serial settings
 * from a 52-byte file, opens the RS-232 text port and, for board type 1, finds and opens the USB
 * adapter's port. Each opening arms the version timer, whose tick prepares a version poll in the
 * one shared request and posts it to the view's own target, where OnComRequest hands it to the
 * link. OnVersionReply picks the plain or framed variant from the reply, and a framed board is
 * then sent a set-up frame whose answer comes back to the same handler. A file-scope owner pointer
 * keeps the port and the link with one view until OnDestroy or the destructor lets them go.
 */
#include "properties/link/CProperityView.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "values/ShellValues.h"
#include "document/geometry/SharedHelpers.h"
#include "document/geometry/SharedState.h"
#include "marking/link/LinkMessages.h"
#include "platform/Clock.h"
#include "platform/InstallDir.h"
#include "platform/Prompt.h"

namespace {
// Set by the first view to run OnInitialUpdate. Every other view finds it non-null and leaves the
// port and the link alone. It is cleared only by the view it points at.
CProperityView* g_linkOwner = nullptr;  // UI thread only
}  // namespace

CProperityView* CProperityView::LinkOwner() { return g_linkOwner; }

CProperityView::CProperityView() : CProperityView(Options{}) {}

// Each empty option gets its default. The control is built over the same discovery that
// FindUsbPort searches. link_ gets a raw pointer to control_, and because link_ is declared after
// control_ it is destroyed first.
CProperityView::CProperityView(Options options) : options_(std::move(options)) {
  if (!options_.discovery) options_.discovery = platform::serial::MakeDefaultSerialDiscovery();
  if (!options_.timers) options_.timers = std::make_shared<ThreadTimerHost>();
  control_ = options_.control ? std::move(options_.control)
                              : std::make_unique<SerialCommControl>(options_.discovery);
  link_ = std::make_unique<CComLink>(control_.get());
}

// The serial port goes first so that its monitor thread has stopped before anything else is taken
// down. The timer is killed next so that no tick arrives for a view that no longer has a link.
CProperityView::~CProperityView() {
  if (g_linkOwner == this) g_linkOwner = nullptr;
  serialPort_.reset();
  options_.timers->KillTimer(kVersionTimerId);
  link_.reset();
}

// Only the value 1 leads on to the USB link in OpenUsbLink, ReopenLink and ResetComRequest.
int CProperityView::BoardType() const { return options_.boardType ? options_.boardType() : SoftType.load(); }

// Nothing is posted before SetSelfTarget has been called.
void CProperityView::PostToSelf(UINT msg) {
  if (self_) self_->Post(request_.MakeSubmitMessage(msg));
}

// An empty dataFolder option means the platform's default folder.
std::string CProperityView::ComSettingsPath() const {
  const std::string folder = options_.dataFolder.empty() ? platform::DefaultDataFolder() : options_.dataFolder;
  return platform::JoinInstallPath(folder, "COMSET_EX.DAT");
}

// Every view keeps its layout view, even one that returns at the owner check. The order settings,
// text port, USB link matters because OpenRs232Port reads the settings that LoadComSettings has
// just filled.
void CProperityView::OnInitialUpdate(platform::MessageTarget* layoutView) {
  layoutView_ = layoutView;
  if (g_linkOwner != nullptr && g_linkOwner != this) return;
  g_linkOwner = this;
  if (link_) link_->SetNotifyWindow(layoutView);
  LoadComSettings();
  OpenRs232Port();
  OpenUsbLink();
}

// For WM_COMM_RXCHAR the received byte is marked handled after either the replacement hook or the
// view's own handler has run.
bool CProperityView::HandleMessage(const platform::Message& message) {
  switch (message.msg) {
    case WM_COM_REQUEST: OnComRequest(message); return true;
    case WM_COM_VERSION_REPLY: OnVersionReply(message); return true;
    case WM_TIMER: OnTimer(message.wParam); return true;
    case WM_DESTROY: OnDestroy(); return true;
    case WM_COMM_RXCHAR:
      if (onComRxChar) {
        onComRxChar(message);
      } else {
        OnComRxChar(message);
      }
      CSerialPort::MarkHandled(message);
      return true;
    default: return false;  // 1258 among them: a re-prepared request is dropped
  }
}

bool CProperityView::PreTranslateMessage(const platform::Message& message) { return FilterStopKey(message) != 0; }

void CProperityView::LoadComSettings() {
  // The defaults are put back first, so a missing file also leaves them in place.
  comSettings_ = ComSettings{};
  std::FILE* f = std::fopen(ComSettingsPath().c_str(), "rb");
  if (!f) return;
  unsigned char bytes[ComSettings::kFileSize];
  const std::size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  // A short file is not taken half: the defaults stay.
  if (n != sizeof bytes) return;
  // Each value is put together little-endian whatever the host's byte order. For example, the
  // bytes 03 00 00 00 at offset 8 give BaudIndex 3.
  for (int i = 0; i < ComSettings::kCount; ++i) {
    const unsigned char* p = bytes + 4 * i;
    comSettings_.values[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
  }
}

// When the replacement hook is set, it runs instead and the result is always 1.
int CProperityView::OpenRs232Port() {
  if (openRs232Port) {
    openRs232Port();
    return 1;
  }
  const ComSettings& c = comSettings_;
  // A closed setting or a port index outside 0..127 shuts any open port and still counts as
  // success.
  if (c.Rs232Open() == 0 || c.PortIndex() < 0 || c.PortIndex() > 127) {
    CloseRs232Port();
    return 1;
  }
  const Rs232LineSettings line =
      TranslateRs232Settings(c.BaudIndex(), c.ParityIndex(), c.DataBitIndex(), c.StopBitIndex());
  // An existing port object is stopped and reused rather than made anew.
  if (serialPort_) {
    serialPort_->StopMonitoring();
  } else {
    serialPort_ = std::make_unique<CSerialPort>();
  }
  // Index 0 is COM1. For example, index 2 opens COM3, and a failure there shows "COM3 Open
  // error!".
  const int number = c.PortIndex() + 1;
  if (serialPort_->InitPort(self_, number, line.baud, line.parity, line.dataBits, line.stopBits,
                            EV_RXCHAR | EV_RXFLAG, 512)) {
    serialPort_->StartMonitoring();
    return 1;
  }
  char text[64];
  std::snprintf(text, sizeof text, "COM%d Open error!", number);
  platform::MessageBox(text);
  return 0;  // the port object stays for the next attempt
}

void CProperityView::CloseRs232Port() {
  if (closeRs232Port) {
    closeRs232Port();
    return;
  }
  if (!serialPort_) return;
  serialPort_->StopMonitoring();
  serialPort_.reset();  // waits for the monitor thread
}

// Each message carries one byte in the low 8 bits of wParam. Bytes gather in the buffer until it
// yields a whole text.
long CProperityView::OnComRxChar(const platform::Message& message) {
  rs232Buffer_.Append(static_cast<unsigned char>(message.wParam & 0xFF));
  if (ExtractRs232Text() && layoutView_) {
    // The string is overwritten by the next text, perhaps before the layout
    // view gets to this one: a copy travels with the message.
    layoutView_->PostMessage(WM_RS232_TEXT, reinterpret_cast<WPARAM>(&rs232Text_), 0,
                             std::make_shared<std::string>(rs232Text_));
  }
  return 0;
}

bool CProperityView::ExtractRs232Text() { return rs232Buffer_.Extract(rs232Text_); }

bool CProperityView::IsLinkOpen() { return link_ && link_->IsOpen(); }

// Any board type other than 1 clears the variant and closes the link. For type 1 the link must
// close before a port is searched for; a failed close or a missing port stops here with a message.
void CProperityView::OpenUsbLink() {
  if (!link_) return;
  if (BoardType() != 1) {
    protocol_ = -1;
    link_->Close();
    return;
  }
  if (!link_->Close()) {
    platform::MessageBox("Change work mode error!");
    return;
  }
  std::string missing;
  const int port = FindUsbPort(missing);
  if (port == 0) {
    platform::MessageBox(missing);
    return;
  }
  if (link_->Open(port)) AskVariant();
}

// Unlike OpenUsbLink, this shows no message. After reopening, it blocks until the link reports the
// board set up, refused, or the deadline passes.
ILinkHost::Reopening CProperityView::ReopenLink() {
  // The lost port is let go first: the probe must not meet this program's own lock.
  if (!link_ || BoardType() != 1 || !link_->CloseLost()) return Reopening::NoDevice;
  std::string missing;
  const int port = FindUsbPort(missing);
  if (port == 0 || !link_->Reopen(port)) return Reopening::NoDevice;
  // The version timer, then the board's answers to the version query and to
  // a framed board's set-up frame, each within a letter command's time-out.
  const std::int64_t waitMs = kVersionTimerMs + 2 * CommandTimeoutMs(COM_HELLO);
  platform::Clock& clock = platform::CurrentClock();
  const std::int64_t deadline = clock.NowMicros() + waitMs * 1000;
  AskVariant();
  switch (link_->WaitSetUp(clock, deadline)) {
    case CComLink::SetUp::Done: return Reopening::Done;
    case CComLink::SetUp::Refused: return Reopening::Refused;
    case CComLink::SetUp::NoAnswer: break;
  }
  return Reopening::NoAnswer;
}

// With no link at all, the link counts as lost at once.
bool CProperityView::WaitLinkLost(platform::Clock& clock, std::int64_t deadlineMicros,
                                  const std::function<bool()>& interrupted) {
  return !link_ || link_->WaitUntilLost(clock, deadlineMicros, interrupted);
}

// Returns 0 in two cases, and each sets its own message: no ports found, or no port that probes
// successfully.
int CProperityView::FindUsbPort(std::string& missing) const {
  auto ports = options_.discovery->Find();
  if (ports.empty()) {
    missing = "Please install usb driver!";
    return 0;
  }
  // Sorting by number makes the lowest port that probes successfully win. For example, ports 5 and
  // 3 are tried as 3, then 5. Numbers of 0 or less are skipped because 0 means not found.
  std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
  for (const auto& candidate : ports) {
    if (candidate.number > 0 && options_.discovery->Probe(candidate.path)) return candidate.number;
  }
  missing = "Please insert usb line! Restart software";
  return 0;
}

// GetProtocolVariant reports -1 until the reply arrives. The flag is set before the timer so that
// its tick is accepted.
void CProperityView::AskVariant() {
  protocol_ = -1;
  ResetComRequest();
  versionTimerArmed_ = true;
  options_.timers->SetTimer(self_, kVersionTimerId, kVersionTimerMs);
}

// The first tick kills the timer, so each arming sends one version poll. A tick still queued after
// KillVersionTimer finds the flag cleared and is ignored.
void CProperityView::OnTimer(WPARAM id) {
  if (id != kVersionTimerId || !versionTimerArmed_) return;
  KillVersionTimer();
  SendPollCommand(COM_VERSION, self_, WM_COM_VERSION_REPLY, 0);
}

void CProperityView::KillVersionTimer() {
  versionTimerArmed_ = false;
  options_.timers->KillTimer(kVersionTimerId);
}

void CProperityView::SendPollCommand(int type, platform::MessageTarget* replyWnd, UINT replyMsg, int extra) {
  // Clearing the buffer keeps bytes of a longer earlier command from trailing behind this one.
  std::memset(command_, 0, sizeof command_);
  request_.SetFailureEvent();  // a sender still waiting on the last command gives up
  int length;
  if (type == COM_NEEDLE) {
    // The frame letter depends on whether the needle output bit matches bit 2 of the port level.
    // For example, a port level of 0x04 gives level 1; with OUT_NEEDLE set the bits match and '8'
    // is sent. Every type other than COM_NEEDLE sends the same letter command.
    const int needleOnLevel = options_.portLevel ? (options_.portLevel() >> 2) & 1 : 0;
    const int needleBit = (OutputShadow.load() & OUT_NEEDLE) ? 1 : 0;
    BYTE data[30] = {};
    length = BuildFrame(command_, needleBit == needleOnLevel ? '8' : '7', data, 30);
  } else {
    length = BuildLetterCommand(command_, 'T');
  }
  request_.Prepare(type, command_, length, replyWnd, replyMsg, extra);
  PostToSelf(WM_COM_REQUEST);
}

void CProperityView::OnCommEvent(const BYTE* data, std::size_t length) {
  if (link_) link_->OnComm(data, length);
}

// Runs on the view's thread and submits the request and command that the message carries.
void CProperityView::OnComRequest(const platform::Message& message) {
  if (!link_) return;
  link_->Submit(RequestOf(message), CommandOf(message));
}

// Handles both the version reply and the set-up reply, because both are prepared with
// WM_COM_VERSION_REPLY. A reply carried in the message is preferred to the request's own state,
// which may have been prepared again since.
void CProperityView::OnVersionReply(const platform::Message& message) {
  CComRequest* request = RequestOf(message);
  const ComReply* carried = ReplyOf(message);
  if (!request) return;
  if (carried && carried->serial != request->GetSerial()) return;  // late, for an earlier command
  const int type = carried ? carried->type : request->GetType();
  if (type == COM_CLOSE) return;
  if (type == COM_SETUP) {
    if (link_) link_->BoardSetUp();
    return;
  }
  if (type != COM_VERSION) {
    platform::MessageBox("Get usb version error-1");
    return;
  }
  const std::vector<BYTE> reply = carried ? carried->bytes : request->GetReply();
  // Reading past the end gives 0, so a reply shorter than two bytes ends in the refused branch.
  auto at = [&](std::size_t i) -> int { return i < reply.size() ? reply[i] : 0; };
  // For example, a reply starting "TT" means plain and "V1" means framed; both reset the request.
  // A 'V' as the third byte means framed without a reset.
  if (at(0) == 'T' && at(1) == 'T') {
    protocol_ = PROTOCOL_PLAIN;
    ResetComRequest();
  } else if (at(0) == 'V' && at(1) == '1') {
    protocol_ = PROTOCOL_FRAMED;
    ResetComRequest();
  } else if (at(2) == 'V') {
    protocol_ = PROTOCOL_FRAMED;
  } else {
    if (link_) link_->SetUpRefused();
    platform::MessageBox("Get usb version error-2");
  }
  if (link_) link_->SetProtocol(protocol_.load());
  // A framed board is set up only once it has answered the set-up frame.
  if (link_ && protocol_.load() == PROTOCOL_PLAIN) link_->BoardSetUp();
  // The frame letter follows ControlBit0Switch. The board's answer returns here as COM_SETUP, and
  // only then is BoardSetUp called.
  if (protocol_.load() == PROTOCOL_FRAMED) {
    std::memset(command_, 0, sizeof command_);
    BYTE data[30] = {};
    const int length = BuildFrame(command_, ControlBit0Switch.load() ? ':' : ';', data, 30);
    request_.Prepare(COM_SETUP, command_, length, self_, WM_COM_VERSION_REPLY, 0);
    PostToSelf(WM_COM_REQUEST);
  }
}

// Only a framed board is sent the close command. Both events are signalled first so that any
// sender waiting on the request is released. The variant is cleared in every case.
void CProperityView::CloseUsbLink() {
  if (protocol_.load() == PROTOCOL_FRAMED) {
    std::memset(command_, 0, sizeof command_);
    request_.SetSuccessEvent();
    request_.SetFailureEvent();
    const int length = BuildLetterCommand(command_, 'C');
    request_.Prepare(COM_CLOSE, command_, length, self_, WM_COM_VERSION_REPLY, 0);
    PostToSelf(WM_COM_REQUEST);
  }
  protocol_ = -1;
}

void CProperityView::ResetComRequest() {
  // Only board type 1 has a link request to abort.
  if (BoardType() != 1) return;
  // The marking worker calls this too: its zero bytes are its own, so the
  // view's command buffer is never written from two threads.
  const BYTE zeros[kLetterCommandSize] = {};
  request_.Prepare(COM_ABORT, zeros, kLetterCommandSize, self_, WM_COM_REQUEST_RESET, 0);
  PostToSelf(WM_COM_REQUEST_RESET);
}

// The text port and the version timer stop first, so no byte or version poll follows. Clearing the
// owner afterwards makes LinkOwner report null.
void CProperityView::OnDestroy() {
  CloseRs232Port();
  KillVersionTimer();
  if (protocol_.load() == PROTOCOL_FRAMED) {
    CloseUsbLink();
    // The window goes now and its queue with it: hand the close command to the
    // link directly, so the board hears it before the port closes.
    if (link_ && link_->IsOpen()) {
      link_->Submit(&request_, request_.GetCommand());
      // Bounded only against a link that is stuck: a busy machine may take
      // a while to run the writer.
      link_->WaitSent(std::chrono::seconds(2));
    }
  } else {
    ResetComRequest();
  }
  link_.reset();
  if (g_linkOwner == this) g_linkOwner = nullptr;
}
