#pragma once

// The shared base of every state holder. A holder's states are small value types gathered in a
// std::variant; the holder publishes a new state only when it differs from the current one and
// signals the views. It keeps its current state only: a holder that kept every state it published
// would grow without end.
//
// A view that reacts to a state by calling the holder again publishes the next state from inside
// the signal; listeners later in line then read only the newer one. Watchers see every published
// state, in order, even then (tests record the sequence through one).

#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <concepts>
#include <functional>
#include <variant>
#include <vector>

class CubitBase : public QObject {
    Q_OBJECT
    // The base of every holder: QML tooling sees each holder's prototype, and a view that takes
    // any holder names its phases as CubitBase.Loaded. Never made from QML.
    QML_ELEMENT
    QML_UNCREATABLE("the base of the state holders")
public:
    using QObject::QObject;

    // How far a holder's data has come, for the holders whose states are an initial, a loading,
    // a loaded and an error state, declared in that order.
    enum Phase { Initial, Loading, Loaded, Error };
    Q_ENUM(Phase)

    // "initial", "loading", "loaded" or "error": the phase as the tests and logs name it.
    static QString phaseText(Phase phase)
    {
        QString key = QString::fromLatin1(QMetaEnum::fromType<Phase>().valueToKey(phase));
        key[0] = key[0].toLower();
        return key;
    }

signals:
    // A new state was published.
    void stateChanged();
};

// Every state type names itself, as the logs and tests know it: `static constexpr const char
// *kName = "PoolsLoaded";`.
template <typename S>
concept NamedState = requires {
    { S::kName } -> std::convertible_to<const char *>;
};

// The name of the state that `state` holds ("PoolsLoaded", ...).
template <NamedState... States> const char *stateNameOf(const std::variant<States...> &state)
{
    return std::visit([](const auto &s) -> const char * { return std::decay_t<decltype(s)>::kName; }, state);
}

// A holder derives from CubitBase first (so that moc and the QML tooling see a registered QObject
// base), then from Cubit<Holder, States...>, which keeps the state and publishes it.
template <typename Self, NamedState... States> class Cubit {
public:
    using State = std::variant<States...>;

    explicit Cubit(State initial) : m_state(std::move(initial)) {}

    const State &state() const { return m_state; }
    QString stateName() const { return QString::fromLatin1(stateNameOf(m_state)); }

    // The kind of the current state as the holder's own enum `E`, whose values follow the order
    // of its states (for the views, which compare kinds, not names).
    template <typename E> E kind() const
    {
        Q_ASSERT(QMetaEnum::fromType<E>().keyCount() == int(sizeof...(States)));
        return E(m_state.index());
    }
    // For a holder whose states are an initial, a loading, a loaded and an error state.
    CubitBase::Phase status() const { return kind<CubitBase::Phase>(); }
    QString phase() const { return CubitBase::phaseText(status()); }

    template <typename S> bool is() const { return std::holds_alternative<S>(m_state); }
    template <typename S> const S *as() const { return std::get_if<S>(&m_state); }

    using Watcher = std::function<void(const State &)>;
    // Calls `watcher` with each state published from now on; the id ends the watch.
    int watch(Watcher watcher)
    {
        m_watchers.push_back({++m_lastWatchId, std::move(watcher)});
        return m_lastWatchId;
    }
    void unwatch(int id) { std::erase_if(m_watchers, [id](const auto &w) { return w.first == id; }); }

protected:
    void emitState(State next)
    {
        if (next == m_state)
            return;
        m_state = std::move(next);
        m_lists.clear();
        // A copy: a watcher may end its own watch, and a nested publication must not see a
        // state that a later one replaced.
        const State published = m_state;
        const auto watchers = m_watchers;
        for (const auto &w : watchers)
            w.second(published);
        emit static_cast<Self *>(this)->stateChanged();
    }

    // The list that `make` builds from the current state, made at the first read after each
    // publication and kept until the next one: the views read a holder's lists many times per
    // state. `make` reads the state only; each call site (each lambda type) has its own list.
    template <typename Make> QVariantList listPerState(Make make) const
    {
        const void *const key = listKey<Make>();
        for (const auto &[k, list] : m_lists) {
            if (k == key)
                return list;
        }
        QVariantList list = make();
        m_lists.emplace_back(key, list);
        return list;
    }

private:
    template <typename Make> static const void *listKey()
    {
        static const char key = 0;
        return &key;
    }

    State m_state;
    mutable std::vector<std::pair<const void *, QVariantList>> m_lists;
    std::vector<std::pair<int, Watcher>> m_watchers;
    int m_lastWatchId = 0;
};
