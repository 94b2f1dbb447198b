// The club service's operations (see service.h).
#include "service/service.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "service/replies.h"

namespace belvane::service {
namespace {

// Every service answer is HTTP 200 carrying a reply body and no new session token. Only Login sets
// one afterwards.
Reply Body(std::string body) { return Reply{200, std::move(body), {}}; }
Reply Fail() { return Body(FailureReply()); }
Reply Ok() { return Body(WordReply("ok")); }

// Empty texts travel as "#", because an empty value would vanish between the separators.
std::string OrHash(const std::string& text) { return text.empty() ? "#" : text; }

// Table numbers must parse as integers in 0..100000. Anything else, including an absent value,
// gives nothing.
std::optional<int> TableNumber(std::string_view text) {
  auto value = ParseInteger(text);
  if (!value || *value < 0 || *value > 100000) return std::nullopt;
  return static_cast<int>(*value);
}

// Ten values in wire order: place, id, score, then nick, country, city and R07..R10, each "#" when
// empty.
std::vector<std::string> RecordValues(const RecordRow& row) {
  return {std::to_string(row.place), std::to_string(row.id), std::to_string(row.score), OrHash(row.nick),
          OrHash(row.country), OrHash(row.city), OrHash(row.r07), OrHash(row.r08), OrHash(row.r09),
          OrHash(row.r10)};
}

// Formats as a UTC date, day.month.year, for example 0 gives "01.01.1970".
std::string DateText(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[48];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return text;
}

// A text as a tournament reply value: "X" for none, blanks as "_".
std::string TourText(std::string_view text) {
  // The marker shielding runs before blanks become "_", so "Krasnodar" and "New York" both come
  // out as one marker-free token.
  if (text.empty()) return "X";
  std::string out = ShieldMarkers(text);
  for (char& ch : out) {
    if (ch == ' ') ch = '_';
  }
  return out;
}

// A seat's values: nick, score, games, rating, country, city, sex, address. Another caller's
// address is not given away: a caller sees only whether a seat is held from its own address.
std::vector<std::string> SeatValues(const TourClient* who, const std::string& callerAddress) {
  // An empty seat still gives eight values, so every table entry keeps its length.
  if (!who) return {"X", "0", "0", "0", "X", "X", "M", "X"};
  return {TourText(who->nick), std::to_string(who->score), std::to_string(who->kon), std::to_string(who->rating),
          TourText(who->country), TourText(who->city), TourText(who->sex),
          who->ip == callerAddress ? who->ip : "X"};
}

// The one-letter request variant selects the tournament ordering. Any other letter is refused by
// the callers.
std::optional<TourKey> KeyOf(char variant) {
  switch (variant) {
    case 's': return TourKey::Score;
    case 'r': return TourKey::Rating;
    case 'k': return TourKey::Games;
    default: return std::nullopt;
  }
}

std::int64_t ValueOf(const TourClient& c, TourKey key) {
  return key == TourKey::Score ? c.score : key == TourKey::Rating ? c.rating : c.kon;
}

// Limits of the profile editor's fields, in wire order.
constexpr std::array<std::size_t, kProfileTexts> kProfileLimits = {20, 20, 50, 20, 50, 50, 50,
                                                                   50, 50, 50, 60, 50, 50, 50};

}  // namespace

// Store failures and hashing failures answer 503, so they are not mistaken for a refusal of the
// caller's data.
Reply Unavailable() { return Reply{503, "Service Unavailable", {}}; }
Reply SlowDown() { return Reply{429, "Too Many Requests", {}}; }

// With no limiter, hashing is unlimited. Otherwise each Argon2id run costs the caller's address
// one token at the request time.
bool ClubService::MayHash(const Caller& c) {
  return hashLimiter_ == nullptr || hashLimiter_->Allow(c.address, static_cast<double>(c.now));
}

// A body that does not parse answers 400 with the parser's reason. A parsed request goes through
// the dispatcher below.
Reply ClubService::Handle(Role role, std::string_view body, const Caller& caller) {
  ParseResult parsed = ParseRequest(role, body);
  if (!parsed.request) return Reply{400, "Bad Request: " + parsed.error, {}};
  return Handle(*parsed.request, caller);
}

// Each operation maps to exactly one handler. The three report kinds share Report, which tells
// them apart by r.operation.
Reply ClubService::Handle(const Request& r, const Caller& c) {
  switch (r.operation) {
    case Operation::RegisterAccount: return Register(r, c);
    case Operation::Login: return Login(r, c);
    case Operation::ReadRatingTop: return RatingTop();
    case Operation::ReadPlace: return Place(r);
    case Operation::ReadMemberCount: return MemberCount();
    case Operation::ReadBalance: return ReadBalance(r, c);
    case Operation::AddToBalance: return AddToBalance(r, c);
    case Operation::ReadProfile: return ReadProfile(r);
    case Operation::SaveProfile: return SaveProfile(r, c);
    case Operation::ReadGameStats: return ReadGameStats(r, c);
    case Operation::SaveGameStats: return SaveGameStats(r, c);
    case Operation::ReadRecordCount: return RecordCount(r);
    case Operation::ReadTopTen: return TopTen(r);
    case Operation::ReadTopTenFor: return TopTenFor(r);
    case Operation::SubmitResult: return Submit(r, c);
    case Operation::ReportStart:
    case Operation::ReportLike:
    case Operation::ReportGame: return Report(r);
    case Operation::ReadStats: return ReadStats(r);
    case Operation::ReadTables: return ReadTables(r, c);
    case Operation::ReadServerInfo: return ReadServerInfo(r, c);
    case Operation::JoinTable: return JoinTable(r, c);
    case Operation::ReadClient: return ReadClient(r, c);
    case Operation::ReadTourRating: return ReadTourRating(r);
    case Operation::ReadTourTop: return ReadTourTop(r);
    case Operation::ReadTourPlace: return ReadTourPlace(r);
  }
  // Reached only by an operation value outside the cases above.
  return Reply{400, "Bad Request", {}};
}

// Conflict here means the hash limiter turned the caller away. Failed means the store failed, and
// Refused means an unknown nick or a wrong password.
StoreStatus ClubService::VerifyPassword(std::string_view nick, std::string_view password, const Caller& c,
                                        Account& account) {
  StoreStatus found = store_.FindAccount(nick, account);
  if (found == StoreStatus::Failed) return found;
  // An unknown nick still pays for a hash on a dummy, so its timing matches a wrong password. It
  // also takes a limiter token first, so probing nicks is limited too.
  if (found != StoreStatus::Ok) {
    if (!MayHash(c)) return StoreStatus::Conflict;
    hasher_.VerifyDummy(password);
    return StoreStatus::Refused;
  }
  // A password already remembered for this hash skips the limiter, because Verify will answer it
  // cheaply. Anything else needs a token before the full Argon2id check.
  if (!hasher_.Remembered(account.pwHash, password) && !MayHash(c)) return StoreStatus::Conflict;
  return hasher_.Verify(account.pwHash, password) ? StoreStatus::Ok : StoreStatus::Refused;
}

// Succeeds only when the caller's token belongs to a live session and that session's account is
// the one named by `nick`. `failed` tells a store failure apart from a plain "no", so the caller
// can answer 503 rather than a refusal.
bool ClubService::SessionOf(const Caller& c, std::string_view nick, Account& account, bool& failed) {
  failed = false;
  // Missing or overlong tokens are rejected before any digest or store lookup.
  if (c.sessionToken.empty() || c.sessionToken.size() > 128) return false;
  std::int64_t id = 0;
  // Sessions are looked up by the token's digest, and the token itself is never stored. The store
  // also gets c.now, which it compares with the session's expiry.
  StoreStatus s = store_.SessionAccount(TokenDigest(c.sessionToken), c.now, id);
  if (s == StoreStatus::Failed) failed = true;
  if (s != StoreStatus::Ok) return false;
  s = store_.FindAccount(nick, account);
  if (s == StoreStatus::Failed) failed = true;
  return s == StoreStatus::Ok && account.id == id;
}

Reply ClubService::Register(const Request& r, const Caller& c) {
  Account a;
  a.nick = std::string(r.Value("nick"));
  std::string password(r.Value("pw"));
  a.city = UnshieldMarkers(r.Value("city"));
  a.country1 = UnshieldMarkers(r.Value("country1"));
  a.country2 = std::string(r.Value("country2"));
  a.sex = std::string(r.Value("sex"));
  a.email = UnshieldMarkers(r.Value("email"));
  a.dater = std::string(r.Value("dater"));
  a.r01 = std::string(r.Value("R01"));
  a.r02 = std::string(r.Value("R02"));
  a.r03 = std::string(r.Value("R03"));
  // Nick, password and e-mail must be Fine, which means Latin only. The city may be Cyrillic.
  // R01..R03 must be blank-free tokens of up to 12 characters.
  bool valid = CheckNick(a.nick) == Check::Fine && CheckPassword(password) == Check::Fine &&
               Passes(CheckCity(a.city)) && CheckEMail(a.email) == Check::Fine && IsCountryKey(a.country1) &&
               IsFlagCode(a.country2) && IsSex(a.sex) && IsToken(a.r01, 12) &&
               IsToken(a.r02, 12) && IsToken(a.r03, 12);
  // R04..R06 must be integers for the form to be accepted, even though the balance fields are set
  // to zero below.
  for (std::string_view f : {"R04", "R05", "R06"}) valid = valid && ParseInteger(r.Value(f)).has_value();
  if (!valid) return Fail();
  // A local date the reply could not carry (a blank in it, too long) becomes the service's date.
  if (!IsToken(a.dater, 10)) a.dater = DateText(c.now);
  // A new account starts with nothing: the balance fields of the form are not taken.
  a.zels = a.r05 = a.r06 = 0;
  // The limiter is asked only after validation, so a malformed form costs no token and no hash.
  if (!MayHash(c)) return SlowDown();
  auto hash = hasher_.Hash(password);
  if (!hash) return Unavailable();
  a.pwHash = *hash;
  // A Conflict from the store answers "is"; any other non-Ok status apart from Failed answers with
  // the failure reply.
  switch (store_.CreateAccount(a)) {
    case StoreStatus::Ok: return Ok();
    case StoreStatus::Conflict: return Body(WordReply("is"));
    case StoreStatus::Failed: return Unavailable();
    default: return Fail();
  }
}

Reply ClubService::Login(const Request& r, const Caller& c) {
  Account a;
  // Conflict from VerifyPassword means the limiter refused the caller, hence 429 rather than "no".
  StoreStatus s = VerifyPassword(r.Value("nick"), r.Value("pw"), c, a);
  if (s == StoreStatus::Failed) return Unavailable();
  if (s == StoreStatus::Conflict) return SlowDown();
  if (s != StoreStatus::Ok) return Body(WordReply("no"));
  // The client receives the random token in newSession, but only its digest is stored, with an
  // expiry kSessionSeconds after the request.
  std::string token = RandomToken();
  if (store_.CreateSession(a.id, TokenDigest(token), c.now + kSessionSeconds) != StoreStatus::Ok) return Unavailable();
  // Twelve values in wire order. Account texts are shielded so that no "no" inside them reads as a
  // refusal marker.
  std::vector<std::string> values = {a.city, a.country1, a.country2, a.sex, a.email, a.dater,
                                     a.r01, a.r02, a.r03, std::to_string(a.zels), std::to_string(a.r05),
                                     std::to_string(a.r06)};
  for (auto& v : values) v = ShieldMarkers(v);
  Reply reply = Body(BlockReply(values));
  reply.newSession = token;
  return reply;
}

Reply ClubService::RatingTop() {
  std::vector<RatingRow> rows;
  if (store_.RatingTop(10, rows) != StoreStatus::Ok) return Unavailable();
  std::vector<std::vector<std::string>> entries;
  // Places are numbered from 1 in the order the store returns, up to ten rows.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RatingRow& row = rows[i];
    entries.push_back({std::to_string(i + 1), row.nick, OrHash(row.city), OrHash(row.country1),
                       OrHash(row.country2), OrHash(row.sex), FormatRating(row.rating)});
  }
  return Body(ListReply(entries));
}

Reply ClubService::Place(const Request& r) {
  // The place is looked up for any finite rating the client sends; no account is involved.
  auto rating = ParseDecimal(r.Value("crdmolrating"));
  if (!rating) return Fail();
  std::int64_t place = 0;
  if (store_.PlaceOfRating(*rating, place) != StoreStatus::Ok) return Unavailable();
  return Body(NumberReply(place));
}

Reply ClubService::MemberCount() {
  std::int64_t count = 0;
  if (store_.CountAccounts(count) != StoreStatus::Ok) return Unavailable();
  return Body(NumberReply(count));
}

Reply ClubService::ReadBalance(const Request& r, const Caller& c) {
  Account a;
  bool failed = false;
  // A balance needs a session for the named account. Without one the answer is "no", and a store
  // failure gives 503.
  if (!SessionOf(c, r.Value("nick"), a, failed)) return failed ? Unavailable() : Body(WordReply("no"));
  std::int64_t balance = 0;
  if (store_.Balance(a.id, balance) != StoreStatus::Ok) return Unavailable();
  return Body(NumberReply(balance));
}

Reply ClubService::AddToBalance(const Request& r, const Caller& c) {
  auto amount = ParseInteger(r.Value("R04"));
  // Refuses zero, an unparsable amount, and amounts beyond one billion either way before touching
  // the store.
  if (!amount || *amount == 0 || std::llabs(*amount) > 1'000'000'000) return Fail();
  if (c.sessionToken.empty()) return Fail();
  std::int64_t payer = 0;
  // The payer is always the session's account, never the nick in the request. The nick only names
  // the target.
  StoreStatus s = store_.SessionAccount(TokenDigest(c.sessionToken), c.now, payer);
  if (s == StoreStatus::Failed) return Unavailable();
  if (s != StoreStatus::Ok) return Fail();
  Account target;
  s = store_.FindAccount(r.Value("nick"), target);
  if (s == StoreStatus::Failed) return Unavailable();
  if (s != StoreStatus::Ok) return Fail();
  // Three cases follow. A positive amount to another account is a transfer. A negative amount to
  // oneself acknowledges a debit. A positive amount to oneself claims a prize. A negative amount
  // to another account is refused.
  if (target.id != payer) {
    // "+amount to the recipient": the whole transfer, paid by the signed-in account.
    if (*amount < 0) return Fail();
    s = store_.Transfer(payer, target.id, *amount);
  } else if (*amount < 0) {
    // "-amount from me": the payer's half of a transfer that moves Zels only once.
    s = store_.AcknowledgeDebit(payer, -*amount);
  } else {
    s = store_.ClaimPrize(payer, *amount);
  }
  if (s == StoreStatus::Failed) return Unavailable();
  // Store outcomes other than Ok and Failed all answer with the failure reply.
  return s == StoreStatus::Ok ? Ok() : Fail();
}

Reply ClubService::ReadProfile(const Request& r) {
  Account a;
  // Profiles are readable by nick without a session.
  StoreStatus s = store_.FindAccount(r.Value("nick"), a);
  if (s == StoreStatus::Failed) return Unavailable();
  if (s != StoreStatus::Ok) return Body(WordReply("no"));
  Profile p;
  s = store_.ReadProfile(a.id, p);
  if (s == StoreStatus::Failed) return Unavailable();
  std::vector<std::string> values(p.texts.begin(), p.texts.end());
  for (auto& v : values) v = ShieldMarkers(v);
  // The profile uses "~" as its separator, because profile texts may contain blanks.
  return Body(BlockReply(values, '~'));
}

Reply ClubService::SaveProfile(const Request& r, const Caller& c) {
  Account a;
  bool failed = false;
  // Saving a profile needs a session for the named account.
  if (!SessionOf(c, r.Value("nick"), a, failed)) return failed ? Unavailable() : Fail();
  Profile p;
  for (std::size_t i = 0; i < kProfileTexts; ++i) {
    // The profile texts start at wire value 2. A single text over its limit in kProfileLimits
    // refuses the whole save before anything is stored.
    p.texts[i] = UnshieldMarkers(r.values[i + 2]);
    if (!IsProfileText(p.texts[i], kProfileLimits[i])) return Fail();
  }
  StoreStatus s = store_.SaveProfile(a.id, p);
  if (s == StoreStatus::Failed) return Unavailable();
  return s == StoreStatus::Ok ? Ok() : Fail();
}

Reply ClubService::ReadGameStats(const Request& r, const Caller& c) {
  Account a;
  // Reading statistics needs the password rather than a session, with the same limiter and
  // Conflict handling as Login.
  StoreStatus s = VerifyPassword(r.Value("nick"), r.Value("pw"), c, a);
  if (s == StoreStatus::Failed) return Unavailable();
  if (s == StoreStatus::Conflict) return SlowDown();
  if (s != StoreStatus::Ok) return Fail();
  GameStats g;
  std::int64_t version = 0;
  if (store_.ReadGameStats(a.id, g, version) != StoreStatus::Ok) return Unavailable();
  // Eight values in wire order: kon, best, rating, sessions, konl, score, r1, and r2 ("#" when
  // empty).
  std::vector<std::string> values = {std::to_string(g.kon), std::to_string(g.best), FormatRating(g.rating),
                                     std::to_string(g.sessions), std::to_string(g.konl), std::to_string(g.score),
                                     std::to_string(g.r1), OrHash(g.r2)};
  return Body(BlockReply(values));
}

Reply ClubService::SaveGameStats(const Request& r, const Caller& c) {
  Account a;
  bool failed = false;
  // A save needs both a session for the nick and the password. A remembered password skips the
  // limiter, and an unknown one must take a token before Verify.
  if (!SessionOf(c, r.Value("nick"), a, failed)) return failed ? Unavailable() : Fail();
  if (!hasher_.Remembered(a.pwHash, r.Value("pw")) && !MayHash(c)) return SlowDown();
  if (!hasher_.Verify(a.pwHash, r.Value("pw"))) return Fail();
  GameStatsSave save;
  auto kon = ParseInteger(r.Value("crdmolkon"));
  auto best = ParseInteger(r.Value("crdmolbest"));
  auto rating = ParseDecimal(r.Value("crdmolrating"));
  auto ses = ParseInteger(r.Value("crdmolses"));
  auto konl = ParseInteger(r.Value("crdmolkonl"));
  auto score = ParseInteger(r.Value("crdmolscore"));
  auto r1 = ParseInteger(r.Value("crdmolR1"));
  // Every numeric field must parse; r2 is taken as text and checked only against the held value.
  if (!kon || !best || !rating || !ses || !konl || !score || !r1) return Fail();
  save = {*kon, *best, *ses, *konl, *score, *r1, *rating, std::string(r.Value("crdmolR2"))};
  // An optimistic update. The statistics are read with their version, the save is judged against
  // them, and the write succeeds only if the version is unchanged. A Conflict means another save
  // came in between, so the loop reads again, at most 5 times before giving up with 503.
  for (int attempt = 0; attempt < 5; ++attempt) {
    GameStats held;
    std::int64_t version = 0;
    if (store_.ReadGameStats(a.id, held, version) != StoreStatus::Ok) return Unavailable();
    SaveVerdict verdict = JudgeGameStatsSave(held, save);
    if (verdict.kind == SaveKind::Refused) return Fail();
    // A repeat writes nothing, so a resent save is answered "ok" without being applied twice.
    if (verdict.kind == SaveKind::Repeat) return Ok();
    StoreStatus s = store_.WriteGameStats(a.id, verdict.next, version, verdict.cycleScore);
    if (s == StoreStatus::Ok) return Ok();
    if (s != StoreStatus::Conflict) return Unavailable();
  }
  return Unavailable();
}

Reply ClubService::RecordCount(const Request& r) {
  auto gid = TableNumber(r.Value("rgid"));
  if (!gid) return Fail();
  std::int64_t count = 0;
  if (store_.RecordCount(*gid, count) != StoreStatus::Ok) return Unavailable();
  return Body(NumberReply(count));
}

Reply ClubService::TopTen(const Request& r) {
  auto gid = TableNumber(r.Value("gid"));
  if (!gid) return Fail();
  std::vector<RecordRow> rows;
  if (store_.TopTen(*gid, rows) != StoreStatus::Ok) return Unavailable();
  std::vector<std::vector<std::string>> entries;
  // The store's rows become RecordValues entries in the order it returns them.
  for (const RecordRow& row : rows) entries.push_back(RecordValues(row));
  return Body(ListReply(entries));
}

Reply ClubService::TopTenFor(const Request& r) {
  auto gid = TableNumber(r.Value("gid"));
  if (!gid) return Fail();
  std::vector<RecordRow> rows;
  // Nick and city arrive shielded and are unshielded before the lookup, so they match stored
  // texts.
  if (store_.TopTenFor(*gid, UnshieldMarkers(r.Value("nick")), UnshieldMarkers(r.Value("city")), rows) !=
      StoreStatus::Ok) {
    return Unavailable();
  }
  std::vector<std::vector<std::string>> entries;
  for (const RecordRow& row : rows) entries.push_back(RecordValues(row));
  return Body(ListReply(entries));
}

Reply ClubService::Submit(const Request& r, const Caller& c) {
  auto gid = TableNumber(r.Value("gid"));
  auto score = ParseInteger(r.Value("score"));
  if (!gid || !score) return Fail();
  RecordRow row;
  row.gid = *gid;
  row.score = *score;
  row.nick = UnshieldMarkers(r.Value("nick"));
  row.city = UnshieldMarkers(r.Value("city"));
  row.country = UnshieldMarkers(r.Value("country"));
  row.r07 = std::string(r.Value("R7"));
  row.r08 = std::string(r.Value("R8"));
  row.r09 = std::string(r.Value("R9"));
  row.r10 = std::string(r.Value("R10"));
  // For every table, R7 must be "M" or "W" and R8 a token of at most 8 characters.
  if (!IsSex(row.r07) || !IsToken(row.r08, 8)) return Fail();
  // A table number other than the four known ones leaves the status at Refused, and the submission
  // fails.
  StoreStatus s = StoreStatus::Refused;
  // A chat line needs non-empty R9 and R10 of at most 80 usable characters each. It is answered
  // with the echoed score, not a place.
  if (*gid == kChatTable) {
    bool valid = Passes(CheckPassportNick(row.nick)) && Passes(CheckCity(row.city)) && IsFlagCode(row.country) &&
                 OnlyUsableCharacters(row.r09) && CharCount(row.r09) <= 80 && !row.r09.empty() &&
                 OnlyUsableCharacters(row.r10) && CharCount(row.r10) <= 80 && !row.r10.empty();
    if (!valid) return Fail();
    s = store_.AddChatMessage(row);
    if (s == StoreStatus::Ok) return Body(NumberReply(row.score));
  } else if (*gid == kAccountTable) {
    Account a;
    bool failed = false;
    // The account table needs a session for the nick. City, country and sex must equal the
    // account's own, and R9 and R10 must be "#". The nick stored is the account's own spelling.
    if (!SessionOf(c, row.nick, a, failed)) return failed ? Unavailable() : Fail();
    if (row.city != a.city || row.country != a.country1 || row.r07 != a.sex || row.r09 != "#" || row.r10 != "#") {
      return Fail();
    }
    row.nick = a.nick;
    s = store_.AddCycleRecord(a.id, row);
  } else if (*gid == kDesktopTable || *gid == kMobileTable) {
    // A desktop or mobile record is taken without a session, but its score must be a sum that 30
    // game scores can reach.
    bool valid = Passes(CheckPassportNick(row.nick)) && Passes(CheckCity(row.city)) && IsFlagCode(row.country) &&
                 IsCycleScore(row.score) && row.r09 == "#" && row.r10 == "#";
    if (!valid) return Fail();
    s = store_.AddRecord(row);
  }
  if (s == StoreStatus::Failed) return Unavailable();
  if (s != StoreStatus::Ok) return Fail();
  return Body(NumberReply(row.place));
}

Reply ClubService::Report(const Request& r) {
  auto gid = TableNumber(r.Value("gid"));
  // Table 0 and unparsable table numbers are not accepted for any report kind.
  if (!gid || *gid == 0) return Body(NotAcceptedReply());
  StoreStatus s = StoreStatus::Refused;
  std::array<std::int64_t, 12> games{};
  if (r.operation == Operation::ReportStart) {
    auto first = ParseInteger(r.Value("stat2"));
    // A start report needs stat1 "1" and stat2 0 or 1, and is stored as one start with that second
    // value.
    if (r.Value("stat1") != "1" || !first || (*first != 0 && *first != 1)) return Body(NotAcceptedReply());
    s = store_.AddStats(*gid, 1, *first, games);
  } else if (r.operation == Operation::ReportLike) {
    // A like needs stat3 "1" and a nick that passes the passport check. The nick is stored as
    // sent.
    if (r.Value("stat3") != "1" || !Passes(CheckPassportNick(r.Value("stat4")))) return Body(NotAcceptedReply());
    s = store_.AddLike(*gid, r.Value("stat4"));
  } else {
    for (std::size_t i = 0; i < games.size(); ++i) {
      auto v = ParseInteger(r.Value("R" + std::to_string(i + 1)));
      if (!v) return Body(NotAcceptedReply());
      games[i] = *v;
    }
    auto flag = [](std::int64_t v) { return v == 0 || v == 1; };
    auto points = [](std::int64_t v) { return v == 0 || (v > 0 && IsGameScore(v)); };
    // In a game report R1, R2, R5 and R6 are 0/1 flags. R3 and R4 are zero or a positive table
    // score, and at most one of them is non-zero. R7..R12 must all be zero.
    bool valid = flag(games[0]) && flag(games[1]) && points(games[2]) && points(games[3]) && flag(games[4]) &&
                 flag(games[5]) && (games[2] == 0 || games[3] == 0);
    for (std::size_t i = 6; i < games.size(); ++i) valid = valid && games[i] == 0;
    if (!valid) return Body(NotAcceptedReply());
    s = store_.AddStats(*gid, 0, 0, games);
  }
  if (s == StoreStatus::Failed) return Unavailable();
  return Body(s == StoreStatus::Ok ? AcceptedReply() : NotAcceptedReply());
}

Reply ClubService::ReadStats(const Request& r) {
  auto gid = TableNumber(r.Value("gid"));
  if (!gid) return Fail();
  StatsRow row;
  StoreStatus s = store_.ReadStats(*gid, row);
  // A status other than Ok or Failed still answers, with whatever `row` holds.
  if (s == StoreStatus::Failed) return Unavailable();
  // Empty texts travel as "-" so the single list entry keeps its fields.
  std::vector<std::string> values = {std::to_string(row.stat1), std::to_string(row.stat2),
                                     std::to_string(row.stat3), row.stat4.empty() ? "-" : row.stat4};
  for (std::int64_t x : row.x) values.push_back(std::to_string(x));
  values.push_back(std::to_string(row.y));
  values.push_back(row.z.empty() ? "-" : row.z);
  std::vector<std::vector<std::string>> entries = {values};
  return Body(ListReply(entries));
}

// Any status other than Ok, failure included, gives the fallback.
std::string ClubService::Setting(const char* key, const std::string& fallback) {
  std::string value;
  return store_.GetSetting(key, value) == StoreStatus::Ok ? value : fallback;
}

Reply ClubService::ReadTables(const Request& r, const Caller& c) {
  // Only the club's own game number is served. An absent or bad gid compares unequal and fails.
  if (TableNumber(r.Value("gid")) != kGameNumber) return Fail();
  std::vector<TourSeat> seats;
  if (store_.TourSeats(seats) != StoreStatus::Ok) return Unavailable();
  const std::string address = Setting(kTourAddressKey, "0.0.0.0");
  const std::int64_t base = ParseInteger(Setting(kTourBasePortKey, "0")).value_or(0);
  std::vector<std::vector<std::string>> entries;
  // The client fills table 10 from the first entry, table 1 from the last.
  for (int t = kLobbyTables; t >= 1; --t) {
    std::vector<std::string> values = {std::to_string(t), TourText(address), std::to_string(base + t), "X", "0", "X"};
    for (int k = 1; k <= 4; ++k) {
      const TourClient* who = nullptr;
      // The last matching seat row wins, should the store return two for one place.
      for (const TourSeat& s : seats) {
        if (s.table == t && s.seat == k) who = &s.who;
      }
      for (std::string& v : SeatValues(who, c.address)) values.push_back(std::move(v));
    }
    entries.push_back(std::move(values));
  }
  return Body(ListReply(entries));
}

// A three-way answer. -1 means the store failed, 1 means the table is served, 0 means it is not. A
// live server's table range serves any table inside it. Without one, a manual "Y" status serves
// the lobby tables 1..kLobbyTables.
int ClubService::TableServed(int table, std::int64_t now) {
  std::vector<TourServer> live;
  if (store_.LiveTourServers(now, kTourServerStaleSeconds, live) != StoreStatus::Ok) return -1;
  for (const TourServer& server : live) {
    if (table >= server.firstTable && table <= server.lastTable) return 1;
  }
  std::string status;
  const StoreStatus s = store_.GetSetting(kTourStatusKey, status);
  if (s == StoreStatus::Failed) return -1;
  return s == StoreStatus::Ok && status == "Y" && table >= 1 && table <= kLobbyTables ? 1 : 0;
}

Reply ClubService::ReadServerInfo(const Request& r, const Caller& c) {
  if (TableNumber(r.Value("gid")) != kGameNumber) return Fail();
  std::string welcome, organiser;
  // On while any table server runs, or while the tournament is switched on by hand.
  std::vector<TourServer> live;
  if (store_.LiveTourServers(c.now, kTourServerStaleSeconds, live) != StoreStatus::Ok) return Unavailable();
  // Any live server makes the status "Y" regardless of the manual setting. Without one, only a
  // stored "Y" does, and everything else shows "X".
  std::string status = "Y";
  if (live.empty()) {
    const StoreStatus s = store_.GetSetting(kTourStatusKey, status);
    if (s == StoreStatus::Failed) return Unavailable();
    if (s != StoreStatus::Ok || status != "Y") status = "X";
  }
  // Missing welcome or organiser texts are not errors; only a store failure is.
  if (store_.GetSetting(kTourWelcomeKey, welcome) == StoreStatus::Failed) return Unavailable();
  if (store_.GetSetting(kTourOrganiserKey, organiser) == StoreStatus::Failed) return Unavailable();
  // A third value after the two that every copy reads: the organiser nick ("X" for none).
  // No welcome is a blank line, not the "X" that stands for other missing texts.
  std::vector<std::string> values = {status, welcome.empty() ? "_" : TourText(welcome), TourText(organiser)};
  return Body(BlockReply(values));
}

// Take (1), leave (2) or clear (0) a seat. Who sits where is decided here, not by the record
// the client sends: a seat is taken only by the signed-in player of that nick, with his own
// tournament values, account data and the address the request came from; seats fill in
// order; a second seat at a table from one address is refused unless the tables are served
// on loopback or the player is the organiser; a seat is cleared only by its holder or a
// player at an earlier seat of that table.
Reply ClubService::JoinTable(const Request& r, const Caller& c) {
  // The request variant is the seat digit. Any character outside '1'..'4' fails below.
  const int seat = r.variant - '0';
  auto table = TableNumber(r.Value("num"));
  auto action = ParseInteger(r.Value("can"));
  if (seat < 1 || seat > 4 || !table || *table < 1 || *table > kMaxTourTables || !action) return Fail();
  if (TableNumber(r.Value("gid")) != kGameNumber) return Fail();
  std::vector<TourSeat> seats;
  if (store_.TourSeats(seats) != StoreStatus::Ok) return Unavailable();
  // The pointers point into `seats`, which stays unchanged for the rest of the request.
  auto holder = [&](int k) -> const TourClient* {
    for (const TourSeat& s : seats) {
      if (s.table == *table && s.seat == k) return &s.who;
    }
    return nullptr;
  };
  const std::string organiser = Setting(kTourOrganiserKey, "");
  Account a;
  bool failed = false;
  StoreStatus s = StoreStatus::Refused;
  if (*action == 1) {
    // The nick field is named after the seat, for example "nick2" for seat 2, and must belong to
    // the caller's session.
    const std::string nick(r.Value("nick" + std::string(1, r.variant)));
    if (!SessionOf(c, nick, a, failed)) return failed ? Unavailable() : Fail();
    const int served = TableServed(*table, c.now);
    if (served < 0) return Unavailable();
    if (served == 0) return Fail();
    // A held seat answers "is". A later seat is taken only when the one before it is held.
    if (holder(seat)) return Body(WordReply("is"));
    if (seat > 1 && !holder(seat - 1)) return Fail();
    // The loopback exception is a plain text comparison with the stored table address.
    const bool loopback = Setting(kTourAddressKey, "") == "127.0.0.1";
    const bool isOrganiser = !organiser.empty() && organiser == a.nick;
    // Every earlier seat of the table held from this address blocks another seat, unless the
    // tables are on loopback or the caller is the organiser.
    for (int k = 1; k < seat; ++k) {
      if (!loopback && !isOrganiser && holder(k) && holder(k)->ip == c.address) return Fail();
    }
    TourClient who;
    // The player's tournament values come from the store. Any status but Failed goes on, and
    // identity, account data and address are always overwritten with the signed-in account's and
    // the request's.
    s = store_.TourPlayer(a.nick, who);
    if (s == StoreStatus::Failed) return Unavailable();
    who.nick = a.nick;
    who.country = a.country1;
    who.city = a.city;
    who.sex = a.sex;
    who.ip = c.address;
    s = store_.TakeSeat(*table, seat, who);
    // The seat can be taken between the read above and this write; the store's Conflict then
    // answers "is", as an already held seat does.
    if (s == StoreStatus::Conflict) return Body(WordReply("is"));
  } else if (*action == 2 || *action == 0) {
    const TourClient* held = holder(seat);
    // A free seat counts as left, so a leave that already freed later seats does not fail when
    // repeated for them.
    if (!held) return Ok();  // already free (a leave that freed the later seats too)
    // Once the table's game has started its players are fixed until the table ends.
    for (const TourSeat& t : seats) {
      if (t.table == *table && t.frozen) return Fail();
    }
    bool allowed = false;
    // A leave (2) is allowed only to the seat's own holder. A clear (0) is also allowed to the
    // holder of any earlier seat. Each check needs a session for that holder's nick.
    for (int k = 1; k <= seat && !allowed; ++k) {
      const TourClient* at = holder(k);
      if (at && (k == seat || *action == 0) && SessionOf(c, at->nick, a, failed)) allowed = true;
      if (failed) return Unavailable();
    }
    if (!allowed) return Fail();
    s = store_.FreeSeat(*table, seat, {});
    // Seats fill in order: leaving seat 1 frees seats 2 and 3, leaving seat 2 frees seat 3.
    if (s == StoreStatus::Ok && *action == 2) {
      // After a leave, seats after it up to seat 3 are freed too, stopping at the first store
      // status that is not Ok.
      for (int k = seat + 1; k <= 3 && s == StoreStatus::Ok; ++k) s = store_.FreeSeat(*table, k, {});
    }
  } else {
    return Fail();
  }
  if (s == StoreStatus::Failed) return Unavailable();
  return s == StoreStatus::Ok ? Ok() : Fail();
}

Reply ClubService::ReadClient(const Request& r, const Caller& c) {
  const int seat = r.variant - '0';
  auto table = TableNumber(r.Value("num"));
  // Reads one seat's eight values. A seat nobody holds gives the empty-seat values, and another
  // caller's address is hidden as "X".
  if (seat < 1 || seat > 4 || !table || TableNumber(r.Value("gid")) != kGameNumber) return Fail();
  std::vector<TourSeat> seats;
  if (store_.TourSeats(seats) != StoreStatus::Ok) return Unavailable();
  const TourClient* who = nullptr;
  for (const TourSeat& s : seats) {
    if (s.table == *table && s.seat == seat) who = &s.who;
  }
  std::vector<std::string> values = SeatValues(who, c.address);
  return Body(BlockReply(values));
}

Reply ClubService::ReadTourRating(const Request& r) {
  Account a;
  StoreStatus s = store_.FindAccount(r.Value("nick"), a);
  if (s == StoreStatus::Failed) return Unavailable();
  if (s != StoreStatus::Ok) return Fail();
  TourClient who;
  // Any status but Failed answers, so an account with no tournament record shows whatever `who`
  // holds.
  s = store_.TourPlayer(a.nick, who);
  if (s == StoreStatus::Failed) return Unavailable();
  std::vector<std::string> values = {std::to_string(who.score), std::to_string(who.kon), std::to_string(who.rating)};
  return Body(BlockReply(values));
}

Reply ClubService::ReadTourTop(const Request& r) {
  auto key = KeyOf(r.variant);
  if (!key) return Fail();
  std::vector<TourClient> rows;
  // Returns at most kLobbyTables rows, numbered from 1, with the value of the chosen ordering
  // last.
  if (store_.TourTop(*key, kLobbyTables, rows) != StoreStatus::Ok) return Unavailable();
  std::vector<std::vector<std::string>> entries;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TourClient& row = rows[i];
    entries.push_back({std::to_string(i + 1), TourText(row.nick), TourText(row.city), TourText(row.country),
                       TourText(row.sex), std::to_string(ValueOf(row, *key))});
  }
  return Body(ListReply(entries));
}

Reply ClubService::ReadTourPlace(const Request& r) {
  auto key = KeyOf(r.variant);
  if (!key) return Fail();
  // Each ordering reads its own request field: "score1", "rating1" or "kon1".
  const std::string_view field = *key == TourKey::Score ? "score1" : *key == TourKey::Rating ? "rating1" : "kon1";
  auto value = ParseInteger(r.Value(field));
  if (!value) return Fail();
  std::int64_t place = 0;
  if (store_.TourPlace(*key, *value, place) != StoreStatus::Ok) return Unavailable();
  return Body(NumberReply(place));
}

}  // namespace belvane::service
