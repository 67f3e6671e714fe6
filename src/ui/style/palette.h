#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The palette every view shares. C++ reads the constants (MyColors::accent); QML reads the
// singleton's properties (MyColors.accentColor).
class MyColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor backgroundColor READ backgroundColor CONSTANT)
    Q_PROPERTY(QColor backgroundCardColor READ backgroundCardColor CONSTANT)
    Q_PROPERTY(QColor cardTextColor READ cardTextColor CONSTANT)
    Q_PROPERTY(QColor textTitleColor READ textTitleColor CONSTANT)
    Q_PROPERTY(QColor dangerColor READ dangerColor CONSTANT)
    Q_PROPERTY(QColor accentColor READ accentColor CONSTANT)
    // The colours the shared controls use besides the six above.
    Q_PROPERTY(QColor accentDisabledColor READ accentDisabledColor CONSTANT)
    Q_PROPERTY(QColor darkBoxColor READ darkBoxColor CONSTANT)
    Q_PROPERTY(QColor fieldFillColor READ fieldFillColor CONSTANT)
    Q_PROPERTY(QColor fieldFocusBorderColor READ fieldFocusBorderColor CONSTANT)
    Q_PROPERTY(QColor cardBorderColor READ cardBorderColor CONSTANT)
    Q_PROPERTY(QColor dialogBarrierColor READ dialogBarrierColor CONSTANT)
    Q_PROPERTY(QColor alertBarrierColor READ alertBarrierColor CONSTANT)

public:
    static constexpr QRgb background = 0xFF1E1E2F;
    static constexpr QRgb backgroundCard = 0xFF2B2B41;
    static constexpr QRgb cardText = 0xFFCECEF4;
    static constexpr QRgb textTitle = 0xFFEFEFFF;
    static constexpr QRgb danger = 0xFFFF2566;
    static constexpr QRgb accent = 0xFF15D7A8;
    static constexpr QRgb accentDisabled = 0x8015D7A8; // a ConfirmButton that cannot run
    static constexpr QRgb darkBox = 0xFF15151F;        // CancelButton, DropDownMenu, chips
    static constexpr QRgb fieldFill = 0xFF1C1A33;      // text and dropdown form fields
    static constexpr QRgb fieldFocusBorder = 0xFF9797AC;
    static constexpr QRgb cardBorder = 0xFF3A3A4E;     // dialog card, VtlContainer
    static constexpr QRgb dialogBarrier = 0x33000000;  // showMyDialog
    static constexpr QRgb alertBarrier = 0x80000000;   // confirmation alert, side sheet
    // The planning chart's cells and records.
    static constexpr QRgb chartGridLine = 0x80585876;   // the cells' thin right and bottom lines
    static constexpr QRgb chartOddRow = (darkBox & 0x00FFFFFF) | 0x66000000; // darkBox at 0.4
    static constexpr QRgb chartSelected = 0xFF607D8B;   // the selected run of cells
    static constexpr QRgb chartRecord = 0xFFFFFFFF;     // a bar's or card's face
    static constexpr QRgb chartCaseStripe = 0xFFE4572E; // a card's top edge (a bar's is accent)
    static constexpr QRgb chartReportDot = 0xFFFF5252;
    static constexpr QRgb chartPicked = 0xFFFFC107;     // the record picked from the keyboard

    explicit MyColors(QObject *parent = nullptr) : QObject(parent) {}

    static QColor backgroundColor() { return QColor::fromRgba(background); }
    static QColor backgroundCardColor() { return QColor::fromRgba(backgroundCard); }
    static QColor cardTextColor() { return QColor::fromRgba(cardText); }
    static QColor textTitleColor() { return QColor::fromRgba(textTitle); }
    static QColor dangerColor() { return QColor::fromRgba(danger); }
    static QColor accentColor() { return QColor::fromRgba(accent); }
    static QColor accentDisabledColor() { return QColor::fromRgba(accentDisabled); }
    static QColor darkBoxColor() { return QColor::fromRgba(darkBox); }
    static QColor fieldFillColor() { return QColor::fromRgba(fieldFill); }
    static QColor fieldFocusBorderColor() { return QColor::fromRgba(fieldFocusBorder); }
    static QColor cardBorderColor() { return QColor::fromRgba(cardBorder); }
    static QColor dialogBarrierColor() { return QColor::fromRgba(dialogBarrier); }
    static QColor alertBarrierColor() { return QColor::fromRgba(alertBarrier); }
};
