// Administration of the server tree: creating folders, deleting (a reversible step that only
// moves a name from its list to a deleted list), listing what was deleted, recovering, and
// purging (deleting for good, keeping a purge history of every archive removed).
//
// Lists of a server folder F: F/nxdir.nrv (sub-folders), F/nxdeldir.nrv (deleted sub-folders),
// F/nxdel.nrv (name lines of deleted archives). Every path is checked to lie below the server
// root by plain names; purging a folder acts only on a folder the parent's nxdeldir.nrv names
// as deleted, and never follows a symbolic link (a link is removed, its target left alone).
//
// Every writer of the tree holds a semaphore (semaphore_file.h): an archive's change the
// archive's, a list's change the list's, and a folder's creation, deletion, recovery and purge
// (with its history nxdhist.nrv) the folder's, <parent>/nxsemaph/<folder name>. A failed write
// is returned, never 0.
#pragma once

#include <string>

#include "common/file_time.h"

namespace nxvcs {
using namespace ::common;
using namespace ::platform;

// Creates the server folder `folder` (ending with "/"), lists it in the parent's nxdir.nrv and
// writes its creation record and comment. 0, -38 (deleted folder of that name, or mkdir
// failed), -52 (outside the tree) or the error.
int CreateServerFolder(const std::string& folder, const std::string& comment);

// Deletes an archive (server path) or a folder (with or without a final "/"). 0, -2038 (the
// user declined at a lock question), -2039, -52, or the error.
int DeleteArchive(const std::string& path, const std::string& comment);

// The lock check of a folder deletion: 0 to go on, 1 to stop, -2039, or a read error.
int CheckFolderLocks(const std::string& folder, bool* yes_to_all);

// The deleted archives (" " folder name) and the deleted folders still present (" " folder
// name "/") of `folder`, inserted into the current view. 0, -2016 (no deleted-folders list) or
// the error.
int InsertDeletedList(const std::string& folder);

// Brings a deleted archive (server path) or folder (ending with "/") back. 0, -2039, -52, or the
// error.
int RecoverArchive(const std::string& path, const std::string& comment);

// Deletes for good a deleted archive, or (path ending with "/", after a question) a deleted
// folder tree, keeping the purge history of every archive removed. 0, 1 (declined), -52 (not a deleted folder of the tree), or
// the error.
int PurgeArchives(const std::string& path);

// Deletes the folder tree (path ending with "/"); every archive (and every folder's own
// history) first leaves its purge history. Each part goes under the semaphore its writers take,
// so a check-in or a record that was reported done is in the archive or in the purge history; a
// part held too long, or a file made after the purge passed by, ends the purge with an error.
// The caller holds the folder's semaphore. Links are removed, never followed. 0 or the first
// error.
int DeleteTree(const std::string& folder, const SystemTime& date);

}  // namespace nxvcs
