// A unique temporary folder per test (mkdtemp), removed afterwards.
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

// Creates a uniquely named folder with mkdtemp under TMPDIR, or under /tmp when that is unset or
// empty, and deletes the tree in the destructor. The other methods reach the disk through File,
// which joins a relative path to the folder. Failures are reported to the running test without
// throwing, and an empty path_ marks a folder that could not be made.
TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/engine-test-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer with a
    // closing NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed for " << pattern;
        return;
    }
    path_ = name.data();
}

TempFolder::~TempFolder() {
    if (path_.empty()) {
        return;
    }
    std::error_code ec;
    // The error code overload is used because an exception leaving a destructor would end the test
    // program.
    fs::remove_all(path_, ec);
}

std::string TempFolder::File(std::string_view relative) const {
    std::string rel(relative);
    for (char& c : rel) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path_ + "/" + rel;
}

std::string TempFolder::Write(std::string_view relative, std::string_view bytes) const {
    const std::string full = File(relative);
    std::error_code ec;
    // The result is not looked at here: without the folder the file cannot open, and the check
    // below reports that.
    fs::create_directories(fs::path(full).parent_path(), ec);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closed before the check, because buffered bytes may reach the disk only now and a failed
    // flush shows in the stream state.
    out.close();
    if (!out) {
        ADD_FAILURE() << "cannot write " << full;
    }
    return full;
}

std::string TempFolder::MakeDir(std::string_view relative) const {
    const std::string full = File(relative);
    std::error_code ec;
    fs::create_directories(full, ec);
    if (ec) {
        ADD_FAILURE() << "cannot create " << full;
    }
    return full;
}

std::string TempFolder::Read(std::string_view relative) const {
    std::ifstream in(File(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::Exists(std::string_view relative) const {
    std::error_code ec;
    return fs::exists(File(relative), ec);
}
