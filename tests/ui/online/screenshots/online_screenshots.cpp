// Grabs the online windows against a throwaway club, for review. Usage: online_screenshots DIR
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

#include "club_process.h"
#include "ui/online/account_window.h"
#include "ui/online/chat_window.h"
#include "ui/online/passport_dialog.h"
#include "ui/online/profile_editor.h"
#include "ui/online/result_window.h"
#include "ui/online/stats_window.h"
#include "ui/online/topten_viewer.h"
#include "ui/online/tour_lobby.h"

using namespace belvane;
using onlineqt::test::WaitFor;

// Starts a throwaway club and fills it with three chat posts, a result, a like, a granted account
// and a profile. Each window is then shown, waited on until it is no longer busy, and saved as a
// PNG in the folder given as the first argument.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Belvane");
  // Without an argument, the pictures go to the current folder.
  const QString out = argc > 1 ? argv[1] : ".";
  QDir().mkpath(out);
  onlineqt::test::ClubProcess club;
  // The comma operator prints the message and then returns 1.
  if (!club.Start()) return std::fprintf(stderr, "the club did not start\n"), 1;
  onlineqt::WebClient web(onlineqt::ClubAddresses::FromClub(QUrl(club.Url())));
  onlineqt::ClubClient client(web);
  Settings settings;
  settings.TopTenNick = "Anna";
  settings.City = "Omsk";
  settings.Sex = "W";
  settings.LikeSent = false;
  int waiting = 0;
  // Each post waits for its reply before the next is sent, so the posts reach the club in the
  // order listed.
  for (const char* text : {"Hello from Omsk!", "Who plays tonight?", "Hi all, 2 days"}) {
    ++waiting;
    onlineqt::PostChat(client, {"Anna", "Omsk", "1-001", "W"}, text, "20:15:00_13.12.2026_Belvane",
                       [&](bool, long long) { --waiting; });
    WaitFor([&] { return waiting == 0; });
  }
  client.SubmitResult(6, "Anna", "Omsk", "1-001", 3000, "W", "#", "#", [&](auto) { --waiting; });
  // The counter is raised after each call. The total still returns to zero only once both replies
  // have arrived, whatever order the changes come in.
  ++waiting;
  client.ReportLike("Boris", [&](bool) { --waiting; });
  ++waiting;
  WaitFor([&] { return waiting == 0; });
  QTemporaryDir dir;
  // Shows the widget and waits on the given predicate. adjustSize fits the window to its loaded
  // content before the grab, and the saved path is printed. A timed-out wait still grabs.
  auto grab = [&](QWidget& w, const char* name, auto busy) {
    w.show();
    WaitFor(busy);
    w.adjustSize();
    w.grab().save(out + "/" + name + ".png");
    std::printf("%s/%s.png\n", qPrintable(out), name);
  };
  {
    TFStat w(client, settings, nullptr);
    grab(w, "statistics", [&] { return !w.Busy(); });
  }
  {
    TFormChat w(client, settings, dir.filePath("ZelChatZel.ini").toStdString());
    grab(w, "chat", [&] { return !w.Busy(); });
  }
  {
    TFormServerWrite w(client, settings, 3000);
    grab(w, "cycle_result", [&] { return !w.Busy(); });
  }
  {
    // An account with a picture, a profile, a balance and a rated game, signed in.
    online::TZelUser u;
    u.Nick = "Anna";
    u.Pw = "secret1";
    u.City = "Omsk";
    u.Country1 = "Russia";
    u.Country2 = "1-001";
    u.Sex = "W";
    u.EMail = "anna@example.org";
    u.DateR = "13.12.2026";
    u.R01 = u.R02 = u.R03 = "xxx";
    ++waiting;
    client.Register(u, [&](auto) { --waiting; });
    WaitFor([&] { return waiting == 0; });
    // The balance is granted through the club's admin command after registration, before the
    // account window signs in.
    club.Admin({"grant", "--nick", "Anna", "--amount", "120"});
    OnlineAccount account;
    // The account file lives in the temporary folder, separate from the signed-out account's file.
    onlineqt::AccountFile file(dir.filePath("ZelUser.zel").toStdString(), false);
    TFAcc1 w(client, account, file, true);
    // Notices are swallowed so that no message box blocks the sequence.
    w.notice = [](const QString&) {};
    w.show();
    WaitFor([&] { return !w.Busy(); });
    w.NickEdit()->setText("Anna");
    w.PasswordEdit()->setText("secret1");
    w.LoginButton()->click();
    WaitFor([&] { return !w.Busy(); });
    online::TInfo14 info;
    info.texts[online::TInfo14::Name1] = "Anna";
    info.texts[online::TInfo14::Name2] = "Petrova";
    info.texts[online::TInfo14::About] = "Plays every evening";
    info.texts[online::TInfo14::Telegram] = "@anna_cards";
    ++waiting;
    client.SaveProfile("Anna", info, [&](bool) { --waiting; });
    WaitFor([&] { return waiting == 0; });
    w.LoginButton()->click();  // sign out and in again: every page is read afresh
    WaitFor([&] { return !w.Busy(); });
    w.LoginButton()->click();
    WaitFor([&] { return !w.Busy(); });
    // The names follow the tab indexes 0 to 5 that the loop selects.
    const char* pages[6] = {"account_1_my_account", "account_2_my_results", "account_3_top10",
                            "account_4_zels", "account_5_about_me", "account_6_president"};
    for (int i = 0; i < 6; ++i) {
      w.Pages()->setCurrentIndex(i);
      grab(w, pages[i], [&] { return !w.Busy(); });
    }
    TFAcc2 editor(client, account);
    grab(editor, "account_profile_editor", [&] { return !editor.Busy(); });
  }
  {
    settings.CountryCode = "6-012";
    TFormServerInfo w(settings);
    // The passport window is built from the settings alone, so there is nothing to wait for.
    grab(w, "passport", [] { return true; });
  }
  {
    // A second account window that is never signed in; the nick and password are only typed in.
    OnlineAccount signedOut;
    onlineqt::AccountFile file(dir.filePath("ZelUser2.zel").toStdString(), false);
    TFAcc1 w(client, signedOut, file, true);
    w.NickEdit()->setText("Boris");
    w.PasswordEdit()->setText("pw1234");
    grab(w, "account_signed_out", [&] { return !w.Busy(); });
  }
  for (int category : {1, 3, 6}) {
    TFormServerRead w(client, settings, dir.path().toStdString(), "Anna", "Omsk", category);
    // The temporary QByteArray lives until the end of the full expression, so the name pointer
    // stays valid for the whole grab call.
    grab(w, QString("topten_viewer_%1").arg(category).toUtf8().constData(), [&] { return !w.Busy(); });
  }
  {  // the tournament lobby of a club without game tables (the server lamp off), and its top ten
    onlineqt::TourClient tour(web);
    TFTour4 lobby(tour, TourAccount{"Anna", "Omsk", "Russia", "W"}, "");
    lobby.SetNoticeHandler([](const QString&) {});
    grab(lobby, "tour_lobby", [&] { return !lobby.Busy(); });
    // The top-ten window is built from the lobby's own entry after the lobby has loaded.
    TFormTourTop10 top(tour, lobby.Own());
    grab(top, "tour_top_ten", [&] { return !top.Busy(); });
  }
  return 0;
}
