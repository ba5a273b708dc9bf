/*
 * Builds and reads the bytes that travel over the copy socket, and asks the kernel who is at the
 * other end. EncodeStartRequest writes the tag and the path as two QDataStream strings.
 * DecodeStartRequest reads them back from whatever bytes have arrived so far, so a reader can call
 * it after each read and keep reading on Incomplete. Both ends pin the same stream version so they
 * agree on the string format.
 */
#include "app/single/CopySocket.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QString>
#include <cstdio>

namespace {

constexpr char kRequestTag[] = "Vendrik start 1";

}  // namespace

sockaddr_un CopySocketAddress(int folderFd) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/%s", folderFd, kCopySocketName);
  return address;
}

std::string EncodeStartRequest(const StartRequest& request) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << QString::fromLatin1(kRequestTag) << QString::fromStdString(request.path);
  return bytes.toStdString();
}

RequestBytes DecodeStartRequest(const std::string& bytes, StartRequest& request) {
  const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QDataStream in(data);
  in.setVersion(QDataStream::Qt_6_0);
  QString tag;
  QString path;
  in >> tag;
  // The tag is compared only once it has been read whole. A partial tag leaves the status at
  // ReadPastEnd, and the check after the path turns that into Incomplete.
  if (in.status() == QDataStream::Ok && tag != QLatin1String(kRequestTag)) return RequestBytes::Bad;
  in >> path;
  if (in.status() == QDataStream::ReadPastEnd) return RequestBytes::Incomplete;
  if (in.status() != QDataStream::Ok) return RequestBytes::Bad;
  // An empty path passes: it is a start that names no project.
  if (!path.isEmpty() && (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(u'\0')))) return RequestBytes::Bad;
  request.path = path.toStdString();
  return RequestBytes::Whole;
}

std::optional<PeerIdentity> PeerOf(int socketFd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials) {
    return std::nullopt;
  }
  return PeerIdentity{credentials.pid, credentials.uid};
}
