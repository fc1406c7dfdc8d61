// The one path resolver of the engine. Data, scripts and code write Windows
// paths ("data\textures.txt", "Model\Tree.X"), made on a case-insensitive file
// system; the resolver turns them into the real path of this machine: every
// backslash becomes a slash and each component is matched without regard to
// case against the real folder. Every file the engine opens goes through it.
//
// Relative paths are relative to the working folder. Absolute POSIX paths
// ("/tmp/x/data\a.txt") are resolved from the root the same way; "." and ".."
// components are kept as written. Narrow text is Windows-1252: a component
// with bytes above 127 also matches the file whose UTF-8 name is that text.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// The real path for a Windows path. Components that exist are spelled as on
// disk; the first missing component and everything after it are kept as
// given (backslashes turned into slashes), so the answer also serves to
// create a new file. A null or empty path gives "".
std::string ResolvePath(const char* windowsPath);

// fopen through the resolver; null when the file cannot be opened or the
// path names a folder.
FILE* OpenResolvedFile(const char* windowsPath, const char* mode);

// True when the path names an existing plain file (after resolving).
bool ResolvedFileExists(const char* windowsPath);

// True when the path names an existing folder (after resolving).
bool ResolvedDirectoryExists(const char* windowsPath);

// Deletes a file through the resolver; true when it was removed.
bool RemoveResolvedFile(const char* windowsPath);

// Forgets every cached folder listing. Listings also refresh on their own:
// when a folder's change time moves, and once more before a component is
// declared missing, so a file created meanwhile is always found.
void DropPathCache();

} // namespace platform
