#include "repositories/accounts_repository.h"

#include "util/api_calls.h"
#include "util/local_storage.h"

QCoro::Task<QString> AccountsRepository::getCurrentAccount()
{
    co_return co_await m_api.getCurrentAccount();
}

QCoro::Task<> AccountsRepository::setUserName(QString name)
{
    co_await m_localStorage.setUserName(std::move(name));
}

QCoro::Task<> AccountsRepository::signUp(json::Object map)
{
    co_await m_api.postAccount(std::move(map));
}
