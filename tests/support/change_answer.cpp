/*
 * Copies a change request's outcome into a plain value before the request is deleted on return; a
 * null request or a timeout leaves the default, unfinished answer.
 */
#include "change_answer.h"

#include "state/holder_support/change_request.h"
#include "test_support.h"

#include <memory>

namespace vtl::test {

ChangeAnswer answerOf(ChangeRequest *request, int ms)
{
    const std::unique_ptr<ChangeRequest> owned(request);
    ChangeAnswer answer;
    if (!owned || !waitFor([&] { return !owned->busy(); }, ms))
        return answer;
    answer.finished = true;
    answer.ok = owned->ok();
    answer.errorText = owned->errorText();
    answer.created = owned->created();
    answer.skipped = owned->skipped();
    return answer;
}

} // namespace vtl::test
