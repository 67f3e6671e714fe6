#pragma once

// Drives the spreadsheet import dialog of the persons and vehicles screens in the real window:
// its buttons by mouse, its two file dialogs by keys and clicks as a user does (the path typed
// into the name field, Enter; Cancel clicked), and the filled templates a user makes.

#include "../vehicles/vehicles_driver.h"
#include "../../unit/excel/workbook_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace bulk_import {

struct Driver : vehicles::Window {
    QQuickItem *dialog() const { return item(QStringLiteral("bulkImportDialog")); }
    QObject *state() const { return dialog() ? frame::find(dialog(), QStringLiteral("bulkImportState")) : nullptr; }
    QObject *fileDialog(const QString &name) const { return dialog() ? frame::find(dialog(), name) : nullptr; }

    // An item of a shown file dialog.
    QQuickItem *inFileDialog(const QString &dialogName, const QString &name) const
    {
        QObject *files = fileDialog(dialogName);
        auto *content = files ? files->property("contentItem").value<QQuickItem *>() : nullptr;
        return content ? frame::item(content, name) : nullptr;
    }

    bool fileDialogShown(const QString &dialogName) const
    {
        QObject *files = fileDialog(dialogName);
        return files && vtl::test::waitFor([&] { return files->property("opened").toBool(); });
    }

    // Waits for the file dialog to show, types `path` into its name field and presses Enter; an
    // empty path clicks Cancel. True once the dialog has closed.
    bool choose(const QString &dialogName, const QString &path) const
    {
        if (!fileDialogShown(dialogName))
            return false;
        if (path.isEmpty()) {
            frame::click(inFileDialog(dialogName, QStringLiteral("fileChooserCancelButton")));
        } else {
            QQuickItem *field = inFileDialog(dialogName, QStringLiteral("fileChooserNameField"));
            if (!field)
                return false;
            frame::typeInto(field, path);
            QTest::keyClick(window, Qt::Key_Return);
        }
        QObject *files = fileDialog(dialogName);
        return vtl::test::waitFor([&] { return !files->property("visible").toBool(); });
    }

    bool openScreen(const QString &route, const QString &screenName)
    {
        QMetaObject::invokeMethod(router(), "navigate", Q_ARG(QString, QStringLiteral("/home")));
        QMetaObject::invokeMethod(router(), "navigate", Q_ARG(QString, route));
        return vtl::test::waitFor([&] {
            QQuickItem *s = onTop(screenName);
            QObject *c = nullptr;
            if (s)
                c = s->property(route == QLatin1String("/persons") ? "personsCubit" : "vehiclesCubit").value<QObject *>();
            return c && c->property("phase").toString() == QLatin1String("loaded");
        }, 20000);
    }

    bool openImport(const QString &buttonName)
    {
        QQuickItem *button = onTop(buttonName);
        if (!button)
            return false;
        frame::click(button);
        return vtl::test::waitFor([&] { return dialog() != nullptr && state() != nullptr; });
    }

    void press(const QString &buttonName) const { frame::click(frame::item(dialog(), buttonName)); }
    bool buttonEnabled(const QString &buttonName) const
    {
        QQuickItem *b = frame::item(dialog(), buttonName);
        return b && b->property("isEnabled").toBool();
    }

    // Saves the template through the save dialog to `path`.
    bool downloadTemplate(const QString &path) const
    {
        press(QStringLiteral("downloadTemplateButton"));
        return choose(QStringLiteral("templateSaveDialog"), path);
    }
    // Uploads and waits for the reading to end.
    bool upload(const QString &path) const
    {
        press(QStringLiteral("uploadFileButton"));
        return choose(QStringLiteral("uploadOpenDialog"), path) &&
               vtl::test::waitFor([&] { return !state()->property("reading").toBool(); }, 20000);
    }
    QStringList summary() const
    {
        return dialog() ? dialog()->property("summary").toStringList() : QStringList();
    }
    bool closed() const
    {
        return vtl::test::waitFor([&] { return dialog() == nullptr; });
    }
};

// The template filled in below its captions through openpyxl, as a user would in a spreadsheet
// program; rows of JSON values (null leaves the cell empty).
inline bool fillTemplate(const QString &templatePath, const QString &out, const QJsonArray &rows)
{
    const QString rowsFile = out + QStringLiteral(".rows.json");
    QFile file(rowsFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(rows).toJson()) < 0)
        return false;
    file.close();
    return !fixtures::runOpenpyxl({QStringLiteral("fill"), templatePath, out, rowsFile}).isNull();
}

} // namespace bulk_import
