// The history window: a list of the intact history files and a table of the chosen one.
#include "ui/menu/history_window.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/file_io.h"
#include "ui/common/menu_dialog_look.h"
#include "ui/common/menu_pictures.h"
#include "ui/common/menu_words.h"
#include "ui/common/program_dir.h"
#include "ui/menu/history_window_impl.h"

namespace belvane {
namespace {

// Slightly wider than the classic 45, 65, 210, 45, 55, 55, 80 so that dates fit the font.
constexpr int kColumnWidths[7] = {45, 80, 210, 50, 60, 60, 80};

// The file and row shown last, for the rest of the run.
int g_lastFile = 0;  // history file number, 0 = none yet
// A row of -1 means no row is remembered. Picking another file in the list resets it to -1, and
// moving the table's current cell overwrites it.
int g_lastRow = -1;

// Builds the list label from the file's number and its modification day. For example, number 7
// with day 5 and month 3 gives "I0007 05.03." after the localised word, followed by the year
// unpadded.
QString ItemText(const HistoryListItem& item) {
  return Word(Msg::HistoryFile) + QString("I%1 ").arg(item.number, 4, 10, QChar('0')) +
         QString("%1.%2.%3")
             .arg(item.modified.day, 2, 10, QChar('0'))
             .arg(item.modified.month, 2, 10, QChar('0'))
             .arg(item.modified.year);
}

}  // namespace

// Builds the widgets and lists the files. It then shows the remembered file, or the last one in
// the list, and restores the remembered row if that row still exists.
HistoryWindow::HistoryWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Word(Msg::HistoryCaption));
  ApplyDialogLook(this);

  files_ = new QListWidget(this);
  files_->setFixedWidth(190);
  table_ = new QTableWidget(this);
  table_->setColumnCount(7);
  table_->setHorizontalHeaderLabels({Word(Msg::HistoryTime), Word(Msg::HistoryDate),
                                     Word(Msg::HistoryPlayer), Word(Msg::HistoryGames),
                                     Word(Msg::HistoryResult), Word(Msg::HistoryRating),
                                     Word(Msg::HistoryType)});
  // The widths add up to 585 px. That gives the table a minimum width of 609 and the first window
  // width 845.
  int tableWidth = 0;
  for (int c = 0; c < 7; ++c) {
    table_->setColumnWidth(c, kColumnWidths[c]);
    tableWidth += kColumnWidths[c];
  }
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setDefaultSectionSize(20);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The fixed-pitch 12 px font keeps the table's digits in even columns.
  QFont fixed(FixedFontFamily());
  fixed.setPixelSize(12);
  table_->setFont(fixed);
  table_->setMinimumWidth(tableWidth + 24);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(Word(Msg::ButtonOk), QDialogButtonBox::AcceptRole)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* top = new QHBoxLayout;
  top->addWidget(files_);
  top->addWidget(table_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(buttons);
  resize(tableWidth + 260, 460);

  items_ = ListHistoryFiles(std::filesystem::path(ProgramDir().toStdString()));
  // With no files, a disabled placeholder entry is shown, and the method returns before the
  // signals are connected. No handler can run on the placeholder.
  if (items_.empty()) {
    files_->addItem(Word(Msg::HistoryNoFiles));
    files_->setEnabled(false);
    return;
  }
  // The default is the last item. Any item whose number equals g_lastFile replaces it, and if two
  // items match, the later one wins. With g_lastFile still 0, only a file numbered 0 could match.
  int chosen = static_cast<int>(items_.size()) - 1;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    files_->addItem(ItemText(items_[i]));
    if (items_[i].number == g_lastFile) chosen = i;
  }
  // Both values are read before ShowFile, because ShowFile overwrites g_lastFile. The signals are
  // connected only after the first ShowFile and selectRow, so neither step resets or overwrites
  // g_lastRow.
  const bool sameFile = items_[chosen].number == g_lastFile;
  const int row = g_lastRow;
  ShowFile(chosen);
  // The check against the rows actually loaded covers two cases. The file may now hold fewer lines
  // than before, or it may have failed to load and left the table empty.
  if (sameFile && row >= 0 && row < table_->rowCount()) {
    table_->selectRow(row);
    table_->scrollToItem(table_->item(row, 0));
  }
  // Choosing another file forgets the old row before showing the new one.
  connect(files_, &QListWidget::currentRowChanged, this, [this](int index) {
    g_lastRow = -1;
    ShowFile(index);
  });
  connect(table_, &QTableWidget::currentCellChanged, this, [this] { Remember(); });
}

// Indices outside the list are ignored, such as the -1 that currentRowChanged can report. The
// signal blocker keeps setCurrentRow from calling back into this method.
void HistoryWindow::ShowFile(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  const QSignalBlocker block(files_);
  files_->setCurrentRow(index);
  g_lastFile = items_[index].number;
  // The table is cleared first. A file that cannot be read or fails CheckHistoryBytes therefore
  // shows an empty table, while g_lastFile still points at it.
  table_->setRowCount(0);
  const std::optional<std::string> bytes = ReadWholeFile(items_[index].path);
  if (!bytes) return;
  const HistoryCheck check = CheckHistoryBytes(*bytes);
  if (!check.valid) return;
  const std::vector<HistoryRow> rows = HistoryRows(check.entryLines);
  table_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const HistoryRow& row = rows[r];
    // This order matches the seven header labels set in the constructor.
    const std::string* cells[7] = {&row.time,   &row.date,   &row.player, &row.games,
                                   &row.result, &row.rating, &row.type};
    for (int c = 0; c < 7; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(*cells[c]).trimmed());
      // Player (column 2) and type (column 6) stay left-aligned. The other columns are
      // right-aligned.
      if (c != 2 && c != 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(r, c, item);
    }
  }
  if (!rows.empty()) table_->scrollToBottom();
}

// currentRow() gives -1 when the table has no current cell.
void HistoryWindow::Remember() { g_lastRow = table_->currentRow(); }

// The dialog lives on the stack and is gone when exec returns. Only g_lastFile and g_lastRow carry
// over to the next opening.
void ShowHistoryWindow(QWidget* parent) {
  HistoryWindow window(parent);
  window.exec();
}

}  // namespace belvane

// The dialog class lives in its own header; have it processed by moc here.
#include "moc_history_window_impl.cpp"
