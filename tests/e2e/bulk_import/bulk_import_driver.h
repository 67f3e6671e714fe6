#pragma once

// Drives the spreadsheet import dialog of the persons and vehicles screens in the real window:
// its buttons by mouse, its two file dialogs (the real FileDialog items, opened by the dialog's
// buttons, then given the file and closed with the Accepted result, which runs their onAccepted
// as a user's choice does: the dialog has no test-only road), and the filled templates a user makes.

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

    // Waits for the file dialog to show, chooses `path` in it and accepts; an empty path cancels.
    bool choose(const QString &dialogName, const QString &path) const
    {
        QObject *files = fileDialog(dialogName);
        if (!files || !vtl::test::waitFor([&] { return files->property("visible").toBool(); }))
            return false;
        if (path.isEmpty()) {
            QMetaObject::invokeMethod(files, "reject");
        } else {
            files->setProperty("currentFolder", QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
            files->setProperty("selectedFile", QUrl::fromLocalFile(path));
            files->setProperty("result", 1);
            QMetaObject::invokeMethod(files, "close");
        }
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
    bool upload(const QString &path) const
    {
        press(QStringLiteral("uploadFileButton"));
        return choose(QStringLiteral("uploadOpenDialog"), path);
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
