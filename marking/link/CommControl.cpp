/*
 * Serial implementation of CommControl, in which the caller's reader thread pulls received bytes
 * through Input. On opening, the port number becomes a device path through the resolver, and the
 * settings text is parsed. Bytes are written under a lock. The open state is an atomic flag that
 * is read without locks. writeMutex serialises Output against Stop, so no write runs while the
 * port is being closed. The error text sits under its own mutex, so LastError can be read from
 * another thread.
 */
#include "marking/link/CommControl.h"

#include <atomic>
#include <mutex>

struct SerialCommControl::Impl {
  Resolver resolver;
  int port = 0;
  // Parsed only when the port is opened, so a SetSettings call while the port is open takes effect
  // at the next opening.
  std::string settingsText = "19200,n,8,1";
  platform::serial::SerialPort serial;
  std::atomic<bool> open{false};
  mutable std::mutex mutex;  // error text
  std::mutex writeMutex;     // writes, and opening and closing against them
  std::string error;

  // Taking writeMutex lets an Output in progress finish before the port closes. The destructor and
  // SetPortOpen(false) both end here.
  void Stop() {
    std::lock_guard lock(writeMutex);
    open = false;
    serial.Close();
  }
};

SerialCommControl::SerialCommControl(Resolver resolver) : impl_(std::make_unique<Impl>()) {
  impl_->resolver = std::move(resolver);
}

SerialCommControl::SerialCommControl(std::shared_ptr<platform::serial::SerialDiscovery> discovery)
    : SerialCommControl([discovery](int port) -> std::string {
        // Each call runs discovery->Find() anew and returns the path of the candidate whose number
        // equals the port. It returns empty when there is no discovery or no match, which
        // SetPortOpen reports as no device.
        if (!discovery) return {};
        for (const auto& c : discovery->Find())
          if (c.number == port) return c.path;
        return {};
      }) {}

SerialCommControl::~SerialCommControl() { impl_->Stop(); }

void SerialCommControl::SetCommPort(int port) { impl_->port = port; }
int SerialCommControl::GetCommPort() const { return impl_->port; }
bool SerialCommControl::GetPortOpen() const { return impl_->open.load(); }

bool SerialCommControl::SetPortOpen(bool open) {
  if (!open) {
    impl_->Stop();
    return true;
  }
  // An open port is not reopened, even if the port number or settings changed since it was opened.
  if (impl_->open) return true;
  platform::serial::SerialSettings settings;
  std::string why;
  if (!platform::serial::ParseSerialSettings(impl_->settingsText, settings, &why)) {
    std::lock_guard lock(impl_->mutex);
    impl_->error = why;
    return false;
  }
  const std::string path = impl_->resolver ? impl_->resolver(impl_->port) : std::string();
  if (path.empty()) {
    std::lock_guard lock(impl_->mutex);
    impl_->error = "No serial device for port COM" + std::to_string(impl_->port);
    return false;
  }
  if (!impl_->serial.Open(path, settings)) {
    std::lock_guard lock(impl_->mutex);
    impl_->error = impl_->serial.LastError();
    return false;
  }
  impl_->open = true;
  return true;
}

void SerialCommControl::SetSettings(const std::string& settings) { impl_->settingsText = settings; }

bool SerialCommControl::Output(const BYTE* data, std::size_t length) {
  std::lock_guard lock(impl_->writeMutex);
  // The open check happens under the lock, so a Stop cannot close the port between the check and
  // the write.
  if (!impl_->open) return false;
  return impl_->serial.Write(data, length);
}

// The handler is ignored; received bytes come only through Input, since IsPolled is true.
void SerialCommControl::SetReceiveHandler(ReceiveHandler) {}

long SerialCommControl::Input(BYTE* buffer, std::size_t max, int timeoutMs) {
  if (!impl_->open) return -1;
  const long n = impl_->serial.Read(buffer, max, timeoutMs);
  // Every negative read result is folded into -1, the interface's value for a port that hung up or
  // failed.
  return n < 0 ? -1 : n;
}

void SerialCommControl::WakeInput() { impl_->serial.Wake(); }

std::string SerialCommControl::LastError() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->error;
}
