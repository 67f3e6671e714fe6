/*
 * Turns the failures of requests into text for the user and holds small helpers around tenants and
 * changes. userErrorText() rethrows a stored exception to learn its type and passes a VantrelError
 * to describeVantrelError(), which prefers the service's own words, then a text for the error
 * type, then one built from the status. attempt() turns a thrown failure into a value of the kind
 * userErrorText() and changeMayHaveBeenApplied() take.
 */
#include "state/holder_support/working_tenant.h"

#include "i18n/my_localization.h"
#include "i18n/strings_messages_all.h"
#include "i18n/strings_messages_en.h"
#include "net/network.h"
#include "net/request_config.h"
#include "repositories/tenants_repository.h"
#include "util/errors.h"

#include <QStringList>

QCoro::Task<Tenant> loadWorkingTenant(TenantsRepository &tenants)
{
    // The first tenant in the answer's order is the working one; an empty list throws, and
    // userErrorText() has a text of its own for that.
    const std::vector<Tenant> list = co_await tenants.loadTenants();
    if (list.empty())
        throw NoWorkingTenant();
    Tenant first = list.front();
    co_return first;
}

namespace {

QString textMember(const json::Object &data, QStringView key)
{
    const json::Value *value = data.find(key);
    // A missing, non-string or blank member comes back as an empty string, so callers need to test
    // only for that.
    return value && value->isString() ? value->toString().trimmed() : QString();
}

// The messages of an ASP.NET validation problem: {"errors": {"Name": ["...", ...], ...}}.
QStringList validationMessages(const json::Object &data)
{
    QStringList messages;
    const json::Value *errors = data.find(u"errors");
    if (!errors || !errors->isObject())
        return messages;
    // The field names are dropped and just the messages kept. A field may hold a list or a single
    // string; other kinds and blank texts are skipped.
    for (const auto &[field, list] : errors->toObject()) {
        if (list.isArray()) {
            for (const json::Value &message : list.toArray()) {
                if (message.isString() && !message.toString().trimmed().isEmpty())
                    messages.append(message.toString().trimmed());
            }
        } else if (list.isString() && !list.toString().trimmed().isEmpty()) {
            messages.append(list.toString().trimmed());
        }
    }
    return messages;
}

// A text of the generated catalogue, in its English when no table is current.
QString catalogueText(const QString &key)
{
    return messages::lookup(key).value_or(messages::messagesTable().value(key));
}

QString describeVantrelError(const VantrelError &error)
{
    if (error.data) {
        QStringList parts;
        const QString detail = textMember(*error.data, u"detail");
        const QString title = textMember(*error.data, u"title");
        const QStringList messages = validationMessages(*error.data);
        // The detail wins over the title, and a badRequest with validation messages drops the
        // title too: title "Invalid" with the message "Required" gives "Required" alone, while
        // another error type gives both on two lines.
        if (!detail.isEmpty())
            parts.append(detail);
        else if (!title.isEmpty() && (messages.isEmpty() || error.type != ErrorType::badRequest))
            parts.append(title);
        parts.append(messages);
        if (!parts.isEmpty())
            return parts.join(QLatin1Char('\n'));
    }
    // Reached when the error has no data or the data held no usable text.
    switch (error.type) {
    case ErrorType::noConnection:
        return catalogueText(QStringLiteral("noConnection"));
    case ErrorType::tokenExpired:
        return QStringLiteral("Your session has expired, please sign in again.");
    case ErrorType::unauthorized:
        return QStringLiteral("You are not signed in.");
    case ErrorType::forbidden:
        return QStringLiteral("You are not allowed to do this.");
    case ErrorType::notFound:
        return QStringLiteral("The record was not found.");
    default:
        break;
    }
    // Error types without a text above are told apart by status: 500 and higher counts as a server
    // failure, the rest as a refusal.
    if (error.statusCode && *error.statusCode >= 500)
        return catalogueText(QStringLiteral("serverError"));
    // Status 409 with the phrase "Conflict" ends as "The service refused the change (409
    // Conflict)."; without a status the brackets are left out.
    QString text = QStringLiteral("The service refused the change");
    if (error.statusCode)
        text += QStringLiteral(" (") + QString::number(*error.statusCode) +
                (error.reasonPhrase && !error.reasonPhrase->isEmpty() ? QStringLiteral(" ") + *error.reasonPhrase
                                                                       : QString()) +
                QStringLiteral(")");
    return text + QLatin1Char('.');
}

} // namespace

QString userErrorText(std::exception_ptr error)
{
    if (!error)
        return QString();
    // Rethrowing is how the type behind an exception_ptr is reached. Handlers are tried in order,
    // so one for a derived type must stand before one for its base.
    try {
        std::rethrow_exception(error);
    } catch (const VantrelError &e) {
        return describeVantrelError(e);
    } catch (const net::ConnectionLostError &) {
        return MyLocalization::connectionLost();
    } catch (const TransportError &) {
        return QStringLiteral("The service could not be reached.");
    } catch (const FormatError &) {
        return QStringLiteral("The service's answer could not be read.");
    } catch (const NoWorkingTenant &) {
        return QStringLiteral("No tenant is available for your account.");
    } catch (...) {
    }
    return QStringLiteral("Something went wrong, please try again");
}

// A lost connection leaves open whether the service carried out the change; any other error, or
// none, gives false.
bool changeMayHaveBeenApplied(std::exception_ptr error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const net::ConnectionLostError &) {
        return true;
    } catch (...) {
    }
    return false;
}

QString notLoadedErrorText()
{
    return QStringLiteral("The list is not loaded yet, please try again.");
}

json::Object namedRecordBody(const QString &name, const QString &tenantId)
{
    json::Object body;
    body.insert(QStringLiteral("Name"), name);
    body.insert(QStringLiteral("TenantId"), tenantId);
    return body;
}

// A coroutine cannot co_await inside a catch handler, so keeping the failure as a value lets the
// caller await further work after it.
QCoro::Task<Attempt> attempt(QCoro::Task<> request)
{
    Attempt result;
    try {
        co_await std::move(request);
    } catch (...) {
        result.error = std::current_exception();
    }
    co_return result;
}
