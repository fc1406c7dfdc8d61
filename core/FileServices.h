// Small file services. Paths are Windows paths relative to the working
// folder; they go through the path resolver (platform/PathResolver.h).
#pragma once

#include <cstddef>

// True when the path is not empty (and not null) and the file opens for
// reading (it is closed again at once).
bool CanOpenFile(const char* path);

// Reads up to count bytes of the file into buffer, in text mode: each CR LF
// pair arrives as one LF. Nothing terminates the text; the rest of a buffer
// longer than the file is left as it was. bytesRead (optional) receives how
// many bytes were stored. True when the file opened.
bool ReadFileToBuffer(void* buffer, const char* path, size_t count, size_t* bytesRead = nullptr);

// Appends the text (without its terminator) to the file, creating it when it
// does not exist. Nothing happens for a null or empty text or path. A file
// that cannot be opened gets "Can't open %s to write" in the error log; a
// failure while that very report is being written is not reported again.
void AppendTextToFile(const char* text, const char* path);
