// The test-side web client's transport and operations (see web_client.h).
#include "web_client.h"

#include <QEventLoop>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace belvane::clienttest {
namespace {

constexpr const char* kGame = "crdmol";

// Builds the string from the array's pointer and size, so zero bytes inside a reply body are kept
// rather than ending the text.
std::string Str(const QByteArray& b) { return std::string(b.constData(), static_cast<std::size_t>(b.size())); }

}  // namespace

// The client owns its access manager. The cookie jar set on it keeps cookies from one reply for
// the later requests of this same client, so all calls on one WebClient share one cookie session.
WebClient::WebClient(std::string baseUrl) : base_(std::move(baseUrl)), manager_(new QNetworkAccessManager) {
  manager_->setCookieJar(new QNetworkCookieJar);
}

WebClient::~WebClient() = default;

// Blocks the caller until the reply ends by running a local event loop. The finished signal is
// connected before isFinished is checked, so a reply that ends in between still quits the loop,
// and a reply that has already finished skips the loop. ok needs both no network error and status
// 200: a 404 leaves ok false but keeps the status and body. The event loop deletes the reply
// later, after its body has been read.
static Exchange Wait(QNetworkReply* reply) {
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec();
  Exchange e;
  e.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  e.body = Str(reply->readAll());
  e.ok = reply->error() == QNetworkReply::NoError && e.status == 200;
  reply->deleteLater();
  return e;
}

Exchange WebClient::Post(const std::string& path, const std::string& body, bool withAccessString) {
  // The path is appended to the base as text with no separator added, so paths start with a slash.
  QNetworkRequest request(QUrl(QString::fromStdString(base_ + path)));
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
  request.setRawHeader("Accept", "text/html, */*");
  // withAccessString defaults to true, so every operation below sends this User-Agent; only a
  // caller passing false keeps Qt's default.
  if (withAccessString) request.setHeader(QNetworkRequest::UserAgentHeader, "RadeDeriDaviv");
  // The body is copied with its explicit size, so it goes out byte for byte, zero bytes included.
  return Wait(manager_->post(request, QByteArray(body.data(), static_cast<qsizetype>(body.size()))));
}

Exchange WebClient::Get(const std::string& path) {
  // Adds no headers of its own; only cookies from the jar go with it.
  return Wait(manager_->get(QNetworkRequest(QUrl(QString::fromStdString(base_ + path)))));
}

Exchange WebClient::Put(const std::string& path, const std::string& bytes) {
  QNetworkRequest request(QUrl(QString::fromStdString(base_ + path)));
  request.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
  return Wait(manager_->put(request, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))));
}

// Returns 0 when the reply holds "ok", 1 when it holds "is", and 2 on a failed exchange or when it
// holds neither. The "is" test runs last, so a body holding both gives 1. R04 comes from u.r04,
// while R01 to R03, R05 and R06 are fixed values.
int WebClient::RegisterAccount(const User& u) {
  Exchange e = Post(accountPath, RawBody({{"nick", u.nick}, {"pw", u.pw}, {"city", u.city}, {"country1", u.country1},
                                         {"country2", u.country2}, {"sex", u.sex}, {"email", u.email},
                                         {"dater", u.dater}, {"R01", "xxx"}, {"R02", "xxx"}, {"R03", "xxx"},
                                         {"R04", std::to_string(u.r04)}, {"R05", "0"}, {"R06", "0"}}));
  if (!e.ok) return 2;
  int result = 2;
  if (Contains(e.body, "ok")) result = 0;
  if (Contains(e.body, "is")) result = 1;
  return result;
}

bool WebClient::Login(const std::string& nick, const std::string& pw, User& u) {
  // Starts from a default User, so fields the reply lacks keep the defaults ('#', 00.00.0000,
  // zero) rather than the caller's old values.
  u = User{};
  u.nick = nick;
  u.pw = pw;
  Exchange e = Post(accountPath, EncodedBody({{"nick", nick}, {"pw", pw}, {"label0", "0"}}));
  // A reply holding "no" is a refused login. A reply with no block still succeeds, with only nick
  // and pw set.
  if (!e.ok || Contains(e.body, "no")) return false;
  auto block = FirstBlock(e.body);
  if (!block) return true;
  auto v = SplitValues(*block);
  std::string* texts[] = {&u.city, &u.country1, &u.country2, &u.sex, &u.email, &u.dater, &u.r01, &u.r02, &u.r03};
  // Value 0 of the block is skipped: v[1] to v[9] go to city through r03, and sex (i == 3, from
  // v[4]) keeps only its first byte. A short block fills a prefix: six values fill city, country1,
  // country2, sex and email.
  for (std::size_t i = 0; i < 9 && i + 1 < v.size(); ++i) *texts[i] = ToUtf8(i == 3 ? v[i + 1].substr(0, 1) : v[i + 1]);
  long long* numbers[] = {&u.r04, &u.r05, &u.r06};
  // v[10] to v[12] must be integers. The first that is not makes Login return false, with the text
  // fields already filled.
  for (std::size_t i = 0; i < 3 && i + 10 < v.size(); ++i) {
    auto n = StrictInt(v[i + 10]);
    if (!n) return false;
    *numbers[i] = *n;
  }
  return true;
}

// Gives nullopt only for a failed exchange; a reply with no entries gives an empty table.
std::optional<std::vector<std::vector<std::string>>> WebClient::ReadRatingTop() {
  Exchange e = Post(accountPath, EncodedBody({{std::string(kGame) + "kon", "0"}}));
  if (!e.ok) return std::nullopt;
  std::vector<std::vector<std::string>> rows;
  for (const std::string& entry : ListEntries(e.body)) rows.push_back(SplitValues(entry));
  return rows;
}

std::optional<long long> WebClient::ReadPlace(double rating) {
  Exchange e = Post(accountPath, RawBody({{std::string(kGame) + "rating", RatingText(rating)}}));
  // NumberReply's result is passed on as it is; a failed exchange gives nullopt.
  return e.ok ? NumberReply(e.body) : std::nullopt;
}

std::optional<long long> WebClient::ReadMemberCount() {
  Exchange e = Post(accountPath, RawBody({{"label1", "0"}}));
  return e.ok ? NumberReply(e.body) : std::nullopt;
}

std::optional<long long> WebClient::ReadBalance(const std::string& nick) {
  Exchange e = Post(accountPath, EncodedBody({{"nick", nick}, {"labelzelread", "0"}}));
  // A failed exchange, a "no" reply, a missing block and a non-integer block all give nullopt.
  if (!e.ok || Contains(e.body, "no")) return std::nullopt;
  auto block = FirstBlock(e.body);
  return block ? StrictInt(*block) : std::nullopt;
}

bool WebClient::AddToBalance(const std::string& nick, long long amount) {
  Exchange e = Post(accountPath, RawBody({{"nick", nick}, {"labelzelsave", "0"}, {"R04", std::to_string(amount)}}));
  return e.ok && Contains(e.body, "ok");
}

std::optional<std::array<std::string, 14>> WebClient::ReadProfile(const std::string& nick) {
  Exchange e = Post(accountPath, EncodedBody({{"nick", nick}, {"labelinforead", "0"}}));
  if (!e.ok || Contains(e.body, "no")) return std::nullopt;
  std::array<std::string, 14> texts;
  auto block = FirstBlock(e.body);
  // With no block the profile is fourteen empty strings, and the read still succeeds.
  if (!block) return texts;
  // Profile values are split on '~' and value 0 is skipped, so v[1] to v[14] fill texts[0] to
  // texts[13].
  auto v = SplitValues(*block, '~');
  for (std::size_t i = 0; i < 14 && i + 1 < v.size(); ++i) texts[i] = ToUtf8(v[i + 1]);
  return texts;
}

bool WebClient::SaveProfile(const std::string& nick, const std::array<std::string, 14>& t) {
  // texts[i] is sent under kNames[i], so the order of this table decides which field each text is
  // saved to.
  static const char* kNames[] = {"namei", "name2", "about", "telephone", "emailo", "website", "skype",
                                 "ok", "vk", "telegram", "facebook", "twitter", "instagramm", "youtube"};
  Fields fields = {{"nick", nick}, {"labelinfosave", "0"}};
  for (std::size_t i = 0; i < 14; ++i) fields.push_back({kNames[i], t[i]});
  Exchange e = Post(accountPath, RawBody(fields));
  return e.ok && Contains(e.body, "ok");
}

bool WebClient::ReadGameStats(const std::string& nick, const std::string& pw, Game& g) {
  Exchange e = Post(accountPath, EncodedBody({{"nick", nick}, {"pw", pw}, {std::string(kGame) + "best", "0"}}));
  if (!e.ok) return false;
  // best and konl are not reset here. If the reply lacks them, they keep what the caller's Game
  // held.
  g.kon = g.score = g.sessions = g.r1 = 0;
  g.rating = 0;
  g.r2 = "#";
  auto block = FirstBlock(e.body);
  if (!block) return true;
  auto v = SplitValues(*block);
  // The block's values are v[1] kon, v[2] best, v[3] rating, v[4] sessions, v[5] konl, v[6] score
  // and v[7] r1. The null slot is never written through, because index 2 goes to ParseRating and
  // then to the continue.
  long long* ints[] = {&g.kon, &g.best, nullptr, &g.sessions, &g.konl, &g.score, &g.r1};
  for (std::size_t i = 0; i < 7 && i + 1 < v.size(); ++i) {
    if (i == 2) {
      g.rating = ParseRating(v[i + 1]);
      continue;
    }
    auto n = StrictInt(v[i + 1]);
    // A value that is not an integer fails the whole read and leaves g partly filled.
    if (!n) return false;
    *ints[i] = *n;
  }
  // v[8] is kept raw as r2.
  if (v.size() > 8) g.r2 = v[8];
  return true;
}

bool WebClient::SaveGameStats(const std::string& nick, const std::string& pw, const Game& g) {
  std::string p = kGame;
  Exchange e = Post(accountPath, RawBody({{"nick", nick}, {"pw", pw}, {p + "kon", std::to_string(g.kon)},
                                         {p + "best", std::to_string(g.best)}, {p + "rating", RatingText(g.rating)},
                                         {p + "ses", std::to_string(g.sessions)}, {p + "konl", std::to_string(g.konl)},
                                         {p + "score", std::to_string(g.score)}, {p + "R1", std::to_string(g.r1)},
                                         {p + "R2", g.r2}}));
  return e.ok && Contains(e.body, "ok");
}

std::optional<long long> WebClient::ReadRecordCount(int gid) {
  Exchange e = Post(recordsPath, EncodedBody({{"rgid", std::to_string(gid)}}));
  return e.ok ? NumberReply(e.body) : std::nullopt;
}

// Each entry is converted to UTF-8 before it is split. v[1] is the place, v[3] the score and v[4]
// to v[10] the texts; v[2] is skipped. A place or score that does not parse becomes -1 instead of
// failing, and nullopt comes only from a failed exchange.
std::optional<std::vector<Record>> WebClient::Records(const Exchange& e, int) {
  if (!e.ok) return std::nullopt;
  std::vector<Record> rows;
  for (const std::string& entry : ListEntries(e.body)) {
    auto v = SplitValues(ToUtf8(entry));
    Record r;
    if (v.size() > 1) r.place = StrictInt(v[1]).value_or(-1);
    if (v.size() > 3) r.score = StrictInt(v[3]).value_or(-1);
    std::string* texts[] = {&r.nick, &r.country, &r.city, &r.r07, &r.r08, &r.r09, &r.r10};
    for (std::size_t i = 0; i < 7 && i + 4 < v.size(); ++i) *texts[i] = v[i + 4];
    rows.push_back(r);
  }
  return rows;
}

std::optional<std::vector<Record>> WebClient::ReadTopTen(int gid) {
  // The plain top ten sends an encoded body; ReadTopTenFor below sends a raw one with nick and
  // city added.
  return Records(Post(recordsPath, EncodedBody({{"gid", std::to_string(gid)}})), gid);
}

std::optional<std::vector<Record>> WebClient::ReadTopTenFor(int gid, const std::string& nick, const std::string& city) {
  return Records(Post(recordsPath, RawBody({{"gid", std::to_string(gid)}, {"nick", nick}, {"city", city}})), gid);
}

std::optional<long long> WebClient::SubmitResult(int gid, const std::string& nick, const std::string& city,
                                                 const std::string& country, long long score, const std::string& sex,
                                                 const std::string& r9, const std::string& r10) {
  // The sex argument is sent as R7.
  Exchange e = Post(recordsPath, RawBody({{"gid", std::to_string(gid)}, {"nick", nick}, {"city", city},
                                         {"country", country}, {"score", std::to_string(score)}, {"R7", sex},
                                         {"R8", "5.7f"}, {"R9", r9}, {"R10", r10}},
                                        true));
  return e.ok ? NumberReply(e.body) : std::nullopt;
}

bool WebClient::ReportStart(bool first) {
  // stat2 is "1" only for the first start.
  Exchange e = Post(statisticsPath, RawBody({{"gid", "6"}, {"stat1", "1"}, {"stat2", first ? "1" : "0"}}));
  return e.ok && ReportAccepted(e.body);
}

bool WebClient::ReportLike(const std::string& nick) {
  Exchange e = Post(statisticsPath, RawBody({{"gid", "6"}, {"stat3", "1"}, {"stat4", nick}}));
  return e.ok && ReportAccepted(e.body);
}

bool WebClient::ReportGame(const std::array<long long, 12>& r) {
  Fields fields = {{"gid", "6"}};
  // r[0] to r[11] are sent as R1 to R12.
  for (std::size_t i = 0; i < 12; ++i) fields.push_back({"R" + std::to_string(i + 1), std::to_string(r[i])});
  Exchange e = Post(statisticsPath, RawBody(fields));
  return e.ok && ReportAccepted(e.body);
}

std::optional<std::vector<std::string>> WebClient::ReadStats() {
  Exchange e = Post(statisticsPath, EncodedBody({{"gid", "6"}}));
  if (!e.ok) return std::nullopt;
  auto entries = ListEntries(e.body);
  // Only the first entry's values are returned. No entries gives an empty vector; a failed
  // exchange gives nullopt.
  if (entries.empty()) return std::vector<std::string>{};
  return SplitValues(entries[0]);
}

// Must run before Settle on the same client. It keeps the stats read before the game in kept_,
// then saves one more game with konl and score zeroed and the rating lowered ahead of the result.
// Example: kon 9 and rating 100 give (9 * (100 - 0.3) - 2000) / 10 + 10/30 = -110.27 + 0.333,
// about -109.94.
bool WebClient::PreCharge(const std::string& nick, const std::string& pw) {
  Game g;
  if (!ReadGameStats(nick, pw, g)) return false;
  kept_ = g;
  Game next = g;
  const double k = static_cast<double>(g.kon);
  next.kon = g.kon + 1;
  next.rating = (k * (g.rating - k / 30) - 2000) / (k + 1) + (k + 1) / 30;
  next.konl = 0;
  next.score = 0;
  return SaveGameStats(nick, pw, next);
}

// Takes konl and score from kept_ because PreCharge zeroed them on the server. The rating is read
// again, and k is the kon PreCharge already raised. Continuing the example with kon 10, rating
// -109.94 and gameScore 500: (10 * (-109.94 - 0.333) + 2000 + 500) / 10 + 0.333, about 140.06.
bool WebClient::Settle(const std::string& nick, const std::string& pw, long long gameScore) {
  const long long l = kept_.konl;
  const long long scoreAfter = kept_.score + gameScore;
  Game g;
  if (!ReadGameStats(nick, pw, g)) return false;
  const double k = static_cast<double>(g.kon);
  g.rating = (k * (g.rating - k / 30) + 2000 + static_cast<double>(gameScore)) / k + k / 30;
  // The 30th game of a series (kept konl 29) closes it: best rises to the series score if that is
  // higher, sessions counts one more, and konl and score restart. Earlier games only add to konl
  // and score.
  if (l + 1 >= 30) {
    if (g.best < scoreAfter) g.best = scoreAfter;
    g.sessions += 1;
    g.konl = 0;
    g.score = 0;
  } else {
    g.konl = l + 1;
    g.score = scoreAfter;
  }
  if (!SaveGameStats(nick, pw, g)) return false;
  // kept_ changes only after a successful save; a failed read or save leaves it as it was.
  kept_ = g;
  return true;
}

}  // namespace belvane::clienttest
