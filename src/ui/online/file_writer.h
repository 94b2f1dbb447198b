// Small files of the online windows (the chat and news marks) written off the window's thread:
// one worker writes them in the order asked, each with the atomic replace of file_io.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

class QThreadPool;

namespace belvane {

// `then` runs on the window's thread once the file is written (or the write failed).
void WriteFileInBackground(std::filesystem::path path, std::string bytes, std::function<void()> then = {});
// The same, telling `then` whether the file was written.
void WriteFileInBackgroundChecked(std::filesystem::path path, std::string bytes, std::function<void(bool written)> then);
// The worker (tests wait for it before reading a file back).
QThreadPool& FileWrites();

}  // namespace belvane
