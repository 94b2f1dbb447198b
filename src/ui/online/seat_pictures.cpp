/*
 * Turns account pictures into 200 x 250 BMP files in the history folder, one file per nick.
 * NickFitsFileName gates the nick, and SeatPicturePath builds the file path from it.
 * SaveSeatPictures downloads each fitting seat's picture, renders it with BitmapOf and writes it
 * through WriteFileInBackgroundChecked. A shared counter collects the outcomes, so done fires once
 * with the nicks whose files were written.
 */
#include "ui/online/seat_pictures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <memory>

#include "app/history_file.h"
#include "ui/online/file_writer.h"
#include "ui/online/online_account.h"
#include "ui/resources/assets.h"

namespace belvane {
namespace {

constexpr int kWidth = kSeatPictureWidth, kHeight = kSeatPictureHeight;

// The picture filling 200 x 250 (cut to the shape, centred), or the default face on white.
QByteArray BitmapOf(const QImage& picture, char sex) {
  QImage out(kWidth, kHeight, QImage::Format_RGB32);
  out.fill(Qt::white);
  {
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!picture.isNull()) {
      const QImage scaled = picture.scaled(kWidth, kHeight, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
      // Crops the centre: a 400 x 400 picture expands to 250 x 250, so the source starts at x =
      // (250 - 200) / 2 = 25 and y = 0.
      p.drawImage(0, 0, scaled, (scaled.width() - kWidth) / 2, (scaled.height() - kHeight) / 2, kWidth, kHeight);
    } else {
      // The face is placed at y = (250 - 200) / 2 = 25.
      p.drawPixmap(0, (kHeight - kWidth) / 2, SexFace(sex, kWidth));
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  out.save(&buffer, "BMP");
  return bytes;
}

}  // namespace

bool NickFitsFileName(const std::string& nick) {
  // The size counts bytes, so a multi-byte UTF-8 nick reaches the 64 limit in fewer characters.
  if (nick.empty() || nick.size() > 64 || nick == "." || nick == "..") return false;
  for (unsigned char c : nick) {
    // Control bytes below 0x20 and DEL are refused; bytes from 0x80 up pass, so UTF-8 nicks stay
    // usable.
    if (c < 0x20 || c == 0x7f) return false;
    switch (c) {
      case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|': return false;
      default: break;
    }
  }
  // A trailing dot or space is refused too, e.g. "Ann." or "Ann ".
  return nick.back() != '.' && nick.back() != ' ';
}

std::filesystem::path SeatPicturePath(const std::filesystem::path& programDir, const std::string& nick) {
  if (!NickFitsFileName(nick)) return {};
  return programDir / std::string(kHistoryFolder) / (nick + ".bmp");
}

void SaveSeatPictures(onlineqt::WebClient& web, const std::filesystem::path& programDir,
                      const std::vector<SeatPictureOwner>& seats,
                      std::function<void(std::vector<std::string>)> done) {
  struct Run {
    int left = 0;
    std::vector<std::string> saved;
    std::function<void(std::vector<std::string>)> done;
    void Finish() {
      if (--left == 0 && done) done(saved);
    }
  };
  auto run = std::make_shared<Run>();
  run->done = std::move(done);
  // The extra count keeps done from firing while downloads are still being started. The final
  // Finish releases it, so with no fitting seats done runs at once with an empty list.
  run->left = 1;  // held until every download is asked for
  const std::filesystem::path folder = programDir / std::string(kHistoryFolder);
  std::error_code ec;
  // The error code keeps a failure from throwing; the downloads and writes go ahead either way.
  std::filesystem::create_directories(folder, ec);
  for (const SeatPictureOwner& seat : seats) {
    const std::filesystem::path path = SeatPicturePath(programDir, seat.nick);
    if (path.empty()) continue;
    ++run->left;
    // Each callback holds run, so the shared state lives until the last write reports.
    DownloadPicture(web, seat.nick, [run, path, seat](QImage picture) {
      const QByteArray bytes = BitmapOf(picture, seat.sex);
      WriteFileInBackgroundChecked(path, bytes.toStdString(), [run, seat](bool written) {
        if (written) run->saved.push_back(seat.nick);
        // Finish runs whether or not the write succeeded, so a failed file still counts down.
        run->Finish();
      });
    });
  }
  run->Finish();
}

}  // namespace belvane
