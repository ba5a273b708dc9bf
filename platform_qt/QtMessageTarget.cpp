#include "platform_qt/QtMessageTarget.h"

#include <QCoreApplication>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/RaceCheck.h"

namespace platform_qt {
namespace {

class MessageEvent : public QEvent {
 public:
  explicit MessageEvent(platform::Message message)
      : QEvent(QtMessageTarget::EventType()), message_(std::move(message)) {}
  // Also when it is dropped undelivered (its target went first).
  ~MessageEvent() override { platform::TakeOver(this); }
  const platform::Message& message() const { return message_; }

 private:
  platform::Message message_;
};

}  // namespace

// Shared between the object and its handles, and itself the handle: cleared
// when the object dies, so a handle never posts to freed memory.
struct QtMessageTarget::Liveness : platform::MessageTarget {
  std::mutex mutex;
  QtMessageTarget* target = nullptr;

  bool Post(platform::Message message) override {
    std::lock_guard lock(mutex);
    if (!target) return false;
    // Posted events to one receiver are delivered in posting order.
    auto* event = new MessageEvent(std::move(message));
    platform::HandOver(event);
    QCoreApplication::postEvent(target, event);
    return true;
  }
};

namespace {

// The holds of this thread, and the messages they keep, each with its
// target's handle, in the order they arrived.
thread_local int t_holds = 0;
thread_local bool t_draining = false;  // the holds are over, their messages not yet delivered
thread_local std::vector<std::pair<std::shared_ptr<platform::MessageTarget>, platform::Message>> t_held;

}  // namespace

void QtMessageTarget::DeliverHeld() {
  t_draining = false;
  // A hold begun meanwhile keeps them all, and hands them on when it ends.
  if (t_holds > 0) return;
  auto held = std::move(t_held);
  t_held.clear();
  for (auto& [handle, message] : held) {
    // A target gone meanwhile takes nothing, as with any message posted late.
    auto* liveness = static_cast<Liveness*>(handle.get());
    QtMessageTarget* target = nullptr;
    {
      std::lock_guard lock(liveness->mutex);
      target = liveness->target;
    }
    if (target != nullptr && target->handler_) target->handler_(message);
  }
}

QtMessageTarget::Hold::Hold() { ++t_holds; }

QtMessageTarget::Hold::~Hold() {
  if (--t_holds > 0 || t_draining || t_held.empty()) return;
  // Messages still queued arrived later than the held ones: they are kept
  // behind them until the queue has come to this call.
  t_draining = true;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || !QMetaObject::invokeMethod(app, [] { DeliverHeld(); }, Qt::QueuedConnection)) DeliverHeld();
}

QtMessageTarget::QtMessageTarget(Handler handler, QObject* parent)
    : QObject(parent), liveness_(std::make_shared<Liveness>()), handler_(std::move(handler)) {
  liveness_->target = this;
}

QtMessageTarget::~QtMessageTarget() {
  std::lock_guard lock(liveness_->mutex);
  liveness_->target = nullptr;
  // Events still queued for this object are discarded by ~QObject.
}

bool QtMessageTarget::Post(platform::Message message) { return liveness_->Post(std::move(message)); }

std::shared_ptr<platform::MessageTarget> QtMessageTarget::Handle() const { return liveness_; }

void QtMessageTarget::SetHandler(Handler handler) { handler_ = std::move(handler); }

QEvent::Type QtMessageTarget::EventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

bool QtMessageTarget::event(QEvent* e) {
  platform::TakeOver(e);  // before the type is read: the event was built on the posting thread
  if (e->type() != EventType()) return QObject::event(e);
  if (t_holds > 0 || t_draining) {
    t_held.emplace_back(liveness_, static_cast<MessageEvent*>(e)->message());
    return true;
  }
  if (handler_) handler_(static_cast<MessageEvent*>(e)->message());
  return true;
}

}  // namespace platform_qt
