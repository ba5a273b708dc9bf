/*
 * Helpers shared by the marking-records tests: a clean folder per test, a record builder with a
 * fixed time text, a records file made read-only through its header, and a reader for one zip
 * entry. ReadZipEntry finds the zip's end record and central directory, then the entry's local
 * header. It copies stored data as it is and inflates deflated data with zlib.
 */
#include "RecordsTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/InstallDir.h"

namespace records_test {

bool MakeUnwritableRecords(const std::string& folder) {
  const marking::MarkDatabaseLocation location = marking::MarkDatabaseLocation::Embedded(folder);
  {
    marking::CMarkDatabase db(location);
    // Opening and closing in this block creates the table and releases the file before its header
    // bytes are edited.
    if (!db.Open()) return false;
  }
  // Header bytes 18 and 19: the format versions a writer and a reader need.
  // A writer version above 2 makes the file read-only; readers take 1.
  std::fstream file(location.databaseName, std::ios::binary | std::ios::in | std::ios::out);
  // The stream was opened for both reading and writing, so these two puts overwrite bytes 18 and
  // 19 in place and leave the rest of the file intact.
  file.seekp(18);
  file.put(3);
  file.put(1);
  // The result rests on the flush, which also reports false when the file could not be opened,
  // because the earlier seek and puts then leave the stream failed.
  return static_cast<bool>(file.flush());
}

std::string FreshFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The folder joins suite and test names, e.g. MarkDatabase.HistoryLookupsByDateAndKeys; anything
  // an earlier run left there is removed first.
  std::filesystem::path folder =
      std::filesystem::path(platform::DefaultDataFolder()) / (std::string(info->test_suite_name()) + "." + info->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

namespace {

// Little-endian read: bytes 01 02 03 04 starting at `at` give 0x04030201.
std::uint32_t Le32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}
std::uint16_t Le16(const std::string& s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

}  // namespace

std::string ReadZipEntry(const std::string& zipPath, const std::string& entry) {
  std::ifstream in(zipPath, std::ios::binary);
  std::string zip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Walk the central directory (found through its end record).
  std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos) return {};
  std::size_t at = Le32(zip, end + 16);
  const int count = Le16(zip, end + 10);
  // Each central entry has 46 fixed bytes followed by its name, extra field and comment.
  for (int i = 0; i < count && at + 46 <= zip.size(); ++i) {
    const int method = Le16(zip, at + 10);
    const std::uint32_t packed = Le32(zip, at + 20);
    const std::uint32_t size = Le32(zip, at + 24);
    const int nameLength = Le16(zip, at + 28);
    const int extra = Le16(zip, at + 30);
    const int comment = Le16(zip, at + 32);
    const std::uint32_t local = Le32(zip, at + 42);
    const std::string name = zip.substr(at + 46, nameLength);
    at += 46 + nameLength + extra + comment;
    if (name != entry) continue;
    // Data starts after the 30-byte local header plus the local name and extra lengths read at
    // offsets 26 and 28, which can differ from the central copies.
    const std::size_t data = local + 30 + Le16(zip, local + 26) + Le16(zip, local + 28);
    if (method == 0) return zip.substr(data, size);
    std::string out(size, '\0');
    z_stream stream{};
    // A negative window size makes zlib read raw deflate data with no zlib header, as zips store
    // it; Z_FINISH inflates everything in one call into a buffer of the plain size.
    inflateInit2(&stream, -MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(zip.data() + data);
    stream.avail_in = packed;
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = size;
    int status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    // Anything short of a complete stream gives an empty string.
    return status == Z_STREAM_END ? out : std::string();
  }
  return {};
}

marking::MarkRecord Record(std::string main, std::string second, std::string serial, std::string code,
                           std::string date) {
  marking::MarkRecord record;
  record.keys = {std::move(main), std::move(second), std::move(serial), std::move(code)};
  // Every built record shares this time text, so only the keys and the date vary between records.
  record.time = "2026年12月08日20时05分";
  record.date = std::move(date);
  return record;
}

}  // namespace records_test
