#pragma once
// Tells the tests' build of the spreadsheet reader program (the one beside
// the test programs that read workbooks, TestReaderMain.cpp) to fail in one
// way just before it reads, for as long as the object lives: the reader
// programs started meanwhile take the fault from their environment. The
// shipped reader takes nothing from its environment.
#include <stdlib.h>

class ReaderFault {
 public:
  static constexpr char kVariable[] = "VENDRIK_TEST_READER_FAULT";

  // "abort", "segfault", "hang", "exception", "grow" (512 MB) or "stop" (it
  // stops itself until it is continued).
  explicit ReaderFault(const char* fault) { ::setenv(kVariable, fault, 1); }
  ~ReaderFault() { ::unsetenv(kVariable); }
  ReaderFault(const ReaderFault&) = delete;
  ReaderFault& operator=(const ReaderFault&) = delete;
};
