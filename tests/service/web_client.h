// The test-side web client on Qt Network: one HTTP client with cookies, the AccessString as
// User-Agent, and each operation of the game's client built and read by client_grammar.
#pragma once

#include <QNetworkAccessManager>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client_grammar.h"

namespace belvane::clienttest {

struct Exchange {
  bool ok = false;  // a reply with HTTP status 200 arrived
  int status = 0;
  std::string body;
};

struct User {  // TZelUser as the client fills it
  std::string nick, pw, city = "#", country1 = "#", country2 = "#", sex = "#", email = "#", dater = "00.00.0000",
                         r01 = "#", r02 = "#", r03 = "#";
  long long r04 = 0, r05 = 0, r06 = 0;
};

struct Game {  // TZelGame fields the client reads and writes
  long long kon = 0, score = 0, sessions = 0, r1 = 0, best = 0, konl = 0;
  double rating = 0;
  std::string r2 = "#";
};

struct Record {  // TZelRecord
  long long place = 0, score = 0;
  std::string nick = "#", country = "#", city = "#", r07 = "#", r08 = "#", r09 = "#", r10 = "#*";
};

class WebClient {
 public:
  explicit WebClient(std::string baseUrl);
  ~WebClient();

  Exchange Post(const std::string& path, const std::string& body, bool withAccessString = true);
  Exchange Get(const std::string& path);
  Exchange Put(const std::string& path, const std::string& bytes);

  int RegisterAccount(const User& u);  // 0 created, 1 taken, 2 failed
  bool Login(const std::string& nick, const std::string& pw, User& out);
  std::optional<std::vector<std::vector<std::string>>> ReadRatingTop();
  std::optional<long long> ReadPlace(double rating);
  std::optional<long long> ReadMemberCount();
  std::optional<long long> ReadBalance(const std::string& nick);
  bool AddToBalance(const std::string& nick, long long amount);
  std::optional<std::array<std::string, 14>> ReadProfile(const std::string& nick);
  bool SaveProfile(const std::string& nick, const std::array<std::string, 14>& texts);
  bool ReadGameStats(const std::string& nick, const std::string& pw, Game& g);
  bool SaveGameStats(const std::string& nick, const std::string& pw, const Game& g);
  std::optional<long long> ReadRecordCount(int gid);
  std::optional<std::vector<Record>> ReadTopTen(int gid);
  std::optional<std::vector<Record>> ReadTopTenFor(int gid, const std::string& nick, const std::string& city);
  std::optional<long long> SubmitResult(int gid, const std::string& nick, const std::string& city,
                                        const std::string& country, long long score, const std::string& sex,
                                        const std::string& r9 = "#", const std::string& r10 = "#");
  bool ReportStart(bool first);
  bool ReportLike(const std::string& nick);
  bool ReportGame(const std::array<long long, 12>& r);
  std::optional<std::vector<std::string>> ReadStats();

  // The rated-game steps of the client: the pre-charge and the settlement with a game score.
  bool PreCharge(const std::string& nick, const std::string& pw);
  bool Settle(const std::string& nick, const std::string& pw, long long gameScore);

  std::string accountPath = "/account", recordsPath = "/records", statisticsPath = "/statistics";

 private:
  std::optional<std::vector<Record>> Records(const Exchange& e, int gid);
  std::string base_;
  std::unique_ptr<QNetworkAccessManager> manager_;
  Game kept_;  // the program's own copy across a rated game
};

}  // namespace belvane::clienttest
