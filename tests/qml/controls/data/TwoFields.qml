import QtQuick
import Vantrel

Column {
    property alias email: email
    property alias password: password
    MyTextFormField { id: email; label: "Email"; validator: MyFieldValidations.validateEmail }
    MyTextFormField { id: password; label: "Password"; isPassword: true; validator: MyFieldValidations.validatePassword }
}
