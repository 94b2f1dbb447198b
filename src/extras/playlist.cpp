// Web music playlist: page parsing and the player's small rules.
#include "extras/playlist.h"

#include <algorithm>

namespace belvane {

namespace {

std::string Blanks(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

bool IsSongFileName(std::string_view line) {
  // The length must exceed four, so the stem before the case-sensitive ".mp3" is never empty;
  // "..", path separators, markup, query and control characters all reject the line.
  if (line.size() <= 4 || !line.ends_with(".mp3")) return false;
  if (line.find("..") != std::string_view::npos) return false;
  for (unsigned char c : line)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == '<' || c == '>' || c == '"' || c == '?' ||
        c == '#')
      return false;
  return true;
}

}  // namespace

std::vector<PlaylistEntry> ParsePlaylist(std::string_view page, std::string_view folderUrl) {
  std::vector<PlaylistEntry> out;
  // A UTF-8 byte order mark would otherwise become part of the first entry's artist or title and
  // of its address.
  if (page.starts_with("\xEF\xBB\xBF")) page.remove_prefix(3);
  while (!page.empty()) {
    const std::size_t nl = page.find('\n');
    std::string_view line = page.substr(0, nl);
    page = nl == std::string_view::npos ? std::string_view{} : page.substr(nl + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!IsSongFileName(line)) continue;
    const std::string_view stem = line.substr(0, line.size() - 4);
    // Only the first "~" splits: "Some_Band~Live~Take.mp3" gives artist "Some Band" and title
    // "Live~Take"; without a tilde the artist is empty and the whole stem is the title.
    const std::size_t tilde = stem.find('~');
    PlaylistEntry e;
    e.artist = Blanks(tilde == std::string_view::npos ? std::string_view{} : stem.substr(0, tilde));
    e.title = Blanks(tilde == std::string_view::npos ? stem : stem.substr(tilde + 1));
    // The address keeps the line as written, underscores included, unlike the shown names.
    e.address = std::string(folderUrl) + std::string(line);
    out.push_back(std::move(e));
  }
  return out;
}

int RandomSong(int count, std::mt19937& rng) {
  // Both ends are inclusive, so count - 1 is the highest index that can come.
  return std::uniform_int_distribution<int>(0, count - 1)(rng);
}

int MusicVolumeAfterClick(int volume, int x) {
  if (x > 34) return std::min(100, volume + 5);
  if (x <= 25) return std::max(0, volume - 5);
  return volume;
}

}  // namespace belvane
