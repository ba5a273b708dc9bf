/*
 * Records what a marking job marks in a database at a given location, which the constructor
 * prepares. Open collects the document's items with their current texts, opens the connection
 * through OpenMarkDatabase, and keeps it only when the job goes on and the database is open.
 * Insert then adds one record per call and Close drops the connection. The text of the last
 * failure is kept for Problem.
 */
#include "marking/controller/records/CMarkRecordsRecorder.h"

#include "document/objects/CObjElement.h"
#include "marking/records/CMarkDatabase.h"

CMarkRecordsRecorder::CMarkRecordsRecorder(marking::MarkDatabaseLocation location, TextOf textOf, TextOf currentTextOf)
    : location_(std::move(location)), textOf_(std::move(textOf)), currentTextOf_(std::move(currentTextOf)) {
  marking::PrepareMarkDatabases(location_);
}

CMarkRecordsRecorder::~CMarkRecordsRecorder() { Close(); }

std::vector<marking::MarkRecordItem> CMarkRecordsRecorder::Items(IMarkDocument& document, bool lookUp) const {
  std::vector<marking::MarkRecordItem> items;
  // Starts at 1, so element 0 is never recorded; null elements are skipped.
  for (int i = 1; i < document.GetElementCount(); ++i) {
    const CObjElement* e = document.GetElement(i);
    if (!e) continue;
    marking::MarkRecordItem item;
    item.type = e->type;
    item.queryKey = e->queryKey;
    item.markEnabled = e->IsMarkEnabled() != 0;
    item.pathSkipped = e->GetFlag2() != 0;
    item.markedText = textOf_ ? textOf_(*e) : e->GetText();
    if (lookUp) item.currentText = currentTextOf_ ? currentTextOf_(*e) : item.markedText;
    items.push_back(std::move(item));
  }
  return items;
}

int CMarkRecordsRecorder::Open(IMarkDocument& document, bool airOn, bool checkMarked) {
  // Any earlier connection is closed first, and the previous problem text is cleared.
  Close();
  problem_.clear();
  // With air off the job goes on (1) and no database is opened.
  if (!airOn) return 1;
  // The connection belongs to the thread that opens it: make it here.
  db_ = std::make_unique<marking::CMarkDatabase>(location_);
  marking::MarkRecordJobOptions options;
  options.airOn = airOn;
  options.checkMarked = checkMarked;
  const int goOn = marking::OpenMarkDatabase(Items(document, true), *db_, options);
  // The job goes on but the database did not open: the job is marked without records and the
  // reason is kept.
  if (goOn && !db_->IsOpen()) problem_ = db_->LastError() + "\nThe parts of this job are not recorded.";
  if (!goOn || !db_->IsOpen()) db_.reset();
  return goOn;
}

bool CMarkRecordsRecorder::IsOpen() const { return db_ && db_->IsOpen(); }

bool CMarkRecordsRecorder::Insert(IMarkDocument& document) {
  // With no open connection there is nothing to record, which counts as success; false only when a
  // record fails to insert.
  if (!IsOpen() || marking::InsertMarkRecord(*db_, Items(document, false))) return true;
  problem_ = db_->LastError() + "\nMarking goes on; the part just marked is not recorded.";
  return false;
}

void CMarkRecordsRecorder::Close() {
  if (db_) db_->Close();
  db_.reset();
}
