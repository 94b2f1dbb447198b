/*
 * Helpers for the online windows: picture names per account state; flag, face, medal and player
 * pictures built from assets; and asynchronous steps that fill an OnlineAccount from the club.
 * RunSteps chains the steps through a shared run object, so each step's `next` starts the
 * following one and `done` follows the last. Every step captures the club and the account by
 * reference, so both must outlive the run.
 */
#include "ui/online/online_account.h"

#include <QPainter>
#include <cmath>
#include <memory>

#include "online/countries.h"
#include "ui/resources/assets.h"

namespace belvane {

void OnlineAccount::SignOut() {
  // Only the state, the three R fields and the own-picture flag are reset; the other fields keep
  // their values.
  state = 1;
  user.R04 = user.R05 = user.R06 = 0;
  pictureLoaded[0] = false;
}

// A state of 3 or more is green, 2 is yellow, and anything else, 0 included, is red.
QString StarPicture(int state) { return state >= 3 ? "StarG0" : state == 2 ? "StarY0" : "StarR0"; }
QString LampPicture(int state) { return state >= 3 ? "LampG24" : state == 2 ? "LampY24" : "LampR24"; }
// Results of 1 or below are drawn red; for example 0 becomes LampPicture(1).
QString ValidatorLamp(int result) { return LampPicture(result <= 1 ? 1 : result); }

QPixmap ContinentFlag(int continent, int index) {
  // A continent with no country table falls back to continent 1, keeping the same index.
  if (online::CountryTable(continent).empty()) continent = 1;
  return LoadFrame(QString("GFlags%1").arg(continent), index);
}

QPixmap FlagPixmap(const std::string& flagCode) {
  const auto f = online::ReadFlagCode(flagCode);
  // An unreadable code gives continent 1, index 0.
  return f ? ContinentFlag(f->continent, f->index) : ContinentFlag(1, 0);
}

QPixmap SexFace(char sex, int size) {
  return LoadPicture(sex == 'W' ? "GAcNoF" : "GAcNoM", QSize(size, size));
}

QPixmap MedalPicture(long long place, QSize size) {
  if (place < 1 || place > 10 || size.isEmpty()) return {};
  QPixmap medal = LoadPicture("GMedal", size);
  if (medal.isNull()) return {};
  QPainter p(&medal);
  // k scales the 100-wide design. At width 100 the place picture is 48 square at (26, 76); at
  // width 50 it is 24 square at (13, 38).
  const double k = size.width() / 100.0;
  const int side = static_cast<int>(std::lround(48 * k));
  p.drawPixmap(static_cast<int>(std::lround(26 * k)), static_cast<int>(std::lround(76 * k)),
               LoadPicture(QString("GPlace%1").arg(place, 2, 10, QChar('0')), QSize(side, side)));
  return medal;
}

QPixmap PlayerPicture(const QImage& picture, char sex, int size) {
  if (picture.isNull()) return SexFace(sex, size);
  // Scaled so the shorter side equals size, then cropped at the centre. A 200x100 picture at size
  // 100 stays 200x100 and is cropped from x 50.
  const QImage scaled = picture.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  return QPixmap::fromImage(scaled.copy((scaled.width() - size) / 2, (scaled.height() - size) / 2, size, size));
}

// 12.5 gives "12.500" and then "12,500".
QString RatingShown3(double rating) { return QString::number(rating, 'f', 3).replace('.', ','); }
QString Qs(const std::string& utf8) { return QString::fromStdString(utf8); }

namespace {
struct StepRun {
  std::vector<Step> steps;
  std::function<void()> done;
  std::size_t at = 0;
};
// The pending callback holds the run; nothing else does, so it ends with its last step.
void Advance(const std::shared_ptr<StepRun>& run) {
  // An empty step list calls done at once.
  if (run->at >= run->steps.size()) {
    if (run->done) run->done();
    return;
  }
  // at advances before the step runs, so its continuation starts the following step. The captured
  // run keeps the object alive.
  run->steps[run->at++]([run] { Advance(run); });
}
}  // namespace

void RunSteps(std::vector<Step> steps, std::function<void()> done) {
  Advance(std::make_shared<StepRun>(StepRun{std::move(steps), std::move(done)}));
}

Step ReadTopStep(onlineqt::ClubClient& club, OnlineAccount& a) {
  return [&club, &a](std::function<void()> next) {
    club.ReadRatingTop([&a, next](bool ok, std::array<online::TZelTop10, 10> rows) {
      // On failure the previous top ten is kept.
      a.topRead = ok;
      if (ok) a.top = rows;
      next();
    });
  };
}

Step ReadStatsAndPlaceStep(onlineqt::ClubClient& club, OnlineAccount& a) {
  return [&club, &a](std::function<void()> next) {
    club.ReadGameStats(a.user.Nick, a.user.Pw, a.game, [&club, &a, next](bool ok, online::TZelGame g) {
      a.statsRead = ok;
      // On failure the game is left as it was and the place is not read.
      if (!ok) return next();
      a.game = g;
      club.ReadPlace(g.Rating, [&a, next](std::optional<long long> place) {
        // With no place returned, the place is -1.
        a.game.Place = place.value_or(-1);
        next();
      });
    });
  };
}

Step ReadMembersStep(onlineqt::ClubClient& club, OnlineAccount& a) {
  return [&club, &a](std::function<void()> next) {
    club.ReadMemberCount([&a, next](std::optional<long long> n) {
      // On failure the previous member count is kept.
      a.membersRead = n.has_value();
      if (n) a.members = *n;
      next();
    });
  };
}

Step ReadOwnProfileStep(onlineqt::ClubClient& club, OnlineAccount& a) {
  return [&club, &a](std::function<void()> next) {
    club.ReadProfile(a.user.Nick, [&a, next](std::optional<online::TInfo14> info) {
      // On failure the previous profile is kept.
      if (info) a.user.Info = *info;
      next();
    });
  };
}

Step ReadPresidentStep(onlineqt::ClubClient& club, OnlineAccount& a) {
  return [&club, &a](std::function<void()> next) {
    // Uses whatever top ten is held, so ReadTopStep must run earlier in the list for a fresh name.
    const std::string nick = a.top[0].Nick;
    // An empty name or "#" means there is no president. The profile is reset and slot 1 is marked
    // not loaded.
    if (nick.empty() || nick == "#") {
      a.president = {};
      a.pictureLoaded[1] = false;
      return next();
    }
    club.ReadProfile(nick, [&club, &a, nick, next](std::optional<online::TInfo14> info) {
      // A failed profile read still goes on to the picture download.
      a.president = info.value_or(online::TInfo14{});
      DownloadPicture(club.Web(), nick, [&a, next](QImage image) {
        a.pictureLoaded[1] = !image.isNull();
        a.pictures[1] = image;
        next();
      });
    });
  };
}

Step DownloadPictureStep(onlineqt::ClubClient& club, OnlineAccount& a, int slot) {
  return [&club, &a, slot](std::function<void()> next) {
    DownloadPicture(club.Web(), a.user.Nick, [&a, slot, next](QImage image) {
      // A failed download stores a null image and marks the slot not loaded.
      a.pictureLoaded[slot] = !image.isNull();
      a.pictures[slot] = image;
      next();
    });
  };
}

void DownloadPicture(onlineqt::WebClient& web, const std::string& nick, std::function<void(QImage)> done) {
  QUrl url = web.Addresses().avatars;
  // An avatars path of "/av/" and nick "abc" give "/av/abc.jpg".
  url.setPath(url.path() + QString::fromStdString(nick) + ".jpg");
  web.Get(url, [done](const onlineqt::Exchange& e) {
    QImage image;
    // A failed request or undecodable data yields a null image, and done is called either way.
    if (e.ok) image.loadFromData(reinterpret_cast<const uchar*>(e.body.data()), static_cast<int>(e.body.size()), "JPEG");
    done(image);
  });
}

}  // namespace belvane
