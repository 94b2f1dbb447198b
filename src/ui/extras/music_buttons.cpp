// Web music player and its buttons.
#include "ui/extras/music_buttons.h"

#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>

#include "ui/common/hint_balloon.h"
#include "ui/resources/assets.h"

namespace belvane {

namespace {

// At most 1 MiB of the playlist page is read; anything beyond is ignored.
constexpr qint64 kMaxPlaylistBytes = 1 << 20;

}  // namespace

WebMusicPlayer::WebMusicPlayer(QUrl site, QObject* parent) : QObject(parent) {
  if (!site.isEmpty()) {
    QString path = site.path();
    while (path.endsWith('/')) path.chop(1);
    site.setPath(path + QString::fromUtf8(kPlaylistPath.data(), static_cast<qsizetype>(kPlaylistPath.size())));
    page_ = site;
  }
  stream_.SetVolume(volume_);
  // A finished song advances only while playing_ is set.
  connect(&stream_, &AudioStream::finished, this, [this] {
    if (playing_) Next();  // the song played to its end
  });
  // A failure only clears playing_; current_ stays, so a later PlayPause tries the same song
  // again.
  connect(&stream_, &AudioStream::failed, this, [this] {
    playing_ = false;  // a song that cannot be played plays nothing
    emit changed();
  });
}

// An empty or invalid page marks the player loaded and reports not ready at once, without any
// request.
void WebMusicPlayer::LoadPlaylist() {
  if (page_.isEmpty() || !page_.isValid()) {
    loaded_ = true;
    emit playlistLoaded(false);
    return;
  }
  // The network manager is created on first use and is owned by this player.
  if (!network_) network_ = new QNetworkAccessManager(this);
  QNetworkRequest request(page_);
  request.setTransferTimeout(15000);
  QNetworkReply* reply = network_->get(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    // deleteLater keeps reply usable until this lambda returns.
    reply->deleteLater();
    // The player counts as loaded even after an error, with songs_ left as it was.
    loaded_ = true;
    if (reply->error() == QNetworkReply::NoError) {
      const QByteArray page = reply->read(kMaxPlaylistBytes);
      // The songs lie in the page's folder.
      const std::string folder = page_.adjusted(QUrl::RemoveFilename | QUrl::RemoveQuery).toString().toStdString();
      songs_ = ParsePlaylist(std::string_view(page.constData(), static_cast<std::size_t>(page.size())), folder);
      // A random first song is chosen but not started; playing_ stays false.
      if (!songs_.empty()) current_ = RandomSong(static_cast<int>(songs_.size()), rng_);
    }
    emit playlistLoaded(Ready());
    emit changed();
  });
}

void WebMusicPlayer::StartCurrent() {
  if (current_ < 0) return;
  stream_.SetVolume(volume_);
  stream_.Play(QUrl(QString::fromStdString(songs_[static_cast<std::size_t>(current_)].address)), false);
}

// Pausing leaves the stream paused, so the next press resumes at the same spot. From any other
// state the current song starts from the beginning.
void WebMusicPlayer::PlayPause() {
  if (current_ < 0) return;
  if (playing_) {
    stream_.Pause();
    playing_ = false;
  } else {
    if (stream_.CurrentState() == AudioStream::State::Paused) stream_.Resume();
    else StartCurrent();
    playing_ = true;
  }
  emit changed();
}

// Next always leaves the player playing, even if it was paused before.
void WebMusicPlayer::Next() {
  if (songs_.empty()) return;
  stream_.Stop();
  current_ = RandomSong(static_cast<int>(songs_.size()), rng_);
  playing_ = true;
  StartCurrent();
  emit changed();
}

void WebMusicPlayer::VolumeClick(int x) {
  volume_ = MusicVolumeAfterClick(volume_, x);
  stream_.SetVolume(volume_);
  emit changed();
}

// The hint reads "artist  :  title", and is empty when no song is current.
QString WebMusicPlayer::Hint() const {
  if (current_ < 0) return {};
  const PlaylistEntry& e = songs_[static_cast<std::size_t>(current_)];
  return QString::fromStdString(e.artist) + "  :  " + QString::fromStdString(e.title);
}

MusicButton::MusicButton(Kind kind, WebMusicPlayer& player, QWidget* parent)
    : QWidget(parent), kind_(kind), player_(player) {
  setFixedSize(61, 61);
  setCursor(Qt::PointingHandCursor);
  hide();
}

void MusicButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The play/pause picture follows the player's current state at paint time.
  const QString name = kind_ == PlayPause ? (player_.Playing() ? "MP_Pause" : "MP_Play") : kind_ == Next ? "MP_Next" : "MP_Volume";
  const QPoint at = down_ ? QPoint(1, 1) : QPoint();
  p.drawPixmap(at, LoadPicture(name));
  if (kind_ == Volume) {
    QFont f("Comic Sans MS");
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 0));
    p.drawText(QRect(at, size()), Qt::AlignCenter, QString::number(player_.Volume()));
  }
}

// Only a left press marks the button held and shifts its picture.
void MusicButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  down_ = true;
  update();
}

void MusicButton::mouseReleaseEvent(QMouseEvent* event) {
  if (!down_) return;
  down_ = false;
  update();
  // x is in the button's own coordinates, 0 to 60 for a release inside.
  if (rect().contains(event->position().toPoint())) emit released(event->position().toPoint().x());
}

MusicButtons::MusicButtons(WebMusicPlayer& player, QWidget* parent) : QObject(parent), player_(player) {
  // Index i is Kind i: 0 is play/pause, 1 next, 2 volume. The connections below rely on this
  // order.
  for (int i = 0; i < 3; ++i) buttons_[i] = new MusicButton(static_cast<MusicButton::Kind>(i), player, parent);
  connect(buttons_[0], &MusicButton::released, &player_, [this](int) { player_.PlayPause(); });
  connect(buttons_[1], &MusicButton::released, &player_, [this](int) { player_.Next(); });
  connect(buttons_[2], &MusicButton::released, &player_, [this](int x) { player_.VolumeClick(x); });
  // On each change, the play button's tooltip and balloon show the current artist and title, and
  // all three buttons repaint.
  connect(&player_, &WebMusicPlayer::changed, this, [this] {
    buttons_[0]->setToolTip(player_.Hint());
    if (player_.Current() >= 0) {
      const PlaylistEntry& e = player_.Songs()[static_cast<std::size_t>(player_.Current())];
      SetHintBalloon(buttons_[0], QString::fromStdString(e.artist), QString::fromStdString(e.title));
    }
    for (MusicButton* b : buttons_) b->update();
  });
}

void MusicButtons::ShowMusicButtons(bool menuShown, double scale, int clientHeight) {
  const bool visible = menuShown && player_.Ready() && scale >= 1.5;
  // The x positions are 65 apart, a 61-pixel button plus a 4-pixel gap. The row sits 70 pixels
  // above the client's bottom edge.
  const int xs[3] = {10, 75, 140};
  for (int i = 0; i < 3; ++i) {
    buttons_[i]->move(xs[i], clientHeight - 70);
    buttons_[i]->setVisible(visible);
    // Visible buttons are raised above the menu's other child widgets.
    if (visible) buttons_[i]->raise();
  }
}

}  // namespace belvane
