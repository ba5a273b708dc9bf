#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/core/CProcessKiller.h"
#include "tests/support/WaitFor.h"

// The handle opened on a running process ends that process; kept past its
// end, it signals nothing, whatever process has its id by then.
TEST(ProcessKiller, EndsTheProcessItWasOpenedOnAndNoneAfterIt) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  const CProcessKiller killer(child);
  ASSERT_TRUE(killer.IsOpen());
  EXPECT_TRUE(killer.RunsProgram(OwnExecutablePath())) << "a forked copy runs this very file";
  EXPECT_FALSE(killer.RunsProgram("/bin/sh"));
  EXPECT_TRUE(killer.TerminateProcessById());
  EXPECT_TRUE(killer.WaitGone(kEventBound));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_FALSE(killer.TerminateProcessById());
  EXPECT_FALSE(killer.Kill());
  EXPECT_FALSE(CProcessKiller(0).IsOpen()) << "never a process group";
}
