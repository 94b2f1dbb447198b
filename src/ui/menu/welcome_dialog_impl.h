// The dialog classes behind ShowWelcomeDialog and ShowChangeNameDialog, open for tests.
#pragma once

#include <QDialog>
#include <optional>

#include "messages.h"

class QGridLayout;
class QLineEdit;

namespace belvane {

// The typed password against the stored one, both padded with blanks to 5 characters.
bool PasswordsEqual(const QString& typed, const QString& stored);

// What the welcome and name-change dialogs share: a name, a password typed twice, the stored
// password the typed one is checked against, and refusals shown in a message box.
class NamePasswordDialog : public QDialog {
  Q_OBJECT

 public:
  QString name() const;
  QString password() const;
  // Tests turn the refusal message boxes off.
  void setShowMessages(bool show) { showMessages_ = show; }

  QLineEdit* nameField() const { return name_; }
  QLineEdit* passwordField() const { return password_; }
  QLineEdit* againField() const { return again_; }

 protected:
  NamePasswordDialog(QWidget* parent, const QString& storedPassword);

  // The fields' grid over "Ok" and "Cancel", in the dialogs' margins and width.
  void LayOut(QGridLayout* grid);
  // Closes the dialog confirmed when nothing is refused; else tells why (unless turned off)
  // with `field` focused.
  void AcceptUnless(const std::optional<Msg>& refusal, const QString& caption, QLineEdit* field);
  // The refusal's message box; `field` is focused and selected for the correction.
  void ShowRefusal(const QString& caption, Msg refusal, QLineEdit* field);

  QString storedPassword_;
  bool showMessages_ = true;
  QLineEdit* name_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* again_ = nullptr;
};

class WelcomeDialog : public NamePasswordDialog {
  Q_OBJECT

 public:
  WelcomeDialog(QWidget* parent, int gameMode, const QString& name, const QString& storedPassword);

  // Why "Ok" is refused (the message shown), or nothing when the dialog may close.
  std::optional<Msg> Refusal() const;

 public slots:
  void accept() override;

 private:
  int gameMode_;
};

class ChangeNameDialog : public NamePasswordDialog {
  Q_OBJECT

 public:
  ChangeNameDialog(QWidget* parent, const QString& name, const QString& storedPassword);

  std::optional<Msg> Refusal() const;

  QLineEdit* currentField() const { return current_; }

 public slots:
  void accept() override;

 private:
  QLineEdit* current_ = nullptr;
};

}  // namespace belvane
