// Every kind of name the service holds (vehicle, pool, vehicle type, case type, person, team,
// unit) and a refusal's reason, each holding markup with a picture on a loopback listener: the
// window shows the markup as it came and never connects to the listener.
#include "app_frame/app_window.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using vtl::test::waitFor;

class TestOutsideText : public QObject {
    Q_OBJECT

    frame::AppWindow w;
    QTcpServer listener;
    int connections = 0;
    QString north;
    QString token;
    QNetworkAccessManager net;

    // The markup a name of `kind` holds: a picture on the listener and bold text.
    QString markup(const QString &kind, int n = 0) const
    {
        return QStringLiteral("<img src=\"http://127.0.0.1:%1/%2.png\"><b>%2 %3</b>")
            .arg(listener.serverPort())
            .arg(kind)
            .arg(n);
    }

    // Changes a record through the service's own interface, as another client would.
    void put(const QString &listenerName, const QString &path, const QJsonObject &body)
    {
        QNetworkRequest request(QUrl(w.sandbox->url(listenerName) + path));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setRawHeader("x-tenant", north.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *reply = net.put(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        QVERIFY2(status == 200, qPrintable(path + u' ' + QString::number(status)));
    }
    // Every record of the collection gets a name of `kind` with markup.
    void rename(const QString &listenerName, const QString &collection, const QString &path, const QString &field,
                const QString &kind)
    {
        const QList<json::Object> records = w.sandbox->records(collection, north);
        for (int i = 0; i < records.size(); ++i)
            put(listenerName, path + u'/' + vtl::test::fieldText(records.at(i).find(u"Id")), QJsonObject{{field, markup(kind, i)}});
    }

    // Every text item of the window (dialogs and sheets included) that shows a part of `marker`.
    QList<QQuickItem *> textsShowing(const QString &marker) const
    {
        QList<QQuickItem *> out;
        frame::visit(w.window, [&](QObject *node) {
            auto *item = qobject_cast<QQuickItem *>(node);
            if (item && item->inherits("QQuickText") && item->property("text").toString().contains(marker))
                out << item;
            return false;
        });
        return out;
    }
    // Waits until a shown text holds the markup of `kind`, then checks that every text holding
    // markup draws it as plain text and that nothing reached the listener.
    void checkShown(const QString &kind)
    {
        const QString picture = QStringLiteral("/%1.png\"><b>%1 ").arg(kind);
        QVERIFY2(waitFor([&] {
                     for (QQuickItem *t : textsShowing(picture))
                         if (frame::showing(t) && t->width() > 0)
                             return true;
                     return false;
                 }),
                 qPrintable(kind + QStringLiteral(" is not shown")));
        QTest::qWait(400); // a picture of rich text would be requested by now
        for (QQuickItem *t : textsShowing(QStringLiteral("<img src=")))
            QVERIFY2(t->property("textFormat").toInt() == 0, // Text.PlainText
                     qPrintable(t->property("text").toString() + QStringLiteral(" in ") + t->parentItem()->metaObject()->className()));
        QCOMPARE(connections, 0);
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("tst_outside_text"));
        connect(&listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = listener.nextPendingConnection()) {
                ++connections;
                socket->close();
                socket->deleteLater();
            }
        });
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        QVERIFY(w.start());
        north = w.sandbox->workingTenant();
        token = w.sandbox->issueCredentials().accessToken;
        // listener, collection, path, field, kind
        const QStringList renames[] = {
            {"fleet", "vehicles", "/Vehicles", "DisplayName", "vehicle"},
            {"fleet", "pools", "/Pools", "Name", "pool"},
            {"fleet", "vehicletypes", "/VehicleTypes", "Name", "type"},
            {"fleet", "casetypes", "/CaseTypes", "Name", "casetype"},
            {"core", "persons", "/Persons", "FirstName", "person"},
            {"core", "teams", "/Teams", "Name", "team"},
            {"core", "orgunits", "/OrgUnits", "Name", "unit"},
        };
        for (const QStringList &r : renames)
            rename(r[0], r[1], r[2], r[3], r[4]);
        QCOMPARE(connections, 0);
    }

    void init() { w.window->resize(1400, 900); }

    // Each screen with the names it shows.
    void namesOnTheScreens_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("kinds");
        QTest::addRow("vehicle list") << "/vehicleslist" << QStringList{"vehicle", "pool", "type"};
        QTest::addRow("pools") << "/pools" << QStringList{"pool"};
        QTest::addRow("vehicle types") << "/vehicletypes" << QStringList{"type"};
        QTest::addRow("case types") << "/casetypes" << QStringList{"casetype"};
        QTest::addRow("persons") << "/persons" << QStringList{"person", "unit"};
        QTest::addRow("hierarchy") << "/hierarchy" << QStringList{"unit"};
        QTest::addRow("planning chart") << "/vehicles" << QStringList{"vehicle", "team"};
    }
    void namesOnTheScreens()
    {
        QFETCH(QString, route);
        QFETCH(QStringList, kinds);
        QVERIFY(w.go(route));
        for (const QString &kind : kinds)
            checkShown(kind);
    }

    // The filter sheet's chips carry pool and vehicle-type names.
    void filterChips()
    {
        QVERIFY(w.open(QStringLiteral("/vehicleslist"), QStringLiteral("vehiclesCubit")));
        frame::click(w.item(QStringLiteral("vehiclesFilterIcon")));
        checkShown(QStringLiteral("pool"));
        checkShown(QStringLiteral("type"));
        // FILTER with no chip chosen closes the sheet.
        frame::click(w.item(QStringLiteral("vehiclesFilterButton")));
        QVERIFY(waitFor([&] { return !w.item(QStringLiteral("vehiclesFilterButton")); }));
        QVERIFY(w.open(QStringLiteral("/vehicleslist"), QStringLiteral("vehiclesCubit")));
    }

    // A refusal's reason from the service, shown in the dialog.
    void refusalReason()
    {
        QVERIFY(w.open(QStringLiteral("/pools"), QStringLiteral("poolsCubit")));
        frame::click(w.item(QStringLiteral("newPoolButton")));
        QQuickItem *dialog = nullptr;
        QVERIFY(waitFor([&] { return (dialog = frame::item(w.window, QStringLiteral("poolDialog"))) != nullptr; }));
        w.sandbox->addFault(json::Object{
            {"listener", "fleet"}, {"method", "POST"}, {"path", "/Pools"}, {"status", 400},
            {"content_type", "application/problem+json"},
            {"json", json::Object{{"title", "One or more validation errors occurred."}, {"status", 400},
                                  {"errors", json::Object{{"Name", json::Array{markup(QStringLiteral("reason"))}}}}}}});
        frame::typeInto(frame::item(dialog, QStringLiteral("nameField")), QStringLiteral("Refused"));
        QTest::keyClick(w.window, Qt::Key_Return);
        checkShown(QStringLiteral("reason"));
        w.sandbox->clearFaults();
        frame::click(frame::item(dialog, QStringLiteral("dialogCancelButton")));
    }
};

QTEST_MAIN(TestOutsideText)
#include "tst_outside_text.moc"
