// The account as the running program holds it (AccountState, the account record, its game
// statistics, the rating top ten, the president's profile and the two pictures), the steps that
// fill it from the club, and the pictures and flags the online windows draw.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "online/records.h"
#include "onlineqt/club_client.h"

namespace belvane {

struct OnlineAccount {
  int state = 1;  // 1 signed out, 2 signed in, 3 the next game counts for the rating
  online::TZelUser user;
  online::TZelGame game;
  std::array<online::TZelTop10, 10> top{};
  online::TInfo14 president;
  long long members = 0;
  bool statsRead = false, membersRead = false, topRead = false;
  std::array<QImage, 2> pictures;  // slot 1 the player's, slot 2 the president's
  std::array<bool, 2> pictureLoaded{};
  bool userFileSaved = false;

  bool SignedIn() const { return state >= 2; }
  void SignOut();
};

// The star animation and lamp picture of an account state.
QString StarPicture(int state);
QString LampPicture(int state);
// The lamp of a validator result (1 red, 2 yellow, 3 green).
QString ValidatorLamp(int result);

// The 14 x 12 flag of a flag code ("1-001"); the "Unknown" flag of Europe for a bad code.
QPixmap FlagPixmap(const std::string& flagCode);
QPixmap ContinentFlag(int continent, int index);
// The sex face of the score tables (a small male or female head).
QPixmap SexFace(char sex, int size = 16);

// The medal "GMedal" with the place picture "GPlace01" .. "GPlace10" on its disc, at `size`
// (design size 100 x 140); a null pixmap for a place outside 1..10.
QPixmap MedalPicture(long long place, QSize size = QSize(100, 140));
// A player's picture in a 100 x 100 square: the account picture, or the default face of the
// sex when there is none ("GAcNoF" for 'W', else "GAcNoM").
QPixmap PlayerPicture(const QImage& picture, char sex, int size = 100);

// Rating shown with three decimals and a comma: 12.5 -> "12,500".
QString RatingShown3(double rating);
QString Qs(const std::string& utf8);

// One step of a sequence: it calls `next` when its exchange is in, whatever came back.
using Step = std::function<void(std::function<void()> next)>;
// Runs the steps in order on the event loop, then `done`.
void RunSteps(std::vector<Step> steps, std::function<void()> done);

// The reads that fill the account (each one step).
Step ReadTopStep(onlineqt::ClubClient& club, OnlineAccount& account);
Step ReadStatsAndPlaceStep(onlineqt::ClubClient& club, OnlineAccount& account);
Step ReadMembersStep(onlineqt::ClubClient& club, OnlineAccount& account);
Step ReadOwnProfileStep(onlineqt::ClubClient& club, OnlineAccount& account);
Step ReadPresidentStep(onlineqt::ClubClient& club, OnlineAccount& account);
Step DownloadPictureStep(onlineqt::ClubClient& club, OnlineAccount& account, int slot);

// The picture download: GET of the avatar store's address + nick + ".jpg", decoded as JPEG.
void DownloadPicture(onlineqt::WebClient& web, const std::string& nick, std::function<void(QImage)> done);

}  // namespace belvane
