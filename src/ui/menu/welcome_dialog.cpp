// The welcome dialog (name and password before a game) and the name-change dialog.
#include "ui/menu/welcome_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/menu_dialog_look.h"
#include "ui/common/menu_words.h"
#include "ui/menu/welcome_dialog_impl.h"

namespace belvane {
namespace {

constexpr int kNameLength = 20;
constexpr int kPasswordLength = 5;

// Pads with spaces to the width, and cuts a longer text down to it (the third argument).
QString Padded(const QString& text, int width) { return text.leftJustified(width, ' ', true); }

QLineEdit* PasswordField(QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setMaxLength(kPasswordLength);
  field->setEchoMode(QLineEdit::Password);
  return field;
}

// Both dialogs hand back what was typed when confirmed.
template <class Dialog>
bool RunDialog(Dialog& dialog, QString& name, QString& password) {
  // On cancel, the caller's name and password are left unchanged.
  if (dialog.exec() != QDialog::Accepted) return false;
  name = dialog.name();
  password = dialog.password();
  return true;
}

}  // namespace

// Compares after padding both sides to five characters, so typed "ab" matches a stored "ab   ",
// and trailing spaces never count.
bool PasswordsEqual(const QString& typed, const QString& stored) {
  return Padded(typed, kPasswordLength) == Padded(stored, kPasswordLength);
}

NamePasswordDialog::NamePasswordDialog(QWidget* parent, const QString& storedPassword)
    : QDialog(parent), storedPassword_(storedPassword) {}

QString NamePasswordDialog::name() const { return name_->text().trimmed(); }
QString NamePasswordDialog::password() const { return password_->text(); }

void NamePasswordDialog::LayOut(QGridLayout* grid) {
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(Word(Msg::ButtonOk), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(Word(Msg::ButtonCancel), QDialogButtonBox::RejectRole);
  // accept is virtual, so this connection runs the subclass's checking accept rather than closing
  // the dialog straight away.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 18, 24, 14);
  layout->addLayout(grid);
  layout->addSpacing(10);
  layout->addWidget(buttons);
  setFixedWidth(340);
}

void NamePasswordDialog::AcceptUnless(const std::optional<Msg>& refusal, const QString& caption,
                                      QLineEdit* field) {
  // After a refusal the dialog stays open. The warning and the refocus happen only when
  // showMessages_ is set.
  if (!refusal) {
    QDialog::accept();
    return;
  }
  if (showMessages_) ShowRefusal(caption, *refusal, field);
}

void NamePasswordDialog::ShowRefusal(const QString& caption, Msg refusal, QLineEdit* field) {
  QMessageBox::warning(this, caption, Word(refusal));
  field->setFocus();
  field->selectAll();
}

WelcomeDialog::WelcomeDialog(QWidget* parent, int gameMode, const QString& name,
                             const QString& storedPassword)
    : NamePasswordDialog(parent, storedPassword), gameMode_(gameMode) {
  setWindowTitle(Word(Msg::WelcomeCaption));
  ApplyDialogLook(this);
  // Modes 1 to 5 are existing club records: the name is fixed and the password is checked against
  // the stored one. Any other mode is a new player, who chooses a name and types the password
  // twice.
  const bool record = gameMode >= 1 && gameMode <= 5;

  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(4);
  auto* nameLabel = new QLabel(Word(Msg::WelcomeEnterName), this);
  name_ = new QLineEdit(this);
  name_->setMaxLength(kNameLength);
  auto* passwordLabel = new QLabel(Word(Msg::WelcomeEnterPassword), this);
  password_ = PasswordField(this);
  auto* againLabel = new QLabel(Word(Msg::WelcomeAgainForCheck), this);
  again_ = PasswordField(this);
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(name_, 1, 0);
  grid->addWidget(passwordLabel, 2, 0);
  grid->addWidget(password_, 3, 0);
  grid->addWidget(againLabel, 4, 0);
  grid->addWidget(again_, 5, 0);

  if (record) {
    // The record's name is cut to 20 characters and then trimmed, and the fields that do not apply
    // are greyed out.
    name_->setText(name.left(kNameLength).trimmed());
    for (QWidget* w : {static_cast<QWidget*>(nameLabel), static_cast<QWidget*>(name_),
                       static_cast<QWidget*>(againLabel), static_cast<QWidget*>(again_)}) {
      w->setEnabled(false);
    }
  } else {
    const QString proposed = name.trimmed();
    // The length check uses the untrimmed name, so a name over 20 characters is replaced by the
    // default name instead of being cut.
    name_->setText(proposed.isEmpty() || name.size() > kNameLength ? Word(Msg::DefaultName)
                                                                  : proposed);
  }

  LayOut(grid);

  if (record) {
    password_->setFocus();
  } else {
    name_->setFocus();
    name_->selectAll();
  }
}

// Checks run in order: an empty trimmed name first, then either the match of the two typed
// passwords (new player) or the stored password (record).
std::optional<Msg> WelcomeDialog::Refusal() const {
  if (name().isEmpty()) return Msg::ErrIncorrectName;
  const bool record = gameMode_ >= 1 && gameMode_ <= 5;
  if (!record && password_->text() != again_->text()) return Msg::ErrPasswordsDiffer;
  if (record && !PasswordsEqual(password_->text(), storedPassword_)) return Msg::ErrIncorrectPassword;
  return std::nullopt;
}

void WelcomeDialog::accept() {
  const std::optional<Msg> refusal = Refusal();
  // The field that holds the fault gets the focus: the name for an empty name, otherwise the
  // password.
  AcceptUnless(refusal, Word(Msg::WelcomeCaption), refusal == Msg::ErrIncorrectName ? name_ : password_);
}

bool ShowWelcomeDialog(QWidget* parent, int gameMode, QString& name, QString& password) {
  // `password` goes in as the stored password to check against, and on OK it is replaced by the
  // typed one.
  WelcomeDialog dialog(parent, gameMode, name, password);
  return RunDialog(dialog, name, password);
}

ChangeNameDialog::ChangeNameDialog(QWidget* parent, const QString& name,
                                   const QString& storedPassword)
    : NamePasswordDialog(parent, storedPassword) {
  setWindowTitle(Word(Msg::PopupChangeName));
  ApplyDialogLook(this);
  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(4);
  current_ = PasswordField(this);
  name_ = new QLineEdit(name.trimmed(), this);
  name_->setMaxLength(kNameLength);
  password_ = PasswordField(this);
  again_ = PasswordField(this);
  grid->addWidget(new QLabel(Word(Msg::WelcomeEnterPassword), this), 0, 0);
  grid->addWidget(current_, 1, 0);
  grid->addWidget(new QLabel(Word(Msg::NewName).trimmed(), this), 2, 0);
  grid->addWidget(name_, 3, 0);
  grid->addWidget(new QLabel(Word(Msg::ChangeNameNewPassword), this), 4, 0);
  grid->addWidget(password_, 5, 0);
  grid->addWidget(new QLabel(Word(Msg::WelcomeAgainForCheck), this), 6, 0);
  grid->addWidget(again_, 7, 0);

  LayOut(grid);
  current_->setFocus();
}

// The current password is checked first, so nothing else is judged until it matches the stored
// one.
std::optional<Msg> ChangeNameDialog::Refusal() const {
  if (!PasswordsEqual(current_->text(), storedPassword_)) return Msg::ErrIncorrectPassword;
  if (name().isEmpty()) return Msg::ErrIncorrectName;
  if (password_->text() != again_->text()) return Msg::ErrPasswordsDiffer;
  return std::nullopt;
}

void ChangeNameDialog::accept() {
  const std::optional<Msg> refusal = Refusal();
  QLineEdit* field = refusal == Msg::ErrIncorrectPassword ? current_
                     : refusal == Msg::ErrIncorrectName   ? name_
                                                          : password_;
  AcceptUnless(refusal, windowTitle(), field);
}

bool ShowChangeNameDialog(QWidget* parent, QString& name, QString& password) {
  ChangeNameDialog dialog(parent, name, password);
  return RunDialog(dialog, name, password);
}

QString ChangedNameText(const QString& name) {
  return Word(Msg::NameChanged) + "\n" + Word(Msg::NewName) + name;
}

}  // namespace belvane

// The dialog classes live in their own header; have it processed by moc here.
#include "moc_welcome_dialog_impl.cpp"
