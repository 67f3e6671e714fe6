#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The form-field validators: each returns the error text to show, or the empty text when the
// value passes. QML passes them whole to MyTextFormField.validator
// (validator: MyFieldValidations.validateEmail) or calls them directly.
class MyFieldValidations : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit MyFieldValidations(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QString validateEmail(const QString &text);
    Q_INVOKABLE static QString validatePassword(const QString &text);
    Q_INVOKABLE static QString validateRequiredField(const QString &text);
    Q_INVOKABLE static QString validateIsNumber(const QString &text);

    // The e-mail pattern, matched against the whole text.
    static const QString &emailPattern();
};
