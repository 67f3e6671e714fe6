/*
 * Gives C++ and QML one shared way to the interface texts. QML reads a property, whose READ
 * function is the static getter that C++ calls directly, so both sides get the same text. The
 * class declares no data members, and load() is static, so a locale is chosen for all users at
 * once and not for one instance. Call load() before QML binds to the texts: the properties are
 * CONSTANT and have no notify signal, so a binding is not told when the locale changes later.
 * MyLocalizationDelegate passes loading on to MyLocalization.
 */
#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <utility>
#include <vector>

// The interface texts, one getter per message key. Each getter looks its key up in the installed
// catalogue for the current locale and falls back to the built-in English text. Reachable from
// QML as the singleton `MyLocalization` (e.g. MyLocalization.password) and from C++ through the
// static getters (MyLocalization::password()).
class MyLocalization : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString accountName READ accountName CONSTANT)
    Q_PROPERTY(QString assigneeTo READ assigneeTo CONSTANT)
    Q_PROPERTY(QString caseType READ caseType CONSTANT)
    Q_PROPERTY(QString caseTypesText READ caseTypesText CONSTANT)
    Q_PROPERTY(QString changeUserText READ changeUserText CONSTANT)
    Q_PROPERTY(QString comment READ comment CONSTANT)
    Q_PROPERTY(QString companyName READ companyName CONSTANT)
    Q_PROPERTY(QString confirmPassword READ confirmPassword CONSTANT)
    Q_PROPERTY(QString connectionLost READ connectionLost CONSTANT)
    Q_PROPERTY(QString create READ create CONSTANT)
    Q_PROPERTY(QString createAnAccountText READ createAnAccountText CONSTANT)
    Q_PROPERTY(QString createCaseText READ createCaseText CONSTANT)
    Q_PROPERTY(QString createCaseType READ createCaseType CONSTANT)
    Q_PROPERTY(QString createMileageReportText READ createMileageReportText CONSTANT)
    Q_PROPERTY(QString createNewAssignmentText READ createNewAssignmentText CONSTANT)
    Q_PROPERTY(QString createOrgUnit READ createOrgUnit CONSTANT)
    Q_PROPERTY(QString createPerson READ createPerson CONSTANT)
    Q_PROPERTY(QString dashboard READ dashboard CONSTANT)
    Q_PROPERTY(QString deleteCase READ deleteCase CONSTANT)
    Q_PROPERTY(QString deleteCaseConfirmation READ deleteCaseConfirmation CONSTANT)
    Q_PROPERTY(QString deleteCaseType READ deleteCaseType CONSTANT)
    Q_PROPERTY(QString deleteCaseTypeConfirmation READ deleteCaseTypeConfirmation CONSTANT)
    Q_PROPERTY(QString deleteMileageReport READ deleteMileageReport CONSTANT)
    Q_PROPERTY(QString deleteMileageReportConfirmation READ deleteMileageReportConfirmation CONSTANT)
    Q_PROPERTY(QString deletePerson READ deletePerson CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString editAssignment READ editAssignment CONSTANT)
    Q_PROPERTY(QString editCase READ editCase CONSTANT)
    Q_PROPERTY(QString editMileageReport READ editMileageReport CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString emailEmptyError READ emailEmptyError CONSTANT)
    Q_PROPERTY(QString emailNotValidFormat READ emailNotValidFormat CONSTANT)
    Q_PROPERTY(QString endAfterStartError READ endAfterStartError CONSTANT)
    Q_PROPERTY(QString emptyOrganizationNameError READ emptyOrganizationNameError CONSTANT)
    Q_PROPERTY(QString emptyOrganizationNameErrorDescription READ emptyOrganizationNameErrorDescription CONSTANT)
    Q_PROPERTY(QString filterLabel READ filterLabel CONSTANT)
    Q_PROPERTY(QString firstName READ firstName CONSTANT)
    Q_PROPERTY(QString genericErrorMessage READ genericErrorMessage CONSTANT)
    Q_PROPERTY(QString home READ home CONSTANT)
    Q_PROPERTY(QString lastName READ lastName CONSTANT)
    Q_PROPERTY(QString login READ login CONSTANT)
    Q_PROPERTY(QString loginInstructionMessage READ loginInstructionMessage CONSTANT)
    Q_PROPERTY(QString loginWelcomeMessage READ loginWelcomeMessage CONSTANT)
    Q_PROPERTY(QString logout READ logout CONSTANT)
    Q_PROPERTY(QString mileage READ mileage CONSTANT)
    Q_PROPERTY(QString mileageUnit READ mileageUnit CONSTANT)
    Q_PROPERTY(QString myCompany READ myCompany CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString newAssignment READ newAssignment CONSTANT)
    Q_PROPERTY(QString newCase READ newCase CONSTANT)
    Q_PROPERTY(QString newCaseType READ newCaseType CONSTANT)
    Q_PROPERTY(QString newMileageReport READ newMileageReport CONSTANT)
    Q_PROPERTY(QString notFound READ notFound CONSTANT)
    Q_PROPERTY(QString orgName READ orgName CONSTANT)
    Q_PROPERTY(QString parentOrgUnit READ parentOrgUnit CONSTANT)
    Q_PROPERTY(QString password READ password CONSTANT)
    Q_PROPERTY(QString passwordConfirmationError READ passwordConfirmationError CONSTANT)
    Q_PROPERTY(QString passwordEmptyError READ passwordEmptyError CONSTANT)
    Q_PROPERTY(QString persons READ persons CONSTANT)
    Q_PROPERTY(QString rememberLoginText READ rememberLoginText CONSTANT)
    Q_PROPERTY(QString requiredFieldError READ requiredFieldError CONSTANT)
    Q_PROPERTY(QString resetHereText READ resetHereText CONSTANT)
    Q_PROPERTY(QString searchDialogLabelText READ searchDialogLabelText CONSTANT)
    Q_PROPERTY(QString searchFieldDashboardLabel READ searchFieldDashboardLabel CONSTANT)
    Q_PROPERTY(QString searchFieldHierarchyLabel READ searchFieldHierarchyLabel CONSTANT)
    Q_PROPERTY(QString searchFieldPersonsLabel READ searchFieldPersonsLabel CONSTANT)
    Q_PROPERTY(QString searchFieldPoolsLabel READ searchFieldPoolsLabel CONSTANT)
    Q_PROPERTY(QString searchFieldVehicleListLabel READ searchFieldVehicleListLabel CONSTANT)
    Q_PROPERTY(QString searchFieldVehiclesLabel READ searchFieldVehiclesLabel CONSTANT)
    Q_PROPERTY(QString searchFieldVehicleTypesLabel READ searchFieldVehicleTypesLabel CONSTANT)
    Q_PROPERTY(QString settings READ settings CONSTANT)
    Q_PROPERTY(QString shouldBeNumberError READ shouldBeNumberError CONSTANT)
    Q_PROPERTY(QString signup READ signup CONSTANT)
    Q_PROPERTY(QString signupInstructionMessage READ signupInstructionMessage CONSTANT)
    Q_PROPERTY(QString teamText READ teamText CONSTANT)
    Q_PROPERTY(QString templateNotSaved READ templateNotSaved CONSTANT)
    Q_PROPERTY(QString tenant READ tenant CONSTANT)
    Q_PROPERTY(QString unauthenticated READ unauthenticated CONSTANT)
    Q_PROPERTY(QString update READ update CONSTANT)
    Q_PROPERTY(QString updateCaseType READ updateCaseType CONSTANT)
    Q_PROPERTY(QString updatePerson READ updatePerson CONSTANT)
    Q_PROPERTY(QString vehicleCreate READ vehicleCreate CONSTANT)
    Q_PROPERTY(QString vehicleDelete READ vehicleDelete CONSTANT)
    Q_PROPERTY(QString vehiclesListText READ vehiclesListText CONSTANT)
    Q_PROPERTY(QString vehiclesText READ vehiclesText CONSTANT)
    Q_PROPERTY(QString vehiclesTypesText READ vehiclesTypesText CONSTANT)
    Q_PROPERTY(QString vehicleUpdate READ vehicleUpdate CONSTANT)
    Q_PROPERTY(QString welcomeMessageFirstPart READ welcomeMessageFirstPart CONSTANT)
    Q_PROPERTY(QString wrongCredentials READ wrongCredentials CONSTANT)

public:
    // The QML engine creates the singleton itself and needs a constructor it can call without
    // arguments, hence the default for `parent`. Without that default the type could not be
    // created from QML, as the class declares no factory function taking the engines. C++ callers
    // need no instance, because the getters, lookup() and load() are static.
    explicit MyLocalization(QObject *parent = nullptr);

    // The one message without a key: it is looked up by its own text.
    static QString welcomeToTheVantrel() { return lookup(QStringLiteral("Welcome to the VANTREL")); }

    // From here to wrongCredentials() each getter has a Q_PROPERTY of the same name that names it
    // as READ, so the two lists must change together. Renaming only the getter breaks the build,
    // because the generated meta-object code calls it; adding only a getter compiles, but QML sees
    // no such property. welcomeToTheVantrel() has no property, so QML gets that text through
    // lookup(). The getters are not invokable: QML reads `password` without parentheses.
    static QString accountName();
    static QString assigneeTo();
    static QString caseType();
    static QString caseTypesText();
    static QString changeUserText();
    static QString comment();
    static QString companyName();
    static QString confirmPassword();
    // This name is not a key of messages::messagesTable(). The similar key there, "noConnection",
    // has no getter or property in this class, and neither has "serverError".
    static QString connectionLost();
    // Shares its name with the factory function Qt recognises in a QML_SINGLETON,
    // create(QQmlEngine *, QJSEngine *), but takes no arguments and returns a text, so Qt does not
    // use it as one. The instance comes from the default constructor. Keep the signature free of
    // engine parameters.
    static QString create();
    static QString createAnAccountText();
    static QString createCaseText();
    static QString createCaseType();
    static QString createMileageReportText();
    static QString createNewAssignmentText();
    static QString createOrgUnit();
    static QString createPerson();
    static QString dashboard();
    static QString deleteCase();
    // The fallback works key by key: messages::lookup() gives nothing for a single missing key
    // even when a table is installed. A table with a text for deleteCase but none for
    // deleteCaseConfirmation would show a translated text beside an English one, so add related
    // keys together.
    static QString deleteCaseConfirmation();
    static QString deleteCaseType();
    static QString deleteCaseTypeConfirmation();
    static QString deleteMileageReport();
    static QString deleteMileageReportConfirmation();
    static QString deletePerson();
    static QString description();
    static QString editAssignment();
    static QString editCase();
    static QString editMileageReport();
    static QString email();
    static QString emailEmptyError();
    static QString emailNotValidFormat();
    static QString endAfterStartError();
    // Comes after endAfterStartError() here and in the property list, out of alphabetical order.
    // This has no effect on callers, since getters and properties are found by name.
    static QString emptyOrganizationNameError();
    static QString emptyOrganizationNameErrorDescription();
    static QString filterLabel();
    static QString firstName();
    // The only getter whose name is also a key of messages::messagesTable(), where the text is
    // "Error". messages::lookup() finds that text only after initializeMessages("messages") and
    // setDefaultLocale("messages"). For "en_US" the names tried are "en_US", "en_US" again, "en"
    // and "fallback"; none is registered, so the built-in English text is used.
    static QString genericErrorMessage();
    static QString home();
    static QString lastName();
    // Names that read like actions, such as login(), logout(), create() or deleteCase(), still
    // stand for texts: they take no arguments and only return a string to show.
    static QString login();
    static QString loginInstructionMessage();
    static QString loginWelcomeMessage();
    static QString logout();
    static QString mileage();
    static QString mileageUnit();
    static QString myCompany();
    static QString name();
    static QString newAssignment();
    static QString newCase();
    static QString newCaseType();
    static QString newMileageReport();
    static QString notFound();
    static QString orgName();
    static QString parentOrgUnit();
    // An interface text, like email() and confirmPassword(). Nothing a user types is passed to
    // these getters.
    static QString password();
    static QString passwordConfirmationError();
    static QString passwordEmptyError();
    static QString persons();
    static QString rememberLoginText();
    static QString requiredFieldError();
    static QString resetHereText();
    static QString searchDialogLabelText();
    static QString searchFieldDashboardLabel();
    static QString searchFieldHierarchyLabel();
    static QString searchFieldPersonsLabel();
    static QString searchFieldPoolsLabel();
    static QString searchFieldVehicleListLabel();
    static QString searchFieldVehiclesLabel();
    // The three vehicle labels are ordered without regard to case: L, s, T. A plain QString
    // comparison would put "VehicleT" before "Vehicles", because capitals have the lower code
    // units, so do not rely on this order for a sorted search.
    static QString searchFieldVehicleTypesLabel();
    static QString settings();
    static QString shouldBeNumberError();
    static QString signup();
    static QString signupInstructionMessage();
    static QString teamText();
    // "%1" stands for the reason the file could not be written.
    static QString templateNotSaved();
    static QString tenant();
    static QString unauthenticated();
    static QString update();
    static QString updateCaseType();
    static QString updatePerson();
    static QString vehicleCreate();
    static QString vehicleDelete();
    static QString vehiclesListText();
    static QString vehiclesText();
    static QString vehiclesTypesText();
    static QString vehicleUpdate();
    static QString welcomeMessageFirstPart();
    static QString wrongCredentials();

    // The text for `key` with the English default; a text that is not a key is looked up as a
    // message without key (and is its own default).
    Q_INVOKABLE static QString lookup(const QString &key);
    // The English text of `key`, empty when `key` is not a message key.
    static QString englishText(const QString &key);
    // Every key with its English text, in alphabetical key order.
    static const std::vector<std::pair<QString, QString>> &messageTable();

    // Prepares the catalogue for `locale` and makes it the current locale. The catalogue loads
    // synchronously, so this completes at once.
    static void load(const QLocale &locale);
};

// Chooses the locales for which MyLocalization is offered: every locale of the language of a
// supported locale ("en_US" is the only one).
class MyLocalizationDelegate {
public:
    static bool isSupported(const QLocale &locale);
    // Forwards without asking isSupported(), so a caller that wants only supported locales has to
    // check first.
    static void load(const QLocale &locale) { MyLocalization::load(locale); }
    // A fixed answer: the delegate has no members that could go stale, and asking never starts
    // another load().
    static bool shouldReload() { return false; }
};
