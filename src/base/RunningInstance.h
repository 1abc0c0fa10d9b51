// This program run among the others of the same user: a tag that names its temporary files
// and backups, a registration in the state folder that stays locked while the program runs
// (and so is let go however it ends, kill -9 included), and the clean-up, at a later start,
// of what programs no longer running left behind. A running program's files are never
// touched: its registration is still locked.
#pragma once

#include <QByteArray>
#include <QString>

namespace RunningInstance {

// The tag of this program run, "<process id>-<random>": the same for the whole run, and
// never that of another run (a process id comes back, the random part does not).
const QString& Tag();

// Registers this run in `stateFolder` (which must be the user's own private folder): a file
// named "running-<tag>" held locked until the program ends. From then on the folders where
// this run makes temporary files are noted in it. False when it cannot be made; the program
// then runs as before, only a later start cannot clean up after it.
bool Register(const QString& stateFolder);

// Notes that this run is about to make a temporary file in `folder` (a path as the system
// takes it). Called before the file is made, so that a run killed while it exists leaves
// the folder on record. Does nothing before Register.
void NoteTemporaryFolder(const QByteArray& folder);

// Whether `fileName` (a name without a folder) is a temporary file of the run `tag`, as
// AtomicFile names them: ".<target name>.<tag>.<random>.tmp".
bool IsTemporaryOf(const QByteArray& fileName, const QByteArray& tag);
// Whether `fileName` is a backup of the run `tag` in the state folder: "...-<tag>.bak" or
// the ".bak.next" that a save writes before it puts it in place.
bool IsBackupOf(const QByteArray& fileName, const QByteArray& tag);

// Removes, for every run registered in `stateFolder` that is no longer running, its
// temporary files in the folders it noted, its backups and its registration. Runs still
// running (this one included) are left alone. Gives the number of files removed.
int RemoveLeftoversOfEndedRuns(const QString& stateFolder);

// This run is ending: removes its own backups, any temporary file it left, and its
// registration. Safe to call more than once; also called at exit.
void Unregister();

} // namespace RunningInstance
