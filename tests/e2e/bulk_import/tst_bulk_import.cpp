// The spreadsheet import in the real window against the sandbox: the template saved through the
// save dialog, filled in as a user would, uploaded through the open dialog and confirmed; the
// list then shows the new rows and the dialog counts what was created and names the rows left
// out, with their reasons. Also: a new opening starts at the template step, a file that is not a
// workbook clears an earlier reading and disables Confirm, a sheet without captions blocks it.
#include "bulk_import_driver.h"

#include "services/excel_service.h"

#include <QDir>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace vtl::test;

namespace {

// Gives an empty string both for an absent key and for a value that is not a string. Comparing
// with a text therefore also proves the JSON type: a plate sent as the number 4711 would read as
// "" here.
QString field(const json::Object &o, const char *key)
{
    const json::Value *v = o.find(QString::fromLatin1(key));
    return v && v->isString() ? v->toString() : QString();
}

// Parses the recorded request body, so the tests compare fields and key order and not the spacing
// of the text.
json::Object bodyOf(const JournalEntry &entry)
{
    return json::read(entry.body).toObject();
}

} // namespace

// Runs its slots in the order they are declared, against one sandbox and one window that
// initTestCase sets up. Records created by one test are still there in the next, so the tests
// compare counts with a `before` taken at their start. A typical test opens a screen and its
// import dialog, saves a template, uploads a file, then checks the dialog's state, the requests in
// the sandbox's journal and the list behind.
class TestBulkImport : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> sandbox;
    QTemporaryDir storeDir;
    // Shared by all tests, which therefore use different file names. A name saved twice would
    // bring up the replace question, and the driver's choose() would then wait in vain for the
    // dialog to close.
    QTemporaryDir files;
    // Declared after the sandbox and the directories, so it is destroyed before them.
    bulk_import::Driver ui;
    // The tenant whose records are read by records(); set in initTestCase before the first test.
    QString north;

    QList<json::Object> records(const QString &collection) { return sandbox->records(collection, north); }

    // The POST requests to exactly this path, in journal order, which lets the tests compare
    // sent[0], sent[1] with the rows of the sheet. Clear the journal before the action, or
    // requests of earlier tests count too.
    QList<JournalEntry> posts(const QString &listener, const QString &path)
    {
        QList<JournalEntry> out;
        for (const JournalEntry &e : sandbox->journal(listener))
            if (e.method == QLatin1String("POST") && e.target == path)
                out << e;
        return out;
    }

    QString path(const QString &name) const { return files.filePath(name); }

    // A file that cannot be opened gives empty bytes, so comparing with non-empty expected content
    // fails for a lost file as well as for a changed one.
    static QByteArray contentOf(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces any earlier content. The folder must exist, since QFile does not create it; the
    // file is closed on return, so the bytes are on disk for the dialog to read.
    static bool write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    // Inside the window with a size.
    bool placed(QQuickItem *item) const
    {
        if (!frame::showing(item) || item->width() <= 0 || item->height() <= 0)
            return false;
        // Scene coordinates start at the window's top left corner, so the item's box can be
        // compared with the window's size.
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // The whole box has to fit: in a window 1400 wide, an item at x 1350 with width 100 ends
        // at 1450 and fails, though half of it shows.
        return QRectF(0, 0, ui.window->width(), ui.window->height()).contains(box);
    }

    // Types into the shown file dialog's name field and presses Enter.
    void enterName(const QString &dialogName, const QString &text)
    {
        // Unlike the driver's choose(), this does not wait for the dialog to close: after a folder
        // path, or the name of an existing file, it stays open.
        frame::typeInto(ui.inFileDialog(dialogName, QStringLiteral("fileChooserNameField")), text);
        QTest::keyClick(ui.window, Qt::Key_Return);
    }

    // Opens a file dialog by its button, checks its accept button's caption and goes to `folder`.
    bool openIn(const QString &button, const QString &dialogName, const QString &acceptTitle, const QString &folder)
    {
        ui.press(button);
        // The accept button is looked up only once the dialog has opened. The same chooser serves
        // saving and opening, and the caption tells which one it is.
        QQuickItem *accept = ui.fileDialogShown(dialogName)
                                 ? ui.inFileDialog(dialogName, QStringLiteral("fileChooserAcceptButton")) : nullptr;
        if (!accept || accept->property("title").toString() != acceptTitle)
            return false;
        // Returns without waiting for the folder's entries, so callers wait for the entry they
        // need.
        enterName(dialogName, folder);
        return true;
    }

private slots:
    void initTestCase()
    {
        // Qt builds its per-application data paths from this name, so it is set before the window
        // opens.
        QCoreApplication::setApplicationName(QStringLiteral("tst_bulk_import"));
        sandbox = std::make_unique<Sandbox>();
        // The sandbox is reset before the tenant is read and the store prepared, so both start
        // from its initial records.
        sandbox->reset();
        north = sandbox->workingTenant();
        vehicles::prepare(*sandbox, storeDir);
        QVERIFY(ui.open(*sandbox, QSize(1400, 900)));
    }

    // Runs after each test, a failed one included, so a dialog left open does not cover the next
    // test's screen.
    void cleanup()
    {
        // Escape takes one layer at a time, and there can be three: the replace question, the file
        // dialog and the import dialog. The pause lets a closing dialog go before the next look.
        for (int i = 0; i < 3 && ui.dialog(); ++i) {
            QTest::keyClick(ui.window, Qt::Key_Escape);
            QTest::qWait(400);
        }
    }

    void personsFromAFilledTemplate()
    {
        QVERIFY(ui.openScreen(QStringLiteral("/persons"), QStringLiteral("personsScreen")));
        const QList<json::Object> units = records(QStringLiteral("orgunits"));
        QVERIFY(!units.isEmpty());
        // The unit's name and, later, its id come from the sandbox's own first unit, so the test
        // does not depend on particular names there.
        const QString unit = field(units.first(), "Name");
        const int before = records(QStringLiteral("persons")).size();

        QVERIFY(ui.openImport(QStringLiteral("importPersonsButton")));
        // The template step first: the upload waits for it, Confirm for a reading.
        QVERIFY(!ui.buttonEnabled(QStringLiteral("uploadFileButton")));
        QVERIFY(!ui.buttonEnabled(QStringLiteral("bulkImportConfirmButton")));
        // Focus starts on the only step open so far, so the dialog can be worked from the keyboard
        // at once.
        QVERIFY(frame::item(ui.dialog(), QStringLiteral("downloadTemplateButton"))->hasActiveFocus());

        // The save dialog offers the template's name in the downloads folder.
        ui.press(QStringLiteral("downloadTemplateButton"));
        QObject *save = ui.fileDialog(QStringLiteral("templateSaveDialog"));
        QVERIFY(waitFor([&] { return save->property("opened").toBool(); }));
        QCOMPARE(ui.inFileDialog(QStringLiteral("templateSaveDialog"), QStringLiteral("fileChooserNameField"))
                     ->property("text").toString(),
                 QStringLiteral("persons_import.xlsx"));
        // A full path is typed, so the folder the dialog opened in does not matter here.
        QVERIFY(ui.choose(QStringLiteral("templateSaveDialog"), path(QStringLiteral("persons_import.xlsx"))));
        QVERIFY(QFile::exists(path(QStringLiteral("persons_import.xlsx"))));
        QVERIFY(ui.buttonEnabled(QStringLiteral("uploadFileButton")));

        // Row 6 names its unit in other letters, row 7 a unit the tenant lacks, row 8 has no
        // e-mail, row 9 is complete.
        const QJsonArray rows{
            QJsonArray{"Imported", "One", "imported.one@example.test", unit.toUpper()},
            QJsonArray{"Imported", "Two", "imported.two@example.test", "No Such Unit"},
            QJsonArray{"Imported", "Three", QJsonValue(), unit},
            QJsonArray{"Imported", "Four", "imported.four@example.test", unit},
        };
        // The first row filled in lands in sheet row 6, below the captions. So rows[1] is "Row 7"
        // and rows[2] is "Row 8" in the summary, which counts as the spreadsheet does and not from
        // the first record.
        QVERIFY(bulk_import::fillTemplate(path(QStringLiteral("persons_import.xlsx")),
                                          path(QStringLiteral("persons_filled.xlsx")), rows));
        QVERIFY(ui.upload(path(QStringLiteral("persons_filled.xlsx"))));
        // One message stands for the row without an e-mail. The unknown unit is no reading error;
        // it comes up only in the result.
        QCOMPARE(ui.state()->property("errors").toStringList(), QStringList{excel_texts::missingFields});
        // Four rows less the one without an e-mail; the row with the unknown unit still counts as
        // read.
        QCOMPARE(ui.state()->property("recordCount").toInt(), 3);
        QQuickItem *errorLine = frame::item(ui.dialog(), QStringLiteral("bulkImportErrorLine"));
        QVERIFY(frame::showing(errorLine));
        QCOMPARE(errorLine->property("text").toString(), excel_texts::missingFields);
        // Missing fields leave rows out but do not block the import, unlike missing captions in
        // badFilesDisableConfirm.
        QVERIFY(ui.buttonEnabled(QStringLiteral("bulkImportConfirmButton")));

        // From here on the journal holds only what Confirm sends.
        sandbox->clearJournal();
        ui.press(QStringLiteral("bulkImportConfirmButton"));
        // The summary is filled when the import has ended, so the requests can be counted after
        // this wait.
        QVERIFY(waitFor([&] { return !ui.summary().isEmpty(); }, 20000));
        // The figures cover the whole sheet: two created and two left out make the four rows,
        // including the one already dropped while reading.
        QCOMPARE(ui.summary(), (QStringList{"2 records created.", "2 rows not imported:",
                                            "Row 7: No organisation unit named \"No Such Unit\"",
                                            "Row 8: \"Email\" is empty"}));

        // Three sent in sheet order (the unknown unit is not sent), the row numbers not among them.
        const QList<JournalEntry> sent = posts(QStringLiteral("core"), QStringLiteral("/Persons"));
        // Of the four rows, the one without an e-mail and the one with the unknown unit cause no
        // request, which leaves "One" and "Four".
        QCOMPARE(sent.size(), 2);
        const json::Object first = bodyOf(sent[0]);
        QCOMPARE(field(first, "FirstName"), QStringLiteral("Imported"));
        QCOMPARE(field(first, "LastName"), QStringLiteral("One"));
        QCOMPARE(field(first, "OrgUnitId"), field(units.first(), "Id"));
        // The sheet held the unit in capitals; the request carries the id and the tenant's own
        // spelling, so the match ignores case but the typed text is not passed on.
        QCOMPARE(field(first, "OrgUnitName"), unit);
        QStringList keys;
        for (const auto &[key, value] : first)
            keys << key;
        // Compares the order of the keys as well as the set, so a field added, dropped or moved in
        // the request fails here.
        QCOMPARE(keys, (QStringList{"FirstName", "LastName", "Email", "OrgUnitId", "TenantId", "OrgUnitName"}));
        QCOMPARE(field(bodyOf(sent[1]), "LastName"), QStringLiteral("Four"));

        // The list behind shows the new rows.
        QObject *cubit = ui.onTop(QStringLiteral("personsScreen"))->property("personsCubit").value<QObject *>();
        // The list is loaded again after the import; reading it before the phase is back to
        // "loaded" could give the old rows.
        QVERIFY(waitFor([&] { return cubit->property("phase").toString() == QLatin1String("loaded"); }));
        QStringList lastNames;
        for (const QVariant &p : cubit->property("persons").toList())
            if (p.toMap().value("firstName") == QLatin1String("Imported"))
                lastNames << p.toMap().value("lastName").toString();
        // Filtering on the first name leaves out the sandbox's other persons, so just this
        // import's rows are compared, in list order.
        QCOMPARE(lastNames, (QStringList{"One", "Four"}));
        // Checked in the sandbox as well, so the rows are stored and not merely shown.
        QCOMPARE(records(QStringLiteral("persons")).size(), before + 2);

        // Enter on the result closes it.
        QTest::keyClick(ui.window, Qt::Key_Return);
        QVERIFY(ui.closed());
    }

    void eachOpeningStartsAtTheTemplateStep()
    {
        QVERIFY(ui.openScreen(QStringLiteral("/persons"), QStringLiteral("personsScreen")));
        QVERIFY(ui.openImport(QStringLiteral("importPersonsButton")));
        QVERIFY(!ui.buttonEnabled(QStringLiteral("uploadFileButton")));
        // A cancelled save still opens the upload step (the user may hold a filled file).
        ui.press(QStringLiteral("downloadTemplateButton"));
        // An empty path makes the driver click Cancel. Unlike a failed write, a cancelled save
        // opens the upload step.
        QVERIFY(ui.choose(QStringLiteral("templateSaveDialog"), QString()));
        QVERIFY(ui.buttonEnabled(QStringLiteral("uploadFileButton")));
        // A cancelled pick changes nothing.
        ui.press(QStringLiteral("uploadFileButton"));
        QVERIFY(ui.choose(QStringLiteral("uploadOpenDialog"), QString()));
        // With nothing picked there is no reading, so no result may be held either.
        QVERIFY(!ui.state()->property("hasResponse").toBool());
        QTest::keyClick(ui.window, Qt::Key_Escape);
        QVERIFY(ui.closed());
    }

    void badFilesDisableConfirm()
    {
        QVERIFY(ui.openScreen(QStringLiteral("/persons"), QStringLiteral("personsScreen")));
        QVERIFY(ui.openImport(QStringLiteral("importPersonsButton")));
        // Saving comes first because the upload button is disabled until then; the file is also
        // the base of good.xlsx below.
        QVERIFY(ui.downloadTemplate(path(QStringLiteral("again.xlsx"))));

        // Captions in lower case: blocked, with the message.
        QFile lower(path(QStringLiteral("lower.xlsx")));
        QVERIFY(lower.open(QIODevice::WriteOnly));
        // Each cell is row, column, text. Only "first name" differs from the expected "First
        // Name", and that is enough to block the sheet: captions are matched with their case.
        lower.write(fixtures::libxlsxwriterTexts({{0, 0, "first name"}, {0, 1, "Second Name"}, {0, 2, "Email"},
                                                  {0, 3, "Org. Unit"}, {1, 0, "A"}, {1, 1, "B"}, {1, 2, "c@d"},
                                                  {1, 3, "Unit"}}));
        // Closing writes out what QFile still buffers; before that the upload could read a short
        // file.
        lower.close();
        QVERIFY(ui.upload(lower.fileName()));
        QCOMPARE(ui.state()->property("errors").toStringList(), QStringList{excel_texts::missingHeaders});
        QVERIFY(!ui.buttonEnabled(QStringLiteral("bulkImportConfirmButton")));

        // A good file, then one that is not a workbook: the earlier reading and its lines go.
        QVERIFY(bulk_import::fillTemplate(path(QStringLiteral("again.xlsx")), path(QStringLiteral("good.xlsx")),
                                          QJsonArray{QJsonArray{"A", "B", "a.b@example.test", "Unit"},
                                                     QJsonArray{"C", "D", QJsonValue(), "Unit"}}));
        // The second row has no e-mail on purpose: the reading allows Confirm and also shows an
        // error line, so the next upload has both to clear.
        QVERIFY(ui.upload(path(QStringLiteral("good.xlsx"))));
        QVERIFY(ui.buttonEnabled(QStringLiteral("bulkImportConfirmButton")));
        QVERIFY(frame::showing(frame::item(ui.dialog(), QStringLiteral("bulkImportErrorLine"))));
        QFile junk(path(QStringLiteral("junk.xlsx")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // Plain text with the right captions and an .xlsx name: the content decides whether a file
        // is a workbook.
        junk.write("First Name,Second Name,Email,Org. Unit\n");
        junk.close();
        QVERIFY(ui.upload(junk.fileName()));
        QVERIFY(!ui.state()->property("hasWorkbook").toBool());
        QVERIFY(!ui.buttonEnabled(QStringLiteral("bulkImportConfirmButton")));
        // A file that is no workbook puts nothing in `errors`, so the list must be empty and not
        // still hold the missing e-mail of good.xlsx.
        QVERIFY(ui.state()->property("errors").toStringList().isEmpty());
        QVERIFY(!frame::item(ui.dialog(), QStringLiteral("bulkImportErrorLine")));

        // Confirm stays inert; nothing is sent.
        sandbox->clearJournal();
        QTest::keyClick(ui.window, Qt::Key_Return);
        // There is no event to wait for when nothing should happen, so a request gets a fixed time
        // to appear.
        QTest::qWait(200);
        QVERIFY(posts(QStringLiteral("core"), QStringLiteral("/Persons")).isEmpty());
        QVERIFY(ui.dialog());
    }

    void saveAsksBeforeReplacingAFile()
    {
        const QString save = QStringLiteral("templateSaveDialog");
        // write() below needs the folder to exist.
        QDir(files.path()).mkpath(QStringLiteral("downloads"));
        const QString folder = path(QStringLiteral("downloads"));
        // Neither text is a real workbook, so any overwriting changes the bytes, and a file that
        // later reads as a workbook must be the new template.
        const QByteArray filled = "a filled workbook the user keeps";
        const QByteArray budget = "another workbook";
        QVERIFY(write(folder + QStringLiteral("/persons_import.xlsx"), filled));
        QVERIFY(write(folder + QStringLiteral("/aaa_budget.xlsx"), budget));

        QVERIFY(ui.openScreen(QStringLiteral("/persons"), QStringLiteral("personsScreen")));
        QVERIFY(ui.openImport(QStringLiteral("importPersonsButton")));
        // Into the folder by its path; the list then shows its two workbooks.
        QVERIFY(openIn(QStringLiteral("downloadTemplateButton"), save, QStringLiteral("Save"), folder));
        QQuickItem *other = nullptr;
        // The entries appear some time after the folder is entered. The highlighted entry is kept
        // in `other` to be clicked below.
        QVERIFY(waitFor([&] {
            return (other = ui.inFileDialog(save, QStringLiteral("fileChooserEntry_aaa_budget.xlsx"))) != nullptr &&
                   ui.inFileDialog(save, QStringLiteral("fileChooserEntry_persons_import.xlsx"));
        }));
        // A folder's path moves into the folder and does not count as a name to save under, so the
        // dialog is still open.
        QVERIFY(ui.fileDialog(save)->property("opened").toBool());

        // The other file highlighted, the template's name typed: Enter asks about the typed one.
        frame::click(other);
        // A click on an entry puts its name into the field; the name typed next has to win over
        // the entry that stays highlighted.
        QCOMPARE(ui.inFileDialog(save, QStringLiteral("fileChooserNameField"))->property("text").toString(),
                 QStringLiteral("aaa_budget.xlsx"));
        enterName(save, QStringLiteral("persons_import.xlsx"));
        QQuickItem *question = nullptr;
        QVERIFY(waitFor([&] { return (question = ui.inFileDialog(save, QStringLiteral("fileChooserReplaceQuestion"))); }));
        // The question must name the file that would be lost, which is the typed one and not the
        // clicked one.
        QCOMPARE(question->property("text").toString(), QStringLiteral("Replace persons_import.xlsx?"));
        QVERIFY(placed(question));
        QVERIFY(placed(ui.inFileDialog(save, QStringLiteral("fileChooserReplaceButton"))));

        // Escape answers no: nothing written, the dialog stays for another name.
        QTest::keyClick(ui.window, Qt::Key_Escape);
        // Only the question takes this Escape; the checks below show that the file dialog and the
        // import dialog both stay.
        QVERIFY(waitFor([&] { return !ui.inFileDialog(save, QStringLiteral("fileChooserReplaceQuestion")); }));
        QVERIFY(ui.fileDialog(save)->property("opened").toBool());
        QVERIFY(ui.dialog());
        QCOMPARE(contentOf(folder + QStringLiteral("/persons_import.xlsx")), filled);
        QCOMPARE(contentOf(folder + QStringLiteral("/aaa_budget.xlsx")), budget);
        // Answering no is neither a save nor a cancelled dialog, so the upload step is still
        // closed.
        QVERIFY(!ui.buttonEnabled(QStringLiteral("uploadFileButton")));

        // Cancel on the question too; then Replace replaces the named file only.
        QTest::keyClick(ui.window, Qt::Key_Return);
        // The name is still in the field after the Escape, so Enter alone asks again.
        QVERIFY(waitFor([&] { return ui.inFileDialog(save, QStringLiteral("fileChooserReplaceQuestion")); }));
        frame::click(ui.inFileDialog(save, QStringLiteral("fileChooserKeepButton")));
        QVERIFY(waitFor([&] { return !ui.inFileDialog(save, QStringLiteral("fileChooserReplaceQuestion")); }));
        QCOMPARE(contentOf(folder + QStringLiteral("/persons_import.xlsx")), filled);
        // The same question has to come by the accept button as by Enter, or a click would replace
        // the file unasked.
        frame::click(ui.inFileDialog(save, QStringLiteral("fileChooserAcceptButton")));
        QVERIFY(waitFor([&] { return ui.inFileDialog(save, QStringLiteral("fileChooserReplaceButton")); }));
        frame::click(ui.inFileDialog(save, QStringLiteral("fileChooserReplaceButton")));
        QVERIFY(waitFor([&] { return !ui.fileDialog(save)->property("visible").toBool(); }));
        QCOMPARE(contentOf(folder + QStringLiteral("/aaa_budget.xlsx")), budget);
        ExcelService reader;
        // The old content was plain text, so a readable workbook proves the replacement, and an
        // empty error list shows that the template's captions are found.
        const auto workbook = reader.readExcelFile(contentOf(folder + QStringLiteral("/persons_import.xlsx")));
        QVERIFY(workbook);
        QCOMPARE(reader.getRecordsListFromExcel(*workbook, personsHeaderFormat()).errors, QStringList());
        QVERIFY(ui.buttonEnabled(QStringLiteral("uploadFileButton")));

        // A new name is saved at once, with the suffix added.
        ui.press(QStringLiteral("downloadTemplateButton"));
        QVERIFY(ui.fileDialogShown(save));
        // A path and a name in one entry, without a suffix: "fresh" ends up as fresh.xlsx in that
        // folder.
        enterName(save, folder + QStringLiteral("/fresh"));
        QVERIFY(waitFor([&] { return !ui.fileDialog(save)->property("visible").toBool(); }));
        QVERIFY(QFile::exists(folder + QStringLiteral("/fresh.xlsx")));
    }

    void templateFolderAndFailedWrites()
    {
        const QString save = QStringLiteral("templateSaveDialog");
        // Qt gives this path whether or not the folder exists, so its existence is tested
        // separately.
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // The test creates this folder and removes it with its content at the end, so it must not
        // run where a user's own downloads are.
        if (QFileInfo::exists(downloads))
            QSKIP("needs a home without a downloads folder, as scripts/session gives");
        QVERIFY(ui.openScreen(QStringLiteral("/persons"), QStringLiteral("personsScreen")));
        QVERIFY(ui.openImport(QStringLiteral("importPersonsButton")));

        // Without a downloads folder the dialog opens at home.
        ui.press(QStringLiteral("downloadTemplateButton"));
        QVERIFY(ui.fileDialogShown(save));
        QCOMPARE(ui.fileDialog(save)->property("currentFolder").toUrl(), QUrl::fromLocalFile(QDir::homePath()));
        QCOMPARE(ui.inFileDialog(save, QStringLiteral("fileChooserFolder"))->property("text").toString(),
                 QDir::toNativeSeparators(QDir::homePath()));

        // A write that fails says why and keeps the upload closed.
        enterName(save, QStringLiteral("no_such_folder/persons_import.xlsx"));
        QVERIFY(waitFor([&] { return !ui.fileDialog(save)->property("visible").toBool(); }));
        QQuickItem *error = nullptr;
        QVERIFY(waitFor([&] { return (error = frame::item(ui.dialog(), QStringLiteral("templateErrorLine"))); }));
        QVERIFY(error->property("text").toString().startsWith(QStringLiteral("The template could not be saved: ")));
        // Longer than the fixed opening words, so a reason does follow them, whatever the system's
        // wording is.
        QVERIFY(error->property("text").toString().size() > QStringLiteral("The template could not be saved: ").size());
        QVERIFY(placed(error));
        QVERIFY(!ui.buttonEnabled(QStringLiteral("uploadFileButton")));
        // The failed save must not have created the folder on its way.
        QVERIFY(!QFileInfo::exists(QDir::home().filePath(QStringLiteral("no_such_folder"))));
        QTest::keyClick(ui.window, Qt::Key_Escape);
        QVERIFY(ui.closed());

        // With one it opens there, and a good write clears the message.
        QVERIFY(QDir().mkpath(downloads));
        QVERIFY(ui.openImport(QStringLiteral("importPersonsButton")));
        ui.press(QStringLiteral("downloadTemplateButton"));
        QVERIFY(ui.fileDialogShown(save));
        QCOMPARE(ui.fileDialog(save)->property("currentFolder").toUrl(), QUrl::fromLocalFile(downloads));
        // Nothing is typed: Enter accepts the name already offered, which the check on
        // persons_import.xlsx below relies on.
        QTest::keyClick(ui.window, Qt::Key_Return);
        QVERIFY(waitFor([&] { return !ui.fileDialog(save)->property("visible").toBool(); }));
        QVERIFY(QFile::exists(QDir(downloads).filePath(QStringLiteral("persons_import.xlsx"))));
        QVERIFY(ui.buttonEnabled(QStringLiteral("uploadFileButton")));
        QVERIFY(!frame::item(ui.dialog(), QStringLiteral("templateErrorLine")));
        // Takes the folder away again, so a later run in the same home is not skipped.
        QDir(downloads).removeRecursively();
    }

    void uploadListsWorkbooksInAnyCase()
    {
        const QString open = QStringLiteral("uploadOpenDialog");
        QDir(files.path()).mkpath(QStringLiteral("reports"));
        const QString folder = path(QStringLiteral("reports"));
        // Captions in the first row and one person in the second, unlike the template, whose data
        // starts in row 6: the reader finds the captions wherever they stand.
        std::vector<fixtures::TextCell> cells{{0, 0, "First Name"}, {0, 1, "Second Name"}, {0, 2, "Email"},
                                              {0, 3, "Org. Unit"},  {1, 0, "Ada"},         {1, 1, "Lovelace"},
                                              {1, 2, "ada@example.test"}, {1, 3, "Sales"}};
        // Suffixes in capitals and in mixed case, on a file system that may tell them apart: a
        // filter for "*.xlsx" alone could miss both.
        QVERIFY(write(folder + QStringLiteral("/report.XLSX"), fixtures::libxlsxwriterTexts(cells)));
        QVERIFY(write(folder + QStringLiteral("/mixed.Xlsx"), fixtures::libxlsxwriterTexts(cells)));
        QVERIFY(write(folder + QStringLiteral("/notes.txt"), "notes"));

        QVERIFY(ui.openScreen(QStringLiteral("/persons"), QStringLiteral("personsScreen")));
        QVERIFY(ui.openImport(QStringLiteral("importPersonsButton")));
        QVERIFY(ui.downloadTemplate(path(QStringLiteral("for_reports.xlsx"))));
        QVERIFY(openIn(QStringLiteral("uploadFileButton"), open, QStringLiteral("Open"), folder));
        QQuickItem *report = nullptr;
        QVERIFY(waitFor([&] { return (report = ui.inFileDialog(open, QStringLiteral("fileChooserEntry_report.XLSX"))); }));
        QVERIFY(placed(report));
        QVERIFY(ui.inFileDialog(open, QStringLiteral("fileChooserEntry_mixed.Xlsx")));
        // Means something only after the two workbooks have shown: before the list is filled, the
        // text file would be absent anyway.
        QVERIFY(!ui.inFileDialog(open, QStringLiteral("fileChooserEntry_notes.txt")));

        frame::click(report);
        frame::click(ui.inFileDialog(open, QStringLiteral("fileChooserAcceptButton")));
        QVERIFY(waitFor([&] { return !ui.fileDialog(open)->property("visible").toBool(); }));
        // The file was picked by mouse and not through the driver's upload(), so the end of the
        // reading is awaited here.
        QVERIFY(waitFor([&] { return ui.state()->property("hasResponse").toBool(); }, 20000));
        QCOMPARE(ui.state()->property("fileName").toString(), QStringLiteral("report.XLSX"));
        // One row stands below the captions.
        QCOMPARE(ui.state()->property("recordCount").toInt(), 1);
        QVERIFY(ui.buttonEnabled(QStringLiteral("bulkImportConfirmButton")));
    }

    void closingWhileReadingStopsTheReading()
    {
        // So many rows keep the reading going long enough for the dialog to be closed in the
        // middle of it.
        QVERIFY(write(path(QStringLiteral("big.xlsx")), fixtures::largePersonsSheet(150000)));
        QVERIFY(ui.openScreen(QStringLiteral("/persons"), QStringLiteral("personsScreen")));
        QVERIFY(ui.openImport(QStringLiteral("importPersonsButton")));
        QVERIFY(ui.downloadTemplate(path(QStringLiteral("before_big.xlsx"))));
        // Capturing starts before the upload, so the worker's line is caught however soon it
        // comes.
        vtl::test::LogCapture log;
        ui.press(QStringLiteral("uploadFileButton"));
        // Not the driver's upload(), which would wait for the reading to end.
        QVERIFY(ui.choose(QStringLiteral("uploadOpenDialog"), path(QStringLiteral("big.xlsx"))));
        // The window goes on drawing the indicator while the sheet is read.
        QVERIFY(ui.state()->property("reading").toBool());
        QVERIFY(placed(frame::item(ui.dialog(), QStringLiteral("bulkImportLoading"))));
        QTest::keyClick(ui.window, Qt::Key_Escape);
        QVERIFY(ui.closed());
        // The worker notices the close at its next cell and says so from its own thread, maybe
        // only after the dialog is gone.
        QVERIFY(waitFor([&] { return !log.developerLines().filter(QStringLiteral("Upload reading cancelled")).isEmpty(); }));
        // A single line: the close must not be reported twice.
        QCOMPARE(log.developerLines().filter(QStringLiteral("Upload reading cancelled")).size(), 1);
    }

    void personsImportGoesOnWhenTheScreenIsLeft()
    {
        QVERIFY(ui.openScreen(QStringLiteral("/persons"), QStringLiteral("personsScreen")));
        const QString unit = field(records(QStringLiteral("orgunits")).first(), "Name");
        const int before = records(QStringLiteral("persons")).size();
        QVERIFY(ui.openImport(QStringLiteral("importPersonsButton")));
        QVERIFY(ui.downloadTemplate(path(QStringLiteral("persons_leave.xlsx"))));
        QJsonArray rows;
        // All three rows are complete and name a known unit, so each of them has to arrive.
        for (const char *name : {"Leaving", "Going", "Gone"})
            rows.append(QJsonArray{"Left", name, QStringLiteral("left.%1@example.test").arg(QLatin1String(name)), unit});
        QVERIFY(bulk_import::fillTemplate(path(QStringLiteral("persons_leave.xlsx")),
                                          path(QStringLiteral("persons_leave_filled.xlsx")), rows));
        QVERIFY(ui.upload(path(QStringLiteral("persons_leave_filled.xlsx"))));
        QCOMPARE(ui.state()->property("recordCount").toInt(), 3);

        sandbox->clearJournal();
        // Holds each POST for half a second, which leaves time to go to another screen while the
        // first row is unanswered.
        sandbox->addFault(json::Object{{"listener", "core"}, {"method", "POST"}, {"path", "/Persons"}, {"delay_ms", 500}});
        ui.press(QStringLiteral("bulkImportConfirmButton"));
        // Exactly one request so far: the rows go one after another, so two are still to be sent
        // when the screen is left.
        QVERIFY(waitFor([&] { return posts(QStringLiteral("core"), QStringLiteral("/Persons")).size() == 1; }));
        // Away while the first row is under way.
        QMetaObject::invokeMethod(ui.router(), "navigate", Q_ARG(QString, QStringLiteral("/home")));
        QVERIFY(waitFor([&] { return !ui.onTop(QStringLiteral("personsScreen")); }));
        // The dialog and its summary went with the screen, so the end of the import is seen in the
        // sandbox's records.
        QVERIFY(waitFor([&] { return records(QStringLiteral("persons")).size() == before + 3; }, 15000));
        // The delay would otherwise slow the tests that follow.
        sandbox->clearFaults();
        const QList<JournalEntry> sent = posts(QStringLiteral("core"), QStringLiteral("/Persons"));
        QCOMPARE(sent.size(), 3);
        // The third request is the last row of the sheet, so the order held after the screen was
        // left.
        QCOMPARE(field(bodyOf(sent[2]), "LastName"), QStringLiteral("Gone"));
    }

    void vehiclesFromAFilledTemplate()
    {
        QVERIFY(ui.openScreen(QStringLiteral("/vehicleslist"), QStringLiteral("vehiclesListScreen")));
        // A loaded screen may not have its table rows yet, and `before` has to be the full count.
        QVERIFY(waitFor([&] { return ui.rowCount() > 0; }));
        const int before = ui.rowCount();
        const QList<json::Object> pools = records(QStringLiteral("pools"));
        const QList<json::Object> types = records(QStringLiteral("vehicletypes"));
        QVERIFY(!pools.isEmpty() && !types.isEmpty());
        const QString pool = field(pools.first(), "Name");
        const QString type = field(types.first(), "Name");

        QVERIFY(ui.openImport(QStringLiteral("importVehiclesButton")));
        QVERIFY(ui.downloadTemplate(path(QStringLiteral("vehicles_import.xlsx"))));
        // An all-digit plate typed as a number, a pool in capitals, a row naming a pool the
        // tenant lacks, a row without its optional type and model.
        const QJsonArray rows{
            QJsonArray{"Imported Van", 4711, "VINIMPORT1", "Transit", "Custom", pool.toUpper(), type, "Active", "Available"},
            QJsonArray{"Imported Ghost", "GH-1", "VINIMPORT2", QJsonValue(), QJsonValue(), "No Such Pool", type, "Active",
                       "Available"},
            QJsonArray{"Imported Car", "IC-2", "VINIMPORT3", QJsonValue(), QJsonValue(), pool, type, "Damaged", "In use"},
        };
        // The JSON number becomes a number in the cell, as when a user types 4711, and the nulls
        // leave cells empty.
        QVERIFY(bulk_import::fillTemplate(path(QStringLiteral("vehicles_import.xlsx")),
                                          path(QStringLiteral("vehicles_filled.xlsx")), rows));
        QVERIFY(ui.upload(path(QStringLiteral("vehicles_filled.xlsx"))));
        // Neither the empty optional cells nor the unknown pool are reading errors; the pool is
        // reported in the result.
        QVERIFY(ui.state()->property("errors").toStringList().isEmpty());
        QVERIFY(ui.buttonEnabled(QStringLiteral("bulkImportConfirmButton")));

        sandbox->clearJournal();
        ui.press(QStringLiteral("bulkImportConfirmButton"));
        QVERIFY(waitFor([&] { return !ui.summary().isEmpty(); }, 20000));
        // rows[1] stands in sheet row 7. A single row left out is worded in the singular.
        QCOMPARE(ui.summary(), (QStringList{"2 records created.", "1 row not imported:",
                                            "Row 7: no pool is named \"No Such Pool\""}));
        // Vehicles go to the "fleet" listener, persons to "core".
        const QList<JournalEntry> sent = posts(QStringLiteral("fleet"), QStringLiteral("/Vehicles"));
        QCOMPARE(sent.size(), 2);
        const json::Object van = bodyOf(sent[0]);
        // field() gives text only for a JSON string, so this proves that the numeric cell is sent
        // as "4711" and not as a number.
        QCOMPARE(field(van, "LicencePlate"), QStringLiteral("4711"));
        QCOMPARE(field(van, "PoolId"), field(pools.first(), "Id"));
        // The status and the availability are typed as words and sent as ids: "Active" becomes "1"
        // here, "In use" becomes "2" below.
        QCOMPARE(field(van, "GeneralStatusId"), QStringLiteral("1"));
        // Unlike a person's request, a vehicle's names no tenant.
        QVERIFY(!van.contains(u"TenantId"));
        // Holds for a model that is absent, null or empty, since field() gives an empty string for
        // all three.
        QCOMPARE(field(bodyOf(sent[1]), "Model"), QString());
        QCOMPARE(field(bodyOf(sent[1]), "AvailabilityId"), QStringLiteral("2"));

        // The list behind is loaded again while the dialog still shows its result; the ghost row
        // adds nothing, so two more rows are expected.
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && ui.rowCount() == before + 2; }));
        frame::click(frame::item(ui.dialog(), QStringLiteral("bulkImportCloseButton")));
        QVERIFY(ui.closed());
        QStringList names;
        for (int r = 0; r < ui.rowCount(); ++r)
            if (ui.cells(r).value(0).startsWith(QLatin1String("Imported")))
                names << ui.cells(r).value(0);
        // Sorted, so the check does not depend on the order of the table.
        names.sort();
        QCOMPARE(names, (QStringList{"Imported Car", "Imported Van"}));
    }
};

// Supplies main(). The class is declared in this source file and not in a header, so its generated
// meta-object code has to be included below.
QTEST_MAIN(TestBulkImport)
#include "tst_bulk_import.moc"
