// Grabs the online windows against a throwaway club, for review. Usage: online_screenshots DIR
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

#include "club_process.h"
#include "ui/online/chat_window.h"
#include "ui/online/result_window.h"
#include "ui/online/stats_window.h"
#include "ui/online/topten_viewer.h"

using namespace belvane;
using onlineqt::test::WaitFor;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Belvane");
  const QString out = argc > 1 ? argv[1] : ".";
  QDir().mkpath(out);
  onlineqt::test::ClubProcess club;
  if (!club.Start()) return std::fprintf(stderr, "the club did not start\n"), 1;
  onlineqt::WebClient web(onlineqt::ClubAddresses::FromClub(QUrl(club.Url())));
  onlineqt::ClubClient client(web);
  Settings settings;
  settings.TopTenNick = "Anna";
  settings.City = "Omsk";
  settings.Sex = "W";
  settings.LikeSent = false;
  int waiting = 0;
  for (const char* text : {"Hello from Omsk!", "Who plays tonight?", "Hi all, 2 days"}) {
    ++waiting;
    onlineqt::PostChat(client, {"Anna", "Omsk", "1-001", "W"}, text, "20:15:00_13.12.2026_Belvane",
                       [&](bool, long long) { --waiting; });
    WaitFor([&] { return waiting == 0; });
  }
  client.SubmitResult(6, "Anna", "Omsk", "1-001", 3000, "W", "#", "#", [&](auto) { --waiting; });
  ++waiting;
  client.ReportLike("Boris", [&](bool) { --waiting; });
  ++waiting;
  WaitFor([&] { return waiting == 0; });
  QTemporaryDir dir;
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
  for (int category : {1, 3, 6}) {
    TFormServerRead w(client, settings, dir.path().toStdString(), "Anna", "Omsk", category);
    grab(w, QString("topten_viewer_%1").arg(category).toUtf8().constData(), [&] { return !w.Busy(); });
  }
  return 0;
}
