/*
 * Holds one command at a time behind a mutex and a condition variable. Prepare swaps in a fresh
 * shared ComCommand with the next serial and clears the flags and the reply. The link side appends
 * reply bytes and signals outcomes only while its serial still matches the current command.
 * WaitOutcome sleeps on the condition variable until an outcome, an interruption or the deadline.
 * Each outcome change is made under the lock and followed by notify_all, and readers get
 * snapshots: the shared command pointer or a copy of the reply bytes.
 */
#include "marking/link/CComRequest.h"

#include <algorithm>

CComRequest::CComRequest() : command_(std::make_shared<ComCommand>()) {}

CComRequest::~CComRequest() = default;

void CComRequest::Prepare(int type, const BYTE* data, int length, platform::MessageTarget* replyWnd, UINT replyMsg,
                          int extra) {
  // A new object rather than an edited one: whoever still holds the previous shared_ptr, such as a
  // posted submit message, keeps its own serial and bytes.
  auto command = std::make_shared<ComCommand>();
  command->type = type;
  if (data && length > 0) command->bytes.assign(data, data + length);
  command->replyWnd = replyWnd;
  if (replyWnd) command->replyHandle = replyWnd->Handle();
  command->replyMsg = replyMsg;
  command->extra = extra;
  {
    std::lock_guard lock(mutex_);
    // The default command has serial 0 and the first Prepare gives 1, then 2. After the second
    // Prepare, AppendReply(1, ...) or SignalPortLost(1) returns false.
    command->serial = nextSerial_++;
    command_ = std::move(command);
    success_ = failure_ = portLost_ = false;
    replyLength_ = 0;
    overflow_ = false;
    reply_.fill(0);
  }
  cv_.notify_all();  // a waiter on the previous command gives up
}

void CComRequest::Signal(int ok) {
  if (ok) SetSuccessEvent();
  else SetFailureEvent();
}

bool CComRequest::SignalReply(const platform::Message& reply, int ok, const std::function<void()>& alongside) {
  const ComReply* r = ReplyOf(reply);
  {
    std::lock_guard lock(mutex_);
    // A message without a reply payload skips the serial check and signals the current command.
    if (r && r->serial != command_->serial) return false;
    if (alongside) alongside();
    (ok ? success_ : failure_) = true;
  }
  cv_.notify_all();
  return true;
}

bool CComRequest::SignalPortLost(std::uint64_t serial) {
  {
    std::lock_guard lock(mutex_);
    if (serial != command_->serial) return false;
    portLost_ = true;
  }
  cv_.notify_all();
  return true;
}

CComRequest::Outcome CComRequest::WaitOutcome(std::uint64_t serial, platform::Clock& clock,
                                              std::int64_t deadlineMicros,
                                              const std::function<bool()>& interrupted) const {
  auto outcome = [&] {
    // Checked first: Prepare cleared the flags, so any flag now set belongs to the newer command.
    if (command_->serial != serial) return Outcome::Replaced;
    if (success_) return Outcome::Success;
    if (portLost_) return Outcome::PortLost;
    if (failure_) return Outcome::Failure;
    return Outcome::Pending;
  };
  std::unique_lock lock(mutex_);
  // The predicate, including interrupted(), runs under this request's mutex on each wake. It must
  // not call back into the request.
  clock.WaitUntil(cv_, lock, deadlineMicros, [&] { return outcome() != Outcome::Pending || interrupted(); });
  return outcome();
}

void CComRequest::Nudge() const {
  // Through the lock: a waiter between its look and its sleep cannot miss it.
  { std::lock_guard lock(mutex_); }
  cv_.notify_all();
}

int CComRequest::GetType() const {
  std::lock_guard lock(mutex_);
  return command_->type;
}

const BYTE* CComRequest::GetData() const {
  std::lock_guard lock(mutex_);
  return command_->bytes.data();
}

int CComRequest::GetLength() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(command_->bytes.size());
}

platform::MessageTarget* CComRequest::GetReplyWnd() const {
  std::lock_guard lock(mutex_);
  return command_->replyWnd;
}

UINT CComRequest::GetReplyMsg() const {
  std::lock_guard lock(mutex_);
  return command_->replyMsg;
}

int CComRequest::GetExtra() const {
  std::lock_guard lock(mutex_);
  return command_->extra;
}

std::uint64_t CComRequest::GetSerial() const {
  std::lock_guard lock(mutex_);
  return command_->serial;
}

std::shared_ptr<const ComCommand> CComRequest::GetCommand() const {
  std::lock_guard lock(mutex_);
  return command_;
}

std::vector<BYTE> CComRequest::GetReply() const {
  std::lock_guard lock(mutex_);
  // replyLength_ stays within kReplySize because AppendReply clamps each append.
  return {reply_.begin(), reply_.begin() + replyLength_};
}

int CComRequest::GetReplyLength() const {
  std::lock_guard lock(mutex_);
  return replyLength_;
}

bool CComRequest::ReplyOverflowed() const {
  std::lock_guard lock(mutex_);
  return overflow_;
}

bool CComRequest::AppendReply(std::uint64_t serial, const BYTE* data, int length) {
  std::lock_guard lock(mutex_);
  if (serial != command_->serial) return false;
  // Example: with 250 bytes stored and 10 arriving, room is 6 and take is 6. The reply fills to
  // 256, and overflow is set. A negative length takes 0 and sets nothing.
  const int room = kReplySize - replyLength_;
  const int take = std::clamp(length, 0, room);
  std::copy(data, data + take, reply_.begin() + replyLength_);
  replyLength_ += take;
  if (take < length) overflow_ = true;
  return true;
}

bool CComRequest::MarkOverflow(std::uint64_t serial) {
  std::lock_guard lock(mutex_);
  if (serial != command_->serial) return false;
  overflow_ = true;
  return true;
}

void CComRequest::SetSuccessEvent() {
  {
    std::lock_guard lock(mutex_);
    success_ = true;
  }
  cv_.notify_all();
}

void CComRequest::SetFailureEvent() {
  {
    std::lock_guard lock(mutex_);
    failure_ = true;
  }
  cv_.notify_all();
}

bool CComRequest::IsSuccessSet() const {
  std::lock_guard lock(mutex_);
  return success_;
}

platform::Message CComRequest::MakeSubmitMessage(UINT msg) const {
  platform::Message m;
  m.msg = msg;
  // The handler reaches this request only through this raw pointer, via RequestOf.
  m.wParam = reinterpret_cast<WPARAM>(this);
  // The message shares the current command object, so a later Prepare leaves what it carries
  // unchanged.
  m.payload = std::const_pointer_cast<ComCommand>(GetCommand());
  return m;
}

const ComReply* ReplyOf(const platform::Message& message) {
  // The kind tag decides the cast. This requires that every payload on these messages starts with
  // a LinkPayload.
  const auto* p = static_cast<const LinkPayload*>(message.payload.get());
  return p && p->kind == LinkPayload::kReply ? static_cast<const ComReply*>(p) : nullptr;
}

std::shared_ptr<const ComCommand> CommandOf(const platform::Message& message) {
  const auto* p = static_cast<const LinkPayload*>(message.payload.get());
  if (!p || p->kind != LinkPayload::kCommand) return nullptr;
  return std::static_pointer_cast<const ComCommand>(message.payload);
}
