// Entry point of every Qt Quick Test executable: the Vantrel QML module is linked statically, so
// its plugin is imported here and its resources are made importable. A QML warning or script
// error during a test fails it.
#include "chart_records.h"
#include "test_support.h"

#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

// The singleton `Frames` of the module `VantrelTest`: Frames.rendered(item) waits until the
// item's window has drawn what it shows now. (TestCase's waitForRendering waits for the next
// frame, which never comes when nothing changed: then it sleeps its whole timeout.)
class Frames : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE bool rendered(QQuickItem *item, int ms = 15000) const
    {
        QQuickWindow *window = item ? item->window() : nullptr;
        if (!window)
            return false;
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        window->update();
        return swapped.wait(ms);
    }
};

Q_IMPORT_QML_PLUGIN(VantrelPlugin)

class QuickTestSetup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        vtl::test::failOnQmlWarnings(engine);
    }
};

int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    QuickTestSetup setup;
    ChartRecords::registerForQml();
    qmlRegisterSingletonType<Frames>("VantrelTest", 1, 0, "Frames",
                                     [](QQmlEngine *, QJSEngine *) -> QObject * { return new Frames; });
    // One entry point serves every QML test executable, each named after its test.
    const QByteArray name = QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName().toLocal8Bit();
    return quick_test_main_with_setup(argc, argv, name.constData(), nullptr, &setup);
}

#include "quick_test_main.moc"
