// Path services on Windows-style paths (backslash separators; a slash is
// taken as a separator too) and the program's own folder.
#pragma once

#include <cstddef>
#include <string>

// The program's folder with a trailing separator ("/opt/game/" here); the
// answer is cut to destSize - 1 characters. False when it cannot be found.
bool GetExeDir(char* dest, size_t destSize);
std::string GetExeDir();

// Changes the working folder to the program's folder. False on failure.
bool SetDirToExe();

// The part of the path before its last separator, without it, in a static
// 256-byte buffer overwritten by the next call ("model\tree" for
// "model\tree\tree.x" and for "model\tree\"). No separator gives "".
const char* GetPathDir(const char* path);

// Copies the part after the last separator to dest (cut to destSize - 1) and
// answers true; a path without a separator is copied whole and the answer
// is false.
bool GetFileNameFromPath(char* dest, size_t destSize, const char* path);

// Replaces the extension of the file name (from the last dot after the last
// separator) by '.' + extension, in place; a name without a dot gets one
// appended. "data\old.set\tree.x" with "dds" gives "data\old.set\tree.dds".
// False (and the path unchanged) when the result would not fit in capacity.
bool ChangeExtension(char* path, size_t capacity, const char* extension);
std::string ChangeExtension(const std::string& path, const char* extension);

// True when the file name's extension (from its last dot after the last
// separator) equals the given one (with its dot) without regard to case.
// Null path or a name without a dot: false.
bool HasExtension(const char* path, const char* extension);
