// The undo history's owner on its own: its slots in this copy's snapshot
// folder, a write that fails, the layout windows of one copy sharing the
// folder, and the folders other copies left.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app/views/model/CViewHistory.h"
#include "app/views/model/SnapshotFolder.h"
#include "platform/InstallDir.h"
#include "tests/support/ReadOnlyFolder.h"

namespace {

namespace fs = std::filesystem;

std::string TestFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string folder =
      platform::DefaultDataFolder() + "/" + info->test_suite_name() + "." + info->name();
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

CViewHistory::Format Layout(std::string bytes) {
  return [bytes](const std::string&) { return bytes; };
}

class ViewHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { history_.UseDataFolder(data_); }
  bool Save(const std::string& layout) { return history_.Save(false, Layout(layout)); }
  // What Undo or Redo loaded ("" when nothing).
  std::string Undo(const std::string& present) {
    std::string loaded;
    history_.Undo(Layout(present), [&](std::string_view bytes) {
      loaded.assign(bytes);
      return true;
    });
    return loaded;
  }
  std::string Redo() {
    std::string loaded;
    history_.Redo([&](std::string_view bytes) {
      loaded.assign(bytes);
      return true;
    });
    return loaded;
  }

  std::string data_ = TestFolder();
  CViewHistory history_;
};

}  // namespace

// Three changes, two undos, then the folder turns read-only: the states
// written before are no way back from the changes made since. Nothing is
// there to undo, and the failure is told once; once the folder takes files
// again, the history begins at the next change.
TEST_F(ViewHistoryTest, AWriteThatFailsLeavesNothingToUndoAndIsToldOnce) {
  for (const char* layout : {"a", "ab", "abc"}) ASSERT_TRUE(Save(layout));
  ASSERT_EQ(Undo("abcd"), "abc");
  ASSERT_EQ(Undo("-"), "ab");
  {
    ReadOnlyFolder readOnly(history_.Folder());
    ASSERT_TRUE(readOnly.Holds());
    EXPECT_FALSE(Save("ab"));
    EXPECT_TRUE(history_.TakeFailureNotice());
    EXPECT_FALSE(Save("abx"));
    EXPECT_FALSE(history_.TakeFailureNotice()) << "told once";
    EXPECT_FALSE(history_.CanUndo());
    EXPECT_FALSE(history_.CanRedo());
    EXPECT_EQ(Undo("abxy"), "");
    EXPECT_EQ(Redo(), "");
  }
  EXPECT_EQ(history_.Top(), 0);
  ASSERT_TRUE(Save("abxy"));
  EXPECT_FALSE(history_.TakeFailureNotice());
  EXPECT_EQ(Undo("abxyz"), "abxy");
  EXPECT_FALSE(history_.CanUndo()) << "nothing from before the failure";
  EXPECT_EQ(Redo(), "abxyz");
  EXPECT_FALSE(history_.CanRedo());

  // A new failure is told again.
  ReadOnlyFolder readOnly(history_.Folder());
  EXPECT_FALSE(Save("abxyz"));
  EXPECT_TRUE(history_.TakeFailureNotice());
}

// The Undo of a change writes the layout as it is first; when that cannot
// be written, nothing is loaded (Redo could never come back).
TEST_F(ViewHistoryTest, UndoWhoseLayoutCannotBeWrittenLoadsNothing) {
  ASSERT_TRUE(Save("a"));
  ReadOnlyFolder readOnly(history_.Folder());
  ASSERT_TRUE(readOnly.Holds());
  EXPECT_EQ(Undo("ab"), "");
  EXPECT_TRUE(history_.TakeFailureNotice());
  EXPECT_FALSE(history_.CanUndo());
}

// A data folder that takes no folder at all: the first change is told,
// naming the folder the snapshots would be in.
TEST_F(ViewHistoryTest, ADataFolderThatTakesNoSnapshotFolderIsTold) {
  CViewHistory other;
  const std::string data = data_ + "/locked";
  fs::create_directories(data);
  ReadOnlyFolder readOnly(data);
  other.UseDataFolder(data);
  EXPECT_FALSE(other.Save(false, Layout("a")));
  EXPECT_TRUE(other.TakeFailureNotice());
  EXPECT_EQ(other.Folder().rfind(data + "/HistoryOp/", 0), 0u) << other.Folder();
  EXPECT_FALSE(other.CanUndo());
}

// Two layout windows of one copy: the folder holds the slots of the one that
// wrote last; the other has nothing to undo and loads none of its slots.
TEST_F(ViewHistoryTest, TheWindowsOfOneCopyShareTheFolderAndNeverLoadEachOthersSlots) {
  ASSERT_TRUE(Save("first"));
  CViewHistory second;
  second.UseDataFolder(data_);
  EXPECT_EQ(second.Folder(), history_.Folder());
  ASSERT_TRUE(second.Save(false, Layout("second")));
  EXPECT_FALSE(history_.CanUndo());
  EXPECT_EQ(Undo("first+"), "");
  EXPECT_TRUE(second.CanUndo());
}

// What ended copies of this machine left, in this boot or an earlier one, is
// removed when a copy takes its folder: a folder whose lock nobody holds. A
// running copy's folder (its lock held), one a copy is making (no lock file
// yet) and the folders of another machine (even of the same host name),
// whose locks may not reach here, stay;
// this copy's own folder goes when its last history does.
TEST(SnapshotFolderTest, EndedCopiesFoldersGoWhenACopyTakesItsOwnAndItsOwnGoesWithItsLastHistory) {
  const std::string data = TestFolder();
  const std::string base = data + "/HistoryOp";
  const auto makeCopy = [&](const std::string& name, bool lockFile) {
    fs::create_directories(base + "/" + name);
    std::ofstream(base + "/" + name + "/History-0.qzt") << "layout";
    if (lockFile) std::ofstream(base + "/" + name + "/" + SnapshotFolder::kLockName);
    return base + "/" + name;
  };
  const std::string ended = makeCopy(SnapshotFolder::CopyName(4000001), true);
  const std::string running = makeCopy(SnapshotFolder::CopyName(4000002), true);
  const std::string starting = makeCopy(SnapshotFolder::CopyName(4000003), false);
  const std::string own = SnapshotFolder::CopyName(::getpid());
  const std::string host = own.substr(0, own.find('.'));
  const std::string machineAndBoot = own.substr(host.size() + 1);
  const std::string machine = machineAndBoot.substr(0, machineAndBoot.find('.'));
  const std::string boot = machineAndBoot.substr(machine.size() + 1, machineAndBoot.find('.', machine.size() + 1) - machine.size() - 1);
  const std::string otherHost = makeCopy("otherhost." + machine + "." + boot + ".4000001", true);
  const std::string otherMachine = makeCopy(host + ".0000." + boot + ".4000001", true);
  const std::string earlierBoot = makeCopy(host + "." + machine + ".0000.4000001", true);
  const int runningLock = ::open((running + "/" + SnapshotFolder::kLockName).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(runningLock, 0);
  ASSERT_EQ(::flock(runningLock, LOCK_EX | LOCK_NB), 0);

  {
    CViewHistory history;
    history.UseDataFolder(data);
    EXPECT_EQ(history.Folder(), base + "/" + own);
    EXPECT_TRUE(fs::exists(history.Folder()));
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_FALSE(fs::exists(earlierBoot));
    for (const std::string& stays : {running, starting, otherHost, otherMachine})
      EXPECT_TRUE(fs::exists(stays + "/History-0.qzt")) << stays;
    ASSERT_TRUE(history.Save(false, Layout("a")));
    EXPECT_TRUE(fs::exists(history.SlotPath(0)));
  }
  EXPECT_FALSE(fs::exists(base + "/" + own));
  EXPECT_TRUE(fs::exists(running + "/History-0.qzt"));
  ::close(runningLock);
}

// The layouts are the operator's: the folders are readable by the user
// alone, older ones narrowed, and so are the snapshots.
TEST(SnapshotFolderTest, FoldersAndSnapshotsAreTheUsersAlone) {
  const std::string data = TestFolder();
  fs::create_directories(data + "/HistoryOp");
  fs::permissions(data + "/HistoryOp", fs::perms(0755));
  CViewHistory history;
  history.UseDataFolder(data);
  ASSERT_TRUE(history.Save(false, Layout("a")));
  const auto mode = [](const std::string& path) { return fs::symlink_status(path).permissions() & fs::perms::mask; };
  EXPECT_EQ(mode(data + "/HistoryOp"), fs::perms(0700));
  EXPECT_EQ(mode(history.Folder()), fs::perms(0700));
  EXPECT_EQ(mode(history.SlotPath(0)), fs::perms(0600));
}

// Links planted where this copy's folder would go, at an ended copy's name
// and inside an ended copy's folder, all pointing at a folder of files: the
// copy passes the links by for a folder of its own, removes the ended
// folder's links themselves, and the folder they point at stays whole.
TEST(SnapshotFolderTest, PlantedLinksAreNeverFollowed) {
  const std::string data = TestFolder();
  const std::string victim = data + "/victim";
  fs::create_directories(victim + "/inner");
  std::ofstream(victim + "/layout.mrk") << "mine";
  std::ofstream(victim + "/inner/other.mrk") << "mine too";
  std::ofstream(victim + "/" + SnapshotFolder::kLockName);
  const std::string base = data + "/HistoryOp";
  fs::create_directories(base);
  const std::string own = SnapshotFolder::CopyName(::getpid());
  for (const std::string& name : {own, own + "-1", own + "-2", SnapshotFolder::CopyName(4000001)})
    fs::create_directory_symlink(victim, base + "/" + name);
  const std::string ended = base + "/" + SnapshotFolder::CopyName(4000002);
  fs::create_directories(ended);
  std::ofstream(ended + "/" + SnapshotFolder::kLockName);
  fs::create_directory_symlink(victim, ended + "/History-0.qzt");
  fs::create_symlink(victim + "/layout.mrk", ended + "/History-1.qzt");

  {
    CViewHistory history;
    history.UseDataFolder(data);
    EXPECT_EQ(history.Folder(), base + "/" + own + "-3");
    EXPECT_FALSE(fs::is_symlink(history.Folder()));
    ASSERT_TRUE(history.Save(false, Layout("a")));
    EXPECT_FALSE(fs::exists(ended));
  }
  EXPECT_TRUE(fs::is_symlink(base + "/" + own));
  std::string text;
  std::getline(std::ifstream(victim + "/layout.mrk"), text);
  EXPECT_EQ(text, "mine");
  EXPECT_TRUE(fs::exists(victim + "/inner/other.mrk"));
  EXPECT_TRUE(fs::exists(victim + "/" + std::string(SnapshotFolder::kLockName)));
  EXPECT_FALSE(fs::exists(victim + "/History-0.qzt"));
}
