#pragma once

// The import dialog's own state while it is open: whether the template step was taken, the
// workbook read from the uploaded file and the reading of its rows. Made by the dialog when it
// opens and dropped with it.

#include "services/excel_service.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BulkImportDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Which import the dialog serves; the column format follows it.
    Q_PROPERTY(Screen importScreen READ importScreen WRITE setImportScreen NOTIFY importScreenChanged)
    Q_PROPERTY(bool templateDownloaded READ templateDownloaded NOTIFY changed)
    // An uploaded file was read as a workbook.
    Q_PROPERTY(bool hasWorkbook READ hasWorkbook NOTIFY changed)
    Q_PROPERTY(bool hasResponse READ hasResponse NOTIFY changed)
    // The messages of the reading (empty without one).
    Q_PROPERTY(QStringList errors READ errors NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    // The records of the reading: maps of the column keys to texts.
    Q_PROPERTY(QVariantList records READ records NOTIFY changed)
    Q_PROPERTY(int recordCount READ recordCount NOTIFY changed)
    // The last uploaded file's name ("" before one).
    Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
    // Where the save dialog starts: the downloads folder and the template's name.
    Q_PROPERTY(QUrl suggestedTemplateUrl READ suggestedTemplateUrl NOTIFY importScreenChanged)
    Q_PROPERTY(QStringList uploadNameFilters READ uploadNameFilters CONSTANT)

public:
    enum Screen { Vehicles, Persons };
    Q_ENUM(Screen)

    explicit BulkImportDialogState(QObject *parent = nullptr);

    Screen importScreen() const { return m_screen; }
    void setImportScreen(Screen screen);
    bool templateDownloaded() const { return m_templateDownloaded; }
    bool hasWorkbook() const { return m_excel.has_value(); }
    bool hasResponse() const { return m_response.has_value(); }
    QStringList errors() const;
    bool canConfirm() const;
    QVariantList records() const;
    int recordCount() const;
    QString fileName() const { return m_fileName; }
    QUrl suggestedTemplateUrl() const;
    QStringList uploadNameFilters() const;
    const std::vector<ColHeader> &headers() const;
    const std::optional<ExcelImportResponse> &response() const { return m_response; }

    // Writes the template to `target` (a local file; nothing is written for any other) and opens
    // the upload step, whether or not the writing worked (a failure is logged).
    Q_INVOKABLE bool downloadTemplate(const QUrl &target);
    // Reads the chosen file. A file that cannot be read leaves everything as it was; one that is
    // not a workbook clears the earlier reading (Confirm is then disabled, no message shown).
    Q_INVOKABLE void upload(const QUrl &file);
    // The outcome of the import for the user: the count created, then one line per row left out
    // (when reading, or by the import: `skipped` is a list of {index, reason} over the records).
    Q_INVOKABLE QStringList importSummary(int created, const QVariantList &skipped) const;

signals:
    void importScreenChanged();
    void changed();

private:
    Screen m_screen = Persons;
    ExcelService m_excelService;
    bool m_templateDownloaded = false;
    std::optional<xlsx::Workbook> m_excel;
    std::optional<ExcelImportResponse> m_response;
    QString m_fileName;
};
