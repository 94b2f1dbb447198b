// The web music player of the main menu: the playlist page read once at start, random
// songs, and its three 61 x 61 buttons (play/pause, next, volume with its yellow number).
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <random>
#include <vector>

#include "extras/playlist.h"
#include "ui/extras/audio_stream.h"

class QNetworkAccessManager;

namespace belvane {

class WebMusicPlayer : public QObject {
  Q_OBJECT

 public:
  // `site` is the club service's address ("http://host:port"), or empty until SetPlaylistPage.
  explicit WebMusicPlayer(QUrl site = {}, QObject* parent = nullptr);
  // The playlist page (the club's "/musik/_playlist.html"); the songs lie in its folder.
  void SetPlaylistPage(QUrl page) { page_ = std::move(page); }
  QUrl PlaylistPage() const { return page_; }

  // One GET of the playlist page (a client of its own); PlaylistReady afterwards.
  void LoadPlaylist();
  bool Ready() const { return PlaylistReady(songs_); }
  bool Loaded() const { return loaded_; }
  const std::vector<PlaylistEntry>& Songs() const { return songs_; }
  int Current() const { return current_; }
  bool Playing() const { return playing_; }
  int Volume() const { return volume_; }
  AudioStream& Stream() { return stream_; }

  void PlayPause();
  void Next();
  // A release at x (0..60) on the volume button.
  void VolumeClick(int x);
  QString Hint() const;

  void SetRandomSeed(unsigned seed) { rng_.seed(seed); }

 signals:
  void changed();
  void playlistLoaded(bool ready);

 private:
  void StartCurrent();

  QUrl page_;
  QNetworkAccessManager* network_ = nullptr;
  std::vector<PlaylistEntry> songs_;
  int current_ = -1;
  bool playing_ = false;
  bool loaded_ = false;
  int volume_ = 50;
  std::mt19937 rng_{std::random_device{}()};
  AudioStream stream_;
};

// One of the three buttons; the picture moves one pixel right and down while held.
class MusicButton : public QWidget {
  Q_OBJECT

 public:
  enum Kind { PlayPause, Next, Volume };
  MusicButton(Kind kind, WebMusicPlayer& player, QWidget* parent);

 signals:
  void released(int x);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Kind kind_;
  WebMusicPlayer& player_;
  bool down_ = false;
};

class MusicButtons : public QObject {
  Q_OBJECT

 public:
  MusicButtons(WebMusicPlayer& player, QWidget* parent);
  // Shown when the playlist is ready, the scale is 1.5 or more and the start screen is gone.
  void ShowMusicButtons(bool menuShown, double scale, int clientHeight);
  MusicButton* Button(int i) const { return buttons_[i]; }

 private:
  WebMusicPlayer& player_;
  MusicButton* buttons_[3];
};

}  // namespace belvane
