#include "util/off_thread.h"

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Notes the thread that frees it.
struct Noted {
    explicit Noted(std::shared_ptr<std::atomic<QThread *>> where) : freedOn(std::move(where)) {}
    std::shared_ptr<std::atomic<QThread *>> freedOn;
    int value = 7;
    ~Noted() { freedOn->store(QThread::currentThread()); }
};

} // namespace

class TstOffThread : public QObject {
    Q_OBJECT

private slots:
    // A value handed on through releasedOffThread stays the same value while any reference
    // lives; when the last one goes on the application's thread it is freed on another thread,
    // and when it goes elsewhere it is freed right there.
    void aReleasedValueIsFreedOffTheApplicationsThread_data()
    {
        QTest::addColumn<bool>("lastOnWorker");
        QTest::newRow("last reference on the application's thread") << false;
        QTest::newRow("last reference on a worker") << true;
    }

    void aReleasedValueIsFreedOffTheApplicationsThread()
    {
        QFETCH(bool, lastOnWorker);
        auto freedOn = std::make_shared<std::atomic<QThread *>>(nullptr);
        auto made = std::make_shared<const Noted>(freedOn);
        const Noted *raw = made.get();
        std::shared_ptr<const Noted> shared = releasedOffThread(std::move(made));
        QCOMPARE(shared.get(), raw);
        std::shared_ptr<const Noted> other = shared;
        shared.reset();
        QCOMPARE(other->value, 7);
        QCOMPARE(freedOn->load(), nullptr);
        if (lastOnWorker) {
            QThread *worker = nullptr;
            std::thread([&] {
                worker = QThread::currentThread();
                other.reset();
            }).join();
            QCOMPARE(freedOn->load(), worker);
        } else {
            other.reset();
            QTRY_VERIFY_WITH_TIMEOUT(freedOn->load() != nullptr, 15000);
            QVERIFY(freedOn->load() != QCoreApplication::instance()->thread());
        }
    }
};

QTEST_GUILESS_MAIN(TstOffThread)
#include "tst_off_thread.moc"
