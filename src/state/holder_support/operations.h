#pragma once

// The pieces of a holder's operations that every holder shares: the outcome of a change, the end
// of an operation whose holder is gone, and waiting for requests started side by side.

#include <QCoro/QCoroTask>
#include <QString>
#include <exception>
#include <optional>

namespace holders {

// The outcome of a create or rename, with the user's text of its failure.
struct ChangeOutcome {
    bool ok = false;
    QString errorText;
};

// Thrown by a step of an operation (Cubit::alive) when its holder was destroyed while the step
// was awaited; the operation's skeleton catches it and publishes nothing.
struct HolderGone {};

// Waits for a request that was started earlier; its failure is kept in `first` unless an earlier
// one is there already, so that every request is waited for before the operation gives up.
template <typename T> QCoro::Task<std::optional<T>> settle(QCoro::Task<T> task, std::exception_ptr &first)
{
    try {
        T value = co_await std::move(task);
        co_return value;
    } catch (...) {
        if (!first)
            first = std::current_exception();
    }
    co_return std::nullopt;
}

} // namespace holders
