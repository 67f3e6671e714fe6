/*
 * Converts OAuth2 credentials to and from the JSON text that LocalStorage seals and stores, and
 * tells whether they have expired. Writing puts null where there are no scopes, and reading treats
 * null and a missing optional member alike. Reading checks each member's type before taking its
 * value and throws a FormatError at the first mismatch, so a caller never receives a half-filled
 * record.
 */
#include "auth/credentials.h"

#include "json/json.h"
#include "json/json_reader.h"
#include "util/errors.h"

namespace oauth {

bool Credentials::isExpired(const QDateTime &now) const
{
    // An expiry of 1000 is still valid at 1000 ms and expired at 1001. A record without an expiry
    // never counts as expired.
    return expiration.has_value() && now.toMSecsSinceEpoch() > *expiration;
}

QByteArray Credentials::toJson() const
{
    json::Object o;
    o.insert(QStringLiteral("accessToken"), accessToken);
    o.insert(QStringLiteral("refreshToken"), refreshToken);
    o.insert(QStringLiteral("idToken"), idToken);
    o.insert(QStringLiteral("tokenEndpoint"), tokenEndpoint);
    // An absent list is written as null and an empty one as [], so the two remain distinct when
    // read back.
    if (scopes) {
        json::Array a;
        for (const QString &s : *scopes)
            a.push_back(s);
        o.insert(QStringLiteral("scopes"), std::move(a));
    } else {
        o.insert(QStringLiteral("scopes"), nullptr);
    }
    o.insert(QStringLiteral("expiration"), expiration);
    return json::write(o);
}

namespace {

// The reasons are fixed texts from this file, which keeps token contents out of messages and logs.
FormatError invalid(const char *reason)
{
    return FormatError(QStringLiteral("Invalid credentials: %1").arg(QLatin1String(reason)));
}

std::optional<QString> optionalString(simdjson::dom::object o, const char *key, const char *reason)
{
    simdjson::dom::element e;
    // A lookup error, such as a missing key, counts as absent just like null. Any other value that
    // is not a string is refused rather than converted.
    if (o[key].get(e) || e.is_null())
        return std::nullopt;
    if (!e.is_string())
        throw invalid(reason);
    return json::toQString(e.get_string().value_unsafe());
}

} // namespace

Credentials Credentials::fromJson(const QByteArray &text)
{
    // Declared outside the try block because the simdjson elements below point into the document,
    // which has to outlive them.
    std::shared_ptr<const json::Document> doc;
    try {
        // The parser's own error is replaced by a fixed reason, so nothing it may say about the
        // input is passed on.
        doc = json::Document::parse(text);
    } catch (const FormatError &) {
        throw invalid("not JSON");
    }
    simdjson::dom::object o;
    if (doc->root().get_object().get(o))
        throw invalid("not a JSON object");

    Credentials c;
    simdjson::dom::element access;
    // The only required member: null is refused too, but an empty string is accepted.
    if (o["accessToken"].get(access))
        throw invalid("\"accessToken\" is missing");
    if (!access.is_string())
        throw invalid("\"accessToken\" is not a string");
    c.accessToken = json::toQString(access.get_string().value_unsafe());
    c.refreshToken = optionalString(o, "refreshToken", "\"refreshToken\" is neither null nor a string");
    c.idToken = optionalString(o, "idToken", "\"idToken\" is neither null nor a string");
    c.tokenEndpoint = optionalString(o, "tokenEndpoint", "\"tokenEndpoint\" is neither null nor a string");

    simdjson::dom::element scopes;
    if (!o["scopes"].get(scopes) && !scopes.is_null()) {
        simdjson::dom::array a;
        if (scopes.get_array().get(a))
            throw invalid("\"scopes\" is neither null nor an array");
        // Filled completely before it is assigned; one entry of the wrong type rejects the whole
        // record.
        QStringList list;
        for (auto s : a) {
            if (!s.is_string())
                throw invalid("\"scopes\" holds an entry that is not a string");
            list.append(json::toQString(s.get_string().value_unsafe()));
        }
        c.scopes = list;
    }

    simdjson::dom::element expiration;
    if (!o["expiration"].get(expiration) && !expiration.is_null()) {
        // Only integers that fit a signed 64-bit value pass: 1700000000000 is accepted, while
        // 1700000000000.0 is parsed as a double and refused. After this check the unchecked read
        // below cannot fail.
        if (expiration.type() != simdjson::dom::element_type::INT64)
            throw invalid("\"expiration\" is neither null nor an integer");
        c.expiration = expiration.get_int64().value_unsafe();
    }
    return c;
}

} // namespace oauth
