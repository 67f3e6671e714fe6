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

#include <QThreadPool>

#include <atomic>
#include <memory>
#include <optional>

class BulkImportDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Which import the dialog serves; the column format follows it.
    Q_PROPERTY(Screen importScreen READ importScreen WRITE setImportScreen NOTIFY importScreenChanged)
    Q_PROPERTY(bool templateDownloaded READ templateDownloaded NOTIFY changed)
    // Why the last template could not be written, for the user ("" when it was, or before one).
    Q_PROPERTY(QString templateError READ templateError NOTIFY changed)
    // An uploaded file is being read (off the window's thread).
    Q_PROPERTY(bool reading READ reading NOTIFY changed)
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
    // Where the save dialog starts (the downloads folder, or home when there is none) and the
    // name it offers.
    Q_PROPERTY(QUrl templateFolder READ templateFolder NOTIFY importScreenChanged)
    Q_PROPERTY(QString templateFileName READ templateFileName NOTIFY importScreenChanged)

public:
    enum Screen { Vehicles, Persons };
    Q_ENUM(Screen)

    explicit BulkImportDialogState(QObject *parent = nullptr);
    // Cancels a reading in progress and waits for its thread to stop.
    ~BulkImportDialogState() override;

    Screen importScreen() const { return m_screen; }
    void setImportScreen(Screen screen);
    bool templateDownloaded() const { return m_templateDownloaded; }
    QString templateError() const { return m_templateError; }
    bool reading() const { return m_reading != nullptr; }
    bool hasWorkbook() const { return m_excel.has_value(); }
    bool hasResponse() const { return m_response.has_value(); }
    QStringList errors() const;
    bool canConfirm() const;
    QVariantList records() const;
    int recordCount() const;
    QString fileName() const { return m_fileName; }
    QUrl templateFolder() const;
    QString templateFileName() const;
    const std::vector<ColHeader> &headers() const;
    const std::optional<ExcelImportResponse> &response() const { return m_response; }

    // Writes the template to `target` and opens the upload step. A write that fails (or a target
    // that is no local file) sets templateError and leaves the upload step as it was; an empty
    // target (the save was cancelled) opens it too: the user may hold a filled file already.
    Q_INVOKABLE bool downloadTemplate(const QUrl &target);
    // Reads the chosen file on a worker thread; changed() tells when the reading is in. A file
    // that cannot be read leaves everything as it was; one that is not a workbook clears the
    // earlier reading (Confirm is then disabled, no message shown). A new upload replaces a
    // reading still in progress.
    Q_INVOKABLE void upload(const QUrl &file);
    // Stops a reading in progress; what was read before it stays.
    Q_INVOKABLE void cancelReading();
    // For the file dialog: `name` (a name or a path, absolute or relative) in `folder`; whether a
    // file or a folder is there; the native path and the file name of a file.
    Q_INVOKABLE QUrl fileInFolder(const QUrl &folder, const QString &name) const;
    Q_INVOKABLE bool isFile(const QUrl &file) const;
    Q_INVOKABLE bool isFolder(const QUrl &file) const;
    Q_INVOKABLE QString localPath(const QUrl &file) const;
    Q_INVOKABLE QString fileNameOf(const QUrl &file) const;
    // The outcome of the import for the user: the count created, then one line per row left out
    // (when reading, or by the import: `skipped` is a list of {index, reason} over the records).
    Q_INVOKABLE QStringList importSummary(int created, const QVariantList &skipped) const;

signals:
    void importScreenChanged();
    void changed();

private:
    struct Reading;
    void finishReading(const std::shared_ptr<Reading> &reading);

    Screen m_screen = Persons;
    ExcelService m_excelService;
    bool m_templateDownloaded = false;
    QString m_templateError;
    // The reading in progress, shared with its worker.
    std::shared_ptr<Reading> m_reading;
    // Its own pool: the destructor waits for this dialog's reading only.
    QThreadPool m_readers;
    std::optional<xlsx::Workbook> m_excel;
    std::optional<ExcelImportResponse> m_response;
    QString m_fileName;
};
