#pragma once

#include <QString>
#include <QVariantList>

class ChangeRequest;

namespace vtl::test {

// What a change's request answered; `finished` is false when it did not answer in time.
struct ChangeAnswer {
    bool finished = false;
    bool ok = false;
    QString errorText;
    int created = 0;
    QVariantList skipped;
};

// Waits (running the event loop) for `request` to answer, then deletes it: the caller of a
// holder's start function owns the request it returns.
ChangeAnswer answerOf(ChangeRequest *request, int ms = 15000);

} // namespace vtl::test
