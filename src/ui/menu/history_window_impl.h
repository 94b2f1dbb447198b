// The dialog class behind ShowHistoryWindow, open for tests.
#pragma once

#include <QDialog>
#include <vector>

#include "app/history_file.h"

class QListWidget;
class QTableWidget;

namespace belvane {

class HistoryWindow : public QDialog {
  Q_OBJECT

 public:
  explicit HistoryWindow(QWidget* parent);

  QListWidget* fileList() const { return files_; }
  QTableWidget* table() const { return table_; }
  // Shows file `index` of the list (0-based).
  void ShowFile(int index);

 private:
  void Remember();

  std::vector<HistoryListItem> items_;
  QListWidget* files_ = nullptr;
  QTableWidget* table_ = nullptr;
};

}  // namespace belvane
