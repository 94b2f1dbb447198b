// The service operations: each one's request (role, body style, fields in order, read time-out)
// and the reading of its reply into records. Pure; the transport lives above this layer.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "online/records.h"
#include "online/wire.h"

namespace belvane::online {

enum class Role { Account, Records, Tournament, Statistics };
enum class Style { Encoded, Raw };

inline constexpr int kListReadTimeoutMs = 3000;

struct Request {
  Role role = Role::Account;
  Style style = Style::Encoded;
  Fields fields;
  bool closingStar = false;
  int readTimeoutMs = 0;  // 0: the transport's own default
  std::string Body() const;
};

Request RegisterAccountRequest(const TZelUser& user);
Request LoginRequest(const std::string& nick, const std::string& pw);
Request ReadRatingTopRequest();
Request ReadPlaceRequest(double rating);
Request ReadMemberCountRequest();
Request ReadBalanceRequest(const std::string& nick);
Request AddToBalanceRequest(const std::string& nick, long long amount);
Request ReadProfileRequest(const std::string& nick);
Request SaveProfileRequest(const std::string& nick, const TInfo14& info);
Request ReadGameStatsRequest(const std::string& nick, const std::string& pw);
Request SaveGameStatsRequest(const std::string& nick, const std::string& pw, const TZelGame& game);
Request ReadRecordCountRequest(int table);
Request ReadTopTenRequest(int table);
Request ReadTopTenForRequest(int table, const std::string& nick, const std::string& city);
Request SubmitResultRequest(int table, const std::string& nick, const std::string& city, const std::string& country,
                            long long score, const std::string& sex, const std::string& r9 = "#",
                            const std::string& r10 = "#");
Request ReportStartRequest(bool firstStart);
Request ReportLikeRequest(const std::string& nick);
Request ReportGameRequest(const std::array<long long, 12>& counters);
Request ReadStatsRequest();

// Reply readers. `reply` is the body of an exchange that arrived (HTTP 200); a failed exchange
// never reaches them. Texts in the records come out as UTF-8.
enum RegisterResult { kCreated = 0, kNickTaken = 1, kRegisterFailed = 2 };
RegisterResult ReadRegisterReply(std::string_view reply);

// Login: `user` starts from the defaults with nick and pw of the request; false on failure.
bool ReadLoginReply(std::string_view reply, TZelUser& user);
TZelUser LoginDefaults(const std::string& nick, const std::string& pw);

std::array<TZelTop10, 10> ReadRatingTopReply(std::string_view reply);
// Number replies (place, member count, record count, submission place): nothing when not found.
std::optional<long long> ReadNumberReply(std::string_view reply);
std::optional<long long> ReadBalanceReply(std::string_view reply);
bool ReadOkReply(std::string_view reply);  // AddToBalance, SaveProfile, SaveGameStats
std::optional<TInfo14> ReadProfileReply(std::string_view reply);
// Resets Kon, Score, Sessions, Rating, R1, PlayNow and R2 to their defaults, then fills what the
// reply holds; other fields keep the caller's values. False when a value is not a number.
bool ReadGameStatsReply(std::string_view reply, TZelGame& game);
// ReadTopTen / ReadTopTenFor; false when a number does not convert (rows before it stay filled).
bool ReadTopTenReply(std::string_view reply, int table, std::array<TZelRecord, 10>& rows);
std::array<TZelRecord, 10> EmptyTopTen(int table);
bool ReadReportReply(std::string_view reply);
bool ReadStatsReply(std::string_view reply, TZelStat& stat);

// The profile texts with "$" and "~" replaced by a blank, as they are saved.
TInfo14 CleanProfile(TInfo14 info);

}  // namespace belvane::online
