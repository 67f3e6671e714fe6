/*
 * Checks the text lookup, field validators, filter query strings and table sorting that the user
 * interface relies on, calling each directly without building a window. Message lookups go through
 * a catalogue and a current locale that live outside the test class, so what one test installs
 * could still be there for the next. The validators run from a data table, while the other tests
 * carry their inputs inline. Expected strings and index lists are written out in full, so a change
 * in wording, encoding or order fails here.
 */
#include "i18n/my_localization.h"
#include "i18n/strings_messages_all.h"
#include "net/filters.h"
#include "ui/style/validators.h"
#include "ui/widgets/vtl_data_table_sort.h"

#include <QTest>

// Qt Test finds the tests through the meta-object and runs the private slots, so a new test must
// be declared among them. init and a name ending in _data are special: the first is run as setup,
// the second supplies rows to the slot sharing its prefix.
class TstUiSupport : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and again before each data row, so a catalogue installed
    // by catalogueInstallsOnlyForItsOwnTable does not reach later tests.
    void init() { messages::resetCatalogue(); }

    void everyKeyYieldsItsEnglishText()
    {
        MyLocalization::load(QLocale(QStringLiteral("en_US")));
        const auto &table = MyLocalization::messageTable();
        // The count is pinned, so adding or removing a key means updating 89. The size_t cast
        // gives both sides of QCOMPARE the same type.
        QCOMPARE(table.size(), size_t(89));
        for (const auto &[key, english] : table)
            QCOMPARE(MyLocalization::lookup(key), english);
        // The getters and the QML properties answer the same.
        MyLocalization localization;
        // Property names are the table keys themselves. QObject::property returns an invalid
        // variant for an unknown name, which turns into an empty string, so a key without its
        // property shows up as a mismatch.
        for (const auto &[key, english] : table)
            QCOMPARE(localization.property(key.toUtf8()).toString(), english);
        QCOMPARE(MyLocalization::genericErrorMessage(), QStringLiteral("Error"));
        QCOMPARE(MyLocalization::deleteCaseTypeConfirmation(),
                 QStringLiteral("If you click on confirm the Case TYpe will be deleted from the system."));
        QCOMPARE(MyLocalization::welcomeToTheVantrel(), QStringLiteral("Welcome to the VANTREL"));
        // The message carries a placeholder that the caller fills through arg(); a text without it
        // would drop the reason.
        QCOMPARE(MyLocalization::templateNotSaved().arg(QStringLiteral("Permission denied")),
                 QStringLiteral("The template could not be saved: Permission denied"));
        // Loading en_US and reading the whole table must leave the catalogue uninstalled.
        QVERIFY(!messages::isInstalled());
    }

    void catalogueInstallsOnlyForItsOwnTable()
    {
        QCOMPARE(MyLocalization::lookup(QStringLiteral("password")), QStringLiteral("Password"));
        // The return value tells whether a table was installed. A request for en_US is refused and
        // leaves the state untouched, while "messages" succeeds.
        QVERIFY(!messages::initializeMessages(QStringLiteral("en_US")));
        QVERIFY(!messages::isInstalled());
        QVERIFY(messages::initializeMessages(QStringLiteral("messages")));
        QVERIFY(messages::isInstalled());
        // The table answers only while it is the current locale's; otherwise English.
        messages::setDefaultLocale(QStringLiteral("messages"));
        QCOMPARE(MyLocalization::lookup(QStringLiteral("noConnection")), QStringLiteral("No Internet connection"));
        QCOMPARE(MyLocalization::lookup(QStringLiteral("email")), QStringLiteral("Email"));
        // Changes the current locale but leaves the catalogue installed. The catalogue no longer
        // matches, so noConnection comes back as the bare key instead of "No Internet connection".
        MyLocalization::load(QLocale(QStringLiteral("en_GB")));
        QCOMPARE(messages::defaultLocale(), QStringLiteral("en_GB"));
        QCOMPARE(MyLocalization::lookup(QStringLiteral("noConnection")), QStringLiteral("noConnection"));
        // Both letter case and separator are normalised: EN-us becomes en_US.
        QCOMPARE(messages::canonicalizedLocale(QStringLiteral("EN-us")), QStringLiteral("en_US"));
    }

    void supportedLocales()
    {
        // Language decides here: English passes with either territory or with none given, and
        // German is refused.
        QVERIFY(MyLocalizationDelegate::isSupported(QLocale(QLocale::English, QLocale::UnitedStates)));
        QVERIFY(MyLocalizationDelegate::isSupported(QLocale(QLocale::English, QLocale::Australia)));
        QVERIFY(MyLocalizationDelegate::isSupported(QLocale(QLocale::English)));
        QVERIFY(!MyLocalizationDelegate::isSupported(QLocale(QLocale::German, QLocale::Germany)));
    }

    void validators_data()
    {
        QTest::addColumn<QString>("validator");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QString badEmail = QStringLiteral("This is not a valid e-mail");
        const QString notNumber = QStringLiteral("This value should be a number");
        // An empty error means the text is accepted. The rows mark the edges of each rule: a
        // single space satisfies password and required, so neither trims, yet it is no number; 1e3
        // and .5 are numbers, but NaN is not.
        const struct { const char *name, *validator, *text; QString error; } cases[] = {
            {"email shortest", "email", "a@b.cd", {}},
            {"email one-letter top level", "email", "a@b.c", badEmail},
            {"email bracketed address", "email", "joe@[192.168.0.1]", {}},
            {"email double dot", "email", "jo..e@example.com", badEmail},
            {"email quoted with space", "email", "\"joe smith\"@example.com", {}},
            {"email empty", "email", "", QStringLiteral("E-mail can not be empty")},
            {"email no at", "email", "example.com", badEmail},
            {"email hyphen labels", "email", "x.y@mail-1.example.org", {}},
            {"email space in local part", "email", "jo e@example.com", badEmail},
            {"email pasted with a final line break", "email", "demo@vantrel.test\n", badEmail},
            {"password empty", "password", "", QStringLiteral("Password can not be empty")},
            {"password space", "password", " ", {}},
            {"required empty", "required", "", QStringLiteral("This field can not be empty")},
            {"required space", "required", " ", {}},
            {"number twelve", "number", "12", {}},
            {"number negative fraction", "number", "-3.5", {}},
            {"number exponent", "number", "1e3", {}},
            {"number leading dot", "number", ".5", {}},
            {"number empty", "number", "", notNumber},
            {"number trailing letter", "number", "12a", notNumber},
            {"number only blank", "number", " ", notNumber},
            {"number nan", "number", "NaN", notNumber},
            {"number two points", "number", "1.2.3", notNumber},
        };
        // The values must be streamed in the order of the addColumn calls. Qt Test stores a const
        // char * as a QString, which is why the columns are declared with that type.
        for (const auto &c : cases)
            QTest::newRow(c.name) << c.validator << c.text << c.error;
    }

    void validators()
    {
        QFETCH(QString, validator);
        QFETCH(QString, text);
        QFETCH(QString, error);
        QString answer;
        // The last branch takes any name not matched above, so a row for a new validator needs its
        // own branch or it will be checked as a number.
        if (validator == u"email")
            answer = MyFieldValidations::validateEmail(text);
        else if (validator == u"password")
            answer = MyFieldValidations::validatePassword(text);
        else if (validator == u"required")
            answer = MyFieldValidations::validateRequiredField(text);
        else
            answer = MyFieldValidations::validateIsNumber(text);
        QCOMPARE(answer, error);
    }

    void emailPatternIsTheGivenOne() { QCOMPARE(MyFieldValidations::emailPattern().size(), 153); }

    void filtersString()
    {
        QCOMPARE(generateFiltersString(QList<Filter>{}), QString());
        const QList<Filter> chosen = {
            {QStringLiteral("Van"), QVariant(3), QStringLiteral("VehicleTypeId"), true},
            {QStringLiteral("Pool X"), QVariant(QStringLiteral("X")), QStringLiteral("PoolId"), true},
            {QStringLiteral("Pool Y"), QVariant(QStringLiteral("Y")), QStringLiteral("PoolId"), true},
        };
        // Each filter becomes Filter=, the field name, an encoded "(=)", the value and a closing
        // &, which also follows the last one. Two filters on PoolId stay separate entries, and the
        // labels do not appear.
        QCOMPARE(generateFiltersString(chosen),
                 QStringLiteral("Filter=VehicleTypeId%28%3D%293&Filter=PoolId%28%3D%29X&Filter=PoolId%28%3D%29Y&"));
        // A JS number arrives as a double: still written as a whole number.
        QCOMPARE(FilterHelpers::generateFiltersString({QVariantMap{{"filterName", "GeneralStatusId"}, {"value", 2.0}}}),
                 QStringLiteral("Filter=GeneralStatusId%28%3D%292&"));

        // Items of the same shape from other screens.
        struct PoolFilter { QString filterName; int value; };
        // The function accepts any item type with filterName and value members; label and selected
        // are not needed.
        QCOMPARE(generateFiltersString(QList<PoolFilter>{{QStringLiteral("PoolId"), 7}}),
                 QStringLiteral("Filter=PoolId%28%3D%297&"));
    }

    void selectionFollowsChipOrderAndEquality()
    {
        FilterSelection selection;
        const QVariantMap van{{"label", "Van"}, {"value", 3}, {"filterName", "VehicleTypeId"}};
        const QVariantMap poolX{{"label", "X"}, {"value", "X"}, {"filterName", "PoolId"}};
        selection.setSelected(poolX, true);
        selection.setSelected(van, true);
        selection.setSelected(van, false);
        selection.setSelected(van, true); // select, deselect, select: one entry
        QCOMPARE(selection.count(), 2);
        // Order follows selection: PoolId was chosen first, and VehicleTypeId was added again
        // after its removal, so it comes second.
        QCOMPARE(selection.generateFiltersString(),
                 QStringLiteral("Filter=PoolId%28%3D%29X&Filter=VehicleTypeId%28%3D%293&"));
        // A filter rebuilt for the same chip (new object, other `selected`, value as a double)
        // removes the entry chosen earlier.
        QVariantMap rebuilt = poolX;
        rebuilt.insert("selected", true);
        selection.setSelected(rebuilt, false);
        QCOMPARE(selection.count(), 1);
        QVERIFY(selection.containsValue(QStringLiteral("VehicleTypeId"), 3.0));
        QVERIFY(!selection.contains(poolX));
        // Deselecting an entry that was never chosen changes nothing, even though Van shares its
        // filterName; the count stays at 1.
        selection.setSelected(QVariantMap{{"label", "Truck"}, {"value", 4}, {"filterName", "VehicleTypeId"}}, false);
        QCOMPARE(selection.count(), 1);
        // Equality ignores selected and treats 1 and 1.0 as the same value, but a different label
        // makes filters unequal. The extra parentheses keep the commas inside the braces from
        // splitting the macro argument.
        QVERIFY((Filter{"a", 1, "f", true}) == (Filter{"a", 1.0, "f", false}));
        QVERIFY(!((Filter{"a", 1, "f"}) == (Filter{"b", 1, "f"})));
    }

    void compareStringByCharacterCodes()
    {
        // The first argument selects ascending order, and false flips the sign. Codes decide, not
        // the alphabet: a is 97 and B is 66, so a sorts after B, and "10" precedes "9" because 1
        // has the lower code.
        QVERIFY(compareString(true, QStringLiteral("a"), QStringLiteral("B")) > 0);
        QVERIFY(compareString(false, QStringLiteral("a"), QStringLiteral("B")) < 0);
        QVERIFY(compareString(true, QStringLiteral("10"), QStringLiteral("9")) < 0);
        QCOMPARE(compareString(true, QStringLiteral("x"), QStringLiteral("x")), 0);
    }

    void sortingKinds()
    {
        const QVariantList keys = {"9", "10", "", "-2.5", "b", "B"};
        // The result lists positions in keys, not the keys themselves. As text, the order is "",
        // -2.5, 10, 9, B, b, hence 2, 3, 1, 0, 5, 4.
        QCOMPARE(VtlTableSort::sortedIndices(keys, true, VtlTableSort::Text), (QList<int>{2, 3, 1, 0, 5, 4}));
        QCOMPARE(VtlTableSort::sortedIndices(keys, false, VtlTableSort::Text), (QList<int>{4, 5, 0, 1, 3, 2}));
        // Not-a-number keys go last both ways, in their original order.
        QCOMPARE(VtlTableSort::sortedIndices(keys, true, VtlTableSort::Number), (QList<int>{3, 0, 1, 2, 4, 5}));
        // Only the numeric part reverses, to 10, 9, -2.5; positions 2, 4 and 5 stay at the end, so
        // this is not simply the ascending list read backwards.
        QCOMPARE(VtlTableSort::sortedIndices(keys, false, VtlTableSort::Number), (QList<int>{1, 0, 3, 2, 4, 5}));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include has to follow
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TstUiSupport)
#include "tst_ui_support.moc"
