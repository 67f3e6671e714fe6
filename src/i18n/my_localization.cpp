/*
 * Turns message keys into display text. Each named accessor passes its own name as the key to
 * lookup, which asks the loaded messages first, then the built-in English table, and finally
 * returns the key itself, so a caller gets a string even for an unknown key. kMessages is the
 * single source of the English text; englishByKey indexes it once for fast access. load chooses
 * the locale that the messages lookup uses, and can be skipped or fail without leaving the
 * accessors empty-handed.
 */
#include "i18n/my_localization.h"

#include "i18n/strings_messages_all.h"

#include <QHash>

namespace {

// The key must match the literal in its accessor below exactly, including case. A row that is
// missing or misspelt still compiles, and the key then shows up in place of the text unless the
// loaded messages have it. Row order has no effect on lookups, but messageTable hands the rows out
// in this order. To add a message, add a row here and an accessor with the same name.
const std::vector<std::pair<QString, QString>> kMessages = {
    {QStringLiteral("accountName"), QStringLiteral("Account Name")},
    {QStringLiteral("assigneeTo"), QStringLiteral("Assignee To")},
    {QStringLiteral("caseType"), QStringLiteral("Case Type")},
    {QStringLiteral("caseTypesText"), QStringLiteral("Case Types")},
    {QStringLiteral("changeUserText"), QStringLiteral("Change user")},
    {QStringLiteral("comment"), QStringLiteral("Comment")},
    {QStringLiteral("companyName"), QStringLiteral("Company Name")},
    {QStringLiteral("confirmPassword"), QStringLiteral("Confirm Password")},
    {QStringLiteral("connectionLost"), QStringLiteral("The connection was lost; the change may or may not have been saved.")},
    {QStringLiteral("create"), QStringLiteral("Create")},
    {QStringLiteral("createAnAccountText"), QStringLiteral("Create an Account")},
    {QStringLiteral("createCaseText"), QStringLiteral("Create new Case")},
    {QStringLiteral("createCaseType"), QStringLiteral("Create Case Type")},
    {QStringLiteral("createMileageReportText"), QStringLiteral("Insert Mileage Report")},
    {QStringLiteral("createNewAssignmentText"), QStringLiteral("Create new Assignment")},
    {QStringLiteral("createOrgUnit"), QStringLiteral("Create Organization Unit")},
    {QStringLiteral("createPerson"), QStringLiteral("Create Person")},
    {QStringLiteral("dashboard"), QStringLiteral("Dashboard")},
    {QStringLiteral("deleteCase"), QStringLiteral("Delete Case")},
    {QStringLiteral("deleteCaseConfirmation"), QStringLiteral("If you click on confirm the Case will be deleted from the system.")},
    {QStringLiteral("deleteCaseType"), QStringLiteral("Delete Case Type")},
    {QStringLiteral("deleteCaseTypeConfirmation"), QStringLiteral("If you click on confirm the Case TYpe will be deleted from the system.")},
    {QStringLiteral("deleteMileageReport"), QStringLiteral("Delete Mileage Report")},
    {QStringLiteral("deleteMileageReportConfirmation"), QStringLiteral("If you click on confirm the Mileage Report will be deleted from the system.")},
    {QStringLiteral("deletePerson"), QStringLiteral("Delete Person")},
    {QStringLiteral("description"), QStringLiteral("Description")},
    {QStringLiteral("editAssignment"), QStringLiteral("Edit Assignment")},
    {QStringLiteral("editCase"), QStringLiteral("Edit Case")},
    {QStringLiteral("editMileageReport"), QStringLiteral("Edit Mileage Report")},
    {QStringLiteral("email"), QStringLiteral("Email")},
    {QStringLiteral("emailEmptyError"), QStringLiteral("E-mail can not be empty")},
    {QStringLiteral("emailNotValidFormat"), QStringLiteral("This is not a valid e-mail")},
    {QStringLiteral("endAfterStartError"), QStringLiteral("The end must be after the start.")},
    {QStringLiteral("emptyOrganizationNameError"), QStringLiteral("Organization name can not be empty")},
    {QStringLiteral("emptyOrganizationNameErrorDescription"), QStringLiteral("Provide a name for the organization")},
    {QStringLiteral("filterLabel"), QStringLiteral("Filter")},
    {QStringLiteral("firstName"), QStringLiteral("First Name")},
    {QStringLiteral("genericErrorMessage"), QStringLiteral("Error")},
    {QStringLiteral("home"), QStringLiteral("Home")},
    {QStringLiteral("lastName"), QStringLiteral("Last Name")},
    {QStringLiteral("login"), QStringLiteral("Login")},
    {QStringLiteral("loginInstructionMessage"), QStringLiteral("Please login using your account")},
    {QStringLiteral("loginWelcomeMessage"), QStringLiteral("Welcomes back!")},
    {QStringLiteral("logout"), QStringLiteral("Logout")},
    {QStringLiteral("mileage"), QStringLiteral("Mileage")},
    {QStringLiteral("mileageUnit"), QStringLiteral("Mileage Unit")},
    {QStringLiteral("myCompany"), QStringLiteral("My Company")},
    {QStringLiteral("name"), QStringLiteral("Name")},
    {QStringLiteral("newAssignment"), QStringLiteral("New Assignment")},
    {QStringLiteral("newCase"), QStringLiteral("New Case")},
    {QStringLiteral("newCaseType"), QStringLiteral("New Case Type")},
    {QStringLiteral("newMileageReport"), QStringLiteral("New Mileage Report")},
    {QStringLiteral("notFound"), QStringLiteral("Not found")},
    {QStringLiteral("orgName"), QStringLiteral("Organization name")},
    {QStringLiteral("parentOrgUnit"), QStringLiteral("Parent Organization")},
    {QStringLiteral("password"), QStringLiteral("Password")},
    {QStringLiteral("passwordConfirmationError"), QStringLiteral("Password and Confirmation Password are not equal")},
    {QStringLiteral("passwordEmptyError"), QStringLiteral("Password can not be empty")},
    {QStringLiteral("persons"), QStringLiteral("Persons")},
    {QStringLiteral("rememberLoginText"), QStringLiteral("Remember My Login")},
    {QStringLiteral("requiredFieldError"), QStringLiteral("This field can not be empty")},
    {QStringLiteral("resetHereText"), QStringLiteral("Reset Here")},
    {QStringLiteral("searchDialogLabelText"), QStringLiteral("Search people, vehicles, more...")},
    {QStringLiteral("searchFieldDashboardLabel"), QStringLiteral("card, analytics, calendar event...")},
    {QStringLiteral("searchFieldHierarchyLabel"), QStringLiteral("organization, person...")},
    {QStringLiteral("searchFieldPersonsLabel"), QStringLiteral("name, email, organization...")},
    {QStringLiteral("searchFieldPoolsLabel"), QStringLiteral("pool name")},
    {QStringLiteral("searchFieldVehicleListLabel"), QStringLiteral("name, vehicle type...")},
    {QStringLiteral("searchFieldVehiclesLabel"), QStringLiteral("person, vehicle, organization...")},
    {QStringLiteral("searchFieldVehicleTypesLabel"), QStringLiteral("vehicle type...")},
    {QStringLiteral("settings"), QStringLiteral("Settings")},
    {QStringLiteral("shouldBeNumberError"), QStringLiteral("This value should be a number")},
    {QStringLiteral("signup"), QStringLiteral("Sign Up")},
    {QStringLiteral("signupInstructionMessage"), QStringLiteral("Create New Account")},
    {QStringLiteral("teamText"), QStringLiteral("Team")},
    {QStringLiteral("templateNotSaved"), QStringLiteral("The template could not be saved: %1")},
    {QStringLiteral("tenant"), QStringLiteral("Tenant")},
    {QStringLiteral("unauthenticated"), QStringLiteral("Unauthenticated")},
    {QStringLiteral("update"), QStringLiteral("Update")},
    {QStringLiteral("updateCaseType"), QStringLiteral("Update Case Type")},
    {QStringLiteral("updatePerson"), QStringLiteral("Update Person")},
    {QStringLiteral("vehicleCreate"), QStringLiteral("Create vehicle")},
    {QStringLiteral("vehicleDelete"), QStringLiteral("Delete vehicle")},
    {QStringLiteral("vehiclesListText"), QStringLiteral("Vehicles List")},
    {QStringLiteral("vehiclesText"), QStringLiteral("Vehicles")},
    {QStringLiteral("vehiclesTypesText"), QStringLiteral("Vehicles Types")},
    {QStringLiteral("vehicleUpdate"), QStringLiteral("Update vehicle")},
    {QStringLiteral("welcomeMessageFirstPart"), QStringLiteral("Hi")},
    {QStringLiteral("wrongCredentials"), QStringLiteral("E-mail or password is incorrect")},
};

// The index is built at the first call and kept for the rest of the run; C++ makes that
// initialization happen once even if threads race for it. Since it is never rebuilt, the first
// call must come after kMessages is constructed, so not from a static initializer in another
// source file.
const QHash<QString, QString> &englishByKey()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // With a duplicate key the later row wins, because insert replaces the earlier value,
        // while messageTable would still show both rows.
        for (const auto &[key, text] : kMessages)
            t.insert(key, text);
        return t;
    }();
    return table;
}

} // namespace

MyLocalization::MyLocalization(QObject *parent) : QObject(parent) {}

// Gives the rows themselves, in table order and without a copy. The reference stays valid for the
// whole run, and unlike the hash it keeps the order and any duplicates.
const std::vector<std::pair<QString, QString>> &MyLocalization::messageTable() { return kMessages; }

// Goes straight to the English table and ignores the loaded locale. An unknown key gives a null
// QString here, whereas lookup gives the key back, so this one can tell whether a key exists.
QString MyLocalization::englishText(const QString &key) { return englishByKey().value(key); }

// Falls back in three steps. With a loaded translation for "home" the result is that translation;
// without one it is "Home" from the table; and for a key in neither, say "noSuchKey", it is
// "noSuchKey" itself, which makes the gap visible on screen instead of leaving a blank.
QString MyLocalization::lookup(const QString &key)
{
    if (auto text = messages::lookup(key))
        return *text;
    // An iterator, not value(), so that a missing key can be told from a row whose text is empty.
    // Comparing with cend() of a second call is valid because both calls return the same
    // unchanging hash.
    const auto english = englishByKey().constFind(key);
    return english != englishByKey().cend() ? *english : key;
}

// Sets the locale for lookups made from now on. Strings that were returned earlier are separate
// QString values and do not change, so text already on display has to be fetched again after a
// switch.
void MyLocalization::load(const QLocale &locale)
{
    const QString language = QLocale::languageToCode(locale.language());
    const QString country = QLocale::territoryToCode(locale.territory());
    // Builds names such as "en_US" from language "en" and territory "US". A locale without a
    // specific territory has an empty code, and the name is then just "en", with no trailing
    // underscore.
    const QString name = country.isEmpty() ? language : language + u'_' + country;
    // The same canonical name goes to both calls below, so that the messages initialized are the
    // ones the default locale points to.
    const QString canonical = messages::canonicalizedLocale(name);
    messages::initializeMessages(canonical); // its answer does not matter: lookups fall back
    messages::setDefaultLocale(canonical);
}

// Compares the language alone, so en_US and en_GB both pass and de_DE does not. load does not
// consult this: a caller that wants to restrict the locales has to ask first.
bool MyLocalizationDelegate::isSupported(const QLocale &locale)
{
    return locale.language() == QLocale::English;
}

// The accessors from here on follow one pattern: the literal repeats the method's name and is
// resolved anew at each call, with no caching, so a call after load sees the new locale. When
// renaming one, change the literal and the row in kMessages with it, and the key in the translated
// messages too.
QString MyLocalization::accountName() { return lookup(QStringLiteral("accountName")); }
QString MyLocalization::assigneeTo() { return lookup(QStringLiteral("assigneeTo")); }
QString MyLocalization::caseType() { return lookup(QStringLiteral("caseType")); }
QString MyLocalization::caseTypesText() { return lookup(QStringLiteral("caseTypesText")); }
QString MyLocalization::changeUserText() { return lookup(QStringLiteral("changeUserText")); }
QString MyLocalization::comment() { return lookup(QStringLiteral("comment")); }
QString MyLocalization::companyName() { return lookup(QStringLiteral("companyName")); }
QString MyLocalization::confirmPassword() { return lookup(QStringLiteral("confirmPassword")); }
// The text leaves open whether the change was saved, so it fits a request whose outcome is unknown
// and not one that was definitely refused.
QString MyLocalization::connectionLost() { return lookup(QStringLiteral("connectionLost")); }
QString MyLocalization::create() { return lookup(QStringLiteral("create")); }
QString MyLocalization::createAnAccountText() { return lookup(QStringLiteral("createAnAccountText")); }
QString MyLocalization::createCaseText() { return lookup(QStringLiteral("createCaseText")); }
QString MyLocalization::createCaseType() { return lookup(QStringLiteral("createCaseType")); }
// The English text says "Insert Mileage Report", not "Create", and newMileageReport has its own
// text, "New Mileage Report". The same split exists for cases and assignments: createCaseText and
// newCase, createNewAssignmentText and newAssignment are separate messages, so editing one leaves
// the other as it was.
QString MyLocalization::createMileageReportText() { return lookup(QStringLiteral("createMileageReportText")); }
QString MyLocalization::createNewAssignmentText() { return lookup(QStringLiteral("createNewAssignmentText")); }
QString MyLocalization::createOrgUnit() { return lookup(QStringLiteral("createOrgUnit")); }
QString MyLocalization::createPerson() { return lookup(QStringLiteral("createPerson")); }
QString MyLocalization::dashboard() { return lookup(QStringLiteral("dashboard")); }
QString MyLocalization::deleteCase() { return lookup(QStringLiteral("deleteCase")); }
// The confirmation texts for cases, case types and mileage reports tell the user to "click on
// confirm", so they depend on the wording of the control shown with them. The table has none for
// persons or vehicles.
QString MyLocalization::deleteCaseConfirmation() { return lookup(QStringLiteral("deleteCaseConfirmation")); }
QString MyLocalization::deleteCaseType() { return lookup(QStringLiteral("deleteCaseType")); }
QString MyLocalization::deleteCaseTypeConfirmation() { return lookup(QStringLiteral("deleteCaseTypeConfirmation")); }
QString MyLocalization::deleteMileageReport() { return lookup(QStringLiteral("deleteMileageReport")); }
QString MyLocalization::deleteMileageReportConfirmation() { return lookup(QStringLiteral("deleteMileageReportConfirmation")); }
QString MyLocalization::deletePerson() { return lookup(QStringLiteral("deletePerson")); }
QString MyLocalization::description() { return lookup(QStringLiteral("description")); }
QString MyLocalization::editAssignment() { return lookup(QStringLiteral("editAssignment")); }
QString MyLocalization::editCase() { return lookup(QStringLiteral("editCase")); }
QString MyLocalization::editMileageReport() { return lookup(QStringLiteral("editMileageReport")); }
QString MyLocalization::email() { return lookup(QStringLiteral("email")); }
// For an empty address; emailNotValidFormat is the separate message for one that is filled in but
// malformed.
QString MyLocalization::emailEmptyError() { return lookup(QStringLiteral("emailEmptyError")); }
QString MyLocalization::emailNotValidFormat() { return lookup(QStringLiteral("emailNotValidFormat")); }
// The name states the rule that must hold, not the failure: show it when the end is not after the
// start.
QString MyLocalization::endAfterStartError() { return lookup(QStringLiteral("endAfterStartError")); }
// Comes as a pair with emptyOrganizationNameErrorDescription: this one names the problem, the
// other tells the user what to do about it.
QString MyLocalization::emptyOrganizationNameError() { return lookup(QStringLiteral("emptyOrganizationNameError")); }
QString MyLocalization::emptyOrganizationNameErrorDescription() { return lookup(QStringLiteral("emptyOrganizationNameErrorDescription")); }
QString MyLocalization::filterLabel() { return lookup(QStringLiteral("filterLabel")); }
QString MyLocalization::firstName() { return lookup(QStringLiteral("firstName")); }
// Just the word "Error", with no placeholder for a cause, so any detail has to be shown
// separately.
QString MyLocalization::genericErrorMessage() { return lookup(QStringLiteral("genericErrorMessage")); }
QString MyLocalization::home() { return lookup(QStringLiteral("home")); }
QString MyLocalization::lastName() { return lookup(QStringLiteral("lastName")); }
QString MyLocalization::login() { return lookup(QStringLiteral("login")); }
QString MyLocalization::loginInstructionMessage() { return lookup(QStringLiteral("loginInstructionMessage")); }
QString MyLocalization::loginWelcomeMessage() { return lookup(QStringLiteral("loginWelcomeMessage")); }
QString MyLocalization::logout() { return lookup(QStringLiteral("logout")); }
QString MyLocalization::mileage() { return lookup(QStringLiteral("mileage")); }
QString MyLocalization::mileageUnit() { return lookup(QStringLiteral("mileageUnit")); }
QString MyLocalization::myCompany() { return lookup(QStringLiteral("myCompany")); }
QString MyLocalization::name() { return lookup(QStringLiteral("name")); }
QString MyLocalization::newAssignment() { return lookup(QStringLiteral("newAssignment")); }
QString MyLocalization::newCase() { return lookup(QStringLiteral("newCase")); }
QString MyLocalization::newCaseType() { return lookup(QStringLiteral("newCaseType")); }
QString MyLocalization::newMileageReport() { return lookup(QStringLiteral("newMileageReport")); }
QString MyLocalization::notFound() { return lookup(QStringLiteral("notFound")); }
QString MyLocalization::orgName() { return lookup(QStringLiteral("orgName")); }
QString MyLocalization::parentOrgUnit() { return lookup(QStringLiteral("parentOrgUnit")); }
QString MyLocalization::password() { return lookup(QStringLiteral("password")); }
// The message for two passwords that differ; confirmPassword is only the label "Confirm Password".
QString MyLocalization::passwordConfirmationError() { return lookup(QStringLiteral("passwordConfirmationError")); }
QString MyLocalization::passwordEmptyError() { return lookup(QStringLiteral("passwordEmptyError")); }
QString MyLocalization::persons() { return lookup(QStringLiteral("persons")); }
QString MyLocalization::rememberLoginText() { return lookup(QStringLiteral("rememberLoginText")); }
// Names no field, so it suits any required input, unlike emailEmptyError and passwordEmptyError,
// which say what is missing.
QString MyLocalization::requiredFieldError() { return lookup(QStringLiteral("requiredFieldError")); }
QString MyLocalization::resetHereText() { return lookup(QStringLiteral("resetHereText")); }
// The search texts from here to searchFieldVehicleTypesLabel give examples of what can be searched
// for, so they need an update when a search covers other things. The vehicle keys are easy to mix
// up: searchFieldVehicleListLabel reads "name, vehicle type...", searchFieldVehiclesLabel "person,
// vehicle, organization...".
QString MyLocalization::searchDialogLabelText() { return lookup(QStringLiteral("searchDialogLabelText")); }
QString MyLocalization::searchFieldDashboardLabel() { return lookup(QStringLiteral("searchFieldDashboardLabel")); }
QString MyLocalization::searchFieldHierarchyLabel() { return lookup(QStringLiteral("searchFieldHierarchyLabel")); }
QString MyLocalization::searchFieldPersonsLabel() { return lookup(QStringLiteral("searchFieldPersonsLabel")); }
QString MyLocalization::searchFieldPoolsLabel() { return lookup(QStringLiteral("searchFieldPoolsLabel")); }
QString MyLocalization::searchFieldVehicleListLabel() { return lookup(QStringLiteral("searchFieldVehicleListLabel")); }
QString MyLocalization::searchFieldVehiclesLabel() { return lookup(QStringLiteral("searchFieldVehiclesLabel")); }
QString MyLocalization::searchFieldVehicleTypesLabel() { return lookup(QStringLiteral("searchFieldVehicleTypesLabel")); }
QString MyLocalization::settings() { return lookup(QStringLiteral("settings")); }
QString MyLocalization::shouldBeNumberError() { return lookup(QStringLiteral("shouldBeNumberError")); }
QString MyLocalization::signup() { return lookup(QStringLiteral("signup")); }
QString MyLocalization::signupInstructionMessage() { return lookup(QStringLiteral("signupInstructionMessage")); }
QString MyLocalization::teamText() { return lookup(QStringLiteral("teamText")); }
// Returned with its %1 still in place; the caller fills it with arg(). With "disk full" the
// English result is "The template could not be saved: disk full". A translation must keep the %1,
// or the reason has nowhere to go.
QString MyLocalization::templateNotSaved() { return lookup(QStringLiteral("templateNotSaved")); }
QString MyLocalization::tenant() { return lookup(QStringLiteral("tenant")); }
QString MyLocalization::unauthenticated() { return lookup(QStringLiteral("unauthenticated")); }
QString MyLocalization::update() { return lookup(QStringLiteral("update")); }
QString MyLocalization::updateCaseType() { return lookup(QStringLiteral("updateCaseType")); }
QString MyLocalization::updatePerson() { return lookup(QStringLiteral("updatePerson")); }
QString MyLocalization::vehicleCreate() { return lookup(QStringLiteral("vehicleCreate")); }
QString MyLocalization::vehicleDelete() { return lookup(QStringLiteral("vehicleDelete")); }
// This key and the next two differ by a few letters and all have rows. A mix-up between them would
// show the wrong English text without falling back to the key, so nothing on screen would hint at
// it.
QString MyLocalization::vehiclesListText() { return lookup(QStringLiteral("vehiclesListText")); }
QString MyLocalization::vehiclesText() { return lookup(QStringLiteral("vehiclesText")); }
QString MyLocalization::vehiclesTypesText() { return lookup(QStringLiteral("vehiclesTypesText")); }
QString MyLocalization::vehicleUpdate() { return lookup(QStringLiteral("vehicleUpdate")); }
// Only "Hi", with no trailing space or punctuation, so a caller that appends something has to add
// the separator.
QString MyLocalization::welcomeMessageFirstPart() { return lookup(QStringLiteral("welcomeMessageFirstPart")); }
// Deliberately covers both inputs in one text: it does not tell the user whether the e-mail or the
// password was wrong.
QString MyLocalization::wrongCredentials() { return lookup(QStringLiteral("wrongCredentials")); }
