#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

struct Account
{
    QString username;
    QString password;
    qint64 userid = 0;
    bool bind = false;
    QString alipayId;
    QString alipayName;
    double jinri = 0;
    double weijiesuan = 0;
    double gongjiesheng = 0;
    int nextLevelScore = 100;
    int level = 1;
    int score = 0;
    QString photoPath; // path on the service, empty for none

    QJsonObject toJson() const;
    static Account fromJson(const QJsonObject &object);
};

// The service's accounts: two demo accounts, those registered since, and the
// tokens of their logins. With a data folder, accounts are kept in
// "accounts.json" there.
class AccountStore
{
public:
    explicit AccountStore(const QString &dataDir = QString());

    const Account *find(const QString &username) const;
    const Account *byToken(const QString &token) const;
    QString usernameOfToken(const QString &token) const { return m_tokens.value(token); }

    // A fresh token for every login.
    QString issueToken(const QString &username);
    // False when the name is taken.
    bool add(Account account);
    // Binds the token's account; null for an unknown token.
    const Account *bind(const QString &token, const QString &alipayId, const QString &alipayName);

private:
    void save() const;
    Account *findMutable(const QString &username);

    QString m_file;
    QList<Account> m_accounts;
    QHash<QString, QString> m_tokens; // token -> user name
    qint64 m_nextUserid = 10001;
};
