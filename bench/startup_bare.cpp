// The baseline of bench_startup.cpp: bare Qt shows a window like the login window (the
// same size, controls, texts and font face) while a second thread, started first, opens
// the database file given as the first argument with the key given as the second and
// reads its schema, as a program would; ended when the window has been painted and the
// database is open.
#include "startup_shown.h"

#include <QFile>
#include <sqlite3.h>

#include <thread>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const QByteArray file = argv[1], key = argv[2];
    sqlite3* db = nullptr;
    bool opened = false;
    std::thread open([&] {
        opened = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                 sqlite3_key(db, key.constData(), int(key.size())) == SQLITE_OK &&
                 sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    });
    QApplication app(argc, argv);
    app.installEventFilter(new EndWhenShown(QStringLiteral("登录"), [&] {
        open.join();
        if (!opened)
            std::_Exit(1);
    }));
    QFont font(QStringLiteral("AR PL UMing CN"));
    font.setPointSizeF(9);
    QApplication::setFont(font);

    QWidget w;
    w.setWindowTitle(QStringLiteral("登录"));
    w.setFixedSize(357, 181);
    auto* user = new QComboBox(&w);
    user->setGeometry(136, 56, 121, 20);
    user->addItem(QStringLiteral("管理员"));
    auto* password = new QLineEdit(&w);
    password->setGeometry(136, 88, 121, 20);
    password->setEchoMode(QLineEdit::Password);
    (new QPushButton(QStringLiteral("退出"), &w))->setGeometry(96, 128, 65, 33);
    auto* login = new QPushButton(QStringLiteral("登录"), &w);
    login->setGeometry(200, 128, 65, 33);
    login->setDefault(true);
    const struct {
        const char* text;
        int x, y;
        double points;
    } labels[] = {{"管理员初始口令:888888", 136, 112, 9}, {"TM", 152, 8, 9}, {"单机版2012", 264, 40, 10.5},
                  {"Kelvaro POS系统登录", 88, 16, 15.75}, {"  口令：", 72, 88, 9}, {"用户名：", 72, 56, 9}};
    for (const auto& l : labels) {
        auto* label = new QLabel(QString::fromUtf8(l.text), &w);
        QFont f = font;
        f.setPointSizeF(l.points);
        label->setFont(f);
        label->move(l.x, l.y);
        label->adjustSize();
    }
    QPixmap picture(48, 48);
    picture.fill(QColor(0x2f, 0x80, 0xd0));
    auto* image = new QLabel(&w);
    image->setPixmap(picture);
    image->setGeometry(16, 16, 48, 48);
    w.show();
    return app.exec();
}
