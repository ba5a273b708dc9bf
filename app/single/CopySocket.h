#pragma once
// The running copy's socket as both ends see it: its name in the runtime
// folder and the address it is reached at, the request a later start sends
// and the answer it gets, and the process at the other end as the kernel
// names it.
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <cstddef>
#include <optional>
#include <string>

struct StartRequest {
  std::string path;  // the project named to the start (absolute); empty: none
};

inline constexpr char kCopyLockName[] = "vendrik.lock";
inline constexpr char kCopySocketName[] = "vendrik.sock";
// What a copy that took the request answers.
inline constexpr char kTakenAnswer[] = "OK";
inline constexpr std::size_t kTakenLength = sizeof kTakenAnswer - 1;
// A request longer than this is no request.
constexpr std::size_t kMaxRequestBytes = std::size_t{1} << 20;

// The socket's address through the handle of the folder (open as
// folderFd): the folder checked is the folder reached, whatever its name
// names meanwhile.
sockaddr_un CopySocketAddress(int folderFd);

// The request's bytes: the tag "Vendrik start 1", then the project's path
// (each a QDataStream string).
std::string EncodeStartRequest(const StartRequest& request);
enum class RequestBytes { Incomplete, Whole, Bad };
RequestBytes DecodeStartRequest(const std::string& bytes, StartRequest& request);

struct PeerIdentity {
  pid_t pid = 0;  // 0: a process this one cannot see (another namespace)
  uid_t uid = 0;
};
// The process at the other end of a connected socket, as the kernel took it
// down when the connection (or, for the listening end, its listen) was made.
std::optional<PeerIdentity> PeerOf(int socketFd);
