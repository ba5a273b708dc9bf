// The spreadsheet reader program as the tests build it: the shipped reader's
// work, with the fault a test names (ReaderFault.h) made to happen under the
// reader's limits just before it reads.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "libs/tabrion/ChildReader.h"
#include "tests/support/ReaderFault.h"

namespace {

void CommitFault() {
  const char* named = std::getenv(ReaderFault::kVariable);
  const std::string_view fault = named != nullptr ? named : "";
  if (fault == "abort") std::abort();
  if (fault == "segfault") ::raise(SIGSEGV);
  if (fault == "stop") ::raise(SIGSTOP);
  if (fault == "exception") throw std::runtime_error("parser gave up");
  if (fault == "hang") {
    for (;;) ::pause();
  }
  if (fault == "grow") {
    // 512 MB, every page written through a volatile pointer: memory the
    // optimiser cannot leave out.
    constexpr std::size_t kBytes = std::size_t{512} << 20;
    volatile char* block = new char[kBytes];
    for (std::size_t at = 0; at < kBytes; at += 4096) block[at] = 1;
    std::printf("%d", block[12345]);
  }
}

}  // namespace

int main(int argc, char** argv) { tabrion::ChildReader::ReaderMain(argc, argv, CommitFault); }
