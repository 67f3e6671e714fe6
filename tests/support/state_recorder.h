#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace vtl::test {

// Records every state a holder publishes from the moment it is attached (holders keep only their
// current state). The recording lives on after the holder is gone.
template <typename Holder> class StateRecorder {
public:
    using State = typename Holder::State;

    explicit StateRecorder(Holder &holder) : m_states(std::make_shared<std::vector<State>>())
    {
        auto states = m_states;
        Holder *h = &holder;
        m_connection = QObject::connect(h, &Holder::stateChanged, h, [states, h] { states->push_back(h->state()); });
    }
    ~StateRecorder() { QObject::disconnect(m_connection); }
    StateRecorder(const StateRecorder &) = delete;
    StateRecorder &operator=(const StateRecorder &) = delete;

    const std::vector<State> &states() const { return *m_states; }
    bool empty() const { return m_states->empty(); }
    void clear() { m_states->clear(); }

    // How many recorded states are of type S.
    template <typename S> int count() const
    {
        int n = 0;
        for (const State &s : *m_states)
            n += std::holds_alternative<S>(s) ? 1 : 0;
        return n;
    }

private:
    std::shared_ptr<std::vector<State>> m_states;
    QMetaObject::Connection m_connection;
};

} // namespace vtl::test
