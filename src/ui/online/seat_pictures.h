// The players' pictures at an online table: at every deal each seated player's account picture
// is fetched from the avatar store and kept as a 200 x 250 bitmap "History/<nick>.bmp" in the
// program folder, the built-in face of the player's sex standing in when the picture cannot be
// read. Asynchronous; the files are written off the window's thread.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "onlineqt/web_client.h"

namespace belvane {

struct SeatPictureOwner {
  std::string nick;  // as the tournament service gave it
  char sex = 'M';
};

// A nick that can name a file in the history folder: not empty, no path separators, no
// characters the file systems refuse, not "." or "..", at most 64 bytes.
bool NickFitsFileName(const std::string& nick);

inline constexpr int kSeatPictureWidth = 200;
inline constexpr int kSeatPictureHeight = 250;
// Where the picture of `nick` is kept; empty when the nick cannot name a file.
std::filesystem::path SeatPicturePath(const std::filesystem::path& programDir, const std::string& nick);

// Fetches and saves the pictures of `seats` (nicks unfit for a file name are left out);
// `done(saved)` runs on the event loop once every file is written, with the nicks saved.
void SaveSeatPictures(onlineqt::WebClient& web, const std::filesystem::path& programDir,
                      const std::vector<SeatPictureOwner>& seats,
                      std::function<void(std::vector<std::string> saved)> done = {});

}  // namespace belvane
