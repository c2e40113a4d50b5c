// The program folder of AppTest, and operators to work on.
#pragma once

#include "core/modMD5.h"
#include "support/AppFixture.h"

#include <QApplication>
#include <QKeyEvent>

#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Helpers shared by the administration tests, built on AppTest's program folder and scripted
// dialogs.
class AdminTest : public AppTest {
protected:
    // Stores the MD5 of the password, never the password itself; unset fields default to empty
    // text and zero logins.
    void AddOperator(const QString& name, const QString& password, const QString& display = {},
                     const QString& qx = {}, int logins = 0, const QString& note = {})
    {
        gDB.Execute("insert into tUser (UserName, Password, Name1, Note, LoginCount, qx) values (?,?,?,?,?,?)",
                    {name, MD5String(password), display, note, logins, qx});
    }

    // Returns a static empty message when none was shown, so checks on its text fail rather than
    // reading from an empty list.
    const ui::ShownMessage& LastMessage() const
    {
        static const ui::ShownMessage none{};
        return script.Messages().empty() ? none : script.Messages().back();
    }

    // Sends only a key press, no release, straight to w without going through the event loop.
    static void Key(QWidget* w, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
};
