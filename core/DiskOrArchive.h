// The disk-then-archive rule of the readers that accept the zip archive
// (scripts, particle descriptions, the FileExists check): a file that can be
// opened on disk always wins; otherwise the open archive is asked for the
// member of the same name. The archive may be null or closed.
#pragma once

#include <cstddef>

class CTextParse;
class CZipFile;

// Loads the text into the reader from disk, else from the archive. False
// (with the reader's own log line) when neither has it.
bool OpenTextDiskThenArchive(CTextParse& parse, CZipFile* zip, const char* path);

// Reads up to capacity bytes from disk (text mode, as ReadFileToBuffer) or
// the whole member from the archive (which must fit in capacity). bytesRead
// receives the bytes stored. False when neither source gives the file.
bool ReadDiskThenArchive(CZipFile* zip, const char* path, char* buffer, size_t capacity, size_t* bytesRead);

// True when the file can be opened on disk or the open archive holds it.
bool ExistsOnDiskOrInArchive(const CZipFile* zip, const char* path);
