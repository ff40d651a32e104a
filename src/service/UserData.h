#pragma once

#include <QPixmap>
#include <QString>

// The logged-in user, as the login reply describes them. Logged in means a
// non-empty username.
struct UserData
{
    QString username;
    QString userid;
    bool bind = false; // bound to an Alipay account
    QString alipay_id;
    QString alipay_name;
    float jinri = 0;        // today's amount
    float weijiesuan = 0;   // amount not yet settled
    float gongjiesheng = 0; // total amount saved
    int nextLevelScore = 0;
    int level = 0;
    int score = 0;
    QString photo; // avatar URL, possibly empty
    QPixmap pixmap;
    QString token;
};

// Reads a login reply: a JSON object of exactly two members, "result" equal
// to "success" and "data", an object with the user, whose "username" and
// "token" are not empty. Returns false for anything else;
// `user` is then left untouched. A reply with another result writes the
// service's "msg" to the debug output.
bool readLoginReply(const QString &text, UserData &user);
