// Entry point of every Qt Quick Test executable: the Vantrel QML module is linked statically, so
// its plugin is imported here and its resources are made importable.
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(VantrelPlugin)

class QuickTestSetup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
};

QUICK_TEST_MAIN_WITH_SETUP(VTL_QUICK_TEST_NAME, QuickTestSetup)

#include "quick_test_main.moc"
