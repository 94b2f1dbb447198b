// The dialog class behind ShowTopTenWindow, open for tests.
#pragma once

#include <QDialog>
#include <vector>

#include "app/club_file.h"

namespace belvane {

class TopTenWindow : public QDialog {
  Q_OBJECT

 public:
  TopTenWindow(QWidget* parent, bool lan);
  const std::vector<TopTenEntry>& entries() const { return entries_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool lan_;
  std::vector<TopTenEntry> entries_;
};

}  // namespace belvane
