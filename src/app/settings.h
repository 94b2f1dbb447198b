// The user settings record, the positional settings file Belvane.ini (35 lines, Windows-1251,
// CR LF), the window geometry derived from WindowSize and the font roles' sizes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_problem.h"

namespace belvane {

inline constexpr std::string_view kSettingsFileName = "Belvane.ini";
inline constexpr int kSettingsLines = 35;
// Lines written after the 35: a header and the computer players' levels. A file without
// them (an older one) leaves the levels at their defaults.
inline constexpr int kSettingsLevelLines = 3;
inline constexpr int kDesignWidth = 760;
inline constexpr int kDesignHeight = 500;

enum class FontRole { Decor, Serif, Fixed, Conew };

// Built-in service addresses (plain form); the file keeps them enciphered.
std::string BuiltInRecordsAddress();
std::string BuiltInStatisticsAddress();
std::string BuiltInAccountAddress();

// The reversible form in which service addresses are stored: each byte mixed with a
// position-dependent key, written as two upper-case hex digits.
std::string EncipherAddress(std::string_view plain);
// Nothing when `enciphered` is not a form EncipherAddress produces.
std::optional<std::string> DecipherAddress(std::string_view enciphered);

// A typed club address in its stored form (trimmed, no trailing "/" or "/records"), or nothing
// when it is not one: http or https, a host name or IPv4 / [IPv6] address, an optional port
// 1..65535, an optional path; no user part, query, fragment, blanks or control characters.
std::optional<std::string> CheckClubAddress(std::string_view typed);

// Text fields hold UTF-8; the file holds them in Windows-1251.
struct Settings {
  std::uint8_t Language = 0;
  bool SoundOn = true;
  bool MusicOn = true;
  bool GifAnimation = true;
  bool FlyCards = true;
  std::uint8_t ClubColumn = 1;
  bool LanGame = false;
  bool OwnCursor = true;
  std::uint8_t GameSpeed = 4;
  std::uint8_t WindowSize = 1;
  bool StartReported = true;
  bool LikeSent = true;
  bool RadioListFromServer = true;
  std::uint8_t CaptionColour = 1;
  bool NewButtons = false;
  bool PictureDialogs = false;
  std::uint8_t DialogStyle = 2;
  std::uint8_t MenuDesign = 0;
  std::uint8_t TableDesign = 0;
  bool SaluteButtons = false;
  bool SaluteCards = false;
  std::uint8_t CardSet = 0;
  std::uint8_t DeckBack = 0;
  bool DeckBackFixed = false;
  bool ShortGame = false;
  std::string FontDecor = "Comic Sans MS";
  std::string FontSerif = "Comic Sans MS";
  std::string FontFixed = "FixedSys";
  std::string FontConew = "Courier New";
  std::int32_t ScaleDecor = 100;
  std::int32_t ScaleSerif = 100;
  std::int32_t ScaleFixed = 100;
  std::int32_t ScaleConew = 100;
  std::string LanAddress = "127.0.0.1";
  std::string LanPort = "25666";
  std::int32_t BackgroundSet = 2;
  std::int32_t BackgroundColour = 0;
  std::string PlayerName = "Mr.X";
  std::string RecordsAddress = EncipherAddress(BuiltInRecordsAddress());
  std::string RecordsAddressPlain = BuiltInRecordsAddress();
  std::string TopTenNick = "Incognito";
  std::string CountryCode = "1-001";
  std::string City = "Moscow";
  std::string Sex = "M";
  std::string StatisticsAddress = EncipherAddress(BuiltInStatisticsAddress());
  std::string StatisticsAddressPlain = BuiltInStatisticsAddress();
  bool SaveGamesAsGif = false;
  std::uint8_t GifCaptureArea = 1;
  std::int32_t GifFrameDelay = 1000;
  // Computer players' levels (0 Classic, 1 Expert): the partner (seat 2) and the opponents.
  std::uint8_t PartnerLevel = 0;
  std::uint8_t OpponentLevel = 0;

  // Lines after the 35: play aids, found by their header line "<# Play aids>".
  bool QuickPlay = true;  // the table presses its main button where the press offers no choice

  // Run-time only, never written to the file.
  bool TopTenAvailable = true;
  bool ChatAvailable = true;
  std::string AccountAddress = EncipherAddress(BuiltInAccountAddress());
  int ClientWidth = kDesignWidth;
  int ClientHeight = kDesignHeight;
  double ScaleX = 1.0;
  double ScaleY = 1.0;
  double Scale = 1.0;
};

// How far a settings file was applied.
struct SettingsLoadReport {
  bool fileRead = false;    // the file could be read at all
  int linesFound = 0;       // lines in the file, counted up to 35
  int stoppedAtLine = 0;    // the line whose condition failed; 0 when all 35 were applied
  std::string stopReason;   // why loading stopped, in plain words
  std::vector<std::string> notes;  // values refused without stopping, in plain words
  bool complete() const { return fileRead && linesFound >= kSettingsLines && stoppedAtLine == 0; }
};

// Applies the 35 lines of `bytes` to `s` (which holds the defaults) line by line; loading
// stops at the first line that fails its condition, and a file of fewer than 35 lines
// changes nothing. A value outside its field's range keeps the default and loading goes on.
// The level lines after them are read when present; a bad one keeps its default.
SettingsLoadReport ParseSettings(std::string_view bytes, Settings& s);

// The 35 lines of the file and the level lines, each ended by CR LF. Text fields that would not read back
// (too short, empty, holding a line break) are written as their defaults.
std::string FormatSettings(const Settings& s);

// Resets `s` to the defaults and applies ProgramDir + Belvane.ini; a missing or unreadable
// file leaves the defaults without a message. The endpoint-directory step is the caller's.
SettingsLoadReport LoadSettings(const std::filesystem::path& programDir, Settings& s);

// Writes ProgramDir + Belvane.ini unless `clubCheckFailed`; a failed write returns
// "Can`t save options!" and leaves the previous file in place.
std::optional<FileProblem> SaveSettings(const std::filesystem::path& programDir,
                                        const Settings& s, bool clubCheckFailed);

// Derives ClientWidth, ClientHeight, ScaleX, ScaleY and Scale from WindowSize. The screen's
// client area is used only for size 2 ("Full screen"); a WindowSize outside 1..5 counts as 1.
void ApplyWindowSize(Settings& s, int screenClientWidth, int screenClientHeight);

// round(size x role percent / 100).
int FontSize(int size, FontRole role, const Settings& s);
// The same by role name "decor", "serif", "fixed" or "conew"; another name uses 100 %.
int FontSize(int size, std::string_view roleName, const Settings& s);

// The club the online features talk to: the records address without its "/records".
std::string ClubAddress(const Settings& s);
// Keeps a checked club address as the records address (line 27); false, and nothing changed,
// when CheckClubAddress refuses it.
bool SetClubAddress(Settings& s, std::string_view typed);

}  // namespace belvane
