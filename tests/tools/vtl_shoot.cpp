// vtl_shoot <qml file or URL> <out.png> [--size WxH] [--wait-ms N] [--set name=value ...]
// Loads a QML scene (a Window, or an Item that is put into a window) at the given size, lets the
// frames settle, and writes a grab of the window to a PNG. Exit code 0 on success.
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

// References the statically linked plugin, so that the linker keeps it and its QML module can be
// imported.
Q_IMPORT_QML_PLUGIN(VantrelPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Grab a QML scene to a PNG"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("qml"), QStringLiteral("QML file path or URL"));
    parser.addPositionalArgument(QStringLiteral("out"), QStringLiteral("PNG to write"));
    QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Window size WxH"),
                                  QStringLiteral("WxH"), QStringLiteral("1400x900"));
    QCommandLineOption waitOption(QStringLiteral("wait-ms"),
                                  QStringLiteral("Time to let frames settle"), QStringLiteral("ms"),
                                  QStringLiteral("1500"));
    QCommandLineOption setOption(QStringLiteral("set"),
                                 QStringLiteral("Set a property of the root object"),
                                 QStringLiteral("name=value"));
    parser.addOptions({sizeOption, waitOption, setOption});
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vtl_shoot <qml> <out.png> [--size WxH] [--wait-ms N] [--set name=value]\n");
        return 2;
    }
    // "1400x900" splits into 1400 and 900. A missing or non-numeric part converts to 0, so "800"
    // alone is rejected below with exit code 2.
    const QStringList size = parser.value(sizeOption).split(u'x');
    const int width = size.value(0).toInt(), height = size.value(1).toInt();
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "vtl_shoot: bad --size\n");
        return 2;
    }
    // Relative paths resolve against the working directory, and text with no scheme is read as a
    // local file even if that file does not exist, instead of as a web host. A full URL such as
    // one starting with "qrc:/" stays as it is.
    const QUrl url = QUrl::fromUserInput(args.at(0), QDir::currentPath(), QUrl::AssumeLocalFile);
    const QString out = args.at(1);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, url);
    QObject *root = component.create();
    if (!root) {
        std::fprintf(stderr, "vtl_shoot: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    for (const QString &assignment : parser.values(setOption)) {
        // Splits at the first equals sign, so "title=a=b" sets title to "a=b"; an assignment with
        // no name or no sign is skipped. The value is passed as a string and Qt converts it to the
        // property's type. The root is already created, so its Component.onCompleted handlers have
        // run with the earlier values.
        const qsizetype eq = assignment.indexOf(u'=');
        if (eq > 0)
            root->setProperty(assignment.left(eq).toUtf8(), assignment.mid(eq + 1));
    }

    QQuickWindow *window = qobject_cast<QQuickWindow *>(root);
    if (!window) {
        auto *item = qobject_cast<QQuickItem *>(root);
        if (!item) {
            std::fprintf(stderr, "vtl_shoot: the root is neither a Window nor an Item\n");
            return 1;
        }
        window = new QQuickWindow;
        window->setColor(Qt::black);
        // The visual parent is what makes the item render in this window; a QObject parent alone
        // would not.
        item->setParentItem(window->contentItem());
        item->setSize(QSizeF(width, height));
    }
    // Applies to both kinds of root, so a Window's own width and height give way to the requested
    // size.
    window->resize(width, height);
    window->show();

    // Stays a failure until the image is saved, including when the window is closed and the event
    // loop ends before the timer fires.
    int status = 1;
    // The captured locals outlive the callback because exec() runs in this same function. A wait
    // that is not a number becomes 0, which grabs as soon as the event loop starts.
    QTimer::singleShot(parser.value(waitOption).toInt(), &app, [&] {
        const QImage image = window->grabWindow();
        // QImage::save() does not create folders, so the target's folder is made first. The image
        // format follows from the file name's suffix.
        QDir().mkpath(QFileInfo(out).absolutePath());
        if (image.isNull() || !image.save(out)) {
            std::fprintf(stderr, "vtl_shoot: could not write %s\n", qPrintable(out));
        } else {
            // Prints the size in device pixels: at a scale factor of 2, a 1400x900 window gives
            // 2800x1800.
            std::printf("%s %dx%d\n", qPrintable(out), image.width(), image.height());
            status = 0;
        }
        app.quit();
    });
    app.exec();
    return status;
}
