// belvane-online: runs one operation of the game's web client against a club and prints what
// the game would read from the reply, one "name: value" line each.
#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "online/account_rules.h"
#include "online/rating.h"
#include "onlineqt/club_client.h"

using namespace belvane;
using namespace belvane::online;
using namespace belvane::onlineqt;

namespace {

// Written to stderr for an unknown operation, for too few arguments, and after a handler rejects
// its arguments.
const char kUsage[] =
    "usage: belvane-online [--club URL] [--directory] [--login NICK PW] OPERATION [ARGS...]\n"
    "  --club URL       the club's address (default http://127.0.0.1:8080)\n"
    "  --directory      fetch the endpoint directory first and follow it\n"
    "  --login NICK PW  sign in first (operations that change an account need it)\n"
    "operations:\n"
    "  register NICK PW CITY COUNTRY1 COUNTRY2 SEX EMAIL   login NICK PW\n"
    "  rating-top   place RATING   members   balance NICK   add-balance NICK AMOUNT\n"
    "  profile NICK   save-profile NICK TEXT1..TEXT14   game-stats NICK PW\n"
    "  save-game-stats NICK PW KON BEST RATING SESSIONS KONL SCORE\n"
    "  record-count TABLE   top-ten TABLE   top-ten-for TABLE NICK CITY\n"
    "  submit TABLE NICK CITY COUNTRY SCORE SEX [R9 R10]\n"
    "  report-start FIRST(0|1)   report-like NICK   report-game R1..R12   stats\n"
    "  pre-charge NICK PW   settle NICK PW KONL GAMESCORE SCOREAFTER (both sign in first)\n"
    "  cycle-entry NICK PW SCORE   transfer NICK PW RECIPIENT AMOUNT\n"
    "  chat-post NICK CITY COUNTRY SEX MESSAGE   chat   news-issue   directory   get-ip\n"
    "Exit status: 0 done, 1 the service refused or could not be reached, 2 usage.\n";

// Set to 1 by Fail and passed to QCoreApplication::exit when an operation finishes, so one failure
// makes the process exit 1 even though lines printed after it still appear.
int exitCode = 0;

void Line(const std::string& name, const std::string& value) { std::printf("%s: %s\n", name.c_str(), value.c_str()); }
// Numbers are printed through to_string, in the same name: value form.
void Line(const std::string& name, long long value) { Line(name, std::to_string(value)); }
// Only records the failure; the caller still has to call finish to leave the event loop.
void Fail(const std::string& why) {
  std::printf("failed: %s\n", why.c_str());
  exitCode = 1;
}
// Three decimals, e.g. 1234.5 becomes "1234.500".
std::string Three(double r) {
  char b[64];
  std::snprintf(b, sizeof b, "%.3f", r);
  return b;
}
void PrintGame(const TZelGame& g) {
  Line("kon", g.Kon);
  Line("best", g.Best);
  Line("rating", RatingText(g.Rating));
  Line("sessions", g.Sessions);
  Line("konl", g.KonL);
  Line("score", g.Score);
  Line("r1", g.R1);
  Line("r2", g.R2);
}
// Empty rows are skipped, so a table with fewer than ten entries prints fewer lines.
void PrintRows(const std::array<TZelRecord, 10>& rows) {
  for (const TZelRecord& r : rows) {
    if (r.Empty()) continue;
    std::printf("row: %lld %lld %s %s %s %s %s %s %s\n", r.Place, r.Score, r.Nick.c_str(), r.Country.c_str(),
                r.City.c_str(), r.R07.c_str(), r.R08.c_str(), r.R09.c_str(), r.R10.c_str());
  }
}
// ok turns false when the text is not a whole number.
long long Number(const QString& s, bool& ok) { return s.toLongLong(&ok); }

// Holds what a handler and its reply callback need. Callbacks capture a copy of Run, whose club
// reference and finish stay valid because main keeps the client and the event loop alive until
// finish stops the loop.
struct Run {
  ClubClient& club;
  QStringList a;  // operation and its arguments
  std::function<void()> finish;
  // QStringList::value gives an empty string past the end, so a missing argument reads as "".
  std::string S(int i) const { return a.value(i).toStdString(); }
  // ANDs into ok, so after a chain of N calls ok is false if any one failed. The handlers check ok
  // before sending anything.
  long long N(int i, bool& ok) const {
    bool one = false;
    long long v = Number(a.value(i), one);
    ok = ok && one;
    return v;
  }
};

using Handler = std::function<bool(Run&)>;  // false: bad arguments

// Maps each operation name to the least number of arguments after it, together with its handler. A
// handler starts one asynchronous request and returns true, or returns false for unparsable
// arguments before any request is sent.
std::map<std::string, std::pair<int, Handler>> Operations() {
  std::map<std::string, std::pair<int, Handler>> ops;
  // Arguments 1..7 fill the account; DateR and R01..R03 get fixed fillers.
  ops["register"] = {7, [](Run& r) {
    TZelUser u;
    u.Nick = r.S(1), u.Pw = r.S(2), u.City = r.S(3), u.Country1 = r.S(4), u.Country2 = r.S(5), u.Sex = r.S(6),
    u.EMail = r.S(7), u.DateR = "01.01.2026", u.R01 = u.R02 = u.R03 = "xxx";
    r.club.Register(u, [r](RegisterResult res) {
      // The result code is printed before the check, so a refusal still shows its code.
      Line("result", res);
      if (res != kCreated) Fail(res == kNickTaken ? "the nick is taken" : "could not create the account");
      r.finish();
    });
    return true;
  }};
  ops["login"] = {2, [](Run& r) {
    // The fields are printed even after a failed login, from whatever u holds.
    r.club.Login(r.S(1), r.S(2), [r](bool ok, TZelUser u) {
      if (!ok) Fail("login failed");
      Line("nick", u.Nick), Line("city", u.City), Line("country1", u.Country1), Line("country2", u.Country2);
      Line("sex", u.Sex), Line("email", u.EMail), Line("dater", u.DateR), Line("zels", u.R04);
      r.finish();
    });
    return true;
  }};
  ops["rating-top"] = {0, [](Run& r) {
    r.club.ReadRatingTop([r](bool ok, std::array<TZelTop10, 10> rows) {
      if (!ok) Fail("no connect");
      // i + 1 keeps the table's own rank when rows with an empty nick are skipped.
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Nick.empty()) continue;
        std::printf("row: %zu %s %s %s %c %s\n", i + 1, rows[i].Nick.c_str(), rows[i].City.c_str(),
                    rows[i].Country.c_str(), rows[i].Sex, Three(rows[i].Rating).c_str());
      }
      r.finish();
    });
    return true;
  }};
  // Builds the reply handler shared by numeric reads: it prints name: n when the reply carried a
  // number, and otherwise fails with "not found".
  auto number = [](const char* name) {
    return [name](std::optional<long long> n) {
      if (n) Line(name, *n);
      else Fail("not found");
    };
  };
  ops["place"] = {1, [number](Run& r) {
    bool ok = true;
    // An unparsable rating counts as a usage error.
    auto rating = ParseRating(r.S(1));
    if (!rating) return false;
    (void)ok;
    r.club.ReadPlace(*rating, [r, number](auto n) { number("place")(n), r.finish(); });
    return true;
  }};
  ops["members"] = {0, [number](Run& r) {
    r.club.ReadMemberCount([r, number](auto n) { number("members")(n), r.finish(); });
    return true;
  }};
  ops["balance"] = {1, [number](Run& r) {
    r.club.ReadBalance(r.S(1), [r, number](auto n) { number("zels")(n), r.finish(); });
    return true;
  }};
  ops["add-balance"] = {2, [](Run& r) {
    bool ok = true;
    long long amount = r.N(2, ok);
    if (!ok) return false;
    r.club.AddToBalance(r.S(1), amount, [r](bool done) { done ? Line("result", "ok") : Fail("refused"), r.finish(); });
    return true;
  }};
  ops["profile"] = {1, [](Run& r) {
    r.club.ReadProfile(r.S(1), [r](std::optional<TInfo14> info) {
      // The order of kNames gives the printed name for each text of TInfo14.
      static const char* kNames[] = {"name1", "name2", "about", "telephone", "emailo", "skype", "website", "ok",
                                     "vk", "telegram", "facebook", "twitter", "instagramm", "youtube"};
      if (!info) Fail("no profile");
      else for (int i = 0; i < TInfo14::kCount; ++i) Line(kNames[i], info->texts[i]);
      r.finish();
    });
    return true;
  }};
  ops["save-profile"] = {15, [](Run& r) {
    TInfo14 info;
    // The texts come from arguments 2..15, so the minimum of 15 covers the nick plus fourteen
    // texts.
    for (int i = 0; i < TInfo14::kCount; ++i) info.texts[i] = r.S(2 + i);
    r.club.SaveProfile(r.S(1), info, [r](bool done) { done ? Line("result", "ok") : Fail("refused"), r.finish(); });
    return true;
  }};
  ops["game-stats"] = {2, [](Run& r) {
    // The stats are printed even when the read failed.
    r.club.ReadGameStats(r.S(1), r.S(2), {}, [r](bool ok, TZelGame g) {
      if (!ok) Fail("no connect");
      PrintGame(g);
      r.finish();
    });
    return true;
  }};
  ops["save-game-stats"] = {8, [](Run& r) {
    bool ok = true;
    TZelGame g;
    // Fields come from arguments 3, 4, 6, 7 and 8; RATING at 5 is parsed separately, and R1 and R2
    // keep their defaults.
    g.Kon = r.N(3, ok), g.Best = r.N(4, ok), g.Sessions = r.N(6, ok), g.KonL = r.N(7, ok), g.Score = r.N(8, ok);
    auto rating = ParseRating(r.S(5));
    if (!ok || !rating) return false;
    g.Rating = *rating;
    r.club.SaveGameStats(r.S(1), r.S(2), g, [r](bool done) { done ? Line("result", "ok") : Fail("refused"), r.finish(); });
    return true;
  }};
  ops["record-count"] = {1, [number](Run& r) {
    bool ok = true;
    int table = static_cast<int>(r.N(1, ok));
    if (!ok) return false;
    r.club.ReadRecordCount(table, [r, number](auto n) { number("count")(n), r.finish(); });
    return true;
  }};
  ops["top-ten"] = {1, [](Run& r) {
    bool ok = true;
    int table = static_cast<int>(r.N(1, ok));
    if (!ok) return false;
    r.club.ReadTopTen(table, [r](bool done, auto rows) {
      if (!done) Fail("No Connect");
      else PrintRows(rows);
      r.finish();
    });
    return true;
  }};
  ops["top-ten-for"] = {3, [](Run& r) {
    bool ok = true;
    int table = static_cast<int>(r.N(1, ok));
    if (!ok) return false;
    r.club.ReadTopTenFor(table, r.S(2), r.S(3), [r](bool done, auto rows) {
      if (!done) Fail("No Connect");
      else PrintRows(rows);
      r.finish();
    });
    return true;
  }};
  ops["submit"] = {6, [number](Run& r) {
    bool ok = true;
    int table = static_cast<int>(r.N(1, ok));
    long long score = r.N(5, ok);
    if (!ok) return false;
    // a holds the operation at index 0, so R9 is index 7 and R10 index 8. Either one missing
    // becomes "#".
    std::string r9 = r.a.size() > 7 ? r.S(7) : "#", r10 = r.a.size() > 8 ? r.S(8) : "#";
    r.club.SubmitResult(table, r.S(2), r.S(3), r.S(4), score, r.S(6), r9, r10,
                        [r, number](auto n) { number("place")(n), r.finish(); });
    return true;
  }};
  // Builds the shared callback for the report operations: it prints accepted or fails, then
  // finishes.
  auto report = [](Run& r) { return [r](bool accepted) { accepted ? Line("result", "accepted") : Fail("not accepted"), r.finish(); }; };
  ops["report-start"] = {1, [report](Run& r) {
    // Only "1" gives true; any other text, including "0", gives false.
    r.club.ReportStart(r.S(1) == "1", report(r));
    return true;
  }};
  ops["report-like"] = {1, [report](Run& r) {
    r.club.ReportLike(r.S(1), report(r));
    return true;
  }};
  ops["report-game"] = {12, [report](Run& r) {
    bool ok = true;
    std::array<long long, 12> c{};
    // Twelve counters come from arguments 1..12; any bad number rejects the whole call.
    for (int i = 0; i < 12; ++i) c[i] = r.N(1 + i, ok);
    if (!ok) return false;
    r.club.ReportGame(c, report(r));
    return true;
  }};
  ops["stats"] = {0, [](Run& r) {
    r.club.ReadStats([r](bool ok, TZelStat s) {
      if (!ok) Fail("No Connect");
      Line("starts", s.Stat1), Line("unique", s.Stat2), Line("likes", s.Stat3), Line("last-like", s.Stat4);
      for (int i = 0; i < 6; ++i) Line("games" + std::to_string(i + 1), s.StatX[i]);
      r.finish();
    });
    return true;
  }};
  ops["pre-charge"] = {2, [](Run& r) {
    // Signs in with the operation's own nick and password, independently of --login. A refusal
    // finishes at once; the comma expression makes the early return void.
    r.club.Login(r.S(1), r.S(2), [r](bool in, TZelUser) {
      if (!in) return Fail("login failed"), r.finish();
      PreCharge(r.club, r.S(1), r.S(2), {}, [] { std::printf("wrong\n"), std::fflush(stdout); },
                [r](bool ok, TZelGame read) {
                  if (!ok) Fail("Could not connect to server!");
                  else PrintGame(read);
                  r.finish();
                });
    });
    return true;
  }};
  ops["settle"] = {5, [](Run& r) {
    bool ok = true;
    TZelGame kept;
    // Only KonL of kept is taken from the arguments.
    kept.KonL = r.N(3, ok);
    long long gameScore = r.N(4, ok), scoreAfter = r.N(5, ok);
    if (!ok) return false;
    r.club.Login(r.S(1), r.S(2), [r, kept, gameScore, scoreAfter](bool in, TZelUser) {
      if (!in) return Fail("login failed"), r.finish();
      Settle(r.club, r.S(1), r.S(2), kept, gameScore, scoreAfter, [r](bool saved, TZelGame g) {
        if (!saved) Fail("Could not connect to server!");
        // The game is printed even when it was not saved.
        PrintGame(g);
        r.finish();
      });
    });
    return true;
  }};
  ops["cycle-entry"] = {3, [](Run& r) {
    bool ok = true;
    long long score = r.N(3, ok);
    if (!ok) return false;
    r.club.Login(r.S(1), r.S(2), [r, score](bool in, TZelUser u) {
      if (!in) return Fail("login failed"), r.finish();
      EnterCycle(r.club, u, score, [r](CycleEntry e) {
        if (!e.submitted) Fail("Unable to write the result of the game!");
        Line("place", e.place), Line("prize", e.prize);
        // The balance line appears only when the entry reported a balance.
        if (e.balance) Line("zels", *e.balance);
        r.finish();
      });
    });
    return true;
  }};
  ops["transfer"] = {4, [](Run& r) {
    bool ok = true;
    long long amount = r.N(4, ok);
    if (!ok) return false;
    r.club.Login(r.S(1), r.S(2), [r, amount](bool in, TZelUser u) {
      if (!in) return Fail("login failed"), r.finish();
      // Checks against the balance in u.R04 and refuses an empty or uncovered transfer locally,
      // before any request.
      if (auto refused = TransferPrecheck(amount, u.R04)) {
        Fail(*refused == TransferOutcome::Empty ? "I can not make an empty transfer!"
                                                : "You do not have enough Zels to transfer!");
        return r.finish();
      }
      Transfer(r.club, u.Nick, amount, r.S(3), [r](TransferOutcome o, std::optional<long long> balance) {
        // Indexed by the outcome's numeric value: Done prints as the result, and every other
        // outcome prints as a failure.
        static const char* kTexts[] = {"Transfer is successful!", "You do not have enough Zels to transfer!",
                                       "I can not make an empty transfer!", "No Connect!",
                                       "There is no club member with that nick!", "No Connect!"};
        if (o == TransferOutcome::Done) Line("result", kTexts[0]);
        else Fail(kTexts[static_cast<int>(o)]);
        if (balance) Line("zels", *balance);
        r.finish();
      });
    });
    return true;
  }};
  ops["chat-post"] = {5, [](Run& r) {
    // The four arguments make the passport; the message is argument 5, sent with a fixed time
    // string.
    Passport p{r.S(1), r.S(2), r.S(3), r.S(4)};
    PostChat(r.club, p, r.S(5), "00:00_01.01.2026_Belvane", [r](bool ok, long long n) {
      if (!ok) Fail("Unable to send a message!");
      else Line("number", n);
      r.finish();
    });
    return true;
  }};
  ops["chat"] = {0, [](Run& r) {
    // Chat messages are read as the kChatTable table; each prints as score, city, nick and the
    // decoded text.
    r.club.ReadTopTen(kChatTable, [r](bool ok, auto rows) {
      if (!ok) Fail("No Connect");
      for (const TZelRecord& m : rows) {
        if (m.Empty()) continue;
        std::printf("%lld. %s : %s : %s\n", m.Score, m.City.c_str(), m.Nick.c_str(), ChatDisplay(m.R10).c_str());
      }
      r.finish();
    });
    return true;
  }};
  ops["news-issue"] = {0, [](Run& r) {
    // A plain GET on the news address; on failure the exchange's error text is printed.
    r.club.Web().Get(r.club.Web().Addresses().news, [r](const Exchange& e) {
      if (!e.ok) Fail(e.error.toStdString());
      else Line("issue", NewsIssue(e.body));
      r.finish();
    });
    return true;
  }};
  ops["directory"] = {0, [](Run& r) {
    // The availability flags and the client's addresses are printed after the fetch, even when it
    // failed.
    r.club.Web().FetchDirectory([r](bool ok, const Directory& d) {
      if (!ok) Fail("no directory");
      Line("chat", d.chatAvailable ? "available" : "paused");
      Line("records", d.recordsAvailable ? "available" : "paused");
      auto& a = r.club.Web().Addresses();
      Line("account", a.account.toString().toStdString());
      Line("records-address", a.records.toString().toStdString());
      Line("statistics", a.statistics.toString().toStdString());
      r.finish();
    });
    return true;
  }};
  ops["get-ip"] = {0, [](Run& r) {
    r.club.Web().Get(r.club.Web().Addresses().getIp, [r](const Exchange& e) {
      if (!e.ok) Fail(e.error.toStdString());
      else Line("address", e.body);
      r.finish();
    });
    return true;
  }};
  return ops;
}

}  // namespace

// Parses the options, picks the operation, checks the club URL, then inside the event loop runs
// the optional directory fetch, the optional sign-in and the handler. Either finish or an early
// exit ends exec with the status.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  belvane::cli::CommandLine cl("belvane-online", kUsage);
  cl.Flags({"directory"}).Values({"club"}).Values({"login"}, 2).StopAtFirstPositional();
  std::vector<std::string> given;
  // Arguments are taken from Qt's decoded list, skipping the program name.
  for (const QString& a : app.arguments().mid(1)) given.push_back(a.toStdString());
  // Report turns a parse problem into an exit status.
  if (const auto status = cl.Report(cl.Parse(given))) return *status;
  QStringList args;
  for (const std::string& a : cl.Positional()) args << QString::fromStdString(a);
  const QString clubUrl = QString::fromStdString(cl.Value("club", "http://127.0.0.1:8080"));
  const bool directory = cl.Has("directory");
  QString loginNick, loginPw;
  if (cl.Has("login")) {
    loginNick = QString::fromStdString(cl.ValuesOf("login")[0]);
    loginPw = QString::fromStdString(cl.ValuesOf("login")[1]);
  }
  auto ops = Operations();
  // An unknown operation or no operation exits 2 after the usage text.
  if (args.isEmpty() || !ops.count(args.front().toStdString())) return std::fputs(kUsage, stderr), 2;
  const auto& [count, handler] = ops.at(args.front().toStdString());
  // count is only a minimum; extra arguments pass through to the handler.
  if (args.size() - 1 < count) return std::fputs(kUsage, stderr), 2;
  QUrl club(clubUrl);
  // Only http and https club addresses are accepted.
  if (!club.isValid() || (club.scheme() != "http" && club.scheme() != "https")) {
    std::fprintf(stderr, "belvane-online: not an http address: %s\n", qPrintable(clubUrl));
    return 2;
  }
  WebClient web(ClubAddresses::FromClub(club));
  ClubClient client(web);
  // finish exits the event loop with exitCode as it stands when the last reply is handled.
  Run run{client, args, [] { QCoreApplication::exit(exitCode); }};
  bool usageError = false;
  // A handler that rejects its arguments ends the loop with 2; the usage text is printed after
  // exec returns.
  auto start = [&] {
    if (!handler(run)) {
      usageError = true;
      QCoreApplication::exit(2);
    }
  };
  // With --login the operation runs only after a successful sign-in; a refusal exits 1 without
  // running it.
  auto signIn = [&] {
    if (loginNick.isEmpty()) return start();
    client.Login(loginNick.toStdString(), loginPw.toStdString(), [&](bool ok, TZelUser) {
      if (!ok) return Fail("login failed"), QCoreApplication::exit(1);
      start();
    });
  };
  // Deferred until exec runs the loop, because QCoreApplication::exit has no effect while no loop
  // is running, so an early exit called synchronously would be lost.
  QTimer::singleShot(0, [&] {
    // The directory result is ignored; sign-in and the operation go ahead either way.
    if (directory) web.FetchDirectory([&](bool, const Directory&) { signIn(); });
    else signIn();
  });
  int code = app.exec();
  // Printed after the loop ends, so the usage text follows any output the handler produced.
  if (usageError) std::fputs(kUsage, stderr);
  std::fflush(stdout);
  return code;
}
