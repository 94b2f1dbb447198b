// The welcome dialog of a LAN game: the name and password of the plain welcome dialog and the
// server/client choice, the host's address and port, the disabled number of games, the
// computer's own addresses and the router help. "Ok" does not close it: it asks the LAN
// controller to start hosting or joining, which confirms the dialog once the game starts.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QStringList>

#include "app/settings.h"
#include "ui/menu/welcome_dialog_impl.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace belvane {

// One of the six address boxes: its text and its hint.
struct AddressBox {
  QString text;
  QString hint;
  friend bool operator==(const AddressBox&, const AddressBox&) = default;
};
// The local addresses, then the outside address (hint: the service), then "127.0.0.1" (hint:
// "Loop"), one per box; what does not fit is written into the sixth box in turn.
std::vector<AddressBox> FillAddressBoxes(const QStringList& local, const QString& outside,
                                         const QString& serviceHint, const QString& loopHint);

class LanWelcomeDialog : public WelcomeDialog {
  Q_OBJECT

 public:
  static constexpr int kLanNameLength = 4;
  static constexpr int kAddressLength = 20;
  static constexpr int kPortLength = 5;
  static constexpr int kAddressBoxes = 6;

  LanWelcomeDialog(QWidget* parent, int gameMode, const QString& name, const QString& storedPassword,
                   Settings& settings);

  bool Server() const;
  QString Address() const;
  // The port typed, or 0 when the field does not hold a port.
  quint16 Port() const;
  // Why "Ok" is refused: the plain dialog's checks, then the address and the port.
  std::optional<Msg> LanRefusal() const;

  // Closes the dialog confirmed (the game has started).
  void Confirm() { QDialog::accept(); }

  // The outside address for the address button (unset: none is known) and the address of the
  // service that told it, the box's hint.
  void SetOutsideAddress(std::function<QString()> f, std::function<QString()> service = {}) {
    outside_ = std::move(f);
    service_ = std::move(service);
  }
  // The address button's work: fills and shows the address boxes.
  void ShowAddresses();

  QRadioButton* ServerChoice() const { return server_; }
  QRadioButton* ClientChoice() const { return client_; }
  QLineEdit* AddressField() const { return address_; }
  QLineEdit* PortField() const { return port_; }
  QSpinBox* GamesField() const { return games_; }
  QLineEdit* AddressBoxField(int i) const { return boxes_[static_cast<std::size_t>(i)]; }
  QPushButton* AddressButton() const { return addressButton_; }

 signals:
  // "Ok" passed every check: start hosting or joining with Server(), Address() and Port().
  void startRequested();

 public slots:
  void accept() override;

 private:
  void ChooseServer(bool server);
  void AddressEdited(const QString& text);
  void PortEdited(const QString& text);

  Settings& settings_;
  QRadioButton* server_ = nullptr;
  QRadioButton* client_ = nullptr;
  QLabel* addressLabel_ = nullptr;
  QLineEdit* address_ = nullptr;
  QLineEdit* port_ = nullptr;
  QSpinBox* games_ = nullptr;
  std::array<QLineEdit*, kAddressBoxes> boxes_{};
  QPushButton* addressButton_ = nullptr;
  QPushButton* help_ = nullptr;
  std::function<QString()> outside_;
  std::function<QString()> service_;
};

}  // namespace belvane
