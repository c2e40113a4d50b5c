// A bare Qt copy of one of our windows: the same kinds of controls as plain Qt classes,
// with the same places, texts, fonts, pictures, menus, list columns, row heights and rows. The
// copy's recipe is taken once from the window; each Show builds the copy from it and shows
// it, as bare Qt would make that window.
#pragma once

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <vector>

namespace bench {

// Holds header titles and rows of strings for display only. It is a flat table: any valid parent
// has no rows and no columns.
class BareTable : public QAbstractTableModel {
public:
    BareTable(QStringList titles, std::vector<QStringList> rows, QObject* parent)
        : QAbstractTableModel(parent), titles_(std::move(titles)), rows_(std::move(rows))
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(titles_.size()); }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const QStringList& row = rows_[size_t(i.row())];
        // A row shorter than the titles shows empty cells in its missing columns.
        return i.column() < row.size() ? row[i.column()] : QString();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role == Qt::DisplayRole && o == Qt::Horizontal)
            return titles_.value(section);
        return {};
    }

private:
    QStringList titles_;
    std::vector<QStringList> rows_;
};

// The constructor records a recipe tree of the window once. Each Show builds a new widget tree
// from that recipe, and Close deletes it. Changes made to the window later are never seen.
class BareWindow {
public:
    explicit BareWindow(QWidget* window) { root_ = Take(window); }

    // Builds the copy and shows it; the caller lets the events run (paint).
    void Show()
    {
        // Build runs before reset deletes the old copy, so for a moment an earlier copy and the
        // new one exist together.
        window_.reset(Build(*root_, nullptr));
        window_->show();
    }
    // Deleting the root widget also deletes every widget built under it, because each child was
    // created with its parent.
    void Close() { window_.reset(); }

private:
    // Plain stands for any widget that none of the casts in Take matched; it is copied as a bare
    // QWidget.
    enum class Kind { Plain, Label, Button, Check, Option, Line, Text, Combo, Group, Table, Tool, Menu };
    struct MenuItem {
        QString text;
        bool separator = false;
        std::vector<MenuItem> items;
    };
    struct Node {
        Kind kind = Kind::Plain;
        QRect geometry;
        QString text;
        QFont font;
        bool ownFont = false;
        QPalette palette;
        bool ownPalette = false;
        // checked also marks a line edit in password mode.
        bool enabled = true, hidden = false, checked = false, fill = false;
        Qt::WindowFlags flags;
        QPixmap pixmap;
        QStringList items;  // combo items, list titles
        int current = -1;
        std::vector<int> widths;
        int rowHeight = 0;
        std::vector<QStringList> rows;
        std::vector<std::pair<QString, QIcon>> tools;  // toolbar buttons; empty text: separator
        std::vector<MenuItem> menus;
        std::vector<std::unique_ptr<Node>> children;
    };

    // Recurses into submenus, keeping the order of the actions and of the separators.
    static std::vector<MenuItem> MenuItems(const QList<QAction*>& actions)
    {
        std::vector<MenuItem> items;
        for (QAction* a : actions) {
            MenuItem item{a->text(), a->isSeparator(), {}};
            if (a->menu())
                item.items = MenuItems(a->menu()->actions());
            items.push_back(std::move(item));
        }
        return items;
    }

    // Only the kinds matched here are leaves, and their own child widgets (a table's scroll bars,
    // for example) are not recorded, because Qt makes them again when the copy is built. Every
    // other widget, a QGroupBox included, is recorded as a container of its children.
    static std::unique_ptr<Node> Take(QWidget* w)
    {
        auto n = std::make_unique<Node>();
        n->geometry = w->geometry();
        n->font = w->font();
        n->ownFont = w->testAttribute(Qt::WA_SetFont);
        n->palette = w->palette();
        n->ownPalette = w->testAttribute(Qt::WA_SetPalette);
        n->enabled = w->isEnabled();
        n->hidden = w->isHidden();
        n->fill = w->autoFillBackground();
        n->flags = w->windowFlags();
        // Only a window's title is kept here; each leaf kind below replaces it with its own text.
        n->text = w->isWindow() ? w->windowTitle() : QString();
        bool leaf = true;
        if (auto* x = qobject_cast<QLabel*>(w)) {
            n->kind = Kind::Label;
            n->text = x->text();
            n->pixmap = x->pixmap();
        } else if (auto* x = qobject_cast<QPushButton*>(w)) {
            n->kind = Kind::Button;
            n->text = x->text();
        } else if (auto* x = qobject_cast<QCheckBox*>(w)) {
            n->kind = Kind::Check;
            n->text = x->text();
            n->checked = x->isChecked();
        } else if (auto* x = qobject_cast<QRadioButton*>(w)) {
            n->kind = Kind::Option;
            n->text = x->text();
            n->checked = x->isChecked();
        } else if (auto* x = qobject_cast<QLineEdit*>(w)) {
            n->kind = Kind::Line;
            n->text = x->text();
            // For a line edit, checked stores whether the echo mode is Password.
            n->checked = x->echoMode() == QLineEdit::Password;
        } else if (auto* x = qobject_cast<QPlainTextEdit*>(w)) {
            n->kind = Kind::Text;
            n->text = x->toPlainText();
        } else if (auto* x = qobject_cast<QComboBox*>(w)) {
            n->kind = Kind::Combo;
            for (int i = 0; i < x->count(); ++i)
                n->items << x->itemText(i);
            n->current = x->currentIndex();
        } else if (auto* x = qobject_cast<QTableView*>(w)) {
            n->kind = Kind::Table;
            QAbstractItemModel* m = x->model();
            // Only the default row height is taken, so rows that were resized one by one are not
            // copied.
            n->rowHeight = x->verticalHeader()->defaultSectionSize();
            for (int c = 0; c < m->columnCount(); ++c) {
                n->items << m->headerData(c, Qt::Horizontal).toString();
                n->widths.push_back(x->columnWidth(c));
            }
            // Copies every row of the model as display strings, so the recipe's size grows with
            // the model's row count.
            for (int r = 0; r < m->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < m->columnCount(); ++c)
                    cells << m->index(r, c).data().toString();
                n->rows.push_back(cells);
            }
        } else if (auto* x = qobject_cast<QToolBar*>(w)) {
            n->kind = Kind::Tool;
            for (QAction* a : x->actions())
                n->tools.emplace_back(a->isSeparator() ? QString() : a->text(), a->icon());
        } else if (auto* x = qobject_cast<QMenuBar*>(w)) {
            n->kind = Kind::Menu;
            n->menus = MenuItems(x->actions());
        } else {
            leaf = false;
            if (auto* x = qobject_cast<QGroupBox*>(w)) {
                n->kind = Kind::Group;
                n->text = x->title();
            }
        }
        // Children are visited in creation order, which Build keeps. Child windows such as dialogs
        // are skipped.
        if (!leaf)
            for (QObject* o : w->children())
                if (o->isWidgetType() && !static_cast<QWidget*>(o)->isWindow())
                    n->children.push_back(Take(static_cast<QWidget*>(o)));
        return n;
    }

    // An entry with no sub-items becomes a plain action, so a submenu that was empty comes back as
    // an action.
    static void AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items)
    {
        for (const MenuItem& i : items) {
            if (i.separator)
                menu->addSeparator();
            else if (!i.items.empty())
                AddMenuItems(menu->addMenu(i.text), i.items);
            else
                menu->addAction(i.text);
        }
    }

    static QWidget* Build(const Node& n, QWidget* parent)
    {
        QWidget* w = nullptr;
        switch (n.kind) {
        case Kind::Plain:
            // Only the root gets the recorded window flags and title; children use default flags.
            w = new QWidget(parent, parent ? Qt::WindowFlags() : n.flags);
            if (!parent)
                w->setWindowTitle(n.text);
            break;
        case Kind::Label: {
            auto* x = new QLabel(parent);
            // A picture takes the place of text when the label had both.
            if (!n.pixmap.isNull())
                x->setPixmap(n.pixmap);
            else
                x->setText(n.text);
            w = x;
            break;
        }
        case Kind::Button: w = new QPushButton(n.text, parent); break;
        case Kind::Check: {
            auto* x = new QCheckBox(n.text, parent);
            x->setChecked(n.checked);
            w = x;
            break;
        }
        case Kind::Option: {
            auto* x = new QRadioButton(n.text, parent);
            x->setChecked(n.checked);
            w = x;
            break;
        }
        case Kind::Line: {
            auto* x = new QLineEdit(n.text, parent);
            if (n.checked)
                x->setEchoMode(QLineEdit::Password);
            w = x;
            break;
        }
        case Kind::Text: w = new QPlainTextEdit(n.text, parent); break;
        case Kind::Combo: {
            auto* x = new QComboBox(parent);
            x->addItems(n.items);
            // An index of -1 leaves the combo with no current item, as it was before.
            x->setCurrentIndex(n.current);
            w = x;
            break;
        }
        case Kind::Group: w = new QGroupBox(n.text, parent); break;
        case Kind::Table: {
            auto* x = new QTableView(parent);
            // The model is parented to the view, so deleting the view also deletes the model.
            x->setModel(new BareTable(n.items, n.rows, x));
            // The row-number header is hidden on every table, whatever the original showed.
            x->verticalHeader()->hide();
            x->verticalHeader()->setDefaultSectionSize(n.rowHeight);
            for (int c = 0; c < int(n.widths.size()); ++c)
                x->setColumnWidth(c, n.widths[size_t(c)]);
            w = x;
            break;
        }
        case Kind::Tool: {
            auto* x = new QToolBar(parent);
            x->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            for (const auto& [text, icon] : n.tools) {
                if (text.isEmpty())
                    x->addSeparator();
                else
                    x->addAction(icon, text);
            }
            w = x;
            break;
        }
        case Kind::Menu: {
            auto* x = new QMenuBar(parent);
            for (const MenuItem& m : n.menus)
                AddMenuItems(x->addMenu(m.text), m.items);
            w = x;
            break;
        }
        }
        // Font and palette are set only where the original set its own; otherwise they are
        // inherited from the parent, as they were before.
        if (n.ownFont)
            w->setFont(n.font);
        if (n.ownPalette)
            w->setPalette(n.palette);
        w->setAutoFillBackground(n.fill);
        w->setEnabled(n.enabled);
        w->setGeometry(n.geometry);
        // A child of a parent that is not yet shown appears with it unless hidden explicitly, so
        // hidden children need this call.
        if (n.hidden)
            w->hide();
        // Children are built after the parent's settings so they inherit its font and palette;
        // each new widget is owned by its parent.
        for (const auto& child : n.children)
            Build(*child, w);
        return w;
    }

    std::unique_ptr<Node> root_;
    // Null until the first Show and again after Close.
    std::unique_ptr<QWidget> window_;
};

}  // namespace bench
