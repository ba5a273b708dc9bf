/*
 * Tests the marking-records store CMarkDatabase against embedded SQLite files in per-test folders.
 * The tests cover time texts, connection strings and their settings, and table creation on open.
 * They also cover exact storage of awkward text, whole-value duplicate checks, history queries,
 * clearing with a dated backup, and several threads sharing one file. Records come from
 * records_test::Record, which fixes the time text and defaults the date, and are read back through
 * Query, Count and Contains, often on a fresh CMarkDatabase for the same location. ColumnsOf opens
 * the file directly through Qt's SQLite driver to check the table's shape apart from
 * CMarkDatabase.
 */
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <memory>
#include <atomic>

#include "RecordsTestSupport.h"
#include "marking/records/CMarkDatabase.h"
#include "platform/SettingsStore.h"

using namespace marking;
using records_test::FreshFolder;
using records_test::Record;

namespace {

// Reduces rows to their main-key texts in returned order, so one vector comparison checks both
// which records came back and their order.
std::vector<std::string> MainKeys(const std::vector<MarkRecord>& rows) {
  std::vector<std::string> keys;
  for (const auto& row : rows) keys.push_back(row.Key(MarkColumn::MainKey));
  return keys;
}

// Lists the marking table's column names as SQLite reports them, through a separate Qt connection
// named "inspect" so it never disturbs connections opened by CMarkDatabase.
std::vector<std::string> ColumnsOf(const std::string& file) {
  std::vector<std::string> names;
  {
    // The handle lives in this inner block so it is destroyed before removeDatabase below; Qt
    // warns and keeps the connection if a copy is still alive at removal.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "inspect");
    db.setDatabaseName(QString::fromStdString(file));
    EXPECT_TRUE(db.open());
    QSqlRecord columns = db.record(QString::fromUtf8(kMarkTable));
    for (int i = 0; i < columns.count(); ++i) names.push_back(columns.fieldName(i).toStdString());
    db.close();
  }
  QSqlDatabase::removeDatabase("inspect");
  return names;
}

// The expected table layout in column order; ColumnsOf results are compared against it as a whole,
// so order and count both matter.
const std::vector<std::string> kSixColumns = {"主关键字", "次关键字", "流水号", "二维码", "时间", "日期"};

}  // namespace

// Every field is zero-padded to a fixed width: 5 January 2026 at 09:07:03 gives date 20260105 and
// stamp 20260105090703, so equal-length texts sort as times.
TEST(MarkTime, TextsPadEveryFieldSoDatesCompareAndNamesNeverCollide) {
  MarkTime time{2026, 1, 5, 9, 7, 3};
  EXPECT_EQ(time.TimeText(), "2026年01月05日09时07分");
  EXPECT_EQ(time.DateText(), "20260105");
  EXPECT_EQ(time.StampText(), "20260105090703");
  EXPECT_EQ((MarkTime{2026, 12, 25, 23, 59, 59}.TimeText()), "2026年12月25日23时59分");
  // 11 January and 1 November at 1:01:01 would both be "2026111111" unpadded.
  EXPECT_NE((MarkTime{2026, 1, 11, 1, 1, 1}.StampText()), (MarkTime{2026, 11, 1, 1, 1, 1}.StampText()));
}

// Key names match without regard to case, and spaces before a key are dropped, as "driver" and "
// HOST" show. Only the first '=' splits a pair, so PASSWORD keeps "a=b". OPTIONS keeps its
// following ';'-separated parts as one value.
TEST(MarkDatabaseLocation, ConnectionStringsNameAServerOrSayWhatIsWrong) {
  auto server = MarkDatabaseLocation::Parse(
      "driver=QPSQL; HOST=db.plant;Port=5432;DATABASE=marks;USER=vendrik;PASSWORD=a=b;OPTIONS=connect_timeout=5;sslmode=require");
  ASSERT_TRUE(server);
  EXPECT_EQ(server->driver, "QPSQL");
  EXPECT_EQ(server->hostName, "db.plant");
  EXPECT_EQ(server->port, 5432);
  EXPECT_EQ(server->databaseName, "marks");
  EXPECT_EQ(server->userName, "vendrik");
  EXPECT_EQ(server->password, "a=b");
  EXPECT_EQ(server->options, "connect_timeout=5;sslmode=require");
  EXPECT_FALSE(server->IsEmbedded());

  std::string error;
  // Each failure returns nothing and writes a reason naming the key at fault: DATABASE and DRIVER
  // are both required, PORT must be all digits, an unknown key such as SERVER is refused, and a
  // part without '=' is rejected.
  EXPECT_FALSE(MarkDatabaseLocation::Parse("DRIVER=QPSQL;HOST=x", &error));
  EXPECT_NE(error.find("DATABASE"), std::string::npos);
  EXPECT_FALSE(MarkDatabaseLocation::Parse("DATABASE=marks", &error));
  EXPECT_NE(error.find("DRIVER"), std::string::npos);
  EXPECT_FALSE(MarkDatabaseLocation::Parse("DRIVER=QPSQL;DATABASE=m;PORT=54x", &error));
  EXPECT_FALSE(MarkDatabaseLocation::Parse("DRIVER=QPSQL;DATABASE=m;SERVER=x", &error));
  EXPECT_NE(error.find("SERVER"), std::string::npos);
  EXPECT_FALSE(MarkDatabaseLocation::Parse("DRIVER=QPSQL;DATABASE=m;junk", &error));
}

TEST(MarkDatabaseLocation, SettingsChooseTheStoreAndABadStringKeepsRecordsLocal) {
  // An in-memory settings store keeps FromSettings away from the machine's real settings; the last
  // line installs a fresh empty one so later tests see no connection value.
  auto store = platform::MakeMemorySettingsStore();
  store->CreateKey(platform::kRegistryKey);
  platform::SetSettingsStore(store);
  std::string error;
  // With no connection value stored, the location is the embedded file MarkDataBaseV2.db inside
  // the given folder, backups go to that same folder, and no error is written.
  MarkDatabaseLocation local = MarkDatabaseLocation::FromSettings("/data/vendrik", &error);
  EXPECT_TRUE(local.IsEmbedded());
  EXPECT_EQ(local.databaseName, "/data/vendrik/MarkDataBaseV2.db");
  EXPECT_EQ(local.BackupFolder(), "/data/vendrik");
  EXPECT_TRUE(error.empty());

  store->WriteString(platform::kRegistryKey, kMarkDatabaseConnectValue, "DRIVER=QODBC;DATABASE=MarkDsn");
  EXPECT_EQ(MarkDatabaseLocation::FromSettings("/data/vendrik").driver, "QODBC");

  // This string has no DATABASE, so parsing fails; FromSettings then falls back to the embedded
  // file and reports the parse error, and records keep being written locally.
  store->WriteString(platform::kRegistryKey, kMarkDatabaseConnectValue, "DRIVER=QODBC");
  MarkDatabaseLocation fallback = MarkDatabaseLocation::FromSettings("/data/vendrik", &error);
  EXPECT_TRUE(fallback.IsEmbedded());
  EXPECT_FALSE(error.empty());
  platform::SetSettingsStore(platform::MakeMemorySettingsStore());
}

TEST(MarkDatabase, OpenMakesTheTableOnceAndRecordsOutliveTheConnection) {
  // The folder does not exist yet, so Open must create the missing directories before it can
  // create the file.
  const std::string folder = FreshFolder() + "/not/there/yet";
  const MarkDatabaseLocation location = MarkDatabaseLocation::Embedded(folder);
  {
    CMarkDatabase db(location);
    ASSERT_TRUE(db.Open()) << db.LastError();
    EXPECT_TRUE(db.Open());  // a second open is harmless
    EXPECT_TRUE(db.Insert(Record("VIN1", "缺省", "缺省", "缺省")));
  }
  // The first connection was destroyed with its block, so these checks and the second
  // CMarkDatabase see only what reached the file.
  EXPECT_TRUE(std::filesystem::exists(folder + "/MarkDataBaseV2.db"));
  EXPECT_EQ(ColumnsOf(folder + "/MarkDataBaseV2.db"), kSixColumns);
  CMarkDatabase again(location);
  ASSERT_TRUE(again.Open());
  EXPECT_EQ(again.Count(), 1);
  auto rows = again.Query(MarkRecordQuery{.mode = kQueryAll});
  ASSERT_TRUE(rows);
  EXPECT_EQ(*rows, std::vector<MarkRecord>{Record("VIN1", "缺省", "缺省", "缺省")});
}

TEST(MarkDatabase, FailuresSayWhyAndLeaveTheDatabaseClosed) {
  // Qt knows no such driver, so Open fails with a message naming it. Afterwards every call reports
  // failure instead of acting, and Query gives an empty result.
  MarkDatabaseLocation missingDriver;
  missingDriver.driver = "QNOSUCHDRIVER";
  missingDriver.databaseName = "x";
  CMarkDatabase db(missingDriver);
  EXPECT_FALSE(db.Open());
  EXPECT_FALSE(db.IsOpen());
  EXPECT_NE(db.LastError().find("QNOSUCHDRIVER"), std::string::npos);
  EXPECT_FALSE(db.Insert(Record("A", "", "", "")));
  EXPECT_FALSE(db.Contains(MarkColumn::MainKey, "A"));
  EXPECT_FALSE(db.Query(MarkRecordQuery{}));

  // The database file's place is taken by a folder. The reasons name the file.
  const std::string folder = FreshFolder();
  std::filesystem::create_directories(folder + "/MarkDataBaseV2.db");
  CMarkDatabase blocked(MarkDatabaseLocation::Embedded(folder));
  EXPECT_FALSE(blocked.Open());
  // rfind(prefix, 0) == 0 checks that LastError starts with the fixed text and the full file path,
  // with the driver's own reason after the colon.
  EXPECT_EQ(blocked.LastError().rfind("Cannot open the marking records " + folder + "/MarkDataBaseV2.db: ", 0), 0u)
      << blocked.LastError();

  // A file that reads but refuses writes opens; its insert fails and says why.
  const std::string readOnly = FreshFolder() + "/read-only";
  // Open succeeds on this file but the first write fails, which shows insert errors are reported
  // apart from open errors.
  ASSERT_TRUE(records_test::MakeUnwritableRecords(readOnly));
  CMarkDatabase unwritable(MarkDatabaseLocation::Embedded(readOnly));
  ASSERT_TRUE(unwritable.Open()) << unwritable.LastError();
  EXPECT_FALSE(unwritable.Insert(Record("A", "", "", "")));
  EXPECT_EQ(unwritable.LastError().rfind("Cannot add the marking record to " + readOnly + "/MarkDataBaseV2.db: ", 0), 0u)
      << unwritable.LastError();
  // The refused insert leaves nothing behind, so Count still reads zero.
  EXPECT_EQ(unwritable.Count(), 0);
}

TEST(MarkDatabase, QuotesAndWildcardsAreStoredAndFoundExactly) {
  CMarkDatabase db(MarkDatabaseLocation::Embedded(FreshFolder()));
  ASSERT_TRUE(db.Open());
  // The texts hold quotes, a backslash, LIKE wildcards, non-ASCII letters and statement syntax.
  // Each must come back unchanged from all four key columns.
  const std::vector<std::string> awkward = {"O'Brien", "say \"hi\"", "100%", "A_C", "back\\slash", "!bang", "粤B·12345",
                                            "'); DROP TABLE 标记信息; --"};
  for (const auto& text : awkward) ASSERT_TRUE(db.Insert(Record(text, text, text, text))) << db.LastError();
  auto rows = db.Query(MarkRecordQuery{.mode = kQueryAll});
  ASSERT_TRUE(rows);
  // kQueryAll returns records in insertion order, so the main keys equal the input vector exactly.
  EXPECT_EQ(MainKeys(*rows), awkward);
  for (const auto& text : awkward) {
    for (int column = 0; column < kMarkKeyColumns; ++column)
      EXPECT_TRUE(db.Contains(static_cast<MarkColumn>(column), text)) << text;
    // An exact main-key search must return just the one record whose key equals the text.
    MarkRecordQuery exact{.mode = kQueryAnyKey, .useKey = {true, false, false, false}, .fuzzy = false};
    exact.keyText[0] = text;
    EXPECT_EQ(MainKeys(db.Query(exact).value()), std::vector<std::string>{text});
  }
  // Wildcards in a look-up are plain characters.
  EXPECT_FALSE(db.Contains(MarkColumn::MainKey, "ABC"));
  // '%' occurs only inside "100%", so an exact Contains must not treat it as match-all.
  EXPECT_FALSE(db.Contains(MarkColumn::MainKey, "%"));
  MarkRecordQuery fuzzy{.mode = kQueryAnyKey, .useKey = {true, false, false, false}};
  fuzzy.keyText[0] = "%";
  // A fuzzy query is a contains-match in which '%' and '_' are literal characters: "%" finds only
  // "100%" and "_" finds only "A_C".
  EXPECT_EQ(MainKeys(db.Query(fuzzy).value()), std::vector<std::string>{"100%"});
  fuzzy.keyText[0] = "_";
  EXPECT_EQ(MainKeys(db.Query(fuzzy).value()), std::vector<std::string>{"A_C"});
}

TEST(MarkDatabase, DuplicateCheckMatchesWholeTextsNeverParts) {
  CMarkDatabase db(MarkDatabaseLocation::Embedded(FreshFolder()));
  ASSERT_TRUE(db.Open());
  // The serial column joins two serials with "%%". Contains accepts each joined part and the full
  // text as whole values, but no partial text.
  ASSERT_TRUE(db.Insert(Record("LSVAB4180E2001234", "缺省", "SN0012%%SN0013", "缺省")));
  EXPECT_TRUE(db.Contains(MarkColumn::MainKey, "LSVAB4180E2001234"));
  EXPECT_FALSE(db.Contains(MarkColumn::MainKey, "LSVAB4180E200123"));   // a prefix
  EXPECT_FALSE(db.Contains(MarkColumn::MainKey, "SVAB4180E2001234"));   // a suffix
  EXPECT_FALSE(db.Contains(MarkColumn::MainKey, "lsvab4180e2001234"));  // case counts
  // Texts joined in one column are each whole values.
  EXPECT_TRUE(db.Contains(MarkColumn::Serial, "SN0012"));
  EXPECT_TRUE(db.Contains(MarkColumn::Serial, "SN0013"));
  EXPECT_TRUE(db.Contains(MarkColumn::Serial, "SN0012%%SN0013"));
  EXPECT_FALSE(db.Contains(MarkColumn::Serial, "SN001"));
  EXPECT_FALSE(db.Contains(MarkColumn::Serial, "0012"));
  // Only the asked column counts.
  EXPECT_FALSE(db.Contains(MarkColumn::Code, "SN0012"));
  EXPECT_FALSE(db.Contains(MarkColumn::MainKey, ""));
}

TEST(MarkDatabase, HistoryLookupsByDateAndKeys) {
  CMarkDatabase db(MarkDatabaseLocation::Embedded(FreshFolder()));
  ASSERT_TRUE(db.Open());
  // The fifth argument is the yyyymmdd date; the four dates straddle the month and year boundaries
  // that the range queries test.
  ASSERT_TRUE(db.Insert(Record("VIN-A", "batch7", "S1", "QR1", "20251130")));
  ASSERT_TRUE(db.Insert(Record("VIN-B", "batch7", "S2", "QR2", "20251201")));
  ASSERT_TRUE(db.Insert(Record("VIN-C", "batch8", "S3", "QR3", "20260115")));
  ASSERT_TRUE(db.Insert(Record("XVIN-AX", "batch9", "S4", "QR4", "20260301")));

  // Both bounds are inclusive: 20251201 and 20260115 are the endpoints and both are returned,
  // while 20251130 and 20260301 fall outside.
  MarkRecordQuery range{.mode = kQueryDateRange, .fromYear = 2025, .fromMonth = 12, .fromDay = 1,
                        .toYear = 2026, .toMonth = 1, .toDay = 15};
  EXPECT_EQ(MainKeys(db.Query(range).value()), (std::vector<std::string>{"VIN-B", "VIN-C"}));

  // Date range and keys: every chosen key must hold.
  MarkRecordQuery both = range;
  both.mode = kQueryDateAndKeys;
  both.fromYear = 2025;
  both.fromMonth = 1;
  both.toYear = 2026;
  both.toMonth = 12;
  both.useKey = {false, true, false, false};
  both.keyText[1] = "batch7";
  EXPECT_EQ(MainKeys(db.Query(both).value()), (std::vector<std::string>{"VIN-A", "VIN-B"}));
  // Checked keys combine by AND: batch7 together with S2 leaves only VIN-B.
  both.useKey[2] = true;
  both.keyText[2] = "S2";
  EXPECT_EQ(MainKeys(db.Query(both).value()), (std::vector<std::string>{"VIN-B"}));
  // A check without a text, or a text without its check, does not count.
  both.useKey = {true, false, false, false};
  both.keyText[0] = "";
  // keyText[1] and keyText[2] still hold batch7 and S2 from above but are unchecked, and the
  // checked main key is empty, so all four dated records return.
  EXPECT_EQ(db.Query(both).value().size(), 4u);

  // Any key: fuzzy is a contains-match, exact is the whole text.
  MarkRecordQuery any{.mode = kQueryAnyKey, .useKey = {true, false, false, true}};
  any.keyText[0] = "VIN-A";
  any.keyText[3] = "QR3";
  EXPECT_EQ(MainKeys(db.Query(any).value()), (std::vector<std::string>{"VIN-A", "VIN-C", "XVIN-AX"}));
  any.fuzzy = false;
  // Exact matching drops XVIN-AX, keeping VIN-A by its main key and VIN-C by its code QR3.
  EXPECT_EQ(MainKeys(db.Query(any).value()), (std::vector<std::string>{"VIN-A", "VIN-C"}));
  // Any key without a key asks nothing and finds nothing.
  EXPECT_TRUE(db.Query(MarkRecordQuery{.mode = kQueryAnyKey}).value().empty());

  EXPECT_EQ(db.Query(MarkRecordQuery{.mode = kQueryAll}).value().size(), 4u);
}

TEST(MarkDatabase, ClearKeepsEveryRecordInADatedBackupFirst) {
  const std::string folder = FreshFolder();
  CMarkDatabase db(MarkDatabaseLocation::Embedded(folder));
  ASSERT_TRUE(db.Open());
  ASSERT_TRUE(db.Insert(Record("VIN-A", "O'Neil", "S1", "QR1")));
  ASSERT_TRUE(db.Insert(Record("VIN-B", "缺省", "S2", "QR2")));

  // The MarkTime stamp 20260102030405 names the backup, which is placed in the location's backup
  // folder, here the data folder itself.
  MarkClearResult first = db.ClearWithBackup(MarkTime{2026, 1, 2, 3, 4, 5});
  ASSERT_TRUE(first.cleared) << first.error;
  EXPECT_EQ(first.backupPath, folder + "/MarkDataBase20260102030405.db");
  EXPECT_EQ(db.Count(), 0);
  // The live file keeps its six-column table after the clear, so later inserts work without
  // reopening.
  EXPECT_EQ(ColumnsOf(folder + "/MarkDataBaseV2.db"), kSixColumns);
  {
    // Pointing databaseName at the backup opens it as a database of its own; it must hold both
    // records exactly, quote included.
    MarkDatabaseLocation at = MarkDatabaseLocation::Embedded(folder);
    at.databaseName = first.backupPath;
    CMarkDatabase backup(at);
    ASSERT_TRUE(backup.Open());
    EXPECT_EQ(*backup.Query(MarkRecordQuery{.mode = kQueryAll}),
              (std::vector<MarkRecord>{Record("VIN-A", "O'Neil", "S1", "QR1"), Record("VIN-B", "缺省", "S2", "QR2")}));
  }
  EXPECT_FALSE(std::filesystem::exists(first.backupPath + ".tmp"));

  // A second clear in the same second keeps the first backup.
  ASSERT_TRUE(db.Insert(Record("VIN-C", "", "", "")));
  MarkClearResult second = db.ClearWithBackup(MarkTime{2026, 1, 2, 3, 4, 5});
  ASSERT_TRUE(second.cleared) << second.error;
  // The same stamp would reuse the first name, so the second backup gets a "-2" suffix instead of
  // overwriting the first file.
  EXPECT_EQ(second.backupPath, folder + "/MarkDataBase20260102030405-2.db");
  EXPECT_TRUE(std::filesystem::exists(first.backupPath));
  // Records added after a clear are kept as usual.
  EXPECT_TRUE(db.Insert(Record("VIN-D", "", "", "")));
  EXPECT_EQ(db.Count(), 1);
}

TEST(MarkDatabase, AFailedBackupDeletesNothing) {
  const std::string folder = FreshFolder();
  MarkDatabaseLocation location = MarkDatabaseLocation::Embedded(folder);
  // The backup folder is a plain file: no backup can be made there.
  location.backupFolder = folder + "/blocked";
  std::ofstream(location.backupFolder) << "x";
  CMarkDatabase db(location);
  ASSERT_TRUE(db.Open());
  ASSERT_TRUE(db.Insert(Record("VIN-A", "", "", "")));
  MarkClearResult result = db.ClearWithBackup(MarkTime{2026, 1, 2, 3, 4, 5});
  EXPECT_FALSE(result.cleared);
  EXPECT_FALSE(result.error.empty());
  // When the backup cannot be made, the clear deletes nothing: the record is still counted and
  // found.
  EXPECT_EQ(db.Count(), 1);
  EXPECT_TRUE(db.Contains(MarkColumn::MainKey, "VIN-A"));
}

TEST(MarkDatabase, AJobAndTheHistoryOnOtherThreadsShareTheFileWithoutLosingRecords) {
  const MarkDatabaseLocation location = MarkDatabaseLocation::Embedded(FreshFolder());
  constexpr int kEach = 150;
  std::atomic<int> failures{0};
  // Each job opens its own connection on its own thread, checks that each key is absent and
  // inserts it; a failed open, a key already present or a failed insert counts as a failure.
  auto job = [&](const std::string& prefix) {
    CMarkDatabase db(location);
    if (!db.Open()) {
      ++failures;
      return;
    }
    for (int i = 0; i < kEach; ++i) {
      // The prefixes "A" and "B" keep the two threads' keys distinct, so Contains should never
      // find a key before it is inserted.
      const std::string vin = prefix + std::to_string(i);
      if (db.Contains(MarkColumn::MainKey, vin) || !db.Insert(Record(vin, "", "", ""))) ++failures;
    }
    db.Close();
  };
  // Qt threads, so Qt's own per-thread data is released with them.
  std::unique_ptr<QThread> first(QThread::create(job, "A"));
  std::unique_ptr<QThread> second(QThread::create(job, "B"));
  first->start();
  second->start();
  // Meanwhile the history looks at it from this thread.
  for (int i = 0; i < 20; ++i) {
    CMarkDatabase history(location);
    if (history.Open()) {
      // Opens that fail here are tolerated and only the job threads' failures are counted, but a
      // query on an opened connection must succeed despite the concurrent writes.
      EXPECT_TRUE(history.Query(MarkRecordQuery{.mode = kQueryAll}));
    }
  }
  first->wait();
  second->wait();
  // No failures and a final count of 2 * 150 = 300 show that no insert was lost or wrongly
  // reported.
  EXPECT_EQ(failures, 0);
  CMarkDatabase db(location);
  ASSERT_TRUE(db.Open());
  EXPECT_EQ(db.Count(), 2 * kEach);
}

TEST(MarkDatabase, ClearingWhileAJobRecordsLosesNoRecord) {
  const std::string folder = FreshFolder();
  const MarkDatabaseLocation location = MarkDatabaseLocation::Embedded(folder);
  constexpr int kRecords = 200;
  std::atomic<int> written{0};
  std::atomic<bool> opened{true};
  // The job inserts 200 records while another connection clears with a backup; each record must
  // end up in the backup or in the cleared file.
  std::unique_ptr<QThread> job(QThread::create([&] {
    CMarkDatabase db(location);
    if (!db.Open()) {
      opened = false;
      return;
    }
    for (int i = 0; i < kRecords; ++i)
      if (db.Insert(Record("VIN" + std::to_string(i), "", "", ""))) ++written;
  }));
  job->start();
  while (opened && written < kRecords / 4) QThread::yieldCurrentThread();
  ASSERT_TRUE(opened);
  CMarkDatabase clearer(location);
  // ClearWithBackup runs on a connection that was never opened; Open is called on it only
  // afterwards.
  MarkClearResult result = clearer.ClearWithBackup(MarkTime{2026, 5, 6, 7, 8, 9});
  job->wait();
  ASSERT_TRUE(result.cleared) << result.error;
  // Every insert reported success despite the clear, so all 200 must be found below.
  EXPECT_EQ(written, kRecords);

  MarkDatabaseLocation at = location;
  at.databaseName = result.backupPath;
  CMarkDatabase backup(at);
  ASSERT_TRUE(backup.Open());
  ASSERT_TRUE(clearer.Open());
  // The backup and live counts together make 200, and the backup holds at least the 50 written
  // before the clear began.
  EXPECT_EQ(*backup.Count() + *clearer.Count(), kRecords);
  EXPECT_GE(*backup.Count(), kRecords / 4);
}
