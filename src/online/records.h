// Records exchanged with the web service. Texts are UTF-8 in memory.
#pragma once

#include <array>
#include <string>

namespace belvane::online {

inline constexpr int kGameNumber = 6;
inline constexpr const char* kGameId = "crdmol";
inline constexpr const char* kAccessString = "RadeDeriDaviv";
inline constexpr const char* kVersionText = "5.7f";
// Record tables are numbered from the game number: desktop 6, mobile 106 and account 306. Chat
// uses the fixed table 100.
inline constexpr int kDesktopTable = kGameNumber;
inline constexpr int kMobileTable = kGameNumber + 100;
inline constexpr int kAccountTable = kGameNumber + 300;
inline constexpr int kChatTable = 100;

// The profile; on the wire WebSite travels before Skype.
struct TInfo14 {
  // The enumerators index texts, and kCount, the last one, sizes the array at 14 entries.
  enum Index { Name1, Name2, About, Telephone, EMailO, Skype, WebSite, OK, VK, Telegram, FaceBook, Twitter,
               Instagramm, YouTube, kCount };
  std::array<std::string, kCount> texts{};
};

struct TZelUser {
  std::string Nick, Pw, City = "#", Country1 = "#", Country2 = "#", Sex = "#", EMail = "#", DateR = "00.00.0000",
                        R01 = "#", R02 = "#", R03 = "#";
  long long R04 = 0, R05 = 0, R06 = 0;
  std::string PwC;
  TInfo14 Info;
};

struct TZelGame {
  long long Kon = 0, Score = 0, Sessions = 0;
  double Rating = 0;
  char PlayNow = 'N';
  long long R1 = 0;
  std::string R2 = "#";
  long long Place = 0, Best = 0, KonL = 0;
};

struct TZelTop10 {
  std::string Nick, City, Country;
  char Sex = 'M';
  double Rating = 0;
};

struct TZelRecord {
  long long RID = 0, GID = 0, Score = 0;
  // "#" marks an empty text. A row is empty while its Nick is still "#", so a default-constructed
  // row reports Empty.
  std::string Nick = "#", Country = "#", City = "#", R07 = "#", R08 = "#", R09 = "#", R10 = "#*";
  long long Place = 0;
  bool Empty() const { return Nick == "#"; }
};

struct TZelStat {
  long long Stat1 = 0, Stat2 = 0, Stat3 = 0;
  std::string Stat4;
  // Twelve counters, the same count ReportGameRequest takes.
  std::array<long long, 12> StatX{};
  long long StatY = 0;
  std::string StatZ;
};

}  // namespace belvane::online
