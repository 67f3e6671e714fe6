#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>
#include <vector>

namespace vtl::test {

// Records every state a holder publishes from the moment it is attached (holders keep only their
// current state), including one a view replaced from inside the change signal. The recording
// lives on after the holder is gone.
template <typename Holder> class StateRecorder {
public:
    using State = typename Holder::State;

    explicit StateRecorder(Holder &holder) : m_states(std::make_shared<std::vector<State>>()), m_holder(&holder)
    {
        auto states = m_states;
        m_watch = holder.watch([states](const State &s) { states->push_back(s); });
    }
    ~StateRecorder()
    {
        if (m_holder)
            m_holder->unwatch(m_watch);
    }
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

    // The kinds of the recorded states by their place in State, which holders declare in the order
    // Initial, Loading, Loaded, Error; each name after `prefix` ("Persons" gives "PersonsLoading").
    QStringList kinds(const QString &prefix = {}) const
    {
        static_assert(std::variant_size_v<State> == 4, "kinds() names the four states of a loading holder");
        static const char *const names[] = {"Initial", "Loading", "Loaded", "Error"};
        QStringList out;
        for (const State &s : *m_states)
            out << prefix + QString::fromLatin1(names[s.index()]);
        return out;
    }

private:
    std::shared_ptr<std::vector<State>> m_states;
    QPointer<Holder> m_holder;
    int m_watch = 0;
};

} // namespace vtl::test
