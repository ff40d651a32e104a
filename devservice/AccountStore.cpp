/*
 * Holds the service's accounts in memory, starting from two demo accounts, and mirrors them to a
 * JSON array file when a data folder is given. The constructor loads that file, replaces the demo
 * accounts only when it holds a non-empty array, and then sets the next user id one past the
 * largest it has seen. Login tokens live only in m_tokens, so they are lost when the store is
 * rebuilt, while accounts persist. add and bind change the list and then call save, which rewrites
 * the whole list; toJson and fromJson fix the field names the file uses.
 */
#include "AccountStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {

// The first account comes with every figure filled in and bound; the second keeps the struct's
// defaults. The list stays in use when there is no data folder or no usable stored file.
QList<Account> demoAccounts()
{
    Account bound;
    bound.username = QStringLiteral("demo");
    bound.password = QStringLiteral("demo123");
    bound.userid = 10001;
    bound.bind = true;
    bound.alipayId = QStringLiteral("demo@example.com");
    bound.alipayName = QStringLiteral("张小宝");
    bound.jinri = 3.6;
    bound.weijiesuan = 28.45;
    bound.gongjiesheng = 356.8;
    bound.nextLevelScore = 500;
    bound.level = 3;
    bound.score = 420;
    // A path on the service, not a full address; the login reply puts the request's base address
    // in front of it.
    bound.photoPath = QStringLiteral("/static/avatar/demo.png");

    Account unbound;
    unbound.username = QStringLiteral("newbie");
    unbound.password = QStringLiteral("newbie123");
    unbound.userid = 10002;
    return {bound, unbound};
}

} // namespace

QJsonObject Account::toJson() const
{
    // These keys must match the ones fromJson reads, or a saved field comes back as its empty or
    // zero value after a restart.
    return QJsonObject{{QStringLiteral("username"), username},
                       {QStringLiteral("password"), password},
                       {QStringLiteral("userid"), userid},
                       {QStringLiteral("bind"), bind},
                       {QStringLiteral("alipay_id"), alipayId},
                       {QStringLiteral("alipay_name"), alipayName},
                       {QStringLiteral("jinri"), jinri},
                       {QStringLiteral("weijiesuan"), weijiesuan},
                       {QStringLiteral("gongjiesheng"), gongjiesheng},
                       {QStringLiteral("nextLevelScore"), nextLevelScore},
                       {QStringLiteral("level"), level},
                       {QStringLiteral("score"), score},
                       {QStringLiteral("photo"), photoPath}};
}

// Every field is set from the object, so a missing key gives an empty string, false or zero rather
// than the struct default: an entry without "nextLevelScore" reads back as 0, not 100.
Account Account::fromJson(const QJsonObject &object)
{
    Account account;
    account.username = object.value(QStringLiteral("username")).toString();
    account.password = object.value(QStringLiteral("password")).toString();
    // toInteger keeps the full 64-bit user id that toInt would cut down.
    account.userid = object.value(QStringLiteral("userid")).toInteger();
    account.bind = object.value(QStringLiteral("bind")).toBool();
    account.alipayId = object.value(QStringLiteral("alipay_id")).toString();
    account.alipayName = object.value(QStringLiteral("alipay_name")).toString();
    account.jinri = object.value(QStringLiteral("jinri")).toDouble();
    account.weijiesuan = object.value(QStringLiteral("weijiesuan")).toDouble();
    account.gongjiesheng = object.value(QStringLiteral("gongjiesheng")).toDouble();
    account.nextLevelScore = object.value(QStringLiteral("nextLevelScore")).toInt();
    account.level = object.value(QStringLiteral("level")).toInt();
    account.score = object.value(QStringLiteral("score")).toInt();
    account.photoPath = object.value(QStringLiteral("photo")).toString();
    return account;
}

AccountStore::AccountStore(const QString &dataDir)
    : m_accounts(demoAccounts())
{
    // Without a folder m_file stays empty, which is what makes save write nothing.
    if (dataDir.isEmpty())
        return;
    // The folder is created now so that the first save can write into it.
    QDir().mkpath(dataDir);
    m_file = dataDir + QStringLiteral("/accounts.json");
    QFile file(m_file);
    if (file.open(QIODevice::ReadOnly)) {
        // A missing or unreadable file, text that is not JSON, or a document that is not an array
        // all give an empty array here, so the demo accounts are kept.
        const QJsonArray stored = QJsonDocument::fromJson(file.readAll()).array();
        if (!stored.isEmpty()) {
            m_accounts.clear();
            // An entry that is not an object becomes an account with empty and zero fields.
            for (const QJsonValue &value : stored)
                m_accounts.append(Account::fromJson(value.toObject()));
        }
    }
    // With the two demo accounts, 10001 and 10002, the next registered account gets 10003.
    for (const Account &account : std::as_const(m_accounts))
        m_nextUserid = qMax(m_nextUserid, account.userid + 1);
}

// Linear search returning the first account with that name, as a pointer into m_accounts; null
// when none matches.
const Account *AccountStore::find(const QString &username) const
{
    for (const Account &account : m_accounts) {
        if (account.username == username)
            return &account;
    }
    return nullptr;
}

Account *AccountStore::findMutable(const QString &username)
{
    // Reuses find's search so the two lookups cannot disagree.
    return const_cast<Account *>(find(username));
}

const Account *AccountStore::byToken(const QString &token) const
{
    // An empty token gives null at once; an unknown token maps to an empty name, which matches
    // only an account whose name is empty.
    return token.isEmpty() ? nullptr : find(m_tokens.value(token));
}

QString AccountStore::issueToken(const QString &username)
{
    // Four random 32-bit numbers in hex, each padded to eight digits, give 32 hex characters;
    // 0x1a2b becomes "00001a2b".
    QString token;
    for (int i = 0; i < 4; ++i)
        token +=
            QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, u'0');
    // Nothing removes tokens, so each earlier token of the same user still resolves.
    m_tokens.insert(token, username);
    return token;
}

bool AccountStore::add(Account account)
{
    // A taken name is refused before anything changes, so no user id is used up.
    if (find(account.username))
        return false;
    // Any user id the caller set is replaced by the next free one.
    account.userid = m_nextUserid++;
    m_accounts.append(account);
    save();
    return true;
}

const Account *AccountStore::bind(const QString &token, const QString &alipayId,
                                  const QString &alipayName)
{
    Account *account = findMutable(m_tokens.value(token));
    if (!account)
        return nullptr;
    // The bonus is paid only on the first binding: for a fresh account gongjiesheng goes from 0 to
    // 6.5 and score from 0 to 50; binding again only replaces the Alipay fields.
    if (!account->bind) {
        // A welcome bonus, so that the figures show something.
        account->jinri = 1.0;
        account->weijiesuan = 5.5;
        account->gongjiesheng += 6.5;
        account->score += 50;
    }
    account->bind = true;
    account->alipayId = alipayId;
    account->alipayName = alipayName;
    save();
    return account;
}

void AccountStore::save() const
{
    // No data folder: the store lives only in memory.
    if (m_file.isEmpty())
        return;
    QJsonArray accounts;
    for (const Account &account : m_accounts)
        accounts.append(account.toJson());
    // QSaveFile writes to a temporary file and replaces accounts.json only on commit, so an
    // interrupted write leaves the previous file whole.
    QSaveFile file(m_file);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(accounts).toJson());
        file.commit();
    }
}
