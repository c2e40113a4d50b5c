// Logging in without widgets: the names to choose from, the password check, and the
// writes of a login (the count, the log row, the last login name).
#pragma once

#include <QString>
#include <QStringList>

// A login name as it is stored and looked up: trimmed and in lower case.
QString LoginNameOf(const QString& typed);

// The login window's choices: the administrator, then every operator in stored order,
// and the name that logged in last ("" when none). Creates the last-login-name setting
// when it is missing.
struct LoginChoices {
    QStringList names;
    QString lastName;
};
LoginChoices ReadLoginChoices();

enum class LoginResult {
    LoggedIn,
    NoSuchUser,        // no operator of that name
    NoPasswordRow,     // the administrator's password setting is missing
    WrongPassword,
};

// Checks the typed name (as LoginNameOf) and password. On success, in one
// transaction: raises an operator's login count, adds the log row and stores the last
// login name; after the commit, sets the current operator and the rights.
LoginResult TryLogIn(const QString& typedName, const QString& password);
