#include "ui/style/validators.h"

#include "i18n/my_localization.h"

#include <QRegularExpression>

const QString &MyFieldValidations::emailPattern()
{
    static const QString pattern = QStringLiteral(
        R"re(^(([^<>()[\]\\.,;:\s@\"]+(\.[^<>()[\]\\.,;:\s@\"]+)*)|(\".+\"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)re");
    return pattern;
}

QString MyFieldValidations::validateEmail(const QString &text)
{
    if (text.isEmpty())
        return MyLocalization::emailEmptyError();
    // Unicode properties so that \s means white space of any script, as users type it. The pattern
    // ends in `$`, which also matches before a final line break (a pasted address often carries
    // one): the whole text must match, up to its very end.
    static const QRegularExpression email(QRegularExpression::anchoredPattern(emailPattern()),
                                          QRegularExpression::UseUnicodePropertiesOption);
    if (!email.match(text).hasMatch())
        return MyLocalization::emailNotValidFormat();
    return {};
}

QString MyFieldValidations::validatePassword(const QString &text)
{
    return text.isEmpty() ? MyLocalization::passwordEmptyError() : QString();
}

QString MyFieldValidations::validateRequiredField(const QString &text)
{
    return text.isEmpty() ? MyLocalization::requiredFieldError() : QString();
}

QString MyFieldValidations::validateIsNumber(const QString &text)
{
    // Any ordinary decimal number (sign, fraction, exponent), with surrounding blanks allowed as a
    // number parser allows them; the words for not-a-number and infinity are not numbers a user
    // means to enter.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    return number.match(text).hasMatch() ? QString() : MyLocalization::shouldBeNumberError();
}
