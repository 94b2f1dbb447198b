/*
 * Checks the club for a newer news issue and a newer chat message, compares each with the number
 * kept in its marks file, and reports raised flags through sirensChanged. Tick and MenuShown start
 * the checks, and a running flag keeps one request of each kind in flight. OpenNews and BeforeChat
 * clear a flag and write the newest number back as seen.
 */
#include "ui/online/chat_news_checks.h"

#include <QPointer>

#include "app/file_io.h"
#include "online/account_rules.h"
#include "online/club_address.h"
#include "ui/online/file_writer.h"

namespace belvane {

ChatNewsChecks::ChatNewsChecks(onlineqt::ClubClient& club, std::filesystem::path programDir, QObject* parent)
    : QObject(parent), club_(club), programDir_(std::move(programDir)) {}

std::filesystem::path ChatNewsChecks::ChatFile() const { return online::OnlineFilePath(programDir_, "ZelChatZel.ini"); }
std::filesystem::path ChatNewsChecks::NewsFile() const { return online::OnlineFilePath(programDir_, "ZelNewsZel.ini"); }

void ChatNewsChecks::Tick() {
  ++ticks_;
  // Runs on ticks 3, 6, 9 and so on, only while no news flag is up. When menuShown is set it must
  // also return true; with it unset, the menu condition does not apply.
  if (!newNews_ && ticks_ % kNewsEveryTicks == 0 && (!menuShown || menuShown())) CheckNews();
  // Runs on ticks 90, 180 and so on, with no menu condition.
  if (!newChat_ && ticks_ % kChatEveryTicks == 0) CheckChat();
}

void ChatNewsChecks::MenuShown() {
  if (!newNews_) CheckNews();
  if (!newChat_) CheckChat();
}

void ChatNewsChecks::CheckNews() {
  // Cleared in the reply handler even when the request fails, so a failure never blocks later
  // checks.
  if (newsRunning_) return;
  newsRunning_ = true;
  // The seen issue is read before the request. A missing file parses as an empty string.
  const long long seen = online::ReadNewsMark(ReadWholeFile(NewsFile()).value_or(std::string()));
  QPointer<ChatNewsChecks> self(this);
  club_.Web().Get(club_.Web().Addresses().news, [self, seen](const onlineqt::Exchange& e) {
    if (!self) return;
    self->newsRunning_ = false;
    // On failure issue_ keeps its previous value.
    if (!e.ok) return;
    self->issue_ = online::NewsIssue(e.body);
    // With 41 seen and issue 42, the flag rises; with issue 41 nothing changes. The signal fires
    // only when the flag changes.
    if (seen < self->issue_ && !self->newNews_) {
      self->newNews_ = true;
      emit self->sirensChanged(self->newNews_, self->newChat_);
    }
  });
}

void ChatNewsChecks::CheckChat() {
  if (chatRunning_ || (chatAvailable && !chatAvailable())) return;
  chatRunning_ = true;
  const auto bytes = ReadWholeFile(ChatFile());
  const online::ChatMarks marks = online::ReadChatMarks(bytes.value_or(std::string()));
  // Any failed read, a missing file included, gets the parsed defaults written back so the file
  // exists.
  if (!bytes) WriteFileInBackground(ChatFile(), online::WriteChatMarks(marks));
  QPointer<ChatNewsChecks> self(this);
  club_.ReadTopTen(online::kChatTable, [self, marks](bool ok, const std::array<online::TZelRecord, 10>& rows) {
    if (!self) return;
    self->chatRunning_ = false;
    // A failed read makes newest_ 0, which BeforeChat treats as nothing to mark.
    self->newest_ = ok ? rows[0].Score : 0;
    self->seenAtCheck_ = marks.seen;
    // With 120 seen and newest 125, the flag rises; with newest 125 seen, nothing happens.
    if (marks.seen >= self->newest_ || self->newChat_) return;
    self->newChat_ = true;
    emit self->sirensChanged(self->newNews_, self->newChat_);
    if (self->playSound) self->playSound(QStringLiteral("WToMenK"));
    // An unset gameOn prevents opening, while an unset chatOpen counts as not open.
    const bool open = self->gameOn && self->gameOn() && marks.openOnNew && !(self->chatOpen && self->chatOpen());
    if (open && self->openChat) self->openChat();
  });
}

void ChatNewsChecks::OpenNews(std::function<void(const QUrl&)> open) {
  WriteFileInBackground(NewsFile(), std::to_string(issue_) + "\r\n");
  if (playSound) playSound(QStringLiteral("WOpenFo"));
  if (open) open(club_.Web().Addresses().news);
  newNews_ = false;
  emit sirensChanged(newNews_, newChat_);
}

void ChatNewsChecks::BeforeChat(std::function<void(std::optional<long long>)> open) {
  newChat_ = false;
  emit sirensChanged(newNews_, newChat_);
  // Copied before seenAtCheck_ is overwritten below, so `open` gets the number the last check
  // read.
  const std::optional<long long> seen = seenAtCheck_;
  // No successful check yet, so `open` runs at once and nothing is written.
  if (newest_ <= 0) {
    if (open) open(seen);
    return;
  }
  // The file is read again so the options stored beside the seen number are kept.
  online::ChatMarks marks = online::ReadChatMarks(ReadWholeFile(ChatFile()).value_or(std::string()));
  marks.seen = newest_;
  // What the window opened now has seen; the next opening marks only what came after.
  seenAtCheck_ = newest_;
  QPointer<ChatNewsChecks> self(this);
  // `open` runs on the window's thread after the write, so a chat window built there reads the new
  // mark.
  WriteFileInBackground(ChatFile(), online::WriteChatMarks(marks), [self, open, seen] {
    if (self && open) open(seen);
  });
}

}  // namespace belvane
