#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "platform/AtomicFileWriter.h"
#include "platform/InstallDir.h"
#include "platform/KeptCopies.h"
#include "platform/NumberText.h"
#include "platform/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

std::string FreshFolder(const std::string& name) {
  const fs::path dir = fs::path(platform::DefaultDataFolder()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A float as the registry helpers keep it: "%f" text in a zeroed 64-byte value.
std::vector<BYTE> FloatValue(float f) {
  std::vector<BYTE> bytes(64, 0);
  const std::string text = platform::FormatC("%f", f);
  std::memcpy(bytes.data(), text.data(), text.size());
  return bytes;
}

// Each store kind must behave the same.
class SettingsStoreTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      // Cases may run at once in separate processes: each has its own folder.
      path_ = FreshFolder(std::string("settings-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
              "/settings.ini";
      store_ = platform::MakeFileSettingsStore(path_);
    } else {
      store_ = platform::MakeMemorySettingsStore();
    }
  }
  std::string path_;
  std::shared_ptr<platform::SettingsStore> store_;
};

TEST_P(SettingsStoreTest, ValuesRoundTripUnderTheKey) {
  const std::string key = platform::kRegistryKey;
  ASSERT_TRUE(store_->CreateKey(key));
  ASSERT_TRUE(store_->WriteDword(key, "PCI9865Base", 0xD000));
  ASSERT_TRUE(store_->WriteDword(key, "DefaultColor", 0xFFFFFFFFu));
  ASSERT_TRUE(store_->WriteBinary(key, "MarkPositionX", FloatValue(12.5f)));
  ASSERT_TRUE(store_->WriteString(key, "FontPath", "/opt/vendrik data/[x]=%20\n"));

  DWORD d = 0;
  EXPECT_TRUE(store_->ReadDword(key, "PCI9865Base", d));
  EXPECT_EQ(d, 0xD000u);
  EXPECT_TRUE(store_->ReadDword(key, "DefaultColor", d));
  EXPECT_EQ(d, 0xFFFFFFFFu);
  std::vector<BYTE> bytes;
  EXPECT_TRUE(store_->ReadBinary(key, "MarkPositionX", bytes));
  EXPECT_EQ(bytes, FloatValue(12.5f));
  std::string s;
  EXPECT_TRUE(store_->ReadString(key, "FontPath", s));
  EXPECT_EQ(s, "/opt/vendrik data/[x]=%20\n");

  // Overwrite keeps one value.
  ASSERT_TRUE(store_->WriteDword(key, "PCI9865Base", 0x378));
  EXPECT_TRUE(store_->ReadDword(key, "PCI9865Base", d));
  EXPECT_EQ(d, 0x378u);
}

TEST_P(SettingsStoreTest, MissingOrMismatchedValuesLeaveTheOutputAlone) {
  const std::string key = platform::kRegistryKey;
  DWORD d = 1234;
  std::vector<BYTE> bytes = {9, 9};
  std::string s = "default";
  // No key yet: reads fail, writes do not create it.
  EXPECT_FALSE(store_->KeyExists(key));
  EXPECT_FALSE(store_->ReadDword(key, "OptimizeSpeed", d));
  EXPECT_FALSE(store_->WriteDword(key, "OptimizeSpeed", 5));
  EXPECT_FALSE(store_->KeyExists(key));

  ASSERT_TRUE(store_->CreateKey(key));
  EXPECT_TRUE(store_->KeyExists(key));
  EXPECT_FALSE(store_->ReadDword(key, "OptimizeSpeed", d));
  EXPECT_FALSE(store_->ReadBinary(key, "DistanceVer", bytes));
  EXPECT_FALSE(store_->ReadString(key, "FontPath", s));
  // A value of another kind is not read as this kind.
  ASSERT_TRUE(store_->WriteDword(key, "DistanceVer", 3));
  EXPECT_FALSE(store_->ReadBinary(key, "DistanceVer", bytes));
  EXPECT_FALSE(store_->ReadDword("Software\\Other", "DistanceVer", d));
  EXPECT_EQ(d, 1234u);
  EXPECT_EQ(bytes, (std::vector<BYTE>{9, 9}));
  EXPECT_EQ(s, "default");
}

INSTANTIATE_TEST_SUITE_P(MemoryAndFile, SettingsStoreTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(FileSettingsStore, ReopenedFileGivesTheSameValuesAndSkipsBadLines) {
  const std::string path = FreshFolder("settings-reopen") + "/settings.ini";
  const std::string key = platform::kRegistryKey;
  {
    auto store = platform::MakeFileSettingsStore(path);
    ASSERT_TRUE(store->CreateKey(key));
    ASSERT_TRUE(store->WriteDword(key, "SuccessedNum", 77));
    ASSERT_TRUE(store->WriteBinary(key, "PhyScreenWidth", FloatValue(344.0f)));
    // Names the file format could mistake for comments, and the key's default value.
    ASSERT_TRUE(store->WriteDword(key, "#1", 1));
    ASSERT_TRUE(store->WriteString(key, ";note", "a;b#c"));
    ASSERT_TRUE(store->WriteDword(key, "", 3));
  }
  {
    auto reopened = platform::MakeFileSettingsStore(path);
    DWORD d = 0;
    std::string s;
    EXPECT_TRUE(reopened->ReadDword(key, "#1", d));
    EXPECT_EQ(d, 1u);
    EXPECT_TRUE(reopened->ReadString(key, ";note", s));
    EXPECT_EQ(s, "a;b#c");
    EXPECT_TRUE(reopened->ReadDword(key, "", d));
    EXPECT_EQ(d, 3u);
  }
  // Damage the file by hand: garbage, a half line, a bad hex value.
  {
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << "garbage without equals\nBroken=hex:abc\nAlso=dword:xyz\n=dword:\nGood=dword:0000002a\r\n[unclosed\nLost=dword:1\n";
  }
  auto store = platform::MakeFileSettingsStore(path);
  DWORD d = 0;
  EXPECT_TRUE(store->ReadDword(key, "SuccessedNum", d));
  EXPECT_EQ(d, 77u);
  EXPECT_TRUE(store->ReadDword(key, "Good", d));
  EXPECT_EQ(d, 42u);
  EXPECT_TRUE(store->ReadDword(key, "successednum", d)) << "value names ignore case";
  std::vector<BYTE> bytes;
  EXPECT_TRUE(store->ReadBinary(key, "PhyScreenWidth", bytes));
  EXPECT_EQ(bytes, FloatValue(344.0f));
  d = 5;
  EXPECT_FALSE(store->ReadDword(key, "Broken", d));
  EXPECT_FALSE(store->ReadDword(key, "Also", d));
  EXPECT_FALSE(store->ReadDword(key, "Lost", d));
  EXPECT_EQ(d, 5u);
}

TEST(FileSettingsStore, FailedSaveIsReportedAndNotKept) {
  const std::string folder = FreshFolder("settings-nofolder");
  const std::string path = folder + "/sub/settings.ini";
  auto store = platform::MakeFileSettingsStore(path);
  EXPECT_FALSE(store->CreateKey(platform::kRegistryKey)) << "the folder does not exist";
  EXPECT_FALSE(store->KeyExists(platform::kRegistryKey));
  fs::create_directories(folder + "/sub");
  EXPECT_TRUE(store->CreateKey(platform::kRegistryKey));
  EXPECT_TRUE(store->WriteDword(platform::kRegistryKey, "CpuSpeed10", 30));
  fs::remove_all(folder + "/sub");
  EXPECT_FALSE(store->WriteDword(platform::kRegistryKey, "CpuSpeed10", 31));
  DWORD d = 0;
  EXPECT_TRUE(store->ReadDword(platform::kRegistryKey, "CpuSpeed10", d));
  EXPECT_EQ(d, 30u);
}

TEST(SettingsGlobal, DefaultStoreLivesInTheConfigFolder) {
  platform::SetSettingsStore(nullptr);
  auto& store = platform::Settings();
  ASSERT_TRUE(store.CreateKey(platform::kRegistryKey));
  ASSERT_TRUE(store.WriteDword(platform::kRegistryKey, "CheckPCIBoard", 1));
  const std::string text = ReadAll(platform::DefaultConfigFolder() + "/settings.ini");
  EXPECT_NE(text.find("CheckPCIBoard"), std::string::npos);
  EXPECT_NE(text.find("BrontavelV20"), std::string::npos);
}

TEST(InstallDir, JoinsWithOneSeparatorExceptAfterARoot) {
  EXPECT_EQ(platform::JoinInstallPath("/opt/vendrik", "Fonts"), "/opt/vendrik/Fonts");
  EXPECT_EQ(platform::JoinInstallPath("/op", "Fonts"), "/op/Fonts");
  EXPECT_EQ(platform::JoinInstallPath("C:\\", "Fonts"), "C:\\Fonts");
  EXPECT_EQ(platform::JoinInstallPath("/", "Fonts"), "/Fonts");
  EXPECT_EQ(platform::JoinInstallPath("", "Fonts"), "Fonts");
}

TEST(InstallDir, DataAndConfigFoldersComeFromTheEnvironmentAndExist) {
  const std::string data = platform::DefaultDataFolder();
  EXPECT_EQ(data, std::getenv("VENDRIK_DATA_DIR") ? std::string(std::getenv("VENDRIK_DATA_DIR")) : data);
  EXPECT_TRUE(fs::is_directory(data));
  EXPECT_TRUE(fs::is_directory(platform::DefaultConfigFolder()));
}

// The running copy's folder is named by the environment alone: the test's
// own (set for every test program), else the user's runtime folder, else one
// under /tmp, whatever the folders turn out to be (a start that took another
// folder when one failed could run beside a copy). Nothing is made here.
TEST(InstallDir, RuntimeFolderIsNamedByTheEnvironmentAlone) {
  const std::string saved = std::getenv("VENDRIK_RUNTIME_DIR") ? std::getenv("VENDRIK_RUNTIME_DIR") : "";
  const char* xdgSaved = std::getenv("XDG_RUNTIME_DIR");
  const std::string xdgBefore = xdgSaved ? xdgSaved : "";
  ASSERT_FALSE(saved.empty()) << "every test program has a runtime folder of its own";
  EXPECT_EQ(platform::DefaultRuntimeFolder(), saved);

  const std::string xdg = saved + "/xdg";
  ::unsetenv("VENDRIK_RUNTIME_DIR");
  ::setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
  EXPECT_EQ(platform::DefaultRuntimeFolder(), xdg + "/vendrik");
  EXPECT_FALSE(fs::exists(xdg + "/vendrik"));

  // A runtime folder too deep for a local socket's address is passed over.
  const std::string own = "/tmp/vendrik-" + std::to_string(::getuid());
  ::setenv("XDG_RUNTIME_DIR", (xdg + "/" + std::string(100, 'd')).c_str(), 1);
  EXPECT_EQ(platform::DefaultRuntimeFolder(), own);
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(platform::DefaultRuntimeFolder(), own);

  ::setenv("VENDRIK_RUNTIME_DIR", saved.c_str(), 1);
  if (xdgSaved) ::setenv("XDG_RUNTIME_DIR", xdgBefore.c_str(), 1);
}

TEST(WriteFileAtomic, ReplacesWholeFileAndKeepsItsMode) {
  const std::string path = FreshFolder("atomic-ok") + "/MachineSet.DAT";
  const std::vector<char> first(296, 'a');
  ASSERT_TRUE(platform::WriteFileAtomic(path, first.data(), first.size()));
  ::chmod(path.c_str(), 0640);
  const std::string second = "short";
  ASSERT_TRUE(platform::WriteFileAtomic(path, second.data(), second.size()));
  EXPECT_EQ(ReadAll(path), "short");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_TRUE(platform::WriteFileAtomic(path, nullptr, 0));
  EXPECT_EQ(ReadAll(path), "");
  EXPECT_FALSE(platform::WriteFileAtomic(path, nullptr, 3));
}

TEST(WriteFileAtomic, FailedWriteLeavesTheOldFileAndNoTemporaries) {
  const std::string folder = FreshFolder("atomic-fail");
  const std::string path = folder + "/MachineSetUsb.DAT";
  const std::string old(296, 'o');
  ASSERT_TRUE(platform::WriteFileAtomic(path, old.data(), old.size()));

  // A file-size limit makes the write fail half-way, as a full disk would.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string fresh(296, 'n');
  const bool written = platform::WriteFileAtomic(path, fresh.data(), fresh.size());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadAll(path), old);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 1u);
  // A folder in the way of the target is a failure too.
  fs::create_directories(folder + "/taken/inner");
  EXPECT_FALSE(platform::WriteFileAtomic(folder + "/taken", fresh.data(), fresh.size()));
  EXPECT_FALSE(platform::WriteFileAtomic(folder + "/missing/x.DAT", fresh.data(), fresh.size()));
}

std::set<std::string> FolderNames(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A new file's mode is rw-rw-rw- less the umask, whichever temporary it
// was written through.
TEST(WriteFileAtomic, NewFileTakesTheUmask) {
  const std::string folder = FreshFolder("atomic-umask");
  for (const bool unnamed : {true, false}) {
    for (const mode_t mask : {077, 027, 002}) {
      const std::string path = folder + "/new" + std::to_string(unnamed) + std::to_string(mask) + ".mrk";
      platform::AtomicFileWriter writer(path);
      writer.SetUnnamedTemporary(unnamed);
      const mode_t saved = ::umask(mask);
      const bool written = writer.Write("x", 1);
      ::umask(saved);
      ASSERT_TRUE(written) << path;
      struct stat st {};
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << path;
    }
  }
}

// Settings and machine files kept as links to files elsewhere: the links
// stay, and the files they name take the bytes, written whole in their own
// folder.
TEST(WriteFileAtomic, WritesThroughALinkToTheFileItNames) {
  const std::string folder = FreshFolder("atomic-link");
  fs::create_directories(folder + "/install");
  fs::create_directories(folder + "/shared");
  fs::create_symlink("../shared/MachineSet.DAT", folder + "/install/MachineSet.DAT");
  fs::create_symlink(folder + "/shared/settings.ini", folder + "/install/settings.ini");

  const std::string record(296, 'm');
  ASSERT_TRUE(platform::WriteFileAtomic(folder + "/install/MachineSet.DAT", record.data(), record.size()));
  auto store = platform::MakeFileSettingsStore(folder + "/install/settings.ini");
  ASSERT_TRUE(store->CreateKey("Software\\Kept"));
  ASSERT_TRUE(store->WriteDword("Software\\Kept", "Port", 888));

  EXPECT_EQ(FolderNames(folder + "/install"), (std::set<std::string>{"MachineSet.DAT", "settings.ini"}));
  EXPECT_TRUE(fs::is_symlink(folder + "/install/MachineSet.DAT"));
  EXPECT_TRUE(fs::is_symlink(folder + "/install/settings.ini"));
  EXPECT_EQ(FolderNames(folder + "/shared"), (std::set<std::string>{"MachineSet.DAT", "settings.ini"}));
  EXPECT_EQ(ReadAll(folder + "/shared/MachineSet.DAT"), record);
  DWORD port = 0;
  ASSERT_TRUE(platform::MakeFileSettingsStore(folder + "/shared/settings.ini")->ReadDword("Software\\Kept", "Port", port));
  EXPECT_EQ(port, 888u);
}

// What a file is besides its bytes, which a save leaves as it was.
struct FileState {
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  nlink_t links = 0;
  std::map<std::string, std::string> attributes;
  bool operator==(const FileState&) const = default;
};

void PrintTo(const FileState& s, std::ostream* out) {
  *out << "uid " << s.uid << " gid " << s.gid << " mode " << std::oct << s.mode << std::dec << " links " << s.links;
  for (const auto& [name, value] : s.attributes) *out << " " << name << "(" << value.size() << ")";
}

FileState StateOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  FileState state{st.st_uid, st.st_gid, st.st_mode & 07777, st.st_nlink, {}};
  char names[4096];
  const ssize_t size = ::listxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    char value[4096];
    const ssize_t length = ::getxattr(path.c_str(), names + at, value, sizeof value);
    state.attributes[names + at] = std::string(value, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
  }
  return state;
}

// An access ACL as the kernel takes it (on a little-endian machine): the
// mode's three classes and a named reader, uid 4242.
std::string AccessAcl(mode_t mode) {
  std::string acl;
  auto put = [&acl](auto value) { acl.append(reinterpret_cast<const char*>(&value), sizeof value); };
  auto entry = [&put](std::uint16_t tag, mode_t perm, std::uint32_t id) {
    put(tag);
    put(static_cast<std::uint16_t>(perm & 7));
    put(id);
  };
  put(std::uint32_t{2});
  entry(0x01, mode >> 6, ~0u);
  entry(0x02, 4, 4242);
  entry(0x04, mode >> 3, ~0u);
  entry(0x10, mode >> 3, ~0u);
  entry(0x20, mode, ~0u);
  return acl;
}

struct KeptFile {
  const char* name;
  bool asNobody;  // the save runs as uid and gid 65534, in a child process
  uid_t folderOwner;
  uid_t fileOwner;
  gid_t fileGroup;
  mode_t fileMode;
  bool secondLink;
  std::size_t newSize;  // the old file holds 4000 bytes
  rlim_t sizeLimit;     // on the saving process's files
  int error;            // 0: saved, -1: killed
  std::optional<platform::AtomicFileWriter::Stage> killedAt = {};
};

void PrintTo(const KeptFile& c, std::ostream* out) { *out << c.name; }

class KeptFileTest : public ::testing::TestWithParam<KeptFile> {
 protected:
  static constexpr int kNoSuchUser = 254;
  static constexpr int kCannotReach = 253;
  // The save's errno value (0: saved), or one of the codes above.
  static int Save(const std::string& path, const std::string& bytes, const KeptFile& c) {
    if (!c.asNobody) {
      platform::AtomicFileWriter writer(path);
      return writer.Write(bytes.data(), bytes.size()) ? 0 : writer.Error();
    }
    const pid_t child = ::fork();
    if (child == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(kNoSuchUser);
      if (::access(fs::path(path).parent_path().c_str(), X_OK) != 0) ::_exit(kCannotReach);
      std::signal(SIGXFSZ, SIG_IGN);
      const struct rlimit limit = {c.sizeLimit, c.sizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(kNoSuchUser);
      // The saver's own data folder, where its recovery folder goes.
      ::setenv("VENDRIK_DATA_DIR", (fs::path(path).parent_path().parent_path() / "nobody").c_str(), 1);
      platform::AtomicFileWriter writer(path);
      writer.SetStageObserver([&c](auto stage) {
        if (stage == c.killedAt) ::raise(SIGKILL);
      });
      ::_exit(writer.Write(bytes.data(), bytes.size()) ? 0 : writer.Error());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
};

// A project shared by operators, linked under a second name or kept in a
// folder the saver may not write is saved with its owner, group, mode,
// links, ACL and attributes as they were; one the saver may not write, or
// that has no room, is left as it was.
TEST_P(KeptFileTest, SaveKeepsWhatTheFileWas) {
  const KeptFile& c = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
  const std::string folder = FreshFolder(std::string("kept-") + c.name) + "/projects";
  fs::create_directory(folder);
  ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
  const std::string path = folder + "/layout.mrk";
  const std::string old(4000, 'o');
  std::ofstream(path, std::ios::binary) << old;
  const std::string recovery = folder + "/../nobody/Recovery";
  fs::create_directory(folder + "/../nobody");
  ASSERT_EQ(::chown((folder + "/../nobody").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(path.c_str(), c.fileOwner, c.fileGroup), 0);
  ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
  std::set<std::string> names = {"layout.mrk"};
  if (c.secondLink) {
    ASSERT_EQ(::link(path.c_str(), (folder + "/also.mrk").c_str()), 0);
    names.insert("also.mrk");
  }
  const std::string acl = AccessAcl(c.fileMode);
  if (::setxattr(path.c_str(), "user.vendrik", "kept", 4, 0) == 0) {
    ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
  }
  const FileState before = StateOf(path);

  const std::string fresh(c.newSize, 'n');
  const int result = Save(path, fresh, c);
  if (result == kCannotReach) GTEST_SKIP() << "uid 65534 cannot reach " << folder;
  ASSERT_NE(result, kNoSuchUser);
  EXPECT_EQ(result, c.error) << std::strerror(result);
  EXPECT_EQ(StateOf(path), before);
  if (c.killedAt) {
    // Cut off in the rewrite: the file is torn, its whole copy in the saver's recovery folder.
    EXPECT_EQ(ReadAll(path), fresh.substr(0, 1500) + old.substr(1500));
    ASSERT_EQ(FolderNames(recovery).size(), 1u);
    EXPECT_EQ(ReadAll(recovery + "/" + *FolderNames(recovery).begin()).substr(0, fresh.size()), fresh);
    return;
  }
  for (const std::string& name : names) EXPECT_EQ(ReadAll(folder + "/" + name), c.error ? old : fresh) << name;
  EXPECT_EQ(FolderNames(folder), names) << "no temporary is left";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptFileTest,
    ::testing::Values(KeptFile{"AnotherOwnerAndGroup", false, 0, 65534, 65534, 0640, false, 3000, RLIM_INFINITY, 0},
                      KeptFile{"SecondHardLink", false, 0, 0, 0, 0644, true, 3000, RLIM_INFINITY, 0},
                      KeptFile{"AnotherOwnerWithALink", false, 0, 65534, 65534, 0660, true, 6000, RLIM_INFINITY, 0},
                      // Written by a member of the file's group, the file stays its owner's.
                      KeptFile{"SharedWithTheGroup", true, 65534, 0, 65534, 0664, false, 3000, RLIM_INFINITY, 0},
                      KeptFile{"FolderNotWritable", true, 0, 65534, 65534, 0644, false, 3000, RLIM_INFINITY, 0},
                      KeptFile{"FolderNotWritableKilled", true, 0, 65534, 65534, 0644, false, 3000, RLIM_INFINITY, -1,
                               platform::AtomicFileWriter::Stage::HalfRewritten},
                      KeptFile{"FolderNotWritableNoRoom", true, 0, 65534, 65534, 0644, false, 6000, 5000, EFBIG},
                      // A rename would have got past the file's permissions.
                      KeptFile{"NotTheSaversToWrite", true, 65534, 0, 0, 0644, false, 3000, RLIM_INFINITY, EACCES}),
    [](const auto& info) { return std::string(info.param.name); });

using Stage = platform::AtomicFileWriter::Stage;

// Puts the file's time `seconds` into the past, as a save long ago left it.
void Age(const std::string& path, int seconds) {
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
  const struct timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec - seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

bool FolderHasUnnamedFiles(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

struct KilledSave {
  const char* name;
  bool unnamed;  // false: the file system offers no unnamed files
  Stage stage;
  bool leavesTemporary;
  bool linked = false;  // a second hard link: the file is rewritten in place after a whole copy
  std::size_t newHalves = 0;  // halves of the project that hold the new bytes after the kill
  bool offered = false;       // the copy is offered at the next open
};

void PrintTo(const KilledSave& c, std::ostream* out) { *out << c.name; }

class KilledSaveTest : public ::testing::TestWithParam<KilledSave> {
 protected:
  platform::AtomicFileWriter Writer(const std::string& path) const {
    platform::AtomicFileWriter writer(path);
    writer.SetUnnamedTemporary(GetParam().unnamed);
    return writer;
  }
  // A child process saves the bytes and stops at the stage, where it tells the parent through a pipe that it
  // has come; it holds what it made as a live save does until Kill.
  pid_t StopSaveAt(const std::string& path, const std::string& bytes, Stage stage) {
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipeFds[0]);
      platform::AtomicFileWriter writer = Writer(path);
      writer.SetStageObserver([&](Stage at) {
        if (at != stage) return;
        const char here = 1;
        if (::write(pipeFds[1], &here, 1) != 1) ::_exit(2);
        for (;;) ::pause();
      });
      writer.Write(bytes.data(), bytes.size());
      ::_exit(1);  // the stage never came: the parent reads the pipe's end
    }
    ::close(pipeFds[1]);
    char here = 0;
    ssize_t n = 0;
    do n = ::read(pipeFds[0], &here, 1);
    while (n < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    EXPECT_EQ(n, 1) << "the child never came to the stage";
    return child;
  }
  static void Kill(pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
};

// A save killed half-way (a power cut, kill -9) leaves the project as it was,
// or, killed while rewriting a linked project in place, a whole copy of its
// new bytes beside it, which the next open offers until it is the project's
// again; no sweep of old files takes the copy, and a newer one replaces it.
// An unnamed temporary dies with the process, a named one is removed by the
// project's next save unless a live save still holds it, and nothing but
// the project's own temporaries and copies is touched.
TEST_P(KilledSaveTest, LeavesTheProjectWholeOrAWholeCopyAndNoTemporaryForGood) {
  const KilledSave& c = GetParam();
  const std::string folder = FreshFolder(std::string("killed-save-") + c.name);
  if (c.unnamed && !FolderHasUnnamedFiles(folder)) GTEST_SKIP() << "no unnamed files on this file system";
  const std::string project = folder + "/layout.mrk";
  const std::string old(5000, 'o');
  ASSERT_TRUE(Writer(project).Write(old.data(), old.size()));
  // Files that only look like its temporaries, all of them old.
  const std::vector<std::string> others = {"other.mrk.tmpAbC123", "layout.mrk.tmpAbC12", "layout.mrk.tmpAbC1234",
                                           "layout.mrk.tmpAbC_23", "xlayout.mrk.tmpAbC123", "layout.mrk.tmp"};
  for (const std::string& name : others) {
    std::ofstream(folder + "/" + name) << "keep";
    Age(folder + "/" + name, 3600);
  }
  fs::create_directory(folder + "/layout.mrk.tmpFolder");
  Age(folder + "/layout.mrk.tmpFolder", 3600);
  std::set<std::string> kept(others.begin(), others.end());
  kept.insert({"layout.mrk", "layout.mrk.tmpFolder", "beside.mrk"});
  if (c.linked) {
    ASSERT_EQ(::link(project.c_str(), (folder + "/linked.mrk").c_str()), 0);
    kept.insert("linked.mrk");
  }

  const std::string fresh(5000, 'n');
  const std::string later = "later";
  ASSERT_TRUE(Writer(folder + "/beside.mrk").Write(later.data(), later.size()));
  const pid_t saving = StopSaveAt(project, fresh, c.stage);
  const std::set<std::string> left = FolderNames(folder);
  if (c.leavesTemporary) {
    // A save beside a save still under way leaves its temporary alone.
    ASSERT_TRUE(Writer(folder + "/beside.mrk").Write(later.data(), later.size()));
    ASSERT_TRUE(Writer(project).Write(old.data(), old.size()));
  } else if (c.linked) {
    // A second rewrite beside the first would mix the two: it is refused (the project is looked at below).
    platform::AtomicFileWriter second = Writer(project);
    EXPECT_FALSE(second.Write(later.data(), later.size()));
    EXPECT_EQ(second.Error(), platform::kBeingSaved);
  }
  EXPECT_EQ(FolderNames(folder), left);
  Kill(saving);
  EXPECT_EQ(ReadAll(project), fresh.substr(0, c.newHalves * 2500) + old.substr(c.newHalves * 2500));
  std::string bytes;
  const bool copyLeft = c.offered || c.newHalves == 2;
  ASSERT_EQ(platform::WholeCopy::Find(project).size(), copyLeft ? 1u : 0u);
  if (copyLeft) {
    EXPECT_EQ(platform::WholeCopy::Find(folder + "/linked.mrk").size(), 1u) << "found under the file's other name";
    // Old enough for any sweep, with a save in its folder after it.
    Age(platform::WholeCopy::Find(project).front().Location(), 3600);
    ASSERT_TRUE(Writer(folder + "/beside.mrk").Write(later.data(), later.size()));
    EXPECT_EQ(platform::KeptCopies::ToOffer(project, bytes).has_value(), c.offered);
    EXPECT_EQ(bytes, c.offered ? fresh : "");
    // A copy cut off while written takes no older one's place; a newer whole one does.
    Kill(StopSaveAt(project, later, Stage::CopyHalfWritten));
    EXPECT_EQ(platform::WholeCopy::Find(project).size(), c.offered ? 1u : 0u);
    Kill(StopSaveAt(project, later, c.stage));
    const auto copies = platform::WholeCopy::Find(project);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies.front().Read(bytes));
    EXPECT_EQ(bytes, later);
  }
  // The next save leaves nothing of the saves cut off.
  ASSERT_TRUE(Writer(project).Write(later.data(), later.size()));
  EXPECT_EQ(ReadAll(project), later);
  EXPECT_EQ(FolderNames(folder), kept);
  for (const std::string& name : others) EXPECT_EQ(ReadAll(folder + "/" + name), "keep") << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KilledSaveTest,
    ::testing::Values(KilledSave{"UnnamedHalfWritten", true, Stage::HalfWritten, false},
                      KilledSave{"UnnamedBeforeTheRename", true, Stage::Named, true},
                      KilledSave{"NamedHalfWritten", false, Stage::HalfWritten, true},
                      KilledSave{"NamedBeforeTheRename", false, Stage::Named, true},
                      KilledSave{"LinkedCopyHalfWritten", true, Stage::CopyHalfWritten, false, true},
                      KilledSave{"LinkedNamedCopyHalfWritten", false, Stage::CopyHalfWritten, false, true},
                      KilledSave{"LinkedCopyKept", true, Stage::CopyKept, false, true, 0, true},
                      KilledSave{"LinkedHalfRewritten", false, Stage::HalfRewritten, false, true, 1, true},
                      KilledSave{"LinkedRewritten", true, Stage::Rewritten, false, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
