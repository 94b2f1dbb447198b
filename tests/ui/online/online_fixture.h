// The online windows' fixture: a real belvane-club on a free loopback port, the shared web
// client over it, a settings record and the stall meter that runs through every test.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/settings.h"
#include "club_process.h"
#include "onlineqt/club_client.h"
#include "onlineqt/stall_meter.h"

namespace belvane {
namespace test {
// The longest stall over all tests of the program, printed at the end.
inline qint64 longestStall = 0;
// The longest stall while a window's sequence ran (from the click to its last reply), without
// the building of the windows.
inline qint64 sequenceStall = 0;
}  // namespace test

class OnlineWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(club_.Start());
    web_ = std::make_unique<onlineqt::WebClient>(onlineqt::ClubAddresses::FromClub(QUrl(club_.Url())));
    client_ = std::make_unique<onlineqt::ClubClient>(*web_);
    settings_.LikeSent = false;
    settings_.TopTenNick = "Anna";
    settings_.City = "Omsk";
    meter_.Start();
  }
  void TearDown() override {
    test::longestStall = std::max(test::longestStall, meter_.LongestStallMs());
    std::printf("longest event-loop stall: %lld ms\n", static_cast<long long>(meter_.LongestStallMs()));
  }
  void StopClub() {
    meter_.Stop();
    club_.Stop();
    meter_.Resume();
  }
  std::filesystem::path ChatFile() const { return dir_.filePath("ZelChatZel.ini").toStdString(); }

  onlineqt::test::ClubProcess club_;
  QTemporaryDir dir_;
  std::unique_ptr<onlineqt::WebClient> web_;
  std::unique_ptr<onlineqt::ClubClient> client_;
  Settings settings_;
  onlineqt::StallMeter meter_;
};

}  // namespace belvane
