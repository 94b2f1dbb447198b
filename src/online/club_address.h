// The club address and what derives from it: the records address kept in the settings file is
// the club's address followed by "/records"; the other roles sit beside it. Local files of the
// online features lie in the folder above the program's folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace belvane::online {

inline constexpr std::string_view kDefaultClub = "http://127.0.0.1:8080";

// The club of a records address: without a trailing "/records" and trailing "/".
std::string ClubOfRecordsAddress(std::string_view recordsAddress);
std::string RecordsAddressOfClub(std::string_view club);
// A club on this computer (loopback host), which the game may start itself.
bool IsLocalClub(std::string_view club);
// An address the options accept: http or https, a host, no blanks.
bool IsClubAddress(std::string_view club);

// "ZelUser.zel", "ZelChatZel.ini" and "ZelNewsZel.ini" sit in the folder above the program's.
std::filesystem::path OnlineFilePath(const std::filesystem::path& programDir, std::string_view name);

}  // namespace belvane::online
