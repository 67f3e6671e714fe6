#pragma once

#include "auth/credentials.h"

#include <variant>

// The sign-in states. Two states of the same kind are always equal (no compared fields), so the
// holder never publishes the same kind twice in a row.
struct AuthenticationInitial {
    static constexpr const char *kName = "AuthenticationInitial";
    bool operator==(const AuthenticationInitial &) const { return true; }
};
struct AuthenticationAuthenticating {
    static constexpr const char *kName = "AuthenticationAuthenticating";
    bool operator==(const AuthenticationAuthenticating &) const { return true; }
};
struct AuthenticationAuthenticated {
    static constexpr const char *kName = "AuthenticationAuthenticated";
    oauth::Credentials credentials;
    bool operator==(const AuthenticationAuthenticated &) const { return true; }
};
// Carries the message key of what the sign-in form tells the user ("wrongCredentials",
// "noConnection" or "serverError"); not compared, like every other field of these states.
struct AuthenticationFailed {
    static constexpr const char *kName = "AuthenticationFailed";
    QString messageKey = QStringLiteral("serverError");
    bool operator==(const AuthenticationFailed &) const { return true; }
};
struct AuthenticationUnauthenticated {
    static constexpr const char *kName = "AuthenticationUnauthenticated";
    bool operator==(const AuthenticationUnauthenticated &) const { return true; }
};
struct AuthenticationSigningUp {
    static constexpr const char *kName = "AuthenticationSigningUp";
    bool operator==(const AuthenticationSigningUp &) const { return true; }
};
struct AuthenticationSigningUpCompleted {
    static constexpr const char *kName = "AuthenticationSigningUpCompleted";
    bool operator==(const AuthenticationSigningUpCompleted &) const { return true; }
};
struct AuthenticationSignUpFailed {
    static constexpr const char *kName = "AuthenticationSignUpFailed";
    bool operator==(const AuthenticationSignUpFailed &) const { return true; }
};

using AuthenticationState =
    std::variant<AuthenticationInitial, AuthenticationAuthenticating, AuthenticationAuthenticated, AuthenticationFailed,
                 AuthenticationUnauthenticated, AuthenticationSigningUp, AuthenticationSigningUpCompleted,
                 AuthenticationSignUpFailed>;

// "AuthenticationInitial", ...
const char *authenticationStateName(const AuthenticationState &state);
