#pragma once
// The running copy's socket as both ends see it: its name in the runtime
// folder and the address it is reached at, the request a later start sends
// and the answer it gets, and the process at the other end as the kernel
// names it.
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct StartRequest {
  std::string path;  // the project named to the start (absolute); empty: none
};

// The running copy's handling of a request, with the ticket its start waits
// on: true when the copy says later that it is done with it, false when it
// is done with it already.
using StartHandler = std::function<bool(const StartRequest&, std::uint64_t ticket)>;

inline constexpr char kCopyLockName[] = "vendrik.lock";
inline constexpr char kCopySocketName[] = "vendrik.sock";
// What a copy answers a start, a line each. Final: kTakenAnswer once it is
// done with the request (the project open, or the operator told why not),
// kGoingAnswer when it is going before that (the start runs in its place),
// kFullAnswer when it cannot take a request now (out of descriptors, too
// many starts at once). Meanwhile, about once a second: kWaitAnswer, or
// kBusyAnswer and the seconds its window thread has handled no events.
inline constexpr char kTakenAnswer[] = "OK";
inline constexpr char kGoingAnswer[] = "QUIT";
inline constexpr char kFullAnswer[] = "FULL";
inline constexpr char kWaitAnswer[] = "WAIT";
inline constexpr char kBusyAnswer[] = "BUSY";
// The longest answer line a start reads.
inline constexpr std::size_t kMaxAnswerBytes = 64;
// A request longer than this is no request.
constexpr std::size_t kMaxRequestBytes = std::size_t{1} << 20;

// The socket's address through the handle of the folder (open as
// folderFd): the folder checked is the folder reached, whatever its name
// names meanwhile.
sockaddr_un CopySocketAddress(int folderFd);

// The request's bytes: the tag "Vendrik start 1", then the project's path
// (each a QDataStream string). A path that is not absolute, or that holds a
// NUL, is no request: the starting program sends absolute paths, and a
// relative one would be taken against the copy's own folder.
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
