#pragma once
// A local file opened for writing by one transfer at a time: the lock is an advisory
// one, held by the open file, so it holds against this process and every other copy
// of the program. It covers the writing: a file whose bytes are all written lets go
// of it before it waits for its flush, so the next transfer of the same name need not
// wait for the flushing threads.
#include <string>

// Opens FileName for writing (Access O_WRONLY or O_RDWR) under an exclusive advisory
// lock. With Create the file is created when missing and emptied, but only once the
// lock is held: another writer's bytes are never cut; Made (when given) says whether
// this call created the file. Returns the descriptor, or -1 with errno set;
// EWOULDBLOCK means another transfer is writing the file.
int OpenLockedForWriting(const std::string& FileName, int Access, bool Create, bool* Made = nullptr);
// Whether a transfer (of this or another process) is writing FileName now.
bool AnotherTransferIsWriting(const std::string& FileName);
// The writing through Fd is over (its flush may follow): the lock is let go.
void EndLockedWriting(int Fd);
// The words for a failed open, write or flush of a local file.
std::string LocalFileErrorText(int Error);
