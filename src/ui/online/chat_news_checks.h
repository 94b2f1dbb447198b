// The periodic news and chat checks of the main window's 10-second timer: a new news issue
// raises the blue siren, a new chat message the red one (with its sound, and the chat window
// during a game when the player asked for it). The marks files are written off the window's
// thread.
#pragma once

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>

#include "onlineqt/club_client.h"

namespace belvane {

class ChatNewsChecks : public QObject {
  Q_OBJECT

 public:
  static constexpr int kNewsEveryTicks = 3;   // 30 s
  static constexpr int kChatEveryTicks = 90;  // 15 min

  ChatNewsChecks(onlineqt::ClubClient& club, std::filesystem::path programDir, QObject* parent = nullptr);

  // Supplied by the main window.
  std::function<bool()> menuShown, gameOn, chatOpen, chatAvailable;
  std::function<void(const QString&)> playSound;
  std::function<void()> openChat;

  // One tick of the 10-second timer.
  void Tick();
  // The main menu was not showing and now is: both checks at once, unless already flagged.
  void MenuShown();
  void CheckNews();
  void CheckChat();
  bool NewNews() const { return newNews_; }
  bool NewChat() const { return newChat_; }
  long long NewestMessage() const { return newest_; }

  // The news picture: the issue is marked seen, the page opens, the siren goes.
  void OpenNews(std::function<void(const QUrl&)> open);
  // The chat picture or menu item: the newest number is written as seen, then `open` runs with
  // the seen number the last check read (nothing before any check), by which the window marks
  // the messages that are new.
  void BeforeChat(std::function<void(std::optional<long long> seen)> open);

  std::filesystem::path ChatFile() const;
  std::filesystem::path NewsFile() const;

 signals:
  void sirensChanged(bool news, bool chat);

 private:
  onlineqt::ClubClient& club_;
  std::filesystem::path programDir_;
  long long ticks_ = 0;
  bool newNews_ = false, newChat_ = false;
  bool newsRunning_ = false, chatRunning_ = false;
  long long issue_ = 0, newest_ = 0;
  std::optional<long long> seenAtCheck_;
};

}  // namespace belvane
