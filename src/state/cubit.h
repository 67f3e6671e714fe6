#pragma once

// The shared base of every state holder. A holder's states are small value types gathered in a
// std::variant; the holder publishes a new state only when it differs from the current one and
// signals the views. It keeps its current state only: a holder that kept every state it published
// would grow without end.
//
// A view that reacts to a state by calling the holder again publishes the next state from inside
// the signal; listeners later in line then read only the newer one. Watchers see every published
// state, in order, even then (tests record the sequence through one).

#include "state/holder_support/operations.h"
#include "state/holder_support/qml_holder_support.h"
#include "state/holder_support/working_tenant.h"

#include <QLatin1String>
#include <QMetaEnum>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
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
    // The operations' skeleton. An operation awaits each of its steps through alive(), so that it
    // ends there when the holder is destroyed meanwhile; load() and change() publish the states
    // around the steps and name the failing operation for the error reporter.

    // What the error reporter reads as the failing operation: "PoolsCubit.getDataFromApi".
    static QString source(const char *operation)
    {
        return QLatin1String(Self::staticMetaObject.className()) + QLatin1Char('.') + QLatin1String(operation);
    }

    // Awaits a step; throws holders::HolderGone when the holder was destroyed meanwhile.
    template <typename T> QCoro::Task<T> alive(QCoro::Task<T> step)
    {
        QPointer<Self> self(holder());
        T value = co_await std::move(step);
        if (!self)
            throw holders::HolderGone();
        co_return value;
    }
    QCoro::Task<> alive(QCoro::Task<> step)
    {
        QPointer<Self> self(holder());
        co_await std::move(step);
        if (!self)
            throw holders::HolderGone();
    }

    // The load path: publishes `Loading`, runs `body` (a task giving the next state, its steps
    // awaited through alive()) and publishes what it gives. A failure publishes
    // Error{error, source(operation)}, after the holder's loadFailed(error) when it has one (a
    // holder that logs its failures declares it and befriends its Cubit).
    template <typename Loading, typename Error, typename Body> QCoro::Task<> load(const char *operation, Body body)
    {
        QPointer<Self> self(holder());
        emitState(Loading{});
        std::exception_ptr error;
        try {
            State next = co_await body();
            if (self)
                emitState(std::move(next));
        } catch (const holders::HolderGone &) {
        } catch (...) {
            error = std::current_exception();
        }
        if (error && self) {
            if constexpr (requires { holder()->loadFailed(error); })
                holder()->loadFailed(error);
            emitState(Error{error, source(operation)});
        }
    }

    // The change path: awaits `request`; when it is carried out and the holder is still there,
    // runs `done(holder)` (an update in place, or a reload; a task or not). When it fails, the
    // holder publishes `restore` (the list shown before) when given; a change whose connection
    // was lost may have been carried out all the same, so the holder then loads again with
    // `reload(holder)`, to show what the service now holds.
    template <typename Done, typename Reload>
    QCoro::Task<holders::ChangeOutcome> change(QCoro::Task<> request, Done done, Reload reload,
                                               std::optional<State> restore = std::nullopt)
    {
        QPointer<Self> self(holder());
        const Attempt sent = co_await attempt(std::move(request));
        const std::exception_ptr error = sent.error;
        if (error) {
            if (self && restore)
                emitState(std::move(*restore));
            if (self && changeMayHaveBeenApplied(error))
                co_await reload(*self);
            co_return holders::ChangeOutcome{false, userErrorText(error)};
        }
        if (self) {
            if constexpr (std::is_void_v<std::invoke_result_t<Done &, Self &>>)
                done(*self);
            else
                co_await done(*self);
        }
        co_return holders::ChangeOutcome{true, QString()};
    }

    // The same for a holder that loads again with its getDataFromApi().
    template <typename Done> QCoro::Task<holders::ChangeOutcome> change(QCoro::Task<> request, Done done)
    {
        return change(std::move(request), std::move(done), [](Self &h) { return h.getDataFromApi(); });
    }

    // A change after which the holder loads its list again with `reload(holder)`.
    template <typename Reload>
    QCoro::Task<holders::ChangeOutcome> changeThenReload(QCoro::Task<> request, Reload reload,
                                                         std::optional<State> restore = std::nullopt)
    {
        return change(std::move(request), reload, reload, std::move(restore));
    }
    // The same for a holder that loads again with its getDataFromApi().
    QCoro::Task<holders::ChangeOutcome> changeThenReload(QCoro::Task<> request)
    {
        return changeThenReload(std::move(request), [](Self &h) { return h.getDataFromApi(); });
    }

    // A holder made from QML finds its repositories in its window's tree, on first need:
    // Repositories::from(tree) unless they are all there already (given from C++).
    template <typename Repositories> bool haveRepositories(Repositories &repositories) const
    {
        if (!repositories.complete()) {
            if (RepositoryProvider *tree = holders::findRepositories(holder()))
                repositories = Repositories::from(*tree);
        }
        return repositories.complete();
    }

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
    Self *holder() { return static_cast<Self *>(this); }
    const Self *holder() const { return static_cast<const Self *>(this); }

    State m_state;
    mutable std::vector<std::pair<const void *, QVariantList>> m_lists;
    std::vector<std::pair<int, Watcher>> m_watchers;
    int m_lastWatchId = 0;
};
