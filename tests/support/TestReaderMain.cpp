// The spreadsheet reader program as the tests build it: the shipped reader's
// work, with the fault that VENDRIK_TABRION_TEST_FAULT names made to happen
// under the reader's limits just before it reads: "abort", "segfault", "hang",
// "exception", "grow" (by 512 MB) or "stop" (until it is continued).
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "libs/tabrion/ChildReader.h"

int main(int argc, char** argv) {
  tabrion::ChildReader::ReaderMain(argc, argv, [] {
    const char* named = std::getenv("VENDRIK_TABRION_TEST_FAULT");
    const std::string fault = named != nullptr ? named : "";
    if (fault == "abort") std::abort();
    if (fault == "segfault") ::raise(SIGSEGV);
    if (fault == "stop") ::raise(SIGSTOP);
    if (fault == "exception") throw std::runtime_error("parser gave up");
    if (fault == "hang") for (;;) ::pause();
    // Every page written through a volatile pointer: memory the optimiser cannot leave out.
    constexpr std::size_t kGrowth = std::size_t{512} << 20;
    volatile char* block = fault == "grow" ? new char[kGrowth] : nullptr;
    for (std::size_t at = 0; block != nullptr && at < kGrowth; at += 4096) block[at] = 1;
  });
}
