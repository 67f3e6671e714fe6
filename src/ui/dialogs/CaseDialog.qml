import QtQuick
import QtQuick.Layouts
import Vantrel
import "MileageValue.js" as MileageValue

// Creates a case for a vehicle ("NEW"), or edits or deletes one ("UPDATE"). It loads the case
// types and the persons itself. No case type: Confirm stays disabled; no person: the case goes
// without an assignee. The texts are checked on Confirm, and an end or expected end before the
// start is refused before anything is sent. In edit mode it is built with the case as the service
// holds it now (CaseDialogLoader fetches it first), so its dropdowns start on the case's own
// values. The dialog waits for the change (PlanningDialogCard).
PlanningDialogCard {
    id: dialog
    objectName: "caseDialog"

    // "NEW" or "UPDATE".
    property string operation: "NEW"
    property var vehicle: null
    // The case to edit (UPDATE).
    property var initialCase: null

    property date startDate: new Date()
    property date endDate: startDate
    property date expectedEndDate: startDate
    property var caseTypeId: null
    property var assigneeId: null
    readonly property bool isUpdatingCase: operation === "UPDATE"
    readonly property var caseTypeOptions: caseTypeOptionsNow()
    readonly property var personOptions: personOptionsNow()
    readonly property bool caseTypeListed: caseTypeOptions.some(o => o.value === caseTypeId)

    // Read afresh: a handler of a holder's state may run before the bindings on it.
    function caseTypeOptionsNow() { return Array.from(caseTypes.caseTypes, t => ({ label: t.name, value: t.id })) }
    function personOptionsNow() {
        return Array.from(persons.persons, p => ({ label: p.firstName || p.lastName || p.email, value: p.id }))
    }

    function optionValue(options, wanted) {
        if (wanted !== null && wanted !== undefined && wanted !== "")
            return options.some(o => o.value === wanted) ? wanted : null
        return options.length > 0 ? options[0].value : null
    }

    function values() {
        return {
            name: nameField.text, comment: commentField.text, description: descriptionField.text,
            vehicleId: vehicle.id, startDate: startDate, endDate: endDate, expectedEndDate: expectedEndDate,
            caseTypeId: caseTypeId,
            assigneeId: persons.status === CubitBase.Loaded && assigneeId !== "" ? assigneeId : null,
            mileage: MileageValue.whole(mileageField.text), mileageUnit: mileageUnitField.text
        }
    }

    title: isUpdatingCase ? MyLocalization.editCase : MyLocalization.newCase
    headerText: vehicle ? (vehicle.displayName || vehicle.licencePlate || vehicle.id) : ""
    editing: isUpdatingCase
    confirmCaption: isUpdatingCase ? MyLocalization.update : MyLocalization.create
    deleteTitle: MyLocalization.deleteCase
    deleteMessage: MyLocalization.deleteCaseConfirmation
    readonly property bool caseReady: !isUpdatingCase || initialCase !== null
    canConfirm: caseReady && caseTypes.status === CubitBase.Loaded && caseTypeListed
    formEnabled: caseReady
    hint: caseTypes.status === CubitBase.Error ? "The case types could not be loaded."
        : caseTypes.status === CubitBase.Loaded && caseTypeOptions.length === 0 ? "There is no case type yet."
        : caseTypes.status === CubitBase.Loaded && !caseTypeListed ? "Choose a case type." : ""

    onConfirmRequested: {
        if (!validateFields())
            return
        if (endDate < startDate || expectedEndDate < startDate) {
            errorText = endDate < startDate ? "The end lies before the start." : "The expected end lies before the start."
            return
        }
        waitFor(isUpdatingCase ? cubit.startUpdateCase(initialCase, values()) : cubit.startCreateCase(values()))
    }
    onDeleteConfirmed: waitFor(cubit.startDeleteCase(initialCase.id))

    function fill() {
        if (isUpdatingCase && initialCase) {
            nameField.text = initialCase.name
            commentField.text = initialCase.comment
            descriptionField.text = initialCase.detailedDescription
            mileageField.text = initialCase.mileage === null || initialCase.mileage === undefined ? "" : String(initialCase.mileage)
            mileageUnitField.text = initialCase.mileageUnit
            startDate = initialCase.startTime
            endDate = initialCase.endTime
            expectedEndDate = initialCase.expectedEndTime
            caseTypeId = initialCase.caseTypeId
            assigneeId = initialCase.assigneeId
        } else {
            const now = new Date()
            startDate = now
            endDate = now
            expectedEndDate = now
        }
        nameField.controller.forceActiveFocus()
    }

    Component.onCompleted: fill()

    CasesTypeCubit {
        id: caseTypes
        objectName: "caseDialogCaseTypes"
        Component.onCompleted: startGetDataFromApi()
        onStateChanged: {
            if (status === CubitBase.Loaded && dialog.caseReady)
                dialog.caseTypeId = dialog.optionValue(dialog.caseTypeOptionsNow(), dialog.caseTypeId)
        }
    }
    PersonsCubit {
        id: persons
        objectName: "caseDialogPersons"
        Component.onCompleted: startLoad()
        onStateChanged: {
            if (status === CubitBase.Loaded && dialog.caseReady && (dialog.assigneeId === null || dialog.assigneeId === ""))
                dialog.assigneeId = dialog.optionValue(dialog.personOptionsNow(), null)
        }
    }

    component ChoiceRow: RowLayout {
        id: choice
        property string caption
        property int status: CubitBase.Initial
        property var options: []
        property var value: null
        property string emptyHint
        property string dropDownName
        signal chosen(var value)
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: choice.caption
            color: MyColors.cardTextColor
            font.pixelSize: 14
            font.bold: true
        }
        MySimpleCircularProgressIndicator { visible: choice.status === CubitBase.Loading || choice.status === CubitBase.Initial }
        Text {
            visible: choice.status === CubitBase.Loaded && choice.options.length === 0
            textFormat: Text.PlainText
            text: choice.emptyHint
            color: MyColors.cardTextColor
            opacity: 0.7
            font.pixelSize: 13
        }
        Loader {
            active: choice.status === CubitBase.Loaded
            sourceComponent: DropDownMenu {
                objectName: choice.dropDownName
                implicitWidth: 200
                enabled: choice.options.length > 0
                options: choice.options
                value: choice.value
                onChanged: (option) => choice.chosen(option.value)
            }
        }
    }

    ChoiceRow {
        caption: MyLocalization.caseType
        dropDownName: "caseTypeDropDown"
        status: caseTypes.status
        options: dialog.caseTypeOptions
        value: dialog.caseTypeId
        emptyHint: "No case types"
        onChosen: (value) => dialog.caseTypeId = value
    }
    ChoiceRow {
        caption: MyLocalization.assigneeTo
        dropDownName: "assigneeDropDown"
        status: persons.status
        options: dialog.personOptions
        value: dialog.assigneeId
        emptyHint: "No persons"
        onChosen: (value) => dialog.assigneeId = value
    }

    MyTextFormField {
        id: nameField
        objectName: "nameField"
        label: MyLocalization.name
        validator: (text) => MyFieldValidations.validateRequiredField(text)
        onAccepted: dialog.confirm()
    }
    MyTextFormField {
        id: commentField
        objectName: "commentField"
        label: MyLocalization.comment
        validator: (text) => MyFieldValidations.validateRequiredField(text)
        onAccepted: dialog.confirm()
    }
    MyTextFormField {
        id: descriptionField
        objectName: "descriptionField"
        label: MyLocalization.description
        validator: (text) => MyFieldValidations.validateRequiredField(text)
        onAccepted: dialog.confirm()
    }
    MyTextFormField {
        id: mileageField
        objectName: "mileageField"
        label: MyLocalization.mileage
        keyboardType: Qt.ImhFormattedNumbersOnly
        validator: (text) => MileageValue.check(text, MyFieldValidations.validateIsNumber(text), MyLocalization.shouldBeNumberError)
        onAccepted: dialog.confirm()
    }
    MyTextFormField {
        id: mileageUnitField
        objectName: "mileageUnitField"
        label: MyLocalization.mileageUnit
        validator: (text) => MyFieldValidations.validateRequiredField(text)
        onAccepted: dialog.confirm()
    }

    DateHourRow {
        objectName: "from"
        caption: "From:"
        value: dialog.startDate
        onEdited: (value) => { dialog.startDate = value; dialog.errorText = "" }
    }
    DateHourRow {
        objectName: "to"
        caption: "To:"
        value: dialog.endDate
        onEdited: (value) => { dialog.endDate = value; dialog.errorText = "" }
    }
    DateHourRow {
        objectName: "expectedEnd"
        caption: "Expected end:"
        value: dialog.expectedEndDate
        onEdited: (value) => { dialog.expectedEndDate = value; dialog.errorText = "" }
    }
}
