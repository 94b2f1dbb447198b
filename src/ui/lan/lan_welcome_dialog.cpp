// The LAN part of the welcome dialog: choice, address and port fields, the address boxes and
// the checks of "Ok".
#include "ui/lan/lan_welcome_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/words.h"
#include "net/chat_line.h"
#include "netqt/qt_lan_transport.h"
#include "ui/common/help_viewer.h"
#include "ui/common/menu_words.h"

namespace belvane {

namespace {
constexpr int kMaxPort = 65535;

// True when every character is a digit, or a dot where dots are allowed; an empty text passes.
bool OnlyOf(const QString& text, bool dotsAllowed) {
  for (QChar c : text)
    if (!c.isDigit() && !(dotsAllowed && c == QLatin1Char('.'))) return false;
  return true;
}
}  // namespace

std::vector<AddressBox> FillAddressBoxes(const QStringList& local, const QString& outside,
                                         const QString& serviceHint, const QString& loopHint) {
  std::vector<AddressBox> entries;
  for (const QString& a : local) entries.push_back({a, QString()});
  entries.push_back({outside, serviceHint});
  entries.push_back({QStringLiteral("127.0.0.1"), loopHint});
  std::vector<AddressBox> boxes;
  for (const AddressBox& e : entries) {
    if (boxes.size() < static_cast<std::size_t>(LanWelcomeDialog::kAddressBoxes))
      boxes.push_back(e);
    else
      boxes.back() = e;
  }
  return boxes;
}

LanWelcomeDialog::LanWelcomeDialog(QWidget* parent, int gameMode, const QString& name,
                                   const QString& storedPassword, Settings& settings)
    : WelcomeDialog(parent, gameMode, name, storedPassword), settings_(settings) {
  // A record (1..5) keeps its name as given; only a new player's name is cut to the LAN length.
  const bool record = gameMode >= 1 && gameMode <= 5;
  if (!record) {
    // Names travel as four characters in a LAN game.
    const QString proposed = name.trimmed();
    nameField()->setMaxLength(kLanNameLength);
    // A trimmed name that is empty or longer than four characters, such as one of five, is
    // replaced by the default name.
    nameField()->setText(proposed.isEmpty() || proposed.size() > kLanNameLength ? Word(Msg::DefaultName)
                                                                                : proposed);
    nameField()->selectAll();
  }

  auto* group = new QGroupBox(Word(Msg::WelcomeServerClient), this);
  server_ = new QRadioButton(Word(Msg::WelcomeServerCreates), group);
  client_ = new QRadioButton(Word(Msg::WelcomeClientEnters), group);
  auto* choice = new QVBoxLayout(group);
  choice->addWidget(server_);
  choice->addWidget(client_);

  addressLabel_ = new QLabel(Word(Msg::WelcomeEnterServerIp), this);
  address_ = new QLineEdit(this);
  address_->setMaxLength(kAddressLength);
  auto* portLabel = new QLabel(Word(Msg::WelcomeEnterServerPort), this);
  port_ = new QLineEdit(QString::fromStdString(settings_.LanPort), this);
  port_->setMaxLength(kPortLength);
  auto* gamesLabel = new QLabel(Word(Msg::WelcomeNumberGames), this);
  games_ = new QSpinBox(this);
  games_->setRange(1, 30);
  games_->setEnabled(false);
  gamesLabel->setEnabled(false);

  addressButton_ = new QPushButton(Word(Msg::WelcomeReceiveIp), this);
  addressButton_->setAutoDefault(false);
  help_ = new QPushButton(QStringLiteral("?"), this);
  help_->setAutoDefault(false);
  help_->setFixedWidth(30);
  auto* boxGrid = new QGridLayout;
  for (int i = 0; i < kAddressBoxes; ++i) {
    auto* box = new QLineEdit(this);
    box->setReadOnly(true);
    box->hide();
    boxes_[static_cast<std::size_t>(i)] = box;
    // Two boxes per row: box i goes to row i/2, column i%2, so six boxes make three rows.
    boxGrid->addWidget(box, i / 2, i % 2);
  }

  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(4);
  grid->addWidget(group, 0, 0, 1, 2);
  grid->addWidget(addressLabel_, 1, 0, 1, 2);
  grid->addWidget(address_, 2, 0, 1, 2);
  grid->addWidget(portLabel, 3, 0, 1, 2);
  grid->addWidget(port_, 4, 0, 1, 2);
  grid->addWidget(gamesLabel, 5, 0);
  grid->addWidget(games_, 5, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(addressButton_, 1);
  buttons->addWidget(help_);
  grid->addLayout(buttons, 6, 0, 1, 2);
  grid->addLayout(boxGrid, 7, 0, 1, 2);
  // The LAN controls go between the password fields and the dialog's buttons.
  if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) outer->insertLayout(outer->count() - 1, grid);

  connect(server_, &QRadioButton::toggled, this, [this](bool on) {
    // toggled fires for both radio buttons on a switch; only the one turning on acts.
    if (on) ChooseServer(true);
  });
  connect(client_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) ChooseServer(false);
  });
  connect(address_, &QLineEdit::textEdited, this, &LanWelcomeDialog::AddressEdited);
  connect(port_, &QLineEdit::textEdited, this, &LanWelcomeDialog::PortEdited);
  connect(addressButton_, &QPushButton::clicked, this, &LanWelcomeDialog::ShowAddresses);
  connect(help_, &QPushButton::clicked, this, [this] { OpenHelp(this); });

  server_->setChecked(true);
  // The direct call also disables and empties the address field when the toggle signal does not
  // fire.
  ChooseServer(true);
}

bool LanWelcomeDialog::Server() const { return server_->isChecked(); }
QString LanWelcomeDialog::Address() const { return address_->text(); }

quint16 LanWelcomeDialog::Port() const {
  bool ok = false;
  const int port = port_->text().toInt(&ok);
  // "8080" gives 8080; "0", "70000" and an empty field (toInt fails) all give 0.
  return ok && port >= 1 && port <= kMaxPort ? static_cast<quint16>(port) : 0;
}

void LanWelcomeDialog::ChooseServer(bool server) {
  addressLabel_->setEnabled(!server);
  address_->setEnabled(!server);
  // Server mode empties the address; client mode brings back the remembered one.
  address_->setText(server ? QString() : QString::fromStdString(settings_.LanAddress));
}

void LanWelcomeDialog::AddressEdited(const QString& text) {
  // Any bad character puts back the whole stored address, not just removes the one typed; setText
  // does not emit textEdited, so this does not recurse.
  if (!OnlyOf(text, true)) {
    address_->setText(QString::fromStdString(settings_.LanAddress));
    return;
  }
  // Only a non-empty address typed in client mode is remembered.
  if (client_->isChecked() && !text.isEmpty()) settings_.LanAddress = text.toStdString();
}

void LanWelcomeDialog::PortEdited(const QString& text) {
  if (!OnlyOf(text, false)) {
    port_->setText(QString::fromStdString(settings_.LanPort));
    return;
  }
  // An emptied field is not remembered: the settings keep a port to start from.
  if (!text.isEmpty()) settings_.LanPort = text.toStdString();
}

void LanWelcomeDialog::ShowAddresses() {
  const QString outside = outside_ ? outside_() : QString();
  const std::vector<AddressBox> boxes =
      FillAddressBoxes(lan::ListLocalAddresses(), outside, service_ ? service_() : QString(), Word(Msg::WelcomeLoopHint));
  // At most six entries come back, so the index stays in range; boxes shown before stay visible
  // even when fewer come back.
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    boxes_[i]->setText(boxes[i].text);
    boxes_[i]->setToolTip(boxes[i].hint);
    boxes_[i]->show();
  }
}

std::optional<Msg> LanWelcomeDialog::LanRefusal() const {
  // The plain dialog's checks come first, so a name or password refusal wins over address and
  // port.
  if (const std::optional<Msg> r = Refusal()) return r;
  if (client_->isChecked() && !lan::ValidateServerAddress(address_->text().toStdString()))
    return Msg::ErrIncorrectIp;
  // Besides an empty field, a number that is no TCP port is refused as well.
  if (Port() == 0) return Msg::ErrIncorrectPort;
  return std::nullopt;
}

void LanWelcomeDialog::accept() {
  const QString typed = name();
  // A non-empty name is saved even when "Ok" is then refused.
  if (!typed.isEmpty()) settings_.PlayerName = typed.toStdString();
  const std::optional<Msg> refusal = LanRefusal();
  if (!refusal) {
    // The dialog stays open; it closes through Confirm once the game starts.
    emit startRequested();
    return;
  }
  // With showMessages_ off, a refusal returns without a word.
  if (!showMessages_) return;
  // The refused field gets the focus; any other refusal falls to the password field.
  QLineEdit* field = *refusal == Msg::ErrIncorrectName ? nameField()
                     : *refusal == Msg::ErrIncorrectIp ? address_
                     : *refusal == Msg::ErrIncorrectPort ? port_
                                                         : passwordField();
  ShowRefusal(Word(Msg::WelcomeCaption), *refusal, field);
}

}  // namespace belvane
