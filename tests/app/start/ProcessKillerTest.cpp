#include <gtest/gtest.h>

#include "app/core/CProcessKiller.h"

TEST(ProcessKiller, SystemTableReadsThisProcessesExecutableAndNeverEndsAGroup) {
  ProcProcessTable table;
  CProcessKiller killer(table);
  EXPECT_FALSE(OwnExecutablePath().empty());
  EXPECT_EQ(killer.GetProcessPath(OwnProcessId()), OwnExecutablePath());
  EXPECT_TRUE(killer.GetProcessPath(-1).empty());
  EXPECT_FALSE(killer.TerminateProcessById(0));  // never a whole process group
  EXPECT_FALSE(table.Kill(0));
}
