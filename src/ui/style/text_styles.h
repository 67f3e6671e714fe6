#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// A text style that sets only colour, size and decoration; everything else comes from the
// surrounding text. In QML: color: MyTextStyles.appBarTitle.color, font.pixelSize: ....size.
class TextStyle {
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(int size MEMBER size CONSTANT)
    Q_PROPERTY(bool underline MEMBER underline CONSTANT)

public:
    QColor color;
    int size = 14;
    bool underline = false;
    bool operator==(const TextStyle &) const = default;
};

class MyTextStyles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(TextStyle appBarTitle READ appBarTitle CONSTANT)
    Q_PROPERTY(TextStyle draggablecardtext READ draggablecardtext CONSTANT)

public:
    explicit MyTextStyles(QObject *parent = nullptr) : QObject(parent) {}
    static TextStyle appBarTitle();       // the application bar's title
    static TextStyle draggablecardtext(); // the status board's cards: no decoration
};
