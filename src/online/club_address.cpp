/*
 * Derives the club and records addresses from each other, and checks a club address by its host,
 * which HostOf extracts.
 */
#include "online/club_address.h"

namespace belvane::online {
namespace {

std::string_view HostOf(std::string_view club) {
  std::size_t scheme = club.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = club.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  if (rest.starts_with('[')) return rest.substr(1, rest.find(']') - 1);
  return rest.substr(0, rest.find(':'));
}

}  // namespace

std::string ClubOfRecordsAddress(std::string_view records) {
  std::string club(records);
  while (club.ends_with('/')) club.pop_back();
  if (club.ends_with("/records")) club.resize(club.size() - 8);
  while (club.ends_with('/')) club.pop_back();
  return club;
}

std::string RecordsAddressOfClub(std::string_view club) { return ClubOfRecordsAddress(club) + "/records"; }

bool IsLocalClub(std::string_view club) {
  std::string_view host = HostOf(club);
  return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

bool IsClubAddress(std::string_view club) {
  if (!(club.starts_with("http://") || club.starts_with("https://"))) return false;
  if (club.find_first_of(" \t\r\n") != std::string_view::npos) return false;
  return !HostOf(club).empty();
}

std::filesystem::path OnlineFilePath(const std::filesystem::path& programDir, std::string_view name) {
  std::filesystem::path dir = programDir;
  // "/game/bin/" becomes "/game/bin", so the file lands in "/game" in both spellings.
  if (!dir.has_filename()) dir = dir.parent_path();  // a trailing separator
  return dir.parent_path() / std::string(name);
}

}  // namespace belvane::online
