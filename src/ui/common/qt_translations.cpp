// Loads qtbase_<locale>.qm from Qt's translation folder for the current language.
#include "ui/common/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>
#include <iterator>

namespace belvane {
namespace {

// The Qt locale of each word-table language, in the tables' order.
constexpr const char* kQtLocales[] = {"en", "ru", "de", "fr", "es", "zh_CN", "it", "cs", "ja", "ko"};

QTranslator* g_translator = nullptr;

}  // namespace

bool UseQtTranslations(int language) {
  if (g_translator) {
    QCoreApplication::removeTranslator(g_translator);
    delete g_translator;
    g_translator = nullptr;
  }
  if (language <= 0 || language >= static_cast<int>(std::size(kQtLocales))) return false;
  auto* t = new QTranslator;
  const QString name = QStringLiteral("qtbase_") + QString::fromLatin1(kQtLocales[language]);
  if (!t->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  g_translator = t;
  return true;
}

}  // namespace belvane
