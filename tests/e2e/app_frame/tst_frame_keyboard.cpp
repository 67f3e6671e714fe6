// The frame from the keyboard alone, in the real window against the sandbox: the drawer's entries
// over the page and pinned, the focus after the drawer closes. Every stop the focus makes must be
// on screen, and no QML warning may be printed.
#include "app_window.h"
#include "keyboard_driver.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QTest>

using namespace vtl::test;

class TestFrameKeyboard : public QObject {
    Q_OBJECT

    frame::AppWindow app;

    // The window at that size on "/home", with the keyboard on the page.
    void startAt(QSize size)
    {
        app.window->resize(size);
        QVERIFY(waitFor([&] { return app.window->size() == size; }));
        QVERIFY(app.go(QStringLiteral("/home")));
        QVERIFY(waitFor([&] { return focusOnPage(app); }));
    }

    static QString focusedName(QQuickWindow *window)
    {
        QQuickItem *item = window->activeFocusItem();
        return item ? item->objectName() : QString();
    }

    // The shown nodes of the window's accessibility tree.
    static QList<QAccessibleInterface *> accessibleNodes(QQuickWindow *window)
    {
        QAccessible::setActive(true);
        QList<QAccessibleInterface *> nodes;
        std::function<void(QAccessibleInterface *, int)> walk = [&](QAccessibleInterface *node, int depth) {
            if (!node || !node->isValid() || depth > 80 || node->state().invisible)
                return;
            nodes.append(node);
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), depth + 1);
        };
        walk(QAccessible::queryAccessibleInterface(window), 0);
        return nodes;
    }

    static QStringList namesWithRole(QQuickWindow *window, QAccessible::Role role)
    {
        QStringList names;
        for (QAccessibleInterface *node : accessibleNodes(window)) {
            if (node->role() == role)
                names << node->text(QAccessible::Name);
        }
        return names;
    }

    // The focus is on the page on top, on screen, and not in the drawer any more.
    static bool focusOnPage(const frame::AppWindow &app)
    {
        QQuickItem *page = frame::item(app.window, QStringLiteral("page:") + app.path());
        QQuickItem *focused = app.window->activeFocusItem();
        return page && frame::inside(focused, page) && !focused->objectName().startsWith(u"drawerEntry:");
    }

    static bool drawerOpen(const frame::AppWindow &app)
    {
        QObject *drawer = app.object(QStringLiteral("overlayDrawer"));
        return drawer && drawer->property("position").toReal() == 1.0;
    }

    // Tab to the bar's menu button and open the drawer with Space: the first entry takes the keys.
    static void openDrawer(frame::AppWindow &app)
    {
        QVERIFY2(frame::keyTo(app.window, QStringLiteral("appBarMenuButton")), qPrintable(focusedName(app.window)));
        QTest::keyClick(app.window, Qt::Key_Space);
        QVERIFY(waitFor([&] { return drawerOpen(app); }));
        QCOMPARE(focusedName(app.window), QStringLiteral("drawerEntry:/home"));
        QVERIFY(frame::onScreen(app.window->activeFocusItem()));
        // With its ring: the keyboard came with the drawer.
        QVERIFY(app.window->activeFocusItem()->property("visualFocus").toBool());
    }

    static void expectFocus(QQuickWindow *window, const QString &name)
    {
        QCOMPARE(focusedName(window), name);
        QVERIFY2(frame::onScreen(window->activeFocusItem()), qPrintable(frame::describe(window->activeFocusItem())));
    }

private slots:
    void initTestCase() { QVERIFY(app.start()); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    // A failed case leaves no dialog, sheet or drawer over the next one.
    void cleanup()
    {
        if (QObject *drawer = app.object(QStringLiteral("overlayDrawer")); drawer && drawer->property("visible").toBool()) {
            QMetaObject::invokeMethod(drawer, "close");
            waitFor([&] { return !drawer->property("visible").toBool(); }, 5000);
        }
        const auto openSurface = [&] {
            QObject *found = nullptr;
            frame::visit(app.window, [&](QObject *node) {
                if (node->property("kind").isValid() && node->property("content").isValid()
                    && node->property("visible").toBool())
                    found = node;
                return found != nullptr;
            });
            return found;
        };
        for (int i = 0; i < 5 && openSurface(); ++i) {
            QObject *surface = openSurface();
            if (surface->property("opened").toBool())
                QTest::keyClick(app.window, Qt::Key_Escape);
            waitFor([&] { return openSurface() != surface; }, 5000);
        }
    }

    void sizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1400x900") << QSize(1400, 900);
        QTest::newRow("900x700") << QSize(900, 700);
    }

    // Over the page: the arrows and Tab walk the entries, Enter and Space open a route, Escape
    // closes the drawer; each time the keyboard is back on the page.
    void drawerOverThePage_data() { sizes_data(); }
    void drawerOverThePage()
    {
        QFETCH(QSize, size);
        startAt(size);

        openDrawer(app);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(app.window, Qt::Key_Down);
        expectFocus(app.window, QStringLiteral("drawerEntry:/pools"));
        QTest::keyClick(app.window, Qt::Key_Up);
        expectFocus(app.window, QStringLiteral("drawerEntry:/persons"));
        QTest::keyClick(app.window, Qt::Key_Tab);
        expectFocus(app.window, QStringLiteral("drawerEntry:/pools"));
        QTest::keyClick(app.window, Qt::Key_Return);
        QVERIFY(waitFor([&] { return app.path() == QLatin1String("/pools"); }));
        // The grid takes the keyboard once its list is there.
        QVERIFY(waitFor([&] {
            QObject *pools = app.object(QStringLiteral("poolsCubit"));
            return pools && pools->property("phase").toString() == QLatin1String("loaded");
        }));
        QVERIFY2(waitFor([&] { return focusOnPage(app); }), qPrintable(frame::describe(app.window->activeFocusItem())));

        // Escape leaves the route as it was and gives the keyboard back to the page.
        openDrawer(app);
        QTest::keyClick(app.window, Qt::Key_Escape);
        QVERIFY(waitFor([&] { return !drawerOpen(app); }));
        QCOMPARE(app.path(), QStringLiteral("/pools"));
        QVERIFY2(waitFor([&] { return focusOnPage(app); }), qPrintable(frame::describe(app.window->activeFocusItem())));

        openDrawer(app);
        QTest::keyClick(app.window, Qt::Key_End);
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(app.window, Qt::Key_Down);
        expectFocus(app.window, QStringLiteral("drawerEntry:/vehiclestatus"));
        QTest::keyClick(app.window, Qt::Key_Space);
        QVERIFY(waitFor([&] { return app.path() == QLatin1String("/vehiclestatus"); }));
        QVERIFY(waitFor([&] { return focusOnPage(app); }));
    }

    // A key pressed while the drawer still slides in keeps its effect: the drawer's entries take the
    // keyboard as it opens, not again once it is open (which took a key's press from the pin and
    // gave its release to an entry).
    void keysWhileTheDrawerOpens()
    {
        startAt(QSize(1400, 900));
        QObject *drawer = app.object(QStringLiteral("overlayDrawer"));
        // Opened as the bar's button opens it, and the key sent before the window handles anything
        // else: the drawer has only started to slide in.
        QMetaObject::invokeMethod(drawer, "open");
        QVERIFY(!drawer->property("opened").toBool());
        QCOMPARE(focusedName(app.window), QStringLiteral("drawerEntry:/home"));
        QTest::keyClick(app.window, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusedName(app.window), QStringLiteral("drawerPinButton"));
        QVERIFY(waitFor([&] { return drawer->property("opened").toBool(); }));
        expectFocus(app.window, QStringLiteral("drawerPinButton"));
        QTest::keyClick(app.window, Qt::Key_Escape);
        QVERIFY(waitFor([&] { return !drawer->property("visible").toBool(); }));
        QVERIFY2(waitFor([&] { return focusOnPage(app); }), qPrintable(frame::describe(app.window->activeFocusItem())));
    }

    // The route changes under the open drawer (a session that ended sends the user to sign in, say):
    // the drawer goes with its page and takes nothing of the next page's first click.
    void routeChangeUnderTheOpenDrawer()
    {
        startAt(QSize(1400, 900));
        openDrawer(app);
        QVERIFY(app.open(QStringLiteral("/vehicleslist"), QStringLiteral("vehiclesCubit")));
        QQuickItem *button = nullptr;
        QVERIFY(waitFor([&] { return (button = app.item(QStringLiteral("newVehicleButton"))) && frame::onScreen(button); }));
        frame::click(button);
        QVERIFY(waitFor([&] { return app.item(QStringLiteral("vehicleDialog")) != nullptr; }));
        QTest::keyClick(app.window, Qt::Key_Escape);
        QVERIFY(waitFor([&] { return !app.item(QStringLiteral("vehicleDialog")); }));
    }

    // Pinned from the keyboard (the pin sits before the entries), then the pinned entries are Tab
    // stops of the page and open their routes with Enter.
    void pinnedDrawer()
    {
        startAt(QSize(1400, 900));
        openDrawer(app);
        // One step back from the first entry.
        QTest::keyClick(app.window, Qt::Key_Tab, Qt::ShiftModifier);
        expectFocus(app.window, QStringLiteral("drawerPinButton"));
        QTest::keyClick(app.window, Qt::Key_Space);
        QQuickItem *pinned = nullptr;
        QVERIFY(waitFor([&] { return frame::showing(pinned = app.item(QStringLiteral("pinnedDrawer"))); }));
        // The drawer over the page is gone and has handed the keyboard to the page before the
        // keys go on: a hand-over still due would take them back from the pinned entries.
        QObject *overlay = app.object(QStringLiteral("overlayDrawer"));
        QVERIFY(waitFor([&] { return !overlay->property("visible").toBool(); }));
        QVERIFY2(waitFor([&] { return focusOnPage(app); }), qPrintable(frame::describe(app.window->activeFocusItem())));

        QVERIFY2(frame::keyTo(app.window, QStringLiteral("drawerEntry:/home")), qPrintable(focusedName(app.window)));
        QVERIFY(frame::inside(app.window->activeFocusItem(), pinned));
        for (const QString &entry : {QStringLiteral("drawerEntry:/hierarchy"), QStringLiteral("drawerEntry:/persons")}) {
            QTest::keyClick(app.window, Qt::Key_Down);
            expectFocus(app.window, entry);
        }
        QTest::keyClick(app.window, Qt::Key_Return);
        QVERIFY(waitFor([&] { return app.path() == QLatin1String("/persons"); }));
        QVERIFY(waitFor([&] { return focusOnPage(app); }));
        QVERIFY(!frame::inside(app.window->activeFocusItem(), app.item(QStringLiteral("pinnedDrawer"))));
        QMetaObject::invokeMethod(frame::find(app.window, QStringLiteral("myApp"))->property("drawerCubit").value<QObject *>(),
                                  "unPinDrawer");
    }

    // The focused item is seen whole: on screen, and inside what the open dialog or sheet shows.
    static bool inSurface(QQuickItem *focused, QQuickItem *surface)
    {
        if (!frame::onScreen(focused) || !frame::inside(focused, surface))
            return false;
        const QRectF shown = frame::visibleRect(surface).adjusted(-0.5, -0.5, 0.5, 0.5);
        return shown.contains(frame::visibleRect(focused));
    }

    // Every dialog and side sheet in small windows, walked with Tab all the way round and back
    // with Shift+Tab: each stop is seen whole, the surface's last control is reached, and a
    // dropdown of the form opens over the form.
    void formsKeepTheFocusInView_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("cubit");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("surface");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("dropdown");
        // The window's smallest size too, where every form is taller than the window.
        for (const QSize size : {QSize(900, 700), QSize(800, 600), QSize(480, 480)}) {
            const QString at = QStringLiteral("%1x%2: ").arg(size.width()).arg(size.height());
            const auto row = [&](const char *name, const char *route, const char *cubit, const char *select,
                                 const char *opener, const char *surface, const char *last, const char *dropdown) {
                QTest::newRow(qPrintable(at + QLatin1String(name)))
                    << size << QString::fromLatin1(route) << QString::fromLatin1(cubit) << QString::fromLatin1(select)
                    << QString::fromLatin1(opener) << QString::fromLatin1(surface) << QString::fromLatin1(last)
                    << QString::fromLatin1(dropdown);
            };
            row("person dialog", "/persons", "personsCubit", "", "newPersonButton", "personDialog",
                "personConfirmButton", "personOrgUnitField");
            row("persons sheet", "/persons", "personsCubit", "", "personsFilterButton", "rightSideSheet",
                "personsApplyFilterButton", "");
            row("persons import", "/persons", "personsCubit", "", "importPersonsButton", "bulkImportDialog",
                "bulkImportCancelButton", "");
            row("vehicle dialog", "/vehicleslist", "vehiclesCubit", "", "newVehicleButton", "vehicleDialog",
                "vehicleConfirmButton", "availabilityField");
            row("vehicles sheet", "/vehicleslist", "vehiclesCubit", "", "vehiclesFilterIcon", "rightSideSheet",
                "vehiclesFilterButton", "");
            row("vehicles import", "/vehicleslist", "vehiclesCubit", "", "importVehiclesButton", "bulkImportDialog",
                "bulkImportCancelButton", "");
            row("pools sheet", "/pools", "poolsCubit", "", "poolsFilterButton", "rightSideSheet", "poolsFilterApply", "");
            row("status board sheet", "/vehiclestatus", "vehicleStatusCubit", "", "filterButton", "rightSideSheet",
                "filterConfirm", "");
            // Narrower than the hierarchy's two panes, the window shows a hint in place of the tree.
            if (size.width() > 480)
                row("unit dialog", "/hierarchy", "hierarchyCubit", "hierarchyRow:Operations East", "hierarchyCreateButton",
                    "orgUnitDialog", "orgUnitConfirmButton", "");
        }
    }
    void formsKeepTheFocusInView()
    {
        QFETCH(QSize, size);
        QFETCH(QString, route);
        QFETCH(QString, cubit);
        QFETCH(QString, select);
        QFETCH(QString, opener);
        QFETCH(QString, surface);
        QFETCH(QString, last);
        QFETCH(QString, dropdown);
        app.window->resize(size);
        QVERIFY(waitFor([&] { return app.window->size() == size; }));
        app.navigate(QStringLiteral("/home"));
        QVERIFY(app.open(route, cubit));
        if (!select.isEmpty()) {
            QQuickItem *chosen = nullptr;
            QVERIFY(waitFor([&] { return frame::showing(chosen = app.item(select)); }));
            frame::click(chosen);
        }
        QQuickItem *button = nullptr;
        QVERIFY(waitFor([&] { return (button = app.item(opener)) && button->isEnabled() && frame::onScreen(button); }));
        frame::click(button);
        QQuickItem *content = nullptr;
        // Open: faded or slid in.
        QVERIFY(waitFor([&] {
            content = frame::item(app.window, surface);
            QObject *popup = nullptr;
            frame::visit(app.window, [&](QObject *node) {
                if (content && node->property("content").value<QQuickItem *>() == content)
                    popup = node;
                return popup != nullptr;
            });
            return popup && popup->property("opened").toBool();
        }));
        QVERIFY(waitFor([&] {
            QQuickItem *focused = app.window->activeFocusItem();
            return focused && frame::inside(focused, content);
        }));
        QTest::qWait(350); // the sheet's slide ends on its place at the edge
        QVERIFY2(frame::visibleRect(content).height() > 0, qPrintable(frame::describe(content)));

        QVERIFY2(inSurface(app.window->activeFocusItem(), content), qPrintable(frame::describe(app.window->activeFocusItem())));
        // Round the Tab chain until a stop comes again, forwards and then backwards.
        bool reachedLast = false;
        for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            QList<QQuickItem *> stops;
            for (int i = 0; i < 60; ++i) {
                QTest::keyClick(app.window, Qt::Key_Tab, modifiers);
                QQuickItem *focused = app.window->activeFocusItem();
                QVERIFY2(inSurface(focused, content), qPrintable(QStringLiteral("stop %1: %2 in %3")
                                                                      .arg(stops.size())
                                                                      .arg(frame::describe(focused), frame::describe(content))));
                reachedLast = reachedLast || frame::focusedNamed(app.window, last);
                if (stops.contains(focused))
                    break;
                stops << focused;
            }
            QVERIFY2(stops.size() > 1 && stops.contains(app.window->activeFocusItem()), "the chain comes round");
        }
        QVERIFY2(reachedLast, qPrintable(last));

        if (!dropdown.isEmpty()) {
            QVERIFY2(frame::keyTo(app.window, dropdown), qPrintable(focusedName(app.window)));
            QQuickItem *box = app.window->activeFocusItem();
            QObject *list = box->property("popup").value<QObject *>();
            QVERIFY(list);
            QTest::keyClick(app.window, Qt::Key_Space);
            QVERIFY(waitFor([&] { return list->property("opened").toBool(); }));
            QQuickItem *shown = list->property("contentItem").value<QQuickItem *>();
            QVERIFY(shown);
            const QRectF where = shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height()));
            const QRectF window(0, 0, app.window->width(), app.window->height());
            // Over its own field, which the form shows, and in the window.
            QVERIFY2(!where.isEmpty() && window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(where),
                     qPrintable(frame::describe(shown)));
            QVERIFY2(where.intersects(frame::visibleRect(box)) && where.intersects(frame::visibleRect(content)),
                     qPrintable(frame::describe(shown) + QStringLiteral(" over ") + frame::describe(box)));
            QTest::keyClick(app.window, Qt::Key_Escape);
            QVERIFY(waitFor([&] { return !list->property("visible").toBool(); }));
        }
        QTest::keyClick(app.window, Qt::Key_Escape);
        QVERIFY(waitFor([&] { return !frame::item(app.window, surface); }));
    }

    // A button that opens a dialog or sheet: clicked, it takes no keyboard focus, so that Space
    // after the surface closed with Escape opens nothing; reached with Tab, it shows its ring,
    // opens with Space and has the keyboard again once the surface closed.
    void clickedButtonsKeepNoFocus_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("cubit");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("surface");
        const auto row = [](const char *route, const char *cubit, const char *opener, const char *surface) {
            QTest::newRow(opener) << QString::fromLatin1(route) << QString::fromLatin1(cubit) << QString::fromLatin1(opener)
                                  << QString::fromLatin1(surface);
        };
        row("/persons", "personsCubit", "newPersonButton", "personDialog");
        row("/persons", "personsCubit", "importPersonsButton", "bulkImportDialog");
        row("/persons", "personsCubit", "personsFilterButton", "rightSideSheet");
        row("/vehicleslist", "vehiclesCubit", "newVehicleButton", "vehicleDialog");
        row("/vehicleslist", "vehiclesCubit", "vehiclesFilterIcon", "rightSideSheet");
        row("/pools", "poolsCubit", "newPoolButton", "poolDialog");
        row("/pools", "poolsCubit", "poolsFilterButton", "rightSideSheet");
        row("/vehiclestatus", "vehicleStatusCubit", "filterButton", "rightSideSheet");
    }
    void clickedButtonsKeepNoFocus()
    {
        QFETCH(QString, route);
        QFETCH(QString, cubit);
        QFETCH(QString, opener);
        QFETCH(QString, surface);
        app.window->resize(QSize(1400, 900));
        QVERIFY(waitFor([&] { return app.window->size() == QSize(1400, 900); }));
        app.navigate(QStringLiteral("/home"));
        QVERIFY(app.open(route, cubit));
        QQuickItem *button = nullptr;
        QVERIFY(waitFor([&] { return (button = app.item(opener)) && button->isEnabled() && frame::onScreen(button); }));
        const auto opened = [&] { return frame::item(app.window, surface) != nullptr; };
        const auto closeWithEscape = [&] {
            QVERIFY(waitFor([&] {
                QQuickItem *focused = app.window->activeFocusItem();
                return opened() && focused && frame::inside(focused, frame::item(app.window, surface));
            }));
            QTest::keyClick(app.window, Qt::Key_Escape);
            QVERIFY(waitFor([&] { return !opened(); }));
        };

        frame::click(button);
        closeWithEscape();
        QVERIFY2(!button->hasActiveFocus(), qPrintable(frame::describe(app.window->activeFocusItem())));
        QTest::keyClick(app.window, Qt::Key_Space);
        QTest::qWait(300);
        QVERIFY2(!opened(), "Space opened it again");

        QVERIFY2(frame::keyTo(app.window, opener), qPrintable(focusedName(app.window)));
        QVERIFY(button->property("visualFocus").toBool());
        QTest::keyClick(app.window, Qt::Key_Space);
        closeWithEscape();
        QVERIFY(waitFor([&] { return button->hasActiveFocus(); }));
    }

    // Screen readers hear the calendar's days by their dates and the tables' rows by their
    // records, each cell with its column.
    void accessibleNamesOfDaysAndRows_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("cubit");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("expected");
        const QDate today = QDate::currentDate();
        const QString day = QString::number(today.day()) + u' ' + QLocale::c().monthName(today.month()) + u' '
                          + QString::number(today.year());
        QTest::newRow("calendar day") << "/home" << "" << int(QAccessible::Button) << day;
        // The sandbox's first person and vehicle, as the tables list them before any sort.
        QTest::newRow("person row") << "/persons" << "personsCubit" << int(QAccessible::Row) << "row:0";
        QTest::newRow("person cell") << "/persons" << "personsCubit" << int(QAccessible::Cell) << "cell:0";
        QTest::newRow("vehicle row") << "/vehicleslist" << "vehiclesCubit" << int(QAccessible::Row) << "row:0";
        QTest::newRow("vehicle cell") << "/vehicleslist" << "vehiclesCubit" << int(QAccessible::Cell) << "cell:0";
    }
    void accessibleNamesOfDaysAndRows()
    {
        QFETCH(QString, route);
        QFETCH(QString, cubit);
        QFETCH(int, role);
        QFETCH(QString, expected);
        app.window->resize(QSize(1400, 900));
        QVERIFY(waitFor([&] { return app.window->size() == QSize(1400, 900); }));
        if (cubit.isEmpty())
            QVERIFY(app.go(route));
        else
            QVERIFY(app.open(route, cubit));
        if (expected.startsWith(u"row:") || expected.startsWith(u"cell:")) {
            // The names come from what the first row shows.
            QQuickItem *table = nullptr;
            QVERIFY(waitFor([&] {
                table = frame::findItem(frame::find(app.window, QStringLiteral("page:") + route),
                                        [](QQuickItem *i) { return i->property("rowView").isValid(); });
                return table && table->property("rowCount").toInt() > 0 && frame::showing(table);
            }));
            const QStringList columns = table->property("columns").toStringList();
            QQuickItem *first = nullptr;
            QVERIFY(waitFor([&] { return (first = frame::item(table, QStringLiteral("tableCell:0"))) != nullptr; }));
            QStringList cells;
            for (int c = 0; c < columns.size(); ++c)
                cells << frame::item(first->parentItem(), QStringLiteral("tableCell:%1").arg(c))
                             ->property("shownText").toString();
            if (expected.startsWith(u"cell:"))
                expected = columns.value(0) + QStringLiteral(": ") + cells.value(0);
            else if (route == QLatin1String("/persons"))
                expected = cells.value(0) + u' ' + cells.value(1);
            else
                expected = cells.value(0);
            QVERIFY(!cells.value(0).isEmpty());
        }
        QStringList names;
        QVERIFY2(waitFor([&] { return (names = namesWithRole(app.window, QAccessible::Role(role))).contains(expected); }),
                 qPrintable(expected + QStringLiteral(" not in: ") + names.mid(0, 12).join(u" | ")));
    }

    // The sign-in and sign-up faces are taller than a small window: Tab scrolls each field and
    // button into view as it takes the focus. Signs out first, so it runs last.
    void authenticationFormsKeepTheFocusInView_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("900x700") << QSize(900, 700);
        QTest::newRow("800x600") << QSize(800, 600);
    }
    void authenticationFormsKeepTheFocusInView()
    {
        QFETCH(QSize, size);
        app.window->resize(size);
        QVERIFY(waitFor([&] { return app.window->size() == size; }));
        if (app.path() != QLatin1String("/")) {
            QObject *myApp = frame::find(app.window, QStringLiteral("myApp"));
            QMetaObject::invokeMethod(myApp->property("authenticationCubit").value<QObject *>(), "startLogout");
            QVERIFY(waitFor([&] { return app.path() == QLatin1String("/"); }));
        }
        QQuickItem *card = nullptr;
        QVERIFY(waitFor([&] { return frame::showing(card = app.item(QStringLiteral("loginCard"))); }));
        QQuickItem *email = app.item(QStringLiteral("loginEmailField"));
        frame::click(email->property("controller").value<QQuickItem *>());
        QVERIFY(frame::onScreen(app.window->activeFocusItem()));
        QVERIFY2(frame::keyTo(app.window, QStringLiteral("azureLoginLink")), qPrintable(focusedName(app.window)));
        // Back up to the turn of the card, which shows the sign-up face.
        QVERIFY2(frame::keyTo(app.window, QStringLiteral("createAccountButton"), Qt::Key_Tab, Qt::ShiftModifier),
                 qPrintable(focusedName(app.window)));
        QTest::keyClick(app.window, Qt::Key_Space);
        QVERIFY(waitFor([&] { return frame::focusedNamed(app.window, QStringLiteral("signUpEmailField")); }));
        QTest::qWait(600); // the card's turn
        QVERIFY(frame::onScreen(app.window->activeFocusItem()));
        QVERIFY2(frame::keyTo(app.window, QStringLiteral("signUpButton")), qPrintable(focusedName(app.window)));
        QVERIFY2(frame::keyTo(app.window, QStringLiteral("backToLoginButton")), qPrintable(focusedName(app.window)));
        QTest::keyClick(app.window, Qt::Key_Space);
        QVERIFY(waitFor([&] { return frame::focusedNamed(app.window, QStringLiteral("loginEmailField")); }));
        QTest::qWait(600);
    }

    // Runs after the forms: the window shows the sign-in face. The accessibility tree holds its
    // password field as a password field, and nothing of the sign-up face behind it.
    void accessibilityTreeOfTheSignInCard()
    {
        QVERIFY(waitFor([&] { return frame::showing(app.item(QStringLiteral("loginCard"))); }));
        QAccessible::setActive(true);
        QList<QAccessibleInterface *> nodes;
        std::function<void(QAccessibleInterface *, int)> walk = [&](QAccessibleInterface *node, int depth) {
            if (!node || !node->isValid() || depth > 80)
                return;
            nodes.append(node);
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), depth + 1);
        };
        walk(QAccessible::queryAccessibleInterface(app.window), 0);
        QVERIFY(!nodes.isEmpty());

        QQuickItem *signUp = frame::find(app.window, QStringLiteral("signUpScreen")) ? qobject_cast<QQuickItem *>(
                                 frame::find(app.window, QStringLiteral("signUpScreen")))
                                                                                     : nullptr;
        QVERIFY(signUp);
        // The sign-up face leaves the tree once its turn away has ended.
        QVERIFY(waitFor([&] { return !signUp->isVisible(); }));
        QStringList passwords, passwordNames, fromSignUp;
        for (QAccessibleInterface *node : nodes) {
            auto *item = qobject_cast<QQuickItem *>(node->object());
            if (node->state().invisible)
                continue;
            if (item && frame::inside(item, signUp))
                fromSignUp << node->text(QAccessible::Name);
            if (node->role() == QAccessible::EditableText && node->state().passwordEdit) {
                passwords << (item ? item->parentItem()->parentItem()->parentItem()->objectName() : QString());
                passwordNames << node->text(QAccessible::Name);
            }
        }
        // One password field: the sign-in face's, named by its label.
        QCOMPARE(passwords, QStringList{QStringLiteral("loginPasswordField")});
        QCOMPARE(passwordNames, QStringList{app.item(QStringLiteral("loginPasswordField"))->property("label").toString()});
        QVERIFY(!passwordNames.constFirst().isEmpty());
        QVERIFY2(fromSignUp.isEmpty(), qPrintable(fromSignUp.join(u", ")));
    }

    // The eye is no Tab stop, but Alt+F8 in the field shows and hides the password.
    void passwordEyeHasAShortcut()
    {
        QQuickItem *password = app.item(QStringLiteral("loginPasswordField"));
        QVERIFY(password);
        frame::typeInto(password, QStringLiteral("abc"));
        QQuickItem *input = password->property("controller").value<QQuickItem *>();
        QCOMPARE(input->property("echoMode").toInt(), 2); // TextInput.Password
        QTest::keyClick(app.window, Qt::Key_F8, Qt::AltModifier);
        QCOMPARE(input->property("echoMode").toInt(), 0); // TextInput.Normal
        QTest::keyClick(app.window, Qt::Key_F8, Qt::AltModifier);
        QCOMPARE(input->property("echoMode").toInt(), 2);
        QCOMPARE(password->property("text").toString(), QStringLiteral("abc"));
        QTest::keyClick(app.window, Qt::Key_Tab);
        QVERIFY(!frame::focusedNamed(app.window, QStringLiteral("loginPasswordField")));
    }

    // "Remember My Login" shows when Tab reaches its text.
    void rememberLoginShowsItsFocus()
    {
        QQuickItem *email = app.item(QStringLiteral("loginEmailField"));
        frame::click(email->property("controller").value<QQuickItem *>());
        QVERIFY(frame::keyTo(app.window, QStringLiteral("rememberLoginText")));
        QVERIFY(frame::onScreen(app.item(QStringLiteral("rememberLoginFocus"))));
        QTest::keyClick(app.window, Qt::Key_Tab);
        QVERIFY(!app.item(QStringLiteral("rememberLoginFocus")));
    }
};

QTEST_MAIN(TestFrameKeyboard)
#include "tst_frame_keyboard.moc"
