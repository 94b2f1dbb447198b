// The dialog classes behind ShowWelcomeDialog and ShowChangeNameDialog, open for tests.
#pragma once

#include <QDialog>
#include <optional>

#include "messages.h"

class QLineEdit;
class QPushButton;

namespace belvane {

// The typed password against the stored one, both padded with blanks to 5 characters.
bool PasswordsEqual(const QString& typed, const QString& stored);

class WelcomeDialog : public QDialog {
  Q_OBJECT

 public:
  WelcomeDialog(QWidget* parent, int gameMode, const QString& name, const QString& storedPassword);

  QString name() const;
  QString password() const;
  // Why "Ok" is refused (the message shown), or nothing when the dialog may close.
  std::optional<Msg> Refusal() const;
  // Tests turn the refusal message boxes off.
  void setShowMessages(bool show) { showMessages_ = show; }

  QLineEdit* nameField() const { return name_; }
  QLineEdit* passwordField() const { return password_; }
  QLineEdit* againField() const { return again_; }

 public slots:
  void accept() override;

 private:
  int gameMode_;
  QString storedPassword_;
  bool showMessages_ = true;
  QLineEdit* name_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* again_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

class ChangeNameDialog : public QDialog {
  Q_OBJECT

 public:
  ChangeNameDialog(QWidget* parent, const QString& name, const QString& storedPassword);

  QString name() const;
  QString password() const;
  std::optional<Msg> Refusal() const;
  void setShowMessages(bool show) { showMessages_ = show; }

  QLineEdit* currentField() const { return current_; }
  QLineEdit* nameField() const { return name_; }
  QLineEdit* passwordField() const { return password_; }
  QLineEdit* againField() const { return again_; }

 public slots:
  void accept() override;

 private:
  QString storedPassword_;
  bool showMessages_ = true;
  QLineEdit* current_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* again_ = nullptr;
};

}  // namespace belvane
