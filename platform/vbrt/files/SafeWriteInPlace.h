// The writer in place: how a file with more than one name (hard links) gets its new text so that
// every name shows it, and the record each such write leaves in the user's folder until it is
// done, which the open's recovery (SafeWriteRecovery.cpp) reads (not part of the run time's face:
// SafeWrite.h is).
#pragma once

#include <sys/stat.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"

namespace vb::detail {

namespace fs = std::filesystem;

// The file's text replaced through the file itself, at once (inside a WriteBatch too), synced,
// and recorded until it is done: see WriteFileAtomic. `target`: the file a link read through
// leads to, or the name itself; `path`: the file the user asked for, which errors name. The
// second form writes the first `kept` bytes of `from` (`target` where `from` is `path`) followed
// by `tail`. `read`: what the session read of the file, compared under the file's lock (SafeWrite.h).
// Gives the file's stamp once written.
FileStamp WriteInPlace(const fs::path& target, std::string_view bytes, const fs::path& path, AsRead read = {});
FileStamp WriteInPlace(const fs::path& target, const fs::path& from, std::uint64_t kept, std::string_view tail,
                       const fs::path& path, const AsRead& read = {});

// Which file a name leads to, whatever its name: its device and inode, and when it was made where
// the file system keeps that, so that a file made later on a freed inode is another one.
struct Identity {
  unsigned long long device = 0, inode = 0;
  long long born = 0;
  bool operator==(const Identity&) const = default;
  // The start of the name of every record of the file.
  std::string Key() const {
    std::string key;
    AppendKey(key);
    return key;
  }
  void AppendKey(std::string& to) const {
    const auto add = [&to](auto number) {
      char text[24];
      to.append(text, std::to_chars(text, text + sizeof text, number).ptr).push_back('-');
    };
    add(device);
    add(inode);
    add(born);
  }
};
// `links`, when given, takes how many names the file has.
std::optional<Identity> IdentityAt(int folder, const char* name, int flags, unsigned* links = nullptr);
std::optional<Identity> IdentityOf(int fd);
std::optional<Identity> IdentityOf(const fs::path& path);

// When a file last changed, its data or its status (ctime), in nanoseconds: no write can leave it
// as it was, nor can a user set it back.
long long ChangeTime(const struct stat& st);

// The text as the file's content, synced, over a file whose first `shared` bytes hold it already:
// the file is first cut to them and only the rest is written after, so that a cut anywhere leaves
// a head of the text at least `shared` bytes long, and never, once a byte changed, what the file
// held before. A file no longer than that is not cut, and where the caller `reserved` the room
// for the whole text it is not reserved again: until the first byte goes in, the file is then not
// touched at all, and the open can tell that nothing was written (FinishRecordedWrite). The
// system's reason when it did not land whole. `named`: the user's file, for the test seam
// half-way through the rest.
int WriteOver(int fd, std::string_view text, std::size_t shared, struct stat* after, const fs::path* named = nullptr,
              bool reserved = false);
// How many bytes two texts share from their start.
std::size_t SharedHead(std::string_view a, std::string_view b);

// The records: while a write in place runs, one in a folder of the file's own (FolderOfRecords),
// named after the file's identity, so that whichever name of the file a later open comes through
// finds it by looking in that folder alone, however many records of other files there are. It
// holds the text being written and the text it replaces, so that the open can tell a file the cut
// left from one changed since, and every name the writing session knows the file by (see
// DropRecordsOfFilesGone). Beside the records, each of those names leads to the file's folder
// (RecordedAt), and a name of the file itself waits where the disk allows, which tells when no
// other is left. Nothing in a project's folder is ever taken for one.
// The folder of them all: the texts kept aside (the open's), the files' folders, and the records
// an earlier build left there side by side, which MoveFlatRecords puts in their files' folders.
fs::path RecordFolder();
// Why the records (and the folder of the user's data that holds them) must not be used: another
// user's, or open to others to change (PrivatePlaceRefusal); empty when they are the user's own.
std::string RecordsFolderRefusal();
fs::path FolderOfRecords(const Identity& id);
// The same as text; `filesFolder`, where given, is FilesFolderName(), asked once for many files.
std::string FolderOfRecordsName(const Identity& id, std::string_view filesFolder = {});
std::string FilesFolderName();  // the folder of the files' folders, with a separator at its end
// The end of a record's name once the write has begun to write the old text back.
inline constexpr std::string_view kWritingBack = "-back";
// Added to it once the open puts the record's new text back, and there until that is told.
inline constexpr std::string_view kPuttingBack = "-put";
// The end of a record whose own file an open put right, or that a copy an open told of (at a name
// the record never knew) still holds what the cut left: the record is kept for those copies alone
// (and for any made while the file was torn that no open has seen yet), never judged against its
// own file again, and goes once no such copy holds it and its file is gone or saved again (see
// SettleRecord, DropRecordsOfFilesGone).
inline constexpr std::string_view kSettled = "-done";
// The records of the file `id` names (its device, inode and birth, all three: a record of another
// file, on another device or on the same inode freed and taken since, is never this file's), the
// newest first; none when it has none. `halfMade`, when given, takes what a write was still making
// when it was cut short (the file was not touched yet). `flat`: records MoveFlatRecords left where
// they were, looked among too.
std::vector<fs::path> RecordsOf(const Identity& id, std::vector<fs::path>* halfMade = nullptr,
                                const std::vector<fs::path>& flat = {});
// The records an earlier build wrote side by side in RecordFolder(), each moved into its file's
// folder, where the opens and writes of that file look; one a live session holds is left for the
// next time. A record of that build it was still making is removed. Lists RecordFolder() alone,
// which holds nothing else of many once they are moved. Returns the records left where they were
// (held, or a folder that could not be made), which are still their files' to judge.
std::vector<fs::path> MoveFlatRecords();
// The texts a record holds, when it is one this system wrote: a regular file of this user's, of a
// size a record can have, in the record's own form. `fd`: the record, open (TakeLeftover).
// `changed`: when the file last changed as the record was made (ChangeTime), where it tells.
bool ReadRecord(int fd, const struct stat& st, std::string& old, std::string& text, std::optional<long long>& changed);
// Records older than what their file now holds (a write of it that landed, or a newer record
// judged), dropped: whatever a cut-short write of it left, by any session, must never be put back
// over it. A record a live write of another session holds is its own to drop. The file's folder
// goes with its last record.
void DropRecords(const std::vector<fs::path>& records);
void DropRecordsOf(const std::optional<Identity>& id, const std::vector<fs::path>& flat = {},
                   std::string_view filesFolder = {});  // as FolderOfRecordsName takes it
// The folder of the file's records removed once it holds none.
void DropFolderOfRecords(const Identity& id);
// The file whose records know `name` (an absolute name, or one from where this process runs), by
// the identity their folder is named after, while that folder is there: what an open of a file at
// that name looks at beside its own, since the file there may be another holding what the cut
// left (a copy, a tar round trip).
std::optional<Identity> RecordedAt(const fs::path& name);
// A name the record knows, settled: its entry leading to the records of `id` goes, so that no
// later open judges the file there (the whole text put back, or a text the cut did not leave:
// whatever comes there next is the user's); and so do those of the other names the newest record
// knows that lead to the same file.
void SettleName(const fs::path& name, const Identity& id);
// The files whose records were made under a name whose last part is `name`'s, where their newest
// record never knew `name` itself: what an open of a file at a name no record knows looks at (a
// copy of a torn file, a move to another disk), judged by its bytes alone.
std::vector<Identity> RecordedCalled(const fs::path& name);
// A file an open told of as holding what the cut of a write of the file `id` left, at a name
// the records never knew: the records stay while it does (see DropRecordsOfFilesGone).
void NoteCopyTold(const Identity& id, const fs::path& copy);
// The record of `id`, whose own file is put right, dropped; or, where its text was `putBack` into
// that file (a copy made while it was torn may be opened later) or while a copy told of
// (NoteCopyTold) still holds what the cut left, kept for them alone (kSettled), every name it knows
// settled. `old` and `text`: its texts.
void SettleRecord(const fs::path& record, const Identity& id, std::string_view old, std::string_view text,
                  bool putBack);
// Whether `now` is what a write in place (WriteOver) of `text` over a file holding `old`, cut
// short, can have left there: a head of the text no shorter than the part the two texts share,
// and no longer than the text; and, where the write had failed and begun to put the old text
// back (`writingBack`), such a head of the old text, short of it. Past the shared part, a power
// cut can leave zeros where bytes did not land (blocks whose size was set before their data, pages
// larger than a block), anywhere and over any length: each byte there is the text's or zero. The
// old text whole is no cut's: either the write never began or it was written back whole.
bool LeftByCut(std::string_view now, std::string_view old, std::string_view text, bool writingBack);
// The names of a file with more than one name that this session opened it by, which the record of
// each write in place of it holds (see DropRecordsOfFilesGone).
void KnowName(const Identity& id, const fs::path& name);
// The records of files that are gone, dropped, looking at no more than `most` files' folders (an
// open pays that, however many there are): see the rule in SafeWriteInPlace.cpp.
void DropRecordsOfFilesGone(std::size_t most);
// The names of the file `id` this session opened it by (KnowName).
std::vector<fs::path> KnownNamesOf(const Identity& id);

// The marks (CutSaveMarks.cpp): while a write in place runs, ".NAME.qvcut" beside the file, in
// the folder of the name written and of each name the session opened it by, which any user's open
// reads, as it lists those folders anyway: who saved the file, when, where the record waits, and
// what tells a cut's leftover from the texts (their sizes and hashes, and the part they share).
// Another user's open, or this user's under another home, which finds no record of the save, so
// refuses a file still torn rather than open and save it. Made before the file's first byte
// changes; the one beside the name written is required: the system's reason when it could not be
// made (the others go where they can). Each is locked while its write lives, so that no open takes
// one still being written for a stray; `Leave` lets them go where they stay (the record waits),
// `Drop` removes them, once the write lands or is undone. An open of this user's that finds a
// file whole removes its mark.
fs::path MarkOf(const fs::path& name);
struct Marks {
  std::vector<fs::path> made;
  std::vector<int> held;
  int file = -1;  // the file marked itself (kMarkAttribute)
  Marks() = default;
  Marks(const Marks&) = delete;
  Marks& operator=(const Marks&) = delete;
  ~Marks();
  void Leave();
  void Drop();
};
// `fileFd`: the file, whose own mark (MarkFile) Drop removes with the others.
int MarkCutSave(int fileFd, const fs::path& target, const std::vector<fs::path>& known, std::string_view old,
                std::string_view text, const fs::path& record, Marks& marks);
// The mark on the file itself, in an extended attribute of its own, which every name of the file
// shows, in whatever folder, to whoever may read it: an open through a name the saving session
// never saw (a hard link in another project's folder) finds it there. Made before the record
// (the change it makes to the file's status is then the record's to know), naming the folder the
// record waits in, `records`. False where the file system keeps no such attribute: the marks
// beside the names then tell alone. UnmarkFile removes it.
inline constexpr const char* kMarkAttribute = "user.qorvanette.cut";
bool MarkFile(int fileFd, const fs::path& target, std::string_view old, std::string_view text, const fs::path& records);
void UnmarkFile(int fileFd);
// The name of the file a folder's entry is the mark of (cut, in a name as long as the system
// allows); nothing for any other entry.
std::optional<std::string> FileOfMark(std::string_view entry);
// What the mark `at` says of the file at `file` (the name it was found beside), judged by the
// file's bytes: an error refusing its open (where `tell`) while the file holds what a cut of that
// save, by a user who may have written the file, can have left; one this user can't read, of
// such a user's, refuses it too, as whether the file is whole can't be told. A mark that is none
// (a link, a pipe, another form, one naming another user than its owner) is passed over; one of this user's
// whose file is whole, or that no live save holds and is no whole mark (cut short as it was
// written), goes. `tell` false: an open that judged the file by this user's records of the save.
std::optional<VbError> JudgeMark(const fs::path& at, const fs::path& file, bool tell);
// The same for the mark on the file itself (MarkFile), found by any of its names; one of this
// user's whose file is whole goes.
std::optional<VbError> JudgeFileMark(const fs::path& file, bool tell);

}  // namespace vb::detail
