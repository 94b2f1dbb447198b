// The web music playlist: the page "/musik/_playlist.html" (one song file name a line,
// artist~title.mp3 with "_" for blanks), the random choice and the volume button.
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace belvane {

inline constexpr std::string_view kPlaylistPath = "/musik/_playlist.html";
inline constexpr std::string_view kMusicFolderPath = "/musik/";

struct PlaylistEntry {
  std::string artist;
  std::string title;
  std::string address;  // the music folder's address + the line
};

// One entry per song line of the UTF-8 page. Blank lines, lines that are not a plain file
// name ending in ".mp3" (markup, paths, control characters) are skipped. `folderUrl` ends
// with "/".
std::vector<PlaylistEntry> ParsePlaylist(std::string_view page, std::string_view folderUrl);

// The player is offered only with more than four songs.
inline bool PlaylistReady(const std::vector<PlaylistEntry>& songs) { return songs.size() > 4; }

// A random entry 0..count-1 (the same one may come twice in a row); count must be > 0.
int RandomSong(int count, std::mt19937& rng);

// The volume button: a release right of x 34 raises by 5, at x 25 or less lowers by 5,
// in between nothing changes; held to 0..100.
int MusicVolumeAfterClick(int volume, int x);

}  // namespace belvane
