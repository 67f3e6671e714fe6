#pragma once

// The shared base of every state holder. A holder's states are small value types gathered in a
// std::variant; the holder publishes a new state only when it differs from the current one and
// signals the views. It keeps its current state only: a holder that kept every state it published
// would grow without end.
//
// A view that reacts to a state by calling the holder again publishes the next state from inside
// the signal; listeners later in line then read only the newer one. Watchers see every published
// state, in order, even then (tests record the sequence through one).

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <variant>
#include <vector>

class CubitBase : public QObject {
    Q_OBJECT
    // Known to QML tooling as the base of every holder, never made from QML.
    QML_ANONYMOUS
public:
    using QObject::QObject;

signals:
    // A new state was published.
    void stateChanged();
};

// A holder derives from CubitBase first (so that moc and the QML tooling see a registered QObject
// base), then from Cubit<Holder, States...>, which keeps the state and publishes it.
template <typename Self, typename... States> class Cubit {
public:
    using State = std::variant<States...>;

    explicit Cubit(State initial) : m_state(std::move(initial)) {}

    const State &state() const { return m_state; }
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
        // A copy: a watcher may end its own watch, and a nested publication must not see a
        // state that a later one replaced.
        const State published = m_state;
        const auto watchers = m_watchers;
        for (const auto &w : watchers)
            w.second(published);
        emit static_cast<Self *>(this)->stateChanged();
    }

private:
    State m_state;
    std::vector<std::pair<int, Watcher>> m_watchers;
    int m_lastWatchId = 0;
};
