// Lets the view tests read the console lines the controls print: import VantrelTest, then
// LogProbe.start() before the action and LogProbe.linesContaining("Has focus: ") after it
// (developerLinesContaining for the developer log).
#include "test_support.h"

#include <QObject>
#include <QQmlEngine>

#include <memory>

namespace {

class LogProbe : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void start() { m_capture = std::make_unique<vtl::test::LogCapture>(); }
    Q_INVOKABLE QStringList linesContaining(const QString &part) const
    {
        return m_capture ? m_capture->linesContaining(part) : QStringList();
    }
    Q_INVOKABLE QStringList developerLinesContaining(const QString &part) const
    {
        return m_capture ? m_capture->developerLines().filter(part) : QStringList();
    }

private:
    std::unique_ptr<vtl::test::LogCapture> m_capture;
};

void registerLogProbe()
{
    qmlRegisterSingletonType<LogProbe>("VantrelTest", 1, 0, "LogProbe",
                                       [](QQmlEngine *, QJSEngine *) -> QObject * { return new LogProbe; });
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(registerLogProbe)

#include "log_probe.moc"
