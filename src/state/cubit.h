#pragma once

// The shared base of every state holder. A holder's states are small value types gathered in a
// std::variant; the holder publishes a new state only when it differs from the current one and
// signals the views. It keeps its current state only: a holder that kept every state it published
// would grow without end (tests record the sequence through the signal).

#include <QObject>

#include <variant>

class CubitBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A new state was published.
    void stateChanged();
};

template <typename... States> class Cubit : public CubitBase {
public:
    using State = std::variant<States...>;

    explicit Cubit(State initial, QObject *parent = nullptr) : CubitBase(parent), m_state(std::move(initial)) {}

    const State &state() const { return m_state; }
    template <typename S> bool is() const { return std::holds_alternative<S>(m_state); }
    template <typename S> const S *as() const { return std::get_if<S>(&m_state); }

protected:
    void emitState(State next)
    {
        if (next == m_state)
            return;
        m_state = std::move(next);
        emit stateChanged();
    }

private:
    State m_state;
};
