// The record check: every line of every designer in a folder that points into a binary companion
// (.frx, .ctx, .pgx, .dox, .dsx), read by the designer's own reader of records and judged against
// the file. VB writes a companion afresh at each save, one record after another, so in a file it
// wrote each record runs from its offset to the next offset a line names, or to the file's end:
// a record the reader judges cut, or reads as ending anywhere else, while the file holds bytes
// there, is a fault of the reader, not of the file. A companion may be named by more than one
// designer (a form whose lines point into another form's .frx): the next offset is the next one
// any designer beside it names. A line pointing at or past its file's end is wrong too: VB writes
// every record a line points at, and nothing reads there.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corpus {

struct RecordTally {
  std::map<std::string, long> kinds;  // records read whole, by kind ("picture", "list" ...)
  long beyond = 0;                    // records starting at or past their file's end (faults too)
  long missing = 0;                   // lines naming no file beside the designer
  long designers = 0;
  std::vector<std::string> faults;    // one line each: the designer, the line's key, what is wrong
};

// Every designer under the folder, in name order.
void CheckRecordsUnder(const std::filesystem::path& folder, RecordTally& tally);

}  // namespace corpus
