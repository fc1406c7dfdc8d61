// A unique temporary folder for one test, removed with everything in it when
// the object goes away. Files are written byte-exact (no line-end changes).
#pragma once

#include <string>
#include <string_view>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's real path, without a trailing '/'.
    const std::string& Path() const { return path_; }
    // Path() + '/' + relative, backslashes in relative turned into slashes.
    std::string File(std::string_view relative) const;
    // Writes the bytes to the relative file, creating its folders; answers
    // its full path. Fails the current test when it cannot write.
    std::string Write(std::string_view relative, std::string_view bytes) const;
    // Creates a sub-folder (and its parents); answers its full path.
    std::string MakeDir(std::string_view relative) const;
    // The whole content of a relative file ("" when missing).
    std::string Read(std::string_view relative) const;
    bool Exists(std::string_view relative) const;

private:
    std::string path_;
};
