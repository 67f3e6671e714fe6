/*
 * Wraps Qt's accessibility interface for objects that carry the label property, so that an empty
 * name is answered with the label. When Qt asks labelledFactory for an object, the factory queries
 * Qt again for that same object with makingOwn set; its nested call then declines, and Qt's other
 * factories make the interface to wrap. The factory is installed once, at application start.
 */
#include "accessible_labels.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPointer>

namespace ui {

namespace {

const char *const labelProperty = "accessibleLabel";

// Qt's own interface of the item, with the label as the name it leaves empty.
class LabelledInterface final : public QAccessibleInterface {
public:
    explicit LabelledInterface(QAccessibleInterface *own)
        : m_own(QAccessible::uniqueId(own)), m_object(own->object())
    {
    }
    ~LabelledInterface() override
    {
        // The cache may already have deleted it when it empties itself at exit.
        if (QAccessible::accessibleInterface(m_own))
            QAccessible::deleteAccessibleInterface(m_own);
    }

    // This must hold before the forwarding calls below are used, since they go straight to own().
    bool isValid() const override { return m_object && own() && own()->isValid(); }
    QObject *object() const override { return m_object; }
    QWindow *window() const override { return own()->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return own()->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return own()->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return own()->childAt(x, y); }
    QAccessibleInterface *parent() const override { return own()->parent(); }
    QAccessibleInterface *child(int index) const override { return own()->child(index); }
    int childCount() const override { return own()->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override { return own()->indexOfChild(child); }
    QString text(QAccessible::Text type) const override
    {
        const QString text = own()->text(type);
        // Only the name falls back to the label; other empty texts stay empty. The property is
        // read on each call, so a changed label needs no update here.
        if (type == QAccessible::Name && text.isEmpty() && m_object)
            return m_object->property(labelProperty).toString();
        return text;
    }
    void setText(QAccessible::Text type, const QString &text) override { own()->setText(type, text); }
    QRect rect() const override { return own()->rect(); }
    QAccessible::Role role() const override { return own()->role(); }
    QAccessible::State state() const override { return own()->state(); }
    QColor foregroundColor() const override { return own()->foregroundColor(); }
    QColor backgroundColor() const override { return own()->backgroundColor(); }
    // The specialised interface handed out is Qt's own, so calls on it bypass this wrapper.
    void *interface_cast(QAccessible::InterfaceType type) override { return own()->interface_cast(type); }
    void virtual_hook(int id, void *data) override { own()->virtual_hook(id, data); }

private:
    QAccessibleInterface *own() const { return QAccessible::accessibleInterface(m_own); }

    // Kept as an id, not a pointer: once the cache has deleted the interface, the lookup gives
    // null instead of a dangling pointer.
    QAccessible::Id m_own;
    QPointer<QObject> m_object;
};

// Set while Qt's own factories make the interface that ours wraps.
bool makingOwn = false;

QAccessibleInterface *labelledFactory(const QString &, QObject *object)
{
    // Null passes the object on to the next factory. Without the makingOwn test the query below
    // would re-enter this function endlessly.
    if (makingOwn || !object || !object->property(labelProperty).isValid())
        return nullptr;
    makingOwn = true;
    QAccessibleInterface *own = QAccessible::queryAccessibleInterface(object);
    makingOwn = false;
    return own ? new LabelledInterface(own) : nullptr;
}

} // namespace

void installAccessibleLabels()
{
    static bool installed = false;
    // An explicit call besides the startup hook then does nothing.
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(labelledFactory);
}

// Every window of the application, the tests' included, gets the names.
Q_COREAPP_STARTUP_FUNCTION(installAccessibleLabels)

} // namespace ui
