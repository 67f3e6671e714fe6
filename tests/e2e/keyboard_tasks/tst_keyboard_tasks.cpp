// Every task by the keyboard alone, in the real window against the sandbox, at 1400x900 and
// 900x700: no mouse event after the window opens. Every key is a step after which the focused
// item must be on screen (inside the window and inside the view that scrolls it); each task is
// checked by what the service received, not only by what the window shows.
#include "app_window.h"
#include "keyboard_driver.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

using vtl::test::JournalEntry;
using vtl::test::waitFor;

// A step of the script: the key, then (optionally) the condition it must bring; the focus on
// screen afterwards.
#define STEP(...)                                                                                                      \
    do {                                                                                                               \
        const QString problem = frame::press(w.window, __VA_ARGS__);                                                   \
        QVERIFY2(problem.isEmpty(), qPrintable(problem));                                                              \
    } while (0)
#define TYPE(text)                                                                                                     \
    do {                                                                                                               \
        const QString problem = frame::typeKeys(w.window, text);                                                       \
        QVERIFY2(problem.isEmpty(), qPrintable(problem));                                                              \
    } while (0)
// Presses the key until the condition holds, each stop on screen.
#define UNTIL(key, ...)                                                                                                \
    do {                                                                                                               \
        const QString problem = keyUntil(key, __VA_ARGS__);                                                            \
        QVERIFY2(problem.isEmpty(), qPrintable(problem));                                                              \
    } while (0)
// Presses the key (Tab by default) until the named item has the focus, each stop on screen.
#define KEY_TO(name, ...) QVERIFY2(frame::keyTo(w.window, QString(name) __VA_OPT__(, ) __VA_ARGS__), qPrintable(focused()))

class TestKeyboardTasks : public QObject {
    Q_OBJECT

    frame::AppWindow w;

    QString focused() const { return frame::describe(w.window->activeFocusItem()); }
    QQuickItem *focusedNamed(const QString &name) const { return frame::focusedNamed(w.window, name); }
    bool focusIn(const QString &name) const
    {
        QQuickItem *box = w.item(name);
        return box && frame::inside(w.window->activeFocusItem(), box);
    }

    // The requests of that method whose path starts with `path` (to the fleet or core service).
    QList<JournalEntry> sent(const QString &method, const QString &path) const
    {
        QList<JournalEntry> out;
        for (const JournalEntry &e : w.sandbox->journal())
            if ((e.listener == QLatin1String("fleet") || e.listener == QLatin1String("core")) && e.method == method
                && e.target.startsWith(path))
                out << e;
        return out;
    }

    QObject *cubit(const QString &name) const { return w.object(name); }
    bool loaded(const QString &cubitName) const
    {
        QObject *c = cubit(cubitName);
        return c && c->property("phase").toString() == QLatin1String("loaded");
    }
    QStringList namesOf(const QString &cubitName, const char *list) const
    {
        QStringList names;
        for (const QVariant &row : cubit(cubitName)->property(list).toList())
            names << row.toMap().value(QStringLiteral("name")).toString();
        return names;
    }
    QQuickItem *shownDialog(const QString &name) const
    {
        QQuickItem *d = frame::item(w.window, name);
        return d && frame::showing(d) ? d : nullptr;
    }
    // The dialog is open with the keyboard in its field of that name.
    bool dialogFieldFocused(const QString &dialog, const QString &field) const
    {
        QQuickItem *d = shownDialog(dialog);
        QQuickItem *f = d ? frame::item(d, field) : nullptr;
        return f && frame::inside(w.window->activeFocusItem(), f);
    }
    QString text(const QString &dialog, const QString &field) const
    {
        QQuickItem *d = shownDialog(dialog);
        QQuickItem *f = d ? frame::item(d, field) : nullptr;
        return f ? f->property("text").toString() : QString();
    }
    // Every popup on show (dialogs, alerts, tooltips) has ended its opening transition.
    bool popupsSettled() const
    {
        bool settled = true;
        frame::visit(w.window, [&](QObject *node) {
            if (node->inherits("QQuickPopup") && node->property("visible").toBool() && !node->property("opened").toBool())
                settled = false;
            return !settled;
        });
        return settled;
    }
    // The bodies of the fleet requests of that method to that collection.
    QStringList bodies(const QString &method, const QString &path) const
    {
        QStringList out;
        for (const JournalEntry &e : sent(method, path))
            out << QString::fromUtf8(e.body);
        return out;
    }

    // Presses the key until `reached` holds, at most `limit` times, each stop on screen.
    QString keyUntil(Qt::Key key, const std::function<bool()> &reached, int limit = 40)
    {
        for (int i = 0; i < limit; ++i) {
            const QString problem = frame::press(w.window, key);
            if (!problem.isEmpty())
                return problem;
            if (reached())
                return QString();
        }
        return QStringLiteral("not reached; the focus is on ") + focused();
    }
    // The list of a sortable table's rows when the focus is in it (on its current row), else null.
    QQuickItem *focusedRows(const QString &table) const
    {
        if (!focusIn(table))
            return nullptr;
        for (QQuickItem *i = w.window->activeFocusItem(); i; i = i->parentItem())
            if (i->inherits("QQuickListView"))
                return i;
        return nullptr;
    }
    bool inTableRows(const QString &table) const { return focusedRows(table) != nullptr; }
    // The table's current row, by the arrows; each step shows it whole.
    void toTableRow(const QString &table, int at)
    {
        QQuickItem *list = focusedRows(table);
        QVERIFY(list);
        const auto currentShown = [&] {
            QQuickItem *row = list->property("currentItem").value<QQuickItem *>();
            return focusedRows(table) == list && row && frame::onScreen(row);
        };
        QVERIFY(waitFor(currentShown));
        while (list->property("currentIndex").toInt() > at)
            STEP(Qt::Key_Up, Qt::NoModifier, currentShown);
        while (list->property("currentIndex").toInt() < at)
            STEP(Qt::Key_Down, Qt::NoModifier, currentShown);
        QCOMPARE(list->property("currentIndex").toInt(), at);
    }
    QStringList tableColumn(const QString &table) const
    {
        QStringList out;
        for (const QVariant &row : w.item(table)->property("rows").toList())
            out << row.toList().value(0).toString();
        return out;
    }

    // The vehicle id of a chart row.
    QString vehicleIdAt(int row) const
    {
        QString id;
        QMetaObject::invokeMethod(chartBody(), "itemIdAt", Q_RETURN_ARG(QString, id), Q_ARG(int, row));
        return id;
    }
    // The planning chart at that size, with the keyboard in it.
    void openChart(QSize size)
    {
        openAt(size, QStringLiteral("/vehicles"));
        QVERIFY(waitFor([&] { return chartShown(); }, 30000));
        QVERIFY2(waitFor([&] { return focusIn(QStringLiteral("ganttChart")); }), qPrintable(focused()));
    }
    // Out of the chart backwards, then Tab onto the first row in view: its heading's row.
    int tabIntoTheRows()
    {
        QQuickItem *chart = w.item(QStringLiteral("ganttChart"));
        const QString out = keyUntil(Qt::Key_Backtab, [&] { return !frame::inside(w.window->activeFocusItem(), chart); });
        if (!out.isEmpty()) {
            QTest::qFail(qPrintable(out), __FILE__, __LINE__);
            return -1;
        }
        const QString in = frame::press(w.window, Qt::Key_Tab, Qt::NoModifier, [&] { return focusedHeading() != nullptr; });
        if (!in.isEmpty()) {
            QTest::qFail(qPrintable(in), __FILE__, __LINE__);
            return -1;
        }
        return focusedHeading()->property("rowIndex").toInt();
    }
    // The chart is shown again after a change, with the keyboard in it.
    bool chartBack(const QString &dialog) const
    {
        return !shownDialog(dialog) && cubit(QStringLiteral("ganttChartCarCubit"))->property("isLoaded").toBool() && chartShown()
            && focusIn(QStringLiteral("ganttChart"));
    }

    void atSize(QSize size)
    {
        w.window->resize(size);
        QVERIFY(waitFor([&] { return w.window->size() == size; }));
    }

    // Signed in, at that size, on the route with its list loaded (when its holder is named) and
    // the keyboard on the page.
    void openAt(QSize size, const QString &route, const QString &cubitName = {})
    {
        atSize(size);
        QVERIFY(w.path() != QLatin1String("/"));
        w.navigate(QStringLiteral("/home"));
        QVERIFY(waitFor([&] { return w.path() == QLatin1String("/home"); }));
        if (cubitName.isEmpty())
            QVERIFY(w.go(route));
        else
            QVERIFY(w.open(route, cubitName));
        QVERIFY2(waitFor([&] {
            QQuickItem *page = frame::item(w.window, QStringLiteral("page:") + route);
            return page && frame::inside(w.window->activeFocusItem(), page) && frame::onScreen(w.window->activeFocusItem());
        }),
                 qPrintable(focused()));
    }

    static void sizes()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1400x900") << QSize(1400, 900);
        QTest::newRow("900x700") << QSize(900, 700);
    }

    // ---- the planning chart

    QQuickItem *chartBody() const { return w.item(QStringLiteral("ganttBody")); }
    bool chartShown() const
    {
        QQuickItem *body = chartBody();
        return body && body->property("ready").toBool() && body->property("rowCount").toInt() > 0;
    }
    // The heading that holds the focus (the row heading, or the heading of the focused icon).
    QQuickItem *focusedHeading() const
    {
        for (QQuickItem *i = w.window->activeFocusItem(); i; i = i->parentItem())
            if (i->property("rowIndex").isValid() && i->property("focusOrder").isValid())
                return i;
        return nullptr;
    }
    // The rows whose headings lie wholly inside the chart's view, in order.
    QList<int> rowsWhollyInView() const
    {
        QQuickItem *flick = w.item(QStringLiteral("ganttFlickable"));
        QQuickItem *body = chartBody();
        const QRectF view = flick->mapRectToScene(QRectF(0, 0, flick->width(), flick->height())).adjusted(-0.5, -0.5, 0.5, 0.5);
        QList<int> rows;
        for (int row = 0; row < body->property("rowCount").toInt(); ++row) {
            const QRectF r = body->mapRectToScene(QRectF(0, row * 120.0, 10, 119));
            if (view.contains(r))
                rows << row;
        }
        return rows;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("tst_keyboard_tasks"));
        QVERIFY(w.start(QStringLiteral("normal"), QSize(1400, 900)));
    }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    // A failed step may leave its dialog open: closed with Escape for the next test.
    void cleanup()
    {
        const QStringList dialogs{"assignmentDialog", "caseDialog", "mileageReportDialog", "poolDialog",
                                  "vehicleTypeDialog", "caseTypeDialog", "vehicleDialog"};
        for (int i = 0; i < 6; ++i) {
            const auto open = std::find_if(dialogs.begin(), dialogs.end(), [&](const QString &d) { return shownDialog(d); });
            if (open == dialogs.end())
                return;
            QTest::keyClick(w.window, Qt::Key_Escape);
            waitFor([&] { return !shownDialog(*open); }, 3000);
        }
    }

    // From the sign-in card: the e-mail address, Tab, the password, Enter.
    void signIn_data() { sizes(); }
    void signIn()
    {
        QFETCH(QSize, size);
        atSize(size);
        vtl::test::recordSecret(vtl::test::Sandbox::demoPassword);
        QObject *myApp = frame::find(w.window, QStringLiteral("myApp"));
        QMetaObject::invokeMethod(myApp->property("authenticationCubit").value<QObject *>(), "startLogout");
        QVERIFY(waitFor([&] { return w.path() == QLatin1String("/"); }));
        QVERIFY2(waitFor([&] {
            return focusedNamed(QStringLiteral("loginEmailField")) && frame::onScreen(w.window->activeFocusItem());
        }),
                 qPrintable(focused()));
        w.sandbox->clearJournal();
        // The address of the last sign-in stays in the field.
        STEP(Qt::Key_A, Qt::ControlModifier);
        TYPE(vtl::test::Sandbox::demoEmail);
        KEY_TO("loginPasswordField");
        TYPE(vtl::test::Sandbox::demoPassword);
        STEP(Qt::Key_Return, Qt::NoModifier, [&] { return w.path() == QLatin1String("/home"); });
        QStringList grants;
        for (const JournalEntry &e : w.sandbox->journal(QStringLiteral("identity"))) {
            const QUrlQuery form(QString::fromUtf8(e.body));
            if (e.target == QLatin1String("/connect/token"))
                grants << form.queryItemValue(QStringLiteral("grant_type")) + u' '
                                + form.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded);
        }
        QCOMPARE(grants, QStringList{QStringLiteral("password ") + vtl::test::Sandbox::demoEmail});
    }

    // The bar's menu button opens the drawer, the arrows walk its entries, Enter opens one.
    void changeRouteThroughTheDrawer_data() { sizes(); }
    void changeRouteThroughTheDrawer()
    {
        QFETCH(QSize, size);
        atSize(size);
        QVERIFY(w.go(QStringLiteral("/home")));
        QVERIFY(waitFor([&] { return focusIn(QStringLiteral("page:/home")) && frame::onScreen(w.window->activeFocusItem()); }));
        w.sandbox->clearJournal();
        KEY_TO("appBarMenuButton");
        // Each page has its frame: the drawer of the page on top.
        const auto drawerAt = [&](qreal position) {
            QObject *drawer = w.object(QStringLiteral("overlayDrawer"));
            return drawer && drawer->property("position").toReal() == position;
        };
        STEP(Qt::Key_Space, Qt::NoModifier,
             [&] { return drawerAt(1.0) && focusedNamed(QStringLiteral("drawerEntry:/home")); });
        KEY_TO("drawerEntry:/pools", Qt::Key_Down);
        STEP(Qt::Key_Return, Qt::NoModifier, [&] {
            return w.path() == QLatin1String("/pools") && drawerAt(0.0) && focusIn(QStringLiteral("page:/pools"));
        });
        QVERIFY(waitFor([&] { return !sent(QStringLiteral("GET"), QStringLiteral("/Pools")).isEmpty(); }));
    }

    // Pools and vehicle types: the new-record button before the grid, the name and Enter; the
    // row by the arrows, F2 and a new name; the Delete key.
    void namedListByKeys_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("cubitName");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("newButton");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("path");
        for (const QSize size : {QSize(1400, 900), QSize(900, 700)}) {
            const QString tag = QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable(tag + QStringLiteral("pools"))) << size << "/pools" << "poolsCubit" << "pools" << "newPoolButton"
                                                     << "poolsGridView" << "poolDialog" << "/Pools";
            QTest::newRow(qPrintable(tag + QStringLiteral("vehicle types")))
                << size << "/vehicletypes" << "vehicleTypesCubit" << "vehicleTypes" << "newTypeButton"
                << "vehicleTypesGridView" << "vehicleTypeDialog" << "/VehicleTypes";
        }
    }
    void namedListByKeys()
    {
        QFETCH(QSize, size);
        QFETCH(QString, route);
        QFETCH(QString, cubitName);
        QFETCH(QString, list);
        QFETCH(QString, newButton);
        QFETCH(QString, grid);
        QFETCH(QString, dialog);
        QFETCH(QString, path);
        const QByteArray listName = list.toLatin1();
        openAt(size, route, cubitName);
        QVERIFY2(waitFor([&] { return focusedNamed(grid); }), qPrintable(focused()));
        // The grid's current row is in view too.
        const auto currentRowShown = [&] {
            QQuickItem *g = w.item(grid);
            QQuickItem *row = g ? frame::item(g, QStringLiteral("gridRow:") + g->property("currentIndex").toString()) : nullptr;
            return focusedNamed(grid) && row && frame::onScreen(row);
        };
        const auto toRow = [&](const QString &name) {
            const int at = namesOf(cubitName, listName).indexOf(name);
            QVERIFY2(at >= 0, qPrintable(name));
            STEP(Qt::Key_Home, Qt::NoModifier, currentRowShown);
            for (int i = 0; i < at; ++i)
                STEP(Qt::Key_Down, Qt::NoModifier, currentRowShown);
            QCOMPARE(w.item(grid)->property("currentIndex").toInt(), at);
        };
        const auto backOnTheGrid = [&] {
            return !shownDialog(dialog) && loaded(cubitName) && focusedNamed(grid);
        };
        const QString name = QStringLiteral("Keyed %1 %2").arg(list).arg(size.width());
        const QString renamed = QStringLiteral("Rekeyed %1 %2").arg(list).arg(size.width());
        w.sandbox->clearJournal();

        KEY_TO(newButton, Qt::Key_Backtab);
        STEP(Qt::Key_Space, Qt::NoModifier, [&] { return dialogFieldFocused(dialog, QStringLiteral("nameField")); });
        TYPE(name);
        STEP(Qt::Key_Return, Qt::NoModifier, [&] { return backOnTheGrid() && namesOf(cubitName, listName).contains(name); });
        const QStringList posts = bodies(QStringLiteral("POST"), path);
        QCOMPARE(posts.size(), 1);
        QVERIFY2(posts.first().contains(QStringLiteral("\"Name\":\"%1\"").arg(name)), qPrintable(posts.first()));

        toRow(name);
        if (QTest::currentTestFailed())
            return;
        STEP(Qt::Key_F2, Qt::NoModifier, [&] {
            return dialogFieldFocused(dialog, QStringLiteral("nameField")) && text(dialog, QStringLiteral("nameField")) == name;
        });
        STEP(Qt::Key_A, Qt::ControlModifier);
        TYPE(renamed);
        STEP(Qt::Key_Return, Qt::NoModifier, [&] { return backOnTheGrid() && namesOf(cubitName, listName).contains(renamed); });
        const QStringList puts = bodies(QStringLiteral("PUT"), path);
        QCOMPARE(puts.size(), 1);
        QVERIFY2(puts.first().contains(QStringLiteral("\"Name\":\"%1\"").arg(renamed)), qPrintable(puts.first()));

        toRow(renamed);
        if (QTest::currentTestFailed())
            return;
        STEP(Qt::Key_Delete, Qt::NoModifier, [&] { return backOnTheGrid() && !namesOf(cubitName, listName).contains(renamed); });
        QCOMPARE(sent(QStringLiteral("DELETE"), path).size(), 1);
    }

    // Case types: the new-type button, the name and Enter; Enter on the row, a new name; Enter on
    // the row, the dialog's delete icon and the question's Confirm.
    void caseTypesByKeys_data() { sizes(); }
    void caseTypesByKeys()
    {
        QFETCH(QSize, size);
        const QString cubitName = QStringLiteral("caseTypesCubit");
        const QString table = QStringLiteral("caseTypesTable");
        const QString dialog = QStringLiteral("caseTypeDialog");
        openAt(size, QStringLiteral("/casetypes"), cubitName);
        const QString name = QStringLiteral("Keyed case type %1").arg(size.width());
        const QString renamed = QStringLiteral("Rekeyed case type %1").arg(size.width());
        const auto backOnThePage = [&] {
            return !shownDialog(dialog) && loaded(cubitName) && focusIn(QStringLiteral("page:/casetypes"));
        };
        w.sandbox->clearJournal();

        KEY_TO("newCaseTypeButton");
        STEP(Qt::Key_Space, Qt::NoModifier, [&] { return dialogFieldFocused(dialog, QStringLiteral("nameField")); });
        TYPE(name);
        STEP(Qt::Key_Return, Qt::NoModifier, [&] { return backOnThePage() && tableColumn(table).contains(name); });
        const QStringList posts = bodies(QStringLiteral("POST"), QStringLiteral("/CaseTypes"));
        QCOMPARE(posts.size(), 1);
        QVERIFY2(posts.first().contains(QStringLiteral("\"Name\":\"%1\"").arg(name)), qPrintable(posts.first()));

        UNTIL(Qt::Key_Tab, [&] { return inTableRows(table); });
        toTableRow(table, tableColumn(table).indexOf(name));
        if (QTest::currentTestFailed())
            return;
        STEP(Qt::Key_Return, Qt::NoModifier, [&] {
            return dialogFieldFocused(dialog, QStringLiteral("nameField")) && text(dialog, QStringLiteral("nameField")) == name;
        });
        STEP(Qt::Key_A, Qt::ControlModifier);
        TYPE(renamed);
        STEP(Qt::Key_Return, Qt::NoModifier, [&] { return backOnThePage() && tableColumn(table).contains(renamed); });
        const QStringList puts = bodies(QStringLiteral("PUT"), QStringLiteral("/CaseTypes"));
        QCOMPARE(puts.size(), 1);
        QVERIFY2(puts.first().contains(QStringLiteral("\"Name\":\"%1\"").arg(renamed)), qPrintable(puts.first()));

        if (!inTableRows(table))
            UNTIL(Qt::Key_Tab, [&] { return inTableRows(table); });
        toTableRow(table, tableColumn(table).indexOf(renamed));
        if (QTest::currentTestFailed())
            return;
        STEP(Qt::Key_Return, Qt::NoModifier, [&] { return dialogFieldFocused(dialog, QStringLiteral("nameField")); });
        KEY_TO("dialogDeleteButton", Qt::Key_Backtab);
        STEP(Qt::Key_Space, Qt::NoModifier, [&] { return focusedNamed(QStringLiteral("alertConfirmButton")) != nullptr; });
        STEP(Qt::Key_Return, Qt::NoModifier, [&] { return backOnThePage() && !tableColumn(table).contains(renamed); });
        QCOMPARE(sent(QStringLiteral("DELETE"), QStringLiteral("/CaseTypes")).size(), 1);
    }

    // The vehicle list: "New vehicle", a name, Tab past the pool, a licence plate, Enter; Enter on
    // its row, a new name; Enter on the row, the dialog's Delete and the question's Confirm.
    void vehicleListByKeys_data() { sizes(); }
    void vehicleListByKeys()
    {
        QFETCH(QSize, size);
        const QString cubitName = QStringLiteral("vehiclesCubit");
        const QString table = QStringLiteral("vehiclesTable");
        const QString dialog = QStringLiteral("vehicleDialog");
        openAt(size, QStringLiteral("/vehicleslist"), cubitName);
        const QString name = QStringLiteral("Keyed van %1").arg(size.width());
        const QString renamed = QStringLiteral("Rekeyed van %1").arg(size.width());
        QObject *model = w.item(QStringLiteral("vehiclesListScreen"))->property("tableModel").value<QObject *>();
        const auto rowOf = [&](const QString &shown) {
            const int count = model->property("count").toInt();
            for (int row = 0; row < count; ++row) {
                QStringList cells;
                QMetaObject::invokeMethod(model, "cells", Q_RETURN_ARG(QStringList, cells), Q_ARG(int, row));
                if (cells.value(0) == shown)
                    return row;
            }
            return -1;
        };
        const auto backOnThePage = [&] {
            return !shownDialog(dialog) && loaded(cubitName) && focusIn(QStringLiteral("page:/vehicleslist"));
        };
        w.sandbox->clearJournal();

        KEY_TO("newVehicleButton");
        STEP(Qt::Key_Space, Qt::NoModifier, [&] { return dialogFieldFocused(dialog, QStringLiteral("displayNameField")); });
        TYPE(name);
        KEY_TO("licencePlateField");
        TYPE(QStringLiteral("KB %1").arg(size.width()));
        STEP(Qt::Key_Return, Qt::NoModifier, [&] { return backOnThePage() && rowOf(name) >= 0; });
        const QList<JournalEntry> posts = sent(QStringLiteral("POST"), QStringLiteral("/Vehicles"));
        QCOMPARE(posts.size(), 1);
        QVERIFY2(posts.first().body.contains(QStringLiteral("\"DisplayName\":\"%1\"").arg(name).toUtf8()), posts.first().body);

        UNTIL(Qt::Key_Tab, [&] { return inTableRows(table); });
        toTableRow(table, rowOf(name));
        if (QTest::currentTestFailed())
            return;
        STEP(Qt::Key_Return, Qt::NoModifier, [&] {
            return dialogFieldFocused(dialog, QStringLiteral("displayNameField"))
                && text(dialog, QStringLiteral("displayNameField")) == name;
        });
        STEP(Qt::Key_A, Qt::ControlModifier);
        TYPE(renamed);
        STEP(Qt::Key_Return, Qt::NoModifier, [&] { return backOnThePage() && rowOf(renamed) >= 0; });
        const QList<JournalEntry> puts = sent(QStringLiteral("PUT"), QStringLiteral("/Vehicles"));
        QCOMPARE(puts.size(), 1);
        QVERIFY2(puts.first().body.contains(QStringLiteral("\"DisplayName\":\"%1\"").arg(renamed).toUtf8()), puts.first().body);

        if (!inTableRows(table))
            UNTIL(Qt::Key_Tab, [&] { return inTableRows(table); });
        toTableRow(table, rowOf(renamed));
        if (QTest::currentTestFailed())
            return;
        STEP(Qt::Key_Return, Qt::NoModifier, [&] { return dialogFieldFocused(dialog, QStringLiteral("displayNameField")); });
        KEY_TO("vehicleDeleteButton");
        STEP(Qt::Key_Space, Qt::NoModifier, [&] { return frame::confirmAlert(w.window) != nullptr; });
        STEP(Qt::Key_Return, Qt::NoModifier, [&] { return backOnThePage() && rowOf(renamed) < 0; });
        QCOMPARE(sent(QStringLiteral("DELETE"), QStringLiteral("/Vehicles")).size(), 1);
    }

    // Persons: a new person from the button, typed field by field with the first unit kept, then
    // the same person edited from its row; the dialog's Enter sends each.
    void personsByKeys_data() { sizes(); }
    void personsByKeys()
    {
        QFETCH(QSize, size);
        const QString cubitName = QStringLiteral("personsCubit");
        const QString table = QStringLiteral("personsTable");
        const QString dialog = QStringLiteral("personDialog");
        openAt(size, QStringLiteral("/persons"), cubitName);
        const QString first = QStringLiteral("Keyed%1").arg(size.width());
        const QString renamed = QStringLiteral("Rekeyed%1").arg(size.width());
        const QString email = QStringLiteral("keyed%1@vantrel.test").arg(size.width());
        const auto rowOf = [&](const QString &name) {
            const QStringList names = tableColumn(table);
            for (int row = 0; row < names.size(); ++row)
                if (names[row].contains(name))
                    return row;
            return -1;
        };
        const auto backOnThePage = [&] {
            return !shownDialog(dialog) && loaded(cubitName) && focusIn(QStringLiteral("page:/persons"));
        };
        w.sandbox->clearJournal();

        KEY_TO("newPersonButton");
        STEP(Qt::Key_Space, Qt::NoModifier, [&] { return dialogFieldFocused(dialog, QStringLiteral("personFirstNameField")); });
        TYPE(first);
        KEY_TO("personLastNameField");
        TYPE(QStringLiteral("Person"));
        KEY_TO("personEmailField");
        TYPE(email);
        STEP(Qt::Key_Return, Qt::NoModifier, [&] { return backOnThePage() && rowOf(first) >= 0; });
        const QList<JournalEntry> posts = sent(QStringLiteral("POST"), QStringLiteral("/Persons"));
        QCOMPARE(posts.size(), 1);
        QVERIFY2(posts.first().body.contains(email.toUtf8()) && posts.first().body.contains(first.toUtf8()),
                 posts.first().body);

        UNTIL(Qt::Key_Tab, [&] { return inTableRows(table); });
        toTableRow(table, rowOf(first));
        if (QTest::currentTestFailed())
            return;
        STEP(Qt::Key_Return, Qt::NoModifier, [&] {
            return dialogFieldFocused(dialog, QStringLiteral("personFirstNameField"))
                && text(dialog, QStringLiteral("personFirstNameField")) == first;
        });
        STEP(Qt::Key_A, Qt::ControlModifier);
        TYPE(renamed);
        STEP(Qt::Key_Return, Qt::NoModifier, [&] { return backOnThePage() && rowOf(renamed) >= 0; });
        const QList<JournalEntry> puts = sent(QStringLiteral("PUT"), QStringLiteral("/Persons"));
        QCOMPARE(puts.size(), 1);
        QVERIFY2(puts.first().body.contains(renamed.toUtf8()) && puts.first().body.contains(email.toUtf8()),
                 puts.first().body);
    }

    // A booking: the cells by Shift+Tab (around the window), the cell cursor one day on, Shift
    // and the arrow over two more days, Enter; the dialog's Enter books them.
    void bookingByKeys_data() { sizes(); }
    void bookingByKeys()
    {
        QFETCH(QSize, size);
        openChart(size);
        QQuickItem *body = chartBody();
        UNTIL(Qt::Key_Backtab, [&] { return w.window->activeFocusItem() == body; });
        const int row = body->property("cursorRow").toInt();
        QVERIFY(row >= 0);
        STEP(Qt::Key_Right, Qt::NoModifier, [&] { return body->property("cursorColumn").toInt() == 1; });
        STEP(Qt::Key_Right, Qt::ShiftModifier);
        STEP(Qt::Key_Right, Qt::ShiftModifier, [&] { return body->property("selectedCells").toList().size() == 3; });
        const QDateTime start = body->property("startDate").toDateTime();
        const QString vehicle = vehicleIdAt(row);
        w.sandbox->clearJournal();
        STEP(Qt::Key_Return, Qt::NoModifier, [&] {
            QQuickItem *d = shownDialog(QStringLiteral("assignmentDialog"));
            return d && frame::item(d, QStringLiteral("teamDropDown")) && focusIn(QStringLiteral("assignmentDialog"));
        });
        // Enter on the team's dropdown opens its list: on by Tab to Confirm.
        KEY_TO("planningConfirmButton");
        STEP(Qt::Key_Space, Qt::NoModifier, [&] { return chartBack(QStringLiteral("assignmentDialog")); });
        const QList<JournalEntry> posts = sent(QStringLiteral("POST"), QStringLiteral("/VehicleCalendar"));
        QCOMPARE(posts.size(), 1);
        const QByteArray body0 = posts.first().body;
        QVERIFY2(body0.contains("\"VehicleId\":\"" + vehicle.toUtf8() + '"'), body0);
        QVERIFY2(body0.contains("\"FromTime\":\"" + start.addDays(1).toString(QStringLiteral("yyyy-MM-dd")).toUtf8()), body0);
        QVERIFY2(body0.contains("\"ToTime\":\"" + start.addDays(3).toString(QStringLiteral("yyyy-MM-dd")).toUtf8()), body0);
    }

    // A case and a mileage report: Tab onto the first row in view, on to its icon, Space; the
    // form's fields by Tab, Enter.
    void caseAndReportByKeys_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("fields"); // each field's name, then its text
        QTest::addColumn<QString>("path");
        for (const QSize size : {QSize(1400, 900), QSize(900, 700)}) {
            const QString tag = QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable(tag + QStringLiteral("case")))
                << size << "createCaseButton" << "caseDialog"
                << QStringList{"nameField", "Keyed brakes", "commentField", "Squeaks", "descriptionField", "Pads",
                               "mileageField", "1200", "mileageUnitField", "km"}
                << "/Cases";
            QTest::newRow(qPrintable(tag + QStringLiteral("mileage report")))
                << size << "createMileageReportButton" << "mileageReportDialog"
                << QStringList{"commentField", "Keyed reading", "mileageField", "15000", "measuringUnitField", "km"}
                << "/MileageReports";
        }
    }
    void caseAndReportByKeys()
    {
        QFETCH(QSize, size);
        QFETCH(QString, icon);
        QFETCH(QString, dialog);
        QFETCH(QStringList, fields);
        QFETCH(QString, path);
        openChart(size);
        const int row = tabIntoTheRows();
        QVERIFY(row >= 0);
        const QString vehicle = vehicleIdAt(row);
        KEY_TO(icon);
        QCOMPARE(focusedHeading()->property("rowIndex").toInt(), row);
        w.sandbox->clearJournal();
        // Open, with its lists of choices there.
        STEP(Qt::Key_Space, Qt::NoModifier, [&] {
            QQuickItem *d = shownDialog(dialog);
            return d && focusIn(dialog) && popupsSettled() && (icon != QLatin1String("createCaseButton")
                || (frame::item(d, QStringLiteral("caseTypeDropDown")) && frame::item(d, QStringLiteral("assigneeDropDown"))));
        });
        for (int i = 0; i < fields.size(); i += 2) {
            KEY_TO(fields.at(i));
            TYPE(fields.at(i + 1));
        }
        STEP(Qt::Key_Return, Qt::NoModifier, [&] { return chartBack(dialog); });
        const QList<JournalEntry> posts = sent(QStringLiteral("POST"), path);
        QCOMPARE(posts.size(), 1);
        QVERIFY2(posts.first().body.contains("\"VehicleId\":\"" + vehicle.toUtf8() + '"'), posts.first().body);
        QVERIFY2(posts.first().body.contains(fields.at(1).toUtf8()), posts.first().body);
    }

    // The hierarchy: Tab into the tree, the arrows to the unit, Ctrl+X, the arrows to its new
    // parent, Ctrl+V.
    void moveAUnitByKeys_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("parent");
        QTest::newRow("1400x900") << QSize(1400, 900) << "West Drivers" << "Administration East";
        QTest::newRow("900x700") << QSize(900, 700) << "East Workshop" << "Administration West";
    }
    void moveAUnitByKeys()
    {
        QFETCH(QSize, size);
        QFETCH(QString, unit);
        QFETCH(QString, parent);
        openAt(size, QStringLiteral("/hierarchy"), QStringLiteral("hierarchyCubit"));
        QQuickItem *tree = nullptr;
        QVERIFY(waitFor([&] { return (tree = w.item(QStringLiteral("hierarchyTreeView"))) && tree->property("rows").toInt() > 20; }));
        QObject *model = tree->property("model").value<QObject *>();
        const auto nodeOfRow = [&](int r) {
            QModelIndex index;
            QMetaObject::invokeMethod(tree, "modelIndex", Q_RETURN_ARG(QModelIndex, index), Q_ARG(QPoint, QPoint(0, r)));
            QVariantMap node;
            QMetaObject::invokeMethod(model, "nodeAt", Q_RETURN_ARG(QVariantMap, node), Q_ARG(QModelIndex, index));
            return node;
        };
        const auto currentNode = [&] {
            auto *selection = tree->property("selectionModel").value<QItemSelectionModel *>();
            QVariantMap node;
            QMetaObject::invokeMethod(model, "nodeAt", Q_RETURN_ARG(QVariantMap, node), Q_ARG(QModelIndex, selection->currentIndex()));
            return node;
        };
        // The first row of that name (of the first tenant that has it), and its tenant's row of the other.
        int from = -1;
        int to = -1;
        for (int r = 0; r < tree->property("rows").toInt(); ++r) {
            const QVariantMap node = nodeOfRow(r);
            if (from < 0 && node.value(QStringLiteral("name")) == unit)
                from = r;
            if (to < 0 && node.value(QStringLiteral("name")) == parent)
                to = r;
        }
        QVERIFY(from >= 0 && to >= 0);
        QCOMPARE(nodeOfRow(from).value(QStringLiteral("tenantId")), nodeOfRow(to).value(QStringLiteral("tenantId")));
        const QString unitId = nodeOfRow(from).value(QStringLiteral("nodeId")).toString();
        const QString parentId = nodeOfRow(to).value(QStringLiteral("nodeId")).toString();
        // Whether the tree's current row is shown whole in the tree.
        const auto currentShown = [&] {
            if (w.window->activeFocusItem() != tree)
                return false;
            QQuickItem *row = frame::findItem(tree, [&](QQuickItem *i) {
                return i->property("nodeId").toString() == currentNode().value(QStringLiteral("nodeId")).toString()
                    && i->property("current").toBool();
            });
            return row && frame::onScreen(row);
        };
        const auto currentRow = [&] {
            const QVariantMap current = currentNode();
            for (int r = 0; r < tree->property("rows").toInt(); ++r)
                if (nodeOfRow(r) == current)
                    return r;
            return -1;
        };
        // Up or down to the row, each step with the current row in view.
        const auto toRow = [&](int target) {
            for (int i = 0; i < 80 && currentRow() != target; ++i)
                STEP(currentRow() < target ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier, currentShown);
            QCOMPARE(currentRow(), target);
        };

        UNTIL(Qt::Key_Tab, [&] { return w.window->activeFocusItem() == tree; });
        QVERIFY(waitFor(currentShown));
        toRow(from);
        if (QTest::currentTestFailed())
            return;
        STEP(Qt::Key_X, Qt::ControlModifier, [&] {
            QQuickItem *note = w.item(QStringLiteral("nodeItemMoveNote"));
            return note && note->property("text").toString().contains(unit);
        });
        w.sandbox->clearJournal();
        toRow(to);
        if (QTest::currentTestFailed())
            return;
        STEP(Qt::Key_V, Qt::ControlModifier, [&] { return !sent(QStringLiteral("PUT"), QStringLiteral("/OrgUnits/")).isEmpty(); });
        const QList<JournalEntry> puts = sent(QStringLiteral("PUT"), QStringLiteral("/OrgUnits/"));
        QCOMPARE(puts.size(), 1);
        QVERIFY(puts.first().target.endsWith(unitId));
        QVERIFY2(puts.first().body.contains("\"ParentOrgUnitId\":\"" + parentId.toUtf8() + '"'), puts.first().body);
        QVERIFY(waitFor([&] { return loaded(QStringLiteral("hierarchyCubit")) && frame::onScreen(w.window->activeFocusItem()); }));
    }

    // Tab from before the chart lands on the first row wholly in view, Shift+Tab from after the
    // headings on the last one, whatever reused heading shows those rows.
    void tabEntersTheChartOnTheRowsInView_data() { sizes(); }
    void tabEntersTheChartOnTheRowsInView()
    {
        QFETCH(QSize, size);
        openChart(size);
        QQuickItem *chart = w.item(QStringLiteral("ganttChart"));
        QQuickItem *flick = w.item(QStringLiteral("ganttFlickable"));
        QQuickItem *body = chartBody();
        // Back onto the cells (the chart's last stop), then the cursor down the rows, so that
        // the rows in view are held by headings reused from the top.
        UNTIL(Qt::Key_Backtab, [&] { return w.window->activeFocusItem() == body; });
        for (int i = 0; i < 12; ++i)
            STEP(Qt::Key_Down);
        QVERIFY(flick->property("contentY").toReal() > 3 * 120);

        // On out of the chart (around to the bar), then in again from the bar.
        UNTIL(Qt::Key_Tab, [&] { return focusIn(QStringLiteral("customAppBar")); });
        const qreal contentY = flick->property("contentY").toReal();
        const QList<int> inView = rowsWhollyInView();
        QVERIFY(!inView.isEmpty());
        UNTIL(Qt::Key_Tab, [&] { return frame::inside(w.window->activeFocusItem(), chart); });
        QQuickItem *heading = focusedHeading();
        QVERIFY2(heading, qPrintable(focused()));
        QCOMPARE(heading->property("rowIndex").toInt(), inView.first());
        QCOMPARE(w.window->activeFocusItem(), heading);
        QVariant vehicle;
        QMetaObject::invokeMethod(body, "itemAt", Q_RETURN_ARG(QVariant, vehicle), Q_ARG(int, inView.first()));
        QCOMPARE(heading->property("rowItem"), vehicle);
        QVERIFY(!heading->property("shownName").toString().isEmpty());
        QCOMPARE(flick->property("contentY").toReal(), contentY);

        // Back through the rows and out to the bar; around the window backwards onto the cells,
        // the header's buttons (which bring the header into view), then the last row in view.
        UNTIL(Qt::Key_Backtab, [&] { return focusIn(QStringLiteral("customAppBar")); }, 80);
        UNTIL(Qt::Key_Backtab, [&] { return w.window->activeFocusItem() == body; });
        KEY_TO("filterButton", Qt::Key_Backtab, Qt::NoModifier, 5);
        const QList<int> stillInView = rowsWhollyInView();
        STEP(Qt::Key_Backtab, Qt::NoModifier, [&] { return focusedHeading() != nullptr; });
        QCOMPARE(focusedHeading()->property("rowIndex").toInt(), stillInView.last());
        QCOMPARE(w.window->activeFocusItem()->objectName(), QStringLiteral("createMileageReportButton"));
        // On backwards through that row's icons.
        STEP(Qt::Key_Backtab);
        QCOMPARE(w.window->activeFocusItem()->objectName(), QStringLiteral("createAssignmentButton"));
        QCOMPARE(focusedHeading()->property("rowIndex").toInt(), stillInView.last());
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestKeyboardTasks test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keyboard_tasks.moc"
